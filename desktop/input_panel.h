// The handheld's soft input panel call, for the desktop build, which has no input
// panel that a program can show or hide. SHSipInfo there answers every action with
// FALSE (ERROR_NOT_SUPPORTED): the input panel switches then end at once and change
// nothing, as they do on a handheld whose panel cannot be queried.
#ifndef TAVRO_DESKTOP_INPUT_PANEL_H
#define TAVRO_DESKTOP_INPUT_PANEL_H

#include <windows.h>

#define SPI_SETSIPINFO 0x00E0
#define SPI_GETSIPINFO 0x00E1
#define SIPF_OFF       0x00000000
#define SIPF_ON        0x00000001
#define SIPF_DOCKED    0x00000002
#define SIPF_LOCKED    0x00000004

struct SIPINFO {
  DWORD cbSize;
  DWORD fdwFlags;
  RECT rcVisibleDesktop;
  RECT rcSipRect;
  DWORD dwImDataSize;
  void* pvImData;
};
#define SIPINFO_SIZE (sizeof(SIPINFO))

BOOL SHSipInfo(UINT uiAction, UINT uiParam, void* pvParam, UINT fWinIni);

#endif
