#include "icon_lookup.h"

#include "icon_set.h"
#include "text_compare.h"
#include "utf16.h"

namespace {

std::string NameAt(int row) { return ToUtf8(kIconNames[row]); }

}  // namespace

std::string IconNameFor(int32_t iconIndex) {
  // Through the tray tool's own mapping, so that values whose low 16 bits wrap
  // back into the set get the name of the icon that is really shown.
  WORD resource = IconResourceFor(iconIndex);
  if (resource < kFirstIconResource || resource > kLastIconResource) return "";
  return NameAt(resource - kFirstIconResource);
}

std::optional<int32_t> IconIndexForName(std::string_view name) {
  for (int row = 0; row < kIconCount; ++row) {
    if (EqualIgnoringAsciiCase(name, NameAt(row))) return row + 1;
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
