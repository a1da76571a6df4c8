// The screen as a person reads it, for `tavro-device ctl show`: plain text made
// from the JSON of `state` (Device::ScreenState), so both say the same.
#ifndef TAVRO_DEVICE_SCREEN_TEXT_H
#define TAVRO_DEVICE_SCREEN_TEXT_H

#include <string>

#include <nlohmann/json.hpp>

// Lines for the screen's size, the top-level windows (topmost first) with their
// controls indented, the taskbar icons with the window that owns each, the open
// menu, the input panel and the processes.
std::string ScreenText(const nlohmann::json& state);

#endif
