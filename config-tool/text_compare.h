// Names compared as people type them: field names and icon names alike match
// whatever the case of their ASCII letters.
#ifndef TAVRO_CONFIG_TOOL_TEXT_COMPARE_H
#define TAVRO_CONFIG_TOOL_TEXT_COMPARE_H

#include <cstddef>
#include <string_view>

inline bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b) {
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (lower(a[i]) != lower(b[i])) return false;
  return true;
}

#endif
