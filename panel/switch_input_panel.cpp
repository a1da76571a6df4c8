#include "switch_input_panel.h"

#include "platform.h"

// The record goes back as it came but for the one bit: every other flag and both
// rectangles are passed on unchanged.
int SwitchInputPanel(bool show) {
  SIPINFO info = {};
  info.cbSize = SIPINFO_SIZE;
  if (!SHSipInfo(SPI_GETSIPINFO, 0, &info, 0)) return 0;
  bool on = (info.fdwFlags & SIPF_ON) != 0;
  if (show && !on) {
    info.fdwFlags |= SIPF_ON;
    SHSipInfo(SPI_SETSIPINFO, 0, &info, 0);
  } else if (!show && on) {
    info.fdwFlags &= ~static_cast<DWORD>(SIPF_ON);
    SHSipInfo(SPI_SETSIPINFO, 0, &info, 0);
  }
  return 0;
}
