#include "icon_set.h"

// In resource order: row r of the setup's list is resource 102 + r.
const LPCWSTR kIconNames[kIconCount] = {
    TEXT("Logo"),     // 102
    TEXT("Tree"),     // 103
    TEXT("Smily"),    // 104
    TEXT("Circle"),   // 105
    TEXT("Glass"),    // 106
    TEXT("PC"),       // 107
    TEXT("Watch"),    // 108
    TEXT("Pen"),      // 109
    TEXT("Folder"),   // 110
    TEXT("Disk"),     // 111
    TEXT("Arrow"),    // 112
    TEXT("Light"),    // 113
    TEXT("Triangle"), // 114
};

WORD IconResourceFor(int32_t iconIndex) {
  if (iconIndex == 0) return kFirstIconResource;
  // Unsigned, so that the sum wraps instead of overflowing for large values.
  return static_cast<WORD>(static_cast<uint32_t>(iconIndex) + (kFirstIconResource - 1u));
}
