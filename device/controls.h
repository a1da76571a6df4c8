// The messages programs send the standard controls, and the text messages of any
// window, answered from the state the window registry keeps.
//
// Owns: nothing of its own: AnswerMessage changes the window and control state
// that the registry's Answer, its one caller, hands it.
// Changed by: nothing (it keeps no state).
#ifndef TAVRO_DEVICE_CONTROLS_H
#define TAVRO_DEVICE_CONTROLS_H

#include <cstdint>
#include <string>

#include "window_registry.h"

// Answers a message for `w` (with `control` its control state; an empty one for a
// window that is no control). `textIn` is the text it carries in; `textMax` the
// room for text coming back, which goes to `textOut`.
int64_t AnswerMessage(Window& w, ControlState& control, uint32_t message, int64_t wParam,
                      const std::u16string& textIn, uint32_t textMax, std::u16string& textOut);

#endif
