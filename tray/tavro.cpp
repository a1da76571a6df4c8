// tavro, the tray tool: an icon in the taskbar for one applet, from one
// configuration file. It runs a hidden modal dialog that owns its icons; every
// message reaches a handler through the two tables below.
#include "config_record.h"
#include "dispatch.h"
#include "platform.h"
#include "tray.h"

WCHAR ConfigPath[kConfigTextChars];
ConfigRecord Config;
HINSTANCE Instance;
int32_t IconCount = 0;

WCHAR AppletPath[kConfigTextChars + 1];
WCHAR Title[kConfigTitleChars + 1];
WCHAR AboutLine1[kConfigTextChars + 1];
WCHAR AboutLine2[kConfigTextChars + 1];
WCHAR AboutLine3[kConfigTextChars + 1];
WCHAR CloseText[kConfigTextChars + 1];

static INT_PTR OnHostInit(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
static INT_PTR OnHostCommand(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

static const MessageEntry HostMessages[] = {
    {WM_INITDIALOG, OnHostInit},
    {WM_COMMAND, OnHostCommand},
    {WM_TRAYNOTIFY, OnTrayNotify},
};

static const CommandEntry HostCommands[] = {
    {IDCANCEL, QuitTray},
    {IDC_ADDICON, AddTrayIcon},
    {IDC_REMOVEICON, RemoveTrayIcon},
};

static INT_PTR CALLBACK HostDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DispatchMessageTable(HostMessages, sizeof HostMessages / sizeof HostMessages[0], window,
                              message, wParam, lParam);
}

static void TakeTexts() {
  CopyConfigText(AppletPath, Config.AppletPath);
  CopyConfigText(Title, Config.Title);
  CopyConfigText(AboutLine1, Config.AboutLine1);
  CopyConfigText(AboutLine2, Config.AboutLine2);
  CopyConfigText(AboutLine3, Config.AboutLine3);
  CopyConfigText(CloseText, Config.CloseText);
}

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR cmdLine, int) {
  Instance = instance;
  SetTrayDefaults(&Config);
  LPCWSTR path = cmdLine[0] != 0 ? cmdLine : kDefaultConfigPath;
  // A path that does not fit is not cut to another file's name: the tool ends.
  if (lstrlenW(path) >= kConfigTextChars) return 0;
  lstrcpynW(ConfigPath, path, kConfigTextChars);
  LoadConfig(ConfigPath, &Config);
  TakeTexts();
  if (FindWindowW(nullptr, ConfigPath) != nullptr) return 0;  // one tool per file
  HRSRC found = FindResourceW(instance, TEXT("TAVRO"), RT_DIALOG);
  auto* dialog = static_cast<LPCDLGTEMPLATEW>(LoadResource(instance, found));
  DialogBoxIndirectParamW(instance, dialog, nullptr, HostDialogProc, 0);
  return 0;
}

// The first icon is added once the dialog's loop runs, which also hides the
// dialog and gives it its text.
static INT_PTR OnHostInit(HWND window, UINT, WPARAM, LPARAM) {
  PostMessageW(window, WM_COMMAND, IDC_ADDICON, 0);
  return FALSE;
}

static INT_PTR OnHostCommand(HWND window, UINT, WPARAM wParam, LPARAM lParam) {
  return DispatchCommandTable(HostCommands, sizeof HostCommands / sizeof HostCommands[0], window,
                              wParam, lParam);
}
