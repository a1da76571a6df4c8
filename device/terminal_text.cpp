/*
 * Walks the text byte by byte, writing control characters as visible escapes and copying the rest
 * unchanged.
 */
#include "terminal_text.h"

#include <cstdio>

std::string TerminalText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    auto c = static_cast<unsigned char>(text[i]);
    auto next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
    char buffer[8];
    if (c == '\r') {
      out += "\\r";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c < 0x20 || c == 0x7F) {
      std::snprintf(buffer, sizeof buffer, "\\x%02X", c);
      out += buffer;
    } else if (c == 0xC2 && next >= 0x80 && next <= 0x9F) {  // UTF-8 of U+0080 to U+009F
      // In this range the second byte equals the code point: C2 85 is U+0085. The ++i below keeps
      // that byte from being copied as well.
      std::snprintf(buffer, sizeof buffer, "\\u%04X", next);
      out += buffer;
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}
