// The standard controls and window texts, whose state the device keeps: the
// messages programs send them are answered here.
#ifndef TAVRO_DEVICE_CONTROLS_H
#define TAVRO_DEVICE_CONTROLS_H

#include <cstdint>
#include <string>

#include "window_registry.h"

// Whether the device answers `message` for `w` itself (text messages for every
// window, everything for controls) rather than handing it to the window's program.
bool DeviceAnswers(const Window& w, uint32_t message);

// Answers a message for `w`. `textIn` is the text it carries in; `textMax` the room
// for text coming back, which goes to `textOut`.
int64_t AnswerMessage(Window& w, uint32_t message, int64_t wParam, int64_t lParam,
                      const std::u16string& textIn, uint32_t textMax, std::u16string& textOut);

// The kind of control a window is, as `state` names it ("button", "checkbox", ...).
const char* ControlKindName(const Window& w);
bool IsAutoCheckBox(const Window& w);

#endif
