// The thirteen icons both the tray tool and the setup carry, as resources 102 to 114,
// and how a record's IconIndex names one of them.
#ifndef TAVRO_ICON_SET_H
#define TAVRO_ICON_SET_H

#include <cstdint>

#include "platform.h"

constexpr int kIconCount = 13;
constexpr WORD kFirstIconResource = 102;
constexpr WORD kLastIconResource = kFirstIconResource + kIconCount - 1;

// The names the setup lists, in resource order: row r stands for IconIndex r + 1.
extern const LPCWSTR kIconNames[kIconCount];

// The icon resource for an IconIndex: 102 when the whole value is 0, otherwise
// IconIndex + 101 cut to its low 16 bits. There is no range check, so a value
// outside 0..13 names a resource the set does not hold.
WORD IconResourceFor(int32_t iconIndex);

#endif
