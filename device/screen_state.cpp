// The screen as one JSON object, for `tavro-device ctl state` and the web screen.
#include "parts.h"
#include "platform_defs.h"
#include "utf16.h"
#include "window_frame.h"

namespace {

using nlohmann::json;

const char* TopLevelKindName(const Window& w) {
  switch (w.kind) {
    case proto::WindowKind::Dialog:
    case proto::WindowKind::MessageBox:
    case proto::WindowKind::Picker:
    case proto::WindowKind::Viewer: return w.Kind().shown;
    default: return "window";
  }
}

json PickerJson(const FilePickers& pickers, uint32_t hwnd, const PickerState& p) {
  json filters = json::array();
  for (const PickerState::Filter& f : p.filters)
    filters.push_back({{"description", ToUtf8(f.description)}, {"pattern", ToUtf8(f.pattern)}});
  json entries = json::array();
  for (const Shell::Entry& e : pickers.Entries(hwnd)) entries.push_back({{"name", ToUtf8(e.name)}, {"folder", e.folder}});
  return {{"folder", ToUtf8(p.folder)},
          {"filter", p.filters.empty() ? json(nullptr) : filters[p.filter]},
          {"filters", filters},
          {"file", ToUtf8(p.file)},
          {"entries", entries}};
}

json PageJson(const ViewerState& v) {
  json blocks = json::array();
  for (const PageBlock& b : v.page.blocks) blocks.push_back({{"kind", b.kind}, {"text", b.text}});
  return blocks;
}

// The text of a box's button, by its ID.
const char* ButtonText(int id) {
  static constexpr const char* kTexts[] = {"", "OK", "Cancel", "Abort", "Retry", "Ignore", "Yes", "No"};
  return id > 0 && id < 8 ? kTexts[id] : "";
}

json RectJson(const Rect& r) { return json::array({r.x, r.y, r.width, r.height}); }

json ControlJson(const WindowRegistry& registry, const Window& c) {
  static const ControlState kNone;
  const ControlState* state = registry.Control(c.hwnd);
  const ControlState& control = state ? *state : kNone;
  json items = json::array();
  for (const std::u16string& item : control.items) items.push_back(ToUtf8(item));
  json children = json::array();
  for (uint32_t child : c.children)
    if (const Window* w = registry.Find(child)) children.push_back(ControlJson(registry, *w));
  json j = {{"hwnd", c.hwnd},       {"id", c.id},           {"kind", c.Kind().shown},
            {"text", ToUtf8(c.text)}, {"visible", c.visible}, {"enabled", c.enabled},
            {"checked", control.checked}, {"items", items}, {"selected", control.selected},
            {"style", c.style},     {"rect", RectJson(c.rect)}};
  if (!children.empty()) j["controls"] = children;
  if (!c.className.empty()) j["class"] = c.className;
  if (!c.picture.empty()) j["picture"] = c.picture;
  if (c.dropHeight != 0) j["dropHeight"] = c.dropHeight;
  return j;
}

// A rectangle of the platform's record, [left, top, right, bottom], as every
// rectangle of the state is: [x, y, w, h].
json EdgesJson(const int32_t (&r)[4]) {
  return json::array({r[0], r[1], int64_t{r[2]} - r[0], int64_t{r[3]} - r[1]});
}

json SipJson(const InputPanel& panel) {
  if (!panel.present()) return nullptr;
  proto::SipState s = panel.State();
  return {{"on", panel.on()}, {"flags", s.flags}, {"rect", EdgesJson(s.sipRect)},
          {"desktopRect", EdgesJson(s.visibleDesktop)}};
}

}  // namespace

json Parts::ScreenState() const {
  json windowList = json::array();
  for (uint32_t hwnd : windows_.ZOrder()) {
    const Window& w = *windows_.Find(hwnd);
    json controls = json::array();
    for (uint32_t child : w.children)
      if (const Window* c = windows_.Find(child)) controls.push_back(ControlJson(windows_, *c));
    json entry = {{"hwnd", w.hwnd},
                          {"pid", w.pid},
                          {"kind", TopLevelKindName(w)},
                          {"text", ToUtf8(w.text)},
                          {"visible", w.visible},
                          {"enabled", w.enabled},
                          {"active", windows_.Active() == w.hwnd},
                          {"style", w.style},
                          {"rect", RectJson(w.rect)},
                          {"frame", RectJson(FrameAround(FrameEdgesOf(w), w.rect))},
                          {"controls", controls}};
    if (!w.font.empty()) entry["font"] = {{"face", w.font}, {"size", w.fontSize}};
    if (const BoxState* box = boxes_.Find(w.hwnd)) {
      json buttons = json::array();
      for (int id : MessageBoxes::Buttons(box->type)) buttons.push_back({{"id", id}, {"text", ButtonText(id)}});
      entry["body"] = ToUtf8(box->body);
      entry["buttons"] = buttons;
    }
    if (const PickerState* picker = pickers_.Find(w.hwnd)) entry["picker"] = PickerJson(pickers_, w.hwnd, *picker);
    if (const ViewerState* viewer = viewers_.Find(w.hwnd)) {
      entry["path"] = ToUtf8(viewer->path);
      entry["page"] = PageJson(*viewer);
    }
    windowList.push_back(entry);
  }
  json processList = json::array();
  for (const auto& [pid, p] : processes_.All()) {
    if (!p.running && !p.connected) continue;
    processList.push_back({{"pid", pid},
                           {"program", p.program},
                           {"cmdline", ToUtf8(p.cmdline)},
                           {"connected", p.connected}});
  }
  json iconList = json::array();
  for (const TrayIcon& i : taskbar_.Icons()) {
    const std::string& picture = taskbar_.Picture(i);
    iconList.push_back({{"hwnd", i.hwnd},
                        {"uid", i.uid},
                        {"message", i.message},
                        {"picture", picture.empty() ? json(nullptr) : json(picture)},
                        {"tip", ToUtf8(i.tip)}});
  }
  json menuJson = nullptr;
  if (const auto& menu = menus_.Current()) {
    json items = json::array();
    for (const PopupMenu::Item& item : menu->items) {
      if (item.flags & MF_SEPARATOR)
        items.push_back({{"id", item.id}, {"separator", true}});
      else
        items.push_back({{"id", item.id}, {"text", ToUtf8(item.text)}});
    }
    menuJson = {{"owner", menu->owner},       {"x", menu->rect.x},
                {"y", menu->rect.y},          {"width", menu->rect.width},
                {"height", menu->rect.height}, {"items", items}};
  }
  return {{"screen", {{"width", options_.screenWidth}, {"height", options_.screenHeight}}},
          {"windows", windowList},
          {"icons", iconList},
          {"menu", menuJson},
          {"sip", SipJson(inputPanel_)},
          {"processes", processList}};
}
