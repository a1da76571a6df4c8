// What a control answers to the messages that only read it (WM_GETTEXT,
// WM_GETTEXTLENGTH, BM_GETCHECK, LB_GETCURSEL, LB_GETCOUNT), made from what it
// holds. Shared by the device, which answers these messages, and the platform,
// which answers them for its own controls from the copy the device keeps
// current, so that both give the same answer by construction.
#ifndef TAVRO_WIRE_CONTROL_READS_H
#define TAVRO_WIRE_CONTROL_READS_H

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform_defs.h"

// What the reads answer for a control now: its text, and the results of the
// others. Two equal readings answer every read alike.
struct ControlReadings {
  std::u16string text;
  int64_t checked = 0, selected = 0, rows = 0;
  bool operator==(const ControlReadings&) const = default;
};

// What a WM_GETTEXT hands back of a text: wParam is the room in characters with
// the terminator, `textMax` the room the sender said it has, and the smaller counts.
inline std::u16string_view TextRead(std::u16string_view text, int64_t wParam, uint32_t textMax) {
  int64_t room = std::min<int64_t>(wParam, textMax);
  if (room <= 0) return {};
  return text.substr(0, static_cast<std::size_t>(room - 1));
}

// Whether `message` only reads a control.
inline bool IsControlRead(uint32_t message) {
  return message == WM_GETTEXT || message == WM_GETTEXTLENGTH || message == BM_GETCHECK ||
         message == LB_GETCURSEL || message == LB_GETCOUNT;
}

// Answers a read from the readings: its result in `result` and what it hands back
// in `textOut`; false for a message that is no read.
inline bool AnswerRead(const ControlReadings& r, uint32_t message, int64_t wParam, uint32_t textMax,
                       std::u16string& textOut, int64_t& result) {
  switch (message) {
    case WM_GETTEXT:
      textOut = TextRead(r.text, wParam, textMax);
      result = static_cast<int64_t>(textOut.size());
      return true;
    case WM_GETTEXTLENGTH: result = static_cast<int64_t>(r.text.size()); return true;
    case BM_GETCHECK: result = r.checked; return true;
    case LB_GETCURSEL: result = r.selected; return true;
    case LB_GETCOUNT: result = r.rows; return true;
  }
  return false;
}

#endif
