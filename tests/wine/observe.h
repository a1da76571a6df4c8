// What the checking program does to the desktop and reads back from it: start
// programs, find and count top-level windows by their exact text, wait for a
// condition, click and press keys as a person would (through the desktop's input,
// so they reach whatever is under the pointer or in front), probe a taskbar icon,
// read an open popup menu and a message box.
#ifndef TAVRO_WINE_OBSERVE_H
#define TAVRO_WINE_OBSERVE_H

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

// Looks again every 20 ms until `condition` holds; false when it has not within
// `timeoutMs`.
bool WaitFor(const std::function<bool()>& condition, DWORD timeoutMs = 15000);

// Starts `program` with the command line `program arguments`; the process, or
// nullptr when it could not be started.
HANDLE Start(const std::wstring& program, const std::wstring& arguments);
// Waits for the process to end and gives its exit code; false when it runs on.
bool Ended(HANDLE process, DWORD* exitCode, DWORD timeoutMs = 15000);

// The top-level windows whose whole text is `text`, hidden ones too.
std::vector<HWND> TopWindows(const std::wstring& text);
HWND WaitForWindow(const std::wstring& text, DWORD timeoutMs = 15000);
bool WaitGone(const std::wstring& text, DWORD timeoutMs = 15000);
std::wstring TextOf(HWND window);
// A control's text as WM_GETTEXT sent to it answers, which another program's
// controls answer too (GetWindowTextW does not ask another program).
std::wstring SentText(HWND control);
// True once the window's program has handled a message sent to it: it is not stuck.
bool Answers(HWND window);

// Shell_NotifyIconW(NIM_MODIFY) changing nothing succeeds exactly for an icon that
// is there: the icon (owner, uID) is shown.
bool IconShown(HWND owner, UINT id);

void ClickAt(POINT at);
void PressKey(WORD virtualKey);
// The tray's icon window (Wine's own tray shows one per icon), or nullptr.
HWND TrayIconWindow();
// Clicks the middle of the icon, once the double-click time has passed since the
// last click on it, so that no two clicks make a double click.
bool ClickTrayIcon();

// The open popup menu's window, or nullptr.
HWND OpenMenu();
// True once the open menu's loop runs: its thread is in menu mode, the menu holds
// the mouse and the thread's window is in front, so that a key or a click now
// reaches the menu. The menu's window shows a moment before.
bool MenuTakesInput();
struct MenuItem {
  UINT id;
  bool separator;
  RECT rect;
  std::wstring text;
};
// The items of the open menu, read inside the menu's program by menu_reader.dll.
std::vector<MenuItem> ReadMenu(HWND menuWindow);
// Clicks the item with `id` of the open menu; false when there is none.
bool ChooseMenuItem(UINT id);

// The text of a message box: its first static control that has one.
std::wstring BoxText(HWND box);
// Clicks button `id` of a dialog or box (BM_CLICK, as a tap on it).
bool ClickButton(HWND dialog, int id);

#endif
