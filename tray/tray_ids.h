// The tray tool's commands, its notification message and its menu items. Only
// #defines, so that tavro.rc can include it as well as the code.
#ifndef TAVRO_TRAY_IDS_H
#define TAVRO_TRAY_IDS_H

#include "platform_defs.h"

// Commands of the hidden dialog, which other programs may send it too.
#define IDC_ADDICON    10
#define IDC_REMOVEICON 11

// The callback message of every taskbar icon of the tray tool.
#define WM_TRAYNOTIFY  (WM_USER + 100)

// Items of the tap menu.
#define IDM_SEPARATOR  99
#define IDM_CLOSE      101
#define IDM_SHOW       102
#define IDM_ABOUT      103
#define IDM_HIDE       104

#endif
