// The tray tool's program-wide state and the handlers its tables name.
#ifndef TAVRO_TRAY_H
#define TAVRO_TRAY_H

#include "config_record.h"
#include "platform.h"
#include "tray_ids.h"

// The configuration file's path, and the instance key: the hidden dialog's text.
extern WCHAR ConfigPath[kConfigTextChars];
extern ConfigRecord Config;
extern HINSTANCE Instance;
// Icons shown, and the uID of the newest.
extern int32_t IconCount;

// The texts of the configuration, each always terminated (a field without a
// terminator is read to its end).
extern WCHAR AppletPath[kConfigTextChars + 1];
extern WCHAR Title[kConfigTitleChars + 1];
extern WCHAR AboutLine1[kConfigTextChars + 1];
extern WCHAR AboutLine2[kConfigTextChars + 1];
extern WCHAR AboutLine3[kConfigTextChars + 1];
extern WCHAR CloseText[kConfigTextChars + 1];

// Taskbar icons and quitting (tray_icons.cpp).
INT_PTR AddTrayIcon(HWND window, int id, HWND control, UINT code);
INT_PTR RemoveTrayIcon(HWND window, int id, HWND control, UINT code);
INT_PTR QuitTray(HWND window, int id, HWND control, UINT code);

// The tap menu and the applet (tray_menu.cpp).
INT_PTR OnTrayNotify(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void ShowApplet(HWND window);
// The applet's window, found by its caption; NULL when Title is empty, which
// names no window.
HWND FindApplet();

#endif
