// The taskbar icons: each add shows one more copy of the configured icon, each
// remove takes the newest away (the last always stays), and quitting takes them
// all, newest first, closes the applet and ends the dialog.
#include "icon_set.h"
#include "platform.h"
#include "tray.h"

static void ClearNotifyIconData(NOTIFYICONDATA* data, HWND window) {
  *data = NOTIFYICONDATA{};
  data->cbSize = NOTIFYICONDATA_SIZE;
  data->hWnd = window;
}

INT_PTR AddTrayIcon(HWND window, int, HWND, UINT) {
  ShowWindow(window, SW_HIDE);
  SetWindowTextW(window, ConfigPath);
  IconCount = IconCount + 1;
  NOTIFYICONDATA data;
  ClearNotifyIconData(&data, window);
  data.uID = static_cast<UINT>(IconCount);
  data.uFlags = NIF_MESSAGE | NIF_ICON;
  data.uCallbackMessage = WM_TRAYNOTIFY;
  data.hIcon = static_cast<HICON>(LoadImageW(Instance, MAKEINTRESOURCEW(IconResourceFor(Config.IconIndex)),
                                             IMAGE_ICON, 16, 16, LR_DEFAULTCOLOR));
  Shell_NotifyIcon(NIM_ADD, &data);
  return 0;
}

INT_PTR RemoveTrayIcon(HWND window, int, HWND, UINT) {
  if (IconCount == 1 || IconCount == 0) return 0;
  NOTIFYICONDATA data;
  ClearNotifyIconData(&data, window);
  data.uID = static_cast<UINT>(IconCount);
  IconCount = IconCount - 1;
  Shell_NotifyIcon(NIM_DELETE, &data);
  return 0;
}

INT_PTR QuitTray(HWND window, int, HWND, UINT) {
  NOTIFYICONDATA data;
  ClearNotifyIconData(&data, window);
  while (IconCount != 0) {
    data.uID = static_cast<UINT>(IconCount);
    IconCount = IconCount - 1;
    Shell_NotifyIcon(NIM_DELETE, &data);
  }
  HWND applet = FindApplet();
  if (applet != nullptr) SendMessageW(applet, WM_CLOSE, 0, 0);
  EndDialog(window, 0);
  return 0;
}
