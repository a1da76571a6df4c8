// The screen as one JSON object, for `tavro-device ctl state` and the web screen,
// and its digests: numbers that change whenever the object would, one for each
// top-level window and one for the rest. Both come from one walk over the parts,
// written once for two outputs, so a digest cannot leave out what the state
// shows. The digests cost a pass over the parts' fields with no JSON, no UTF-8 and
// no pictures made, which is what lets the web screen look after every settle
// (most change nothing on the screen) and remake only the windows that changed;
// the parts' counts of changes (ScreenChanges) let it skip even that when no
// part moved.
#include <bit>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "parts.h"
#include "platform_defs.h"
#include "utf16.h"
#include "window_frame.h"

namespace {

using nlohmann::json;

// Builds the JSON: each value goes to the object or array being filled.
class JsonOut {
 public:
  explicit JsonOut(json& root) : open_{&root} {}

  template <class T>
  void Value(const char* key, const T& v) { Put(key, Json(v)); }
  void Null(const char* key) { Put(key, nullptr); }
  template <class F>
  void Object(const char* key, F&& body) { Fill(key, json::object(), body); }
  template <class F>
  void Array(const char* key, F&& body) { Fill(key, json::array(), body); }
  // An icon's picture: the PNG data URL, made the first time it is asked for.
  void Picture(const char* key, const Taskbar& taskbar, const TrayIcon& icon) {
    const std::string& picture = taskbar.Picture(icon);
    Put(key, picture.empty() ? json(nullptr) : json(picture));
  }

 private:
  static json Json(const std::u16string& s) { return ToUtf8(s); }
  template <class T>
  static json Json(const T& v) { return json(v); }

  // In an array the key is not used.
  json& Put(const char* key, json v) {
    json& into = *open_.back();
    if (into.is_array()) {
      into.push_back(std::move(v));
      return into.back();
    }
    return into[key] = std::move(v);
  }
  template <class F>
  void Fill(const char* key, json empty, F& body) {
    open_.push_back(&Put(key, std::move(empty)));
    body();
    open_.pop_back();
  }

  std::vector<json*> open_;
};

// Folds every value, with its key and where objects and arrays begin and end,
// into one number. The keys are the walk's own literals: their addresses name them.
class DigestOut {
 public:
  uint64_t digest() const { return h_; }

  void Value(const char* key, const std::u16string& s) {
    Key(key);
    Bytes(s.data(), s.size() * sizeof(char16_t));
  }
  void Value(const char* key, const std::string& s) {
    Key(key);
    Bytes(s.data(), s.size());
  }
  void Value(const char* key, const char* s) {
    Key(key);
    Bytes(s, std::char_traits<char>::length(s));
  }
  template <class T>
  void Value(const char* key, T v) {
    static_assert(std::is_arithmetic_v<T>);
    Key(key);
    Mix(static_cast<uint64_t>(v));
  }
  void Null(const char* key) {
    Key(key);
    Mix(0x6e756c6c);
  }
  template <class F>
  void Object(const char* key, F&& body) { Nest(key, '{', '}', body); }
  template <class F>
  void Array(const char* key, F&& body) { Nest(key, '[', ']', body); }
  // The picture is made from the icon's image, which stands for it.
  void Picture(const char* key, const Taskbar&, const TrayIcon& icon) { Value(key, icon.image); }

 private:
  void Mix(uint64_t v) { h_ = (std::rotl(h_, 23) ^ v) * 0x9e3779b97f4a7c15u; }
  void Key(const char* key) { Mix(reinterpret_cast<uintptr_t>(key)); }
  void Bytes(const void* data, std::size_t n) {
    Mix(n);
    Mix(std::hash<std::string_view>{}(std::string_view(static_cast<const char*>(data), n)));
  }
  template <class F>
  void Nest(const char* key, char open, char close, F& body) {
    Key(key);
    Mix(static_cast<uint64_t>(open));
    body();
    Mix(static_cast<uint64_t>(close));
  }

