// What a WM_GETTEXT hands back of a window's text: wParam is the room in
// characters with the terminator, `textMax` the room the sender said it has, and
// the smaller counts. Shared by the device, which answers the message, and the
// platform, which answers it for its own controls from its copy, so that both
// cut a text at the same place.
#ifndef TAVRO_WIRE_TEXT_READ_H
#define TAVRO_WIRE_TEXT_READ_H

#include <algorithm>
#include <cstdint>
#include <string_view>

inline std::u16string_view TextRead(std::u16string_view text, int64_t wParam, uint32_t textMax) {
  int64_t room = std::min<int64_t>(wParam, textMax);
  if (room <= 0) return {};
  return text.substr(0, static_cast<std::size_t>(room - 1));
}

#endif
