// The mapping is ICU's, which follows the Unicode version it was built with.
#include "name_case.h"

#include <unicode/uchar.h>

char16_t FoldUnit(char16_t unit) {
  if (unit < 0x80) return unit >= u'a' && unit <= u'z' ? static_cast<char16_t>(unit - u'a' + u'A') : unit;
  if (unit >= 0xD800 && unit <= 0xDFFF) return unit;
  UChar32 upper = u_toupper(unit);
  // A simple mapping of a basic-plane letter stays in that plane; should one ever
  // leave it, the unit is kept, so that a name always has its length.
  return upper <= 0xFFFF ? static_cast<char16_t>(upper) : unit;
}

std::u16string FoldName(std::u16string_view name) {
  std::u16string folded(name);
  for (char16_t& unit : folded) unit = FoldUnit(unit);
  return folded;
}

bool SameName(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i] && FoldUnit(a[i]) != FoldUnit(b[i])) return false;
  return true;
}
