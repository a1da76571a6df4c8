// The screen as one JSON object, for `tavro-device ctl state` and the web screen.
#include "controls.h"
#include "platform_defs.h"
#include "device.h"
#include "utf16.h"

namespace {

using nlohmann::json;

const char* TopLevelKindName(const Window& w) {
  switch (w.kind) {
    case proto::WindowKind::Dialog: return "dialog";
    case proto::WindowKind::MessageBox: return "messagebox";
    default: return "window";
  }
}

// The text of a box's button, by its ID.
const char* ButtonText(int id) {
  static constexpr const char* kTexts[] = {"", "OK", "Cancel", "Abort", "Retry", "Ignore", "Yes", "No"};
  return id > 0 && id < 8 ? kTexts[id] : "";
}

json RectJson(const Rect& r) { return json::array({r.x, r.y, r.width, r.height}); }

json ControlJson(const WindowRegistry& registry, const Window& c) {
  json items = json::array();
  for (const std::u16string& item : c.items) items.push_back(ToUtf8(item));
  json children = json::array();
  for (uint32_t child : c.children)
    if (const Window* w = registry.Find(child)) children.push_back(ControlJson(registry, *w));
  json j = {{"hwnd", c.hwnd},       {"id", c.id},           {"kind", ControlKindName(c)},
            {"text", ToUtf8(c.text)}, {"visible", c.visible}, {"enabled", c.enabled},
            {"checked", c.checked}, {"items", items},       {"selected", c.selected},
            {"style", c.style},     {"rect", RectJson(c.rect)}};
  if (!children.empty()) j["controls"] = children;
  return j;
}

json SipJson(const InputPanel& panel) {
  if (!panel.present()) return nullptr;
  proto::SipState s = panel.State();
  return {{"on", panel.on()},
          {"flags", s.flags},
          {"visibleDesktop", json::array({s.visibleDesktop[0], s.visibleDesktop[1], s.visibleDesktop[2],
                                          s.visibleDesktop[3]})},
          {"sipRect", json::array({s.sipRect[0], s.sipRect[1], s.sipRect[2], s.sipRect[3]})}};
}

}  // namespace

json Device::ScreenState() const {
  json windowList = json::array();
  for (uint32_t hwnd : windows.ZOrder()) {
    const Window& w = *windows.Find(hwnd);
    json controls = json::array();
    for (uint32_t child : w.children)
      if (const Window* c = windows.Find(child)) controls.push_back(ControlJson(windows, *c));
    json entry = {{"hwnd", w.hwnd},
                          {"pid", w.pid},
                          {"kind", TopLevelKindName(w)},
                          {"text", ToUtf8(w.text)},
                          {"visible", w.visible},
                          {"enabled", w.enabled},
                          {"active", windows.active == w.hwnd},
                          {"style", w.style},
                          {"rect", RectJson(w.rect)},
                          {"controls", controls}};
    if (w.kind == proto::WindowKind::MessageBox) {
      json buttons = json::array();
      for (int id : BoxButtons(w.boxType)) buttons.push_back({{"id", id}, {"text", ButtonText(id)}});
      entry["body"] = ToUtf8(w.body);
      entry["buttons"] = buttons;
    }
    windowList.push_back(entry);
  }
  json processList = json::array();
  for (const auto& [pid, p] : processes) {
    if (!p.running && p.connection == nullptr) continue;
    processList.push_back({{"pid", pid},
                           {"program", p.program},
                           {"cmdline", ToUtf8(p.cmdline)},
                           {"connected", p.connection != nullptr}});
  }
  json iconList = json::array();
  for (const TrayIcon& i : icons)
    iconList.push_back({{"hwnd", i.hwnd},
                        {"uid", i.uid},
                        {"message", i.message},
                        {"picture", i.picture.empty() ? json(nullptr) : json(i.picture)},
                        {"tip", ToUtf8(i.tip)}});
  json menuJson = nullptr;
  if (menu) {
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
  return {{"screen", {{"width", options.screenWidth}, {"height", options.screenHeight}}},
          {"windows", windowList},
          {"icons", iconList},
          {"menu", menuJson},
          {"sip", SipJson(inputPanel)},
          {"processes", processList}};
}
