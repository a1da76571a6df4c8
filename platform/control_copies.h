// The copies this program keeps of what its own controls answer to the messages
// that only read them. The device sends a ControlChanged for each control when
// it is made, whenever those answers differ, and when it goes, always before it
// answers the call that made the change; the connection hands each one here as
// it reads it, and takes every one that has arrived before a read is answered
// from here. So a read answered here gives what the device would have given.
#ifndef TAVRO_PLATFORM_CONTROL_COPIES_H
#define TAVRO_PLATFORM_CONTROL_COPIES_H

#include <cstdint>
#include <string>

#include "protocol.h"

namespace control_copies {

// A ControlChanged, with its tail (the control's text).
void Take(const proto::ControlChanged& change, std::u16string text);

// Whether the program has a copy of `window`'s reads.
bool Has(uint32_t window);

// Answers a read (WM_GETTEXT, WM_GETTEXTLENGTH, BM_GETCHECK, LB_GETCURSEL,
// LB_GETCOUNT) of `window` as the device would, its result in `value` and what
// it hands back in `text`; false when this program has no copy of the window or
// the message is no read.
bool Read(uint32_t window, uint32_t message, int64_t wParam, uint32_t textMax, int64_t& value,
          std::u16string& text);

}  // namespace control_copies

#endif
