#include "icon_set.h"

// In resource order: row r of the setup's list is resource 102 + r.
const LPCWSTR kIconNames[kIconCount] = {
    u"Logo",     // 102
    u"Tree",     // 103
    u"Smily",    // 104
    u"Circle",   // 105
    u"Glass",    // 106
    u"PC",       // 107
    u"Watch",    // 108
    u"Pen",      // 109
    u"Folder",   // 110
    u"Disk",     // 111
    u"Arrow",    // 112
    u"Light",    // 113
    u"Triangle", // 114
};

WORD IconResourceFor(int32_t iconIndex) {
  if (iconIndex == 0) return kFirstIconResource;
  // Unsigned, so that the sum wraps instead of overflowing for large values.
  return static_cast<WORD>(static_cast<uint32_t>(iconIndex) + (kFirstIconResource - 1u));
}
