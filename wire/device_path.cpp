#include "device_path.h"

#include "utf16.h"

namespace {

bool IsSeparator(char16_t c) { return c == u'\\' || c == u'/'; }

}  // namespace

bool MapDevicePath(std::u16string_view path, std::string& relative) {
  relative.clear();
  if (!path.empty() && IsSeparator(path.front())) path.remove_prefix(1);
  if (path.empty()) return true;  // the root itself
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = start;
    while (end < path.size() && !IsSeparator(path[end])) ++end;
    std::u16string_view part = path.substr(start, end - start);
    if (part.empty() || part == u"." || part == u"..") return false;
    if (part.find(u'\0') != std::u16string_view::npos) return false;
    if (!relative.empty()) relative += '/';
    relative += ToUtf8(part);
    start = end + 1;
  }
  return true;
}

