// The screen as one JSON object, for `tavro-device ctl state` and the web screen.
#include "controls.h"
#include "device.h"
#include "utf16.h"

namespace {

using nlohmann::json;

const char* TopLevelKindName(const Window& w) {
  return w.kind == proto::WindowKind::Dialog ? "dialog" : "window";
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

}  // namespace

json Device::ScreenState() const {
  json windowList = json::array();
  for (uint32_t hwnd : windows.ZOrder()) {
    const Window& w = *windows.Find(hwnd);
    json controls = json::array();
    for (uint32_t child : w.children)
      if (const Window* c = windows.Find(child)) controls.push_back(ControlJson(windows, *c));
    windowList.push_back({{"hwnd", w.hwnd},
                          {"pid", w.pid},
                          {"kind", TopLevelKindName(w)},
                          {"text", ToUtf8(w.text)},
                          {"visible", w.visible},
                          {"enabled", w.enabled},
                          {"active", windows.active == w.hwnd},
                          {"style", w.style},
                          {"rect", RectJson(w.rect)},
                          {"controls", controls}});
  }
  json processList = json::array();
  for (const auto& [pid, p] : processes) {
    if (!p.running && p.connection == nullptr) continue;
    processList.push_back({{"pid", pid},
                           {"program", p.program},
                           {"cmdline", ToUtf8(p.cmdline)},
                           {"connected", p.connection != nullptr}});
  }
  return {{"screen", {{"width", options.screenWidth}, {"height", options.screenHeight}}},
          {"windows", windowList},
          {"icons", json::array()},
          {"menu", nullptr},
          {"sip", {{"on", false}, {"flags", 0}}},
          {"processes", processList}};
}
