/*
 * Turns a UTF-16 device path into a relative UTF-8 one in a single pass, checking each component
 * before appending it.
 */
#include "device_path.h"

#include "utf16.h"

namespace {

bool IsSeparator(char16_t c) { return c == u'\\' || c == u'/'; }

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// Whether a component can be a host name: no NUL, and every surrogate in a pair.
bool IsValidName(std::u16string_view part) {
  for (std::size_t i = 0; i < part.size(); ++i) {
    if (part[i] == u'\0') return false;
    if (IsHighSurrogate(part[i]) && i + 1 < part.size() && IsLowSurrogate(part[i + 1])) {
      ++i;
    } else if (IsHighSurrogate(part[i]) || IsLowSurrogate(part[i])) {
      return false;
    }
  }
  return true;
}

}  // namespace

bool MapDevicePath(std::u16string_view path, std::string& relative) {
  relative.clear();
  // Only one leading separator is dropped; a second one leaves an empty first component, which is
  // refused.
  if (!path.empty() && IsSeparator(path.front())) path.remove_prefix(1);
  if (path.empty()) return true;  // the root itself
  std::size_t start = 0;
  // With <=, a trailing separator still yields a last, empty component: for "a/" start becomes 2,
  // equal to the size, and the path is refused.
  while (start <= path.size()) {
    std::size_t end = start;
    while (end < path.size() && !IsSeparator(path[end])) ++end;
    std::u16string_view part = path.substr(start, end - start);
    if (part.empty() || part == u"." || part == u"..") return false;
    if (!IsValidName(part)) return false;
    if (!relative.empty()) relative += '/';
    relative += ToUtf8(part);
    start = end + 1;
  }
  return true;
}

