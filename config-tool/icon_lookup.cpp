#include "icon_lookup.h"

#include "icon_set.h"
#include "utf16.h"

namespace {

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string NameAt(int row) { return ToUtf8(kIconNames[row]); }

}  // namespace

bool SameIconName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (Lower(a[i]) != Lower(b[i])) return false;
  }
  return true;
}

std::string IconNameFor(int32_t iconIndex) {
  // Through the tray tool's own mapping, so that values whose low 16 bits wrap
  // back into the set get the name of the icon that is really shown.
  WORD resource = IconResourceFor(iconIndex);
  if (resource < kFirstIconResource || resource > kLastIconResource) return "";
  return NameAt(resource - kFirstIconResource);
}

std::optional<int32_t> IconIndexForName(std::string_view name) {
  for (int row = 0; row < kIconCount; ++row) {
    if (SameIconName(name, NameAt(row))) return row + 1;
  }
  return std::nullopt;
}

std::string IconNameList() {
  std::string list;
  for (int row = 0; row < kIconCount; ++row) {
    if (row > 0) list += ", ";
    list += NameAt(row);
  }
  return list;
}