  uint64_t h_ = 0xcbf29ce484222325u;
};

// Four kinds show their own name; whatever else is top-level reads "window".
const char* TopLevelKindName(const Window& w) {
  switch (w.kind) {
    case proto::WindowKind::Dialog:
    case proto::WindowKind::MessageBox:
    case proto::WindowKind::Picker:
    case proto::WindowKind::Viewer: return w.Kind().shown;
    default: return "window";
  }
}

// The text of a box's button, by its ID.
const char* ButtonText(int id) {
  // The position is the ID: 1 gives "OK" and 7 gives "No". An ID of 0, below it or above 7 gives
  // an empty text.
  static constexpr const char* kTexts[] = {"", "OK", "Cancel", "Abort", "Retry", "Ignore", "Yes", "No"};
  return id > 0 && id < 8 ? kTexts[id] : "";
}

template <class Out>
void RectOut(Out& out, const char* key, const Rect& r) {
  out.Array(key, [&] {
    for (int v : {r.x, r.y, r.width, r.height}) out.Value("", v);
  });
}

// A rectangle of the platform's record, [left, top, right, bottom], as every
// rectangle of the state is: [x, y, w, h].
template <class Out>
void EdgesOut(Out& out, const char* key, const int32_t (&r)[4]) {
  out.Array(key, [&] {
    for (int64_t v : {int64_t{r[0]}, int64_t{r[1]}, int64_t{r[2]} - r[0], int64_t{r[3]} - r[1]}) out.Value("", v);
  });
}

template <class Out>
void FilterOut(Out& out, const char* key, const PickerState::Filter& f) {
  out.Object(key, [&] {
    out.Value("description", f.description);
    out.Value("pattern", f.pattern);
  });
}

template <class Out>
void PickerOut(Out& out, const FilePickers& pickers, uint32_t hwnd, const PickerState& p) {
  out.Object("picker", [&] {
    out.Value("folder", p.folder);
    if (p.filters.empty()) out.Null("filter");
    else FilterOut(out, "filter", p.filters[p.filter]);
    out.Array("filters", [&] {
      for (const PickerState::Filter& f : p.filters) FilterOut(out, "", f);
    });
    out.Value("file", p.file);
    out.Array("entries", [&] {
      for (const Shell::Entry& e : pickers.Entries(hwnd))
        out.Object("", [&] {
          out.Value("name", e.name);
          out.Value("folder", e.folder);
        });
    });
  });
}

template <class Out>
void ControlOut(Out& out, const WindowRegistry& registry, const Window& c) {
  static const ControlState kNone;
  const ControlState* state = registry.Control(c.hwnd);
  const ControlState& control = state ? *state : kNone;
  out.Object("", [&] {
    out.Value("hwnd", c.hwnd);
    out.Value("id", c.id);
    out.Value("kind", c.Kind().shown);
    out.Value("text", c.text);
    out.Value("visible", c.visible);
    out.Value("enabled", c.enabled);
    out.Value("checked", control.checked);
    out.Array("items", [&] {
      for (const std::u16string& item : control.items) out.Value("", item);
    });
    out.Value("selected", control.selected);
    out.Value("style", c.style);
    RectOut(out, "rect", c.rect);
    bool children = false;
    for (uint32_t child : c.children) children = children || registry.Find(child) != nullptr;
    if (children)
      out.Array("controls", [&] {
        for (uint32_t child : c.children)
          if (const Window* w = registry.Find(child)) ControlOut(out, registry, *w);
      });
    if (!c.className.empty()) out.Value("class", c.className);
    if (!c.picture.empty()) out.Value("picture", c.picture);
    if (c.dropHeight != 0) out.Value("dropHeight", c.dropHeight);
  });
}

template <class Out>
void SipOut(Out& out, const InputPanel& panel) {
  if (!panel.present()) return out.Null("sip");
  proto::SipState s = panel.State();
  out.Object("sip", [&] {
    out.Value("on", panel.on());
    out.Value("flags", s.flags);
    EdgesOut(out, "rect", s.sipRect);
    EdgesOut(out, "desktopRect", s.visibleDesktop);
  });
}

}  // namespace

