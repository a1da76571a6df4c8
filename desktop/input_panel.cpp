// The input panel call on the desktop, which has no input panel that a program can
// show or hide: every action fails (ERROR_NOT_SUPPORTED), so the input panel
// switches end at once and change nothing, as on a handheld whose panel cannot be
// queried.
#include "platform.h"

BOOL SHSipInfo(UINT, UINT, void*, UINT) {
  SetLastError(ERROR_NOT_SUPPORTED);
  return FALSE;
}
