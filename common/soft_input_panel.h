// The handheld's soft input panel: its record and the call that queries and sets
// it (the constants are in platform_defs.h). A header of its own because only the
// handheld has them: the device's seam (platform.h) includes it after its types,
// and so does the desktop build's (desktop/desktop_platform.h), whose platform
// headers lack the call.
#ifndef TAVRO_SOFT_INPUT_PANEL_H
#define TAVRO_SOFT_INPUT_PANEL_H

struct SIPINFO {
  DWORD cbSize;
  DWORD fdwFlags;
  RECT rcVisibleDesktop;
  RECT rcSipRect;
  DWORD dwImDataSize;
  void* pvImData;
};

BOOL SHSipInfo(UINT uiAction, UINT uiParam, void* pvParam, UINT fWinIni);

#endif
