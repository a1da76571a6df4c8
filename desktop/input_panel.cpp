#include "input_panel.h"

BOOL SHSipInfo(UINT, UINT, void*, UINT) {
  SetLastError(ERROR_NOT_SUPPORTED);
  return FALSE;
}
