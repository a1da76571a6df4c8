// The messages programs send the standard controls, and the text messages of any
// window, answered from the state the window registry keeps; and what a control
// tells its parent when its state changes, as the platform's controls do.
//
// Owns: nothing of its own: AnswerMessage changes the window and control state
// that the registry's Answer, its one caller, hands it.
// Changed by: nothing (it keeps no state).
#ifndef TAVRO_DEVICE_CONTROLS_H
#define TAVRO_DEVICE_CONTROLS_H

#include <cstdint>
#include <string>

#include "control_reads.h"
#include "window.h"

// Answers a message for `w` (with `control` its control state; an empty one for a
// window that is no control). `textIn` is the text it carries in; `textMax` the
// room for text coming back, which goes to `textOut`. What the control then tells
// its parent, before the sender has its answer, goes to `notify`.
int64_t AnswerMessage(Window& w, ControlState& control, uint32_t message, int64_t wParam,
                      const std::u16string& textIn, uint32_t textMax, std::u16string& textOut,
                      Notifications& notify);

// Answers a message that only reads a control (WM_GETTEXT, WM_GETTEXTLENGTH,
// BM_GETCHECK, LB_GETCURSEL, LB_GETCOUNT) into `result`; false for any other.
bool ReadMessage(const Window& w, const ControlState& c, uint32_t message, int64_t wParam, uint32_t textMax,
                 std::u16string& textOut, int64_t& result);

// What those reads answer for a control now: its text, and the results of the
// others. Two equal Readings answer every read alike.
using Readings = ControlReadings;
Readings ReadingsOf(const Window& w, const ControlState& c);

// What an edit box tells its parent when its text has been replaced, by a person
// typing (`typed`) or by a program's WM_SETTEXT: nothing for any other window.
Notifications TextChanged(const Window& w, bool typed);

// The check state a click by a person leaves a button in: an auto check box goes
// on to its next state, any other button keeps the one it has.
int ClickedState(const Window& w, int checked);

#endif