template <class Out>
void Parts::WalkScreen(Out& out, bool withWindows) const {
  out.Object("screen", [&] {
    out.Value("width", options_.screenWidth);
    out.Value("height", options_.screenHeight);
  });
  if (withWindows)
    out.Array("windows", [&] {
      for (uint32_t hwnd : windows_.ZOrder()) WindowOut(out, *windows_.Find(hwnd));
    });
  out.Array("icons", [&] {
    for (const TrayIcon& i : taskbar_.Icons())
      out.Object("", [&] {
        out.Value("hwnd", i.hwnd);
        out.Value("uid", i.uid);
        out.Value("message", i.message);
        out.Picture("picture", taskbar_, i);
        out.Value("tip", i.tip);
      });
  });
  if (const auto& menu = menus_.Current())
    out.Object("menu", [&] {
      out.Value("owner", menu->owner);
      out.Value("x", menu->rect.x);
      out.Value("y", menu->rect.y);
      out.Value("width", menu->rect.width);
      out.Value("height", menu->rect.height);
      out.Array("items", [&] {
        for (const PopupMenu::Item& item : menu->items)
          out.Object("", [&] {
            out.Value("id", item.id);
            if (item.flags & MF_SEPARATOR) out.Value("separator", true);
            else out.Value("text", item.text);
          });
      });
    });
  else
    out.Null("menu");
  SipOut(out, inputPanel_);
  out.Array("processes", [&] {
    for (const auto& entry : processes_.All()) {
      const auto& p = entry.second;  // a lambda takes no structured binding in every compiler
      if (!p.running && !p.connected) continue;
      out.Object("", [&] {
        out.Value("pid", entry.first);
        out.Value("program", p.program);
        out.Value("cmdline", p.cmdline);
        out.Value("connected", p.connected);
      });
    }
  });
}

template <class Out>
void Parts::WindowOut(Out& out, const Window& w) const {
  out.Object("", [&] {
    out.Value("hwnd", w.hwnd);
    out.Value("pid", w.pid);
    out.Value("kind", TopLevelKindName(w));
    out.Value("text", w.text);
    out.Value("visible", w.visible);
    out.Value("enabled", w.enabled);
    out.Value("active", windows_.Active() == w.hwnd);
    out.Value("style", w.style);
    RectOut(out, "rect", w.rect);
    RectOut(out, "frame", FrameAround(FrameEdgesOf(w), w.rect));
    out.Array("controls", [&] {
      for (uint32_t child : w.children)
        if (const Window* c = windows_.Find(child)) ControlOut(out, windows_, *c);
    });
    if (!w.font.empty())
      out.Object("font", [&] {
        out.Value("face", w.font);
        out.Value("size", w.fontSize);
      });
    if (const BoxState* box = boxes_.Find(w.hwnd)) {
      out.Value("body", box->body);
      out.Array("buttons", [&] {
        for (int id : MessageBoxes::Buttons(box->type))
          out.Object("", [&] {
            out.Value("id", id);
            out.Value("text", ButtonText(id));
          });
      });
    }
    if (const PickerState* picker = pickers_.Find(w.hwnd)) PickerOut(out, pickers_, w.hwnd, *picker);
    if (const ViewerState* viewer = viewers_.Find(w.hwnd)) {
      out.Value("path", viewer->path);
      out.Array("page", [&] {
        for (const PageBlock& b : viewer->page.blocks)
          out.Object("", [&] {
            out.Value("kind", b.kind);
            out.Value("text", b.text);
          });
      });
    }
  });
}

json Parts::ScreenState(bool withWindows) const {
  json state = json::object();
  JsonOut out(state);
  WalkScreen(out, withWindows);
  return state;
}

json Parts::WindowState(uint32_t hwnd) const {
  json one = json::array();
  if (const Window* w = windows_.Find(hwnd)) {
    JsonOut out(one);
    WindowOut(out, *w);
    return std::move(one[0]);
  }
  return nullptr;
}

void Parts::ScreenDigests(ScreenDigest& digest) const {
  digest.windows.clear();
  for (uint32_t hwnd : windows_.ZOrder()) {
    DigestOut out;
    WindowOut(out, *windows_.Find(hwnd));
    digest.windows.emplace_back(hwnd, out.digest());
  }
  DigestOut rest;
  WalkScreen(rest, false);
  digest.rest = rest.digest();
}

uint64_t Parts::ScreenChanges() const {
  return windows_.changes() + taskbar_.changes() + menus_.changes() + boxes_.changes() + pickers_.changes() +
         viewers_.changes() + inputPanel_.changes() + processes_.changes();
}
