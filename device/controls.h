// The messages programs send the standard controls, and the text messages of any
// window, answered from the state the window registry keeps.
#ifndef TAVRO_DEVICE_CONTROLS_H
#define TAVRO_DEVICE_CONTROLS_H

#include <cstdint>
#include <string>

#include "window.h"

// Answers a message for `w` (with `control` its control state; an empty one for a
// window that is no control). `textIn` is the text it carries in; `textMax` the
// room for text coming back, which goes to `textOut`.
int64_t AnswerMessage(Window& w, ControlState& control, uint32_t message, int64_t wParam,
                      const std::u16string& textIn, uint32_t textMax, std::u16string& textOut);

#endif
