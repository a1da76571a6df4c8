// The tap menu: About, Show and Hide for the applet, and Close if configured. While
// the About box or the close question is open, any event on the icon only brings
// that box to the front.
#include "platform.h"
#include "tray.h"

static const WCHAR kClosePrefix[] = TEXT("Close ");
static const WCHAR kAboutPrefix[] = TEXT("About ");
static const WCHAR kShowPrefix[] = TEXT("Show ");
static const WCHAR kHidePrefix[] = TEXT("Hide ");
static const WCHAR kLineBreak[] = TEXT("\r\n");

// Composed texts: a prefix and Title, or the About box's three lines.
static const int kComposedChars = 80;
static const int kAboutChars = 256;

// The menu's rows, in order. A row with a prefix gets Title after it.
struct MenuRow {
  UINT flags;
  UINT id;
  const WCHAR* text;
  bool withTitle;
};
static const MenuRow kMenuRows[] = {
    {MF_STRING, IDM_ABOUT, TEXT("About"), false},
    {MF_SEPARATOR, IDM_SEPARATOR, nullptr, false},
    {MF_STRING, IDM_SHOW, kShowPrefix, true},
    {MF_STRING, IDM_HIDE, kHidePrefix, true},
};
static const MenuRow kCloseRows[] = {
    {MF_SEPARATOR, IDM_SEPARATOR, nullptr, false},
    {MF_STRING, IDM_CLOSE, TEXT("Close"), false},
};
// How far above the screen's bottom the menu is asked for, with and without Close.
static const int kOffsetWithClose = 122;
static const int kOffsetWithoutClose = 92;

static WCHAR CloseCaption[kComposedChars];
static WCHAR AboutCaption[kComposedChars];

// Appends `text` to the text in `buffer`, never past its end.
static void Append(WCHAR* buffer, int capacity, const WCHAR* text) {
  int length = lstrlenW(buffer);
  lstrcpynW(buffer + length, text, capacity - length);
}

static void Compose(WCHAR* buffer, int capacity, const WCHAR* prefix, const WCHAR* text) {
  lstrcpynW(buffer, prefix, capacity);
  Append(buffer, capacity, text);
}

HWND FindApplet() { return Title[0] != 0 ? FindWindowW(nullptr, Title) : nullptr; }

void ShowApplet(HWND) {
  HWND applet = FindApplet();
  if (applet != nullptr) {
    BringWindowToTop(applet);
    SetActiveWindow(applet);
    return;
  }
  SHELLEXECUTEINFO info = {};
  info.cbSize = SHELLEXECUTEINFO_SIZE;
  info.lpFile = AppletPath;
  ShellExecuteEx(&info);
}

static void OnMenuClose(HWND window) {
  if (Config.CloseConfirm == 1 && MessageBoxW(GetActiveWindow(), CloseText, CloseCaption, MB_YESNO) != IDYES)
    return;
  QuitTray(window, IDCANCEL, nullptr, 0);
}

static void OnMenuAbout(HWND) {
  WCHAR text[kAboutChars];
  lstrcpynW(text, AboutLine1, kAboutChars);
  Append(text, kAboutChars, kLineBreak);
  Append(text, kAboutChars, AboutLine2);
  Append(text, kAboutChars, kLineBreak);
  Append(text, kAboutChars, AboutLine3);
  MessageBoxW(GetActiveWindow(), text, AboutCaption, MB_OK);
}

static void OnMenuHide(HWND) {
  HWND applet = FindApplet();
  if (applet != nullptr) SendMessageW(applet, WM_CLOSE, 0, 0);
}

// What each choice does; 0 (dismissed) has no row.
struct ChoiceRow {
  int id;
  void (*handler)(HWND window);
};
static const ChoiceRow kChoices[] = {
    {IDM_CLOSE, OnMenuClose},
    {IDM_SHOW, ShowApplet},
    {IDM_ABOUT, OnMenuAbout},
    {IDM_HIDE, OnMenuHide},
};

static void AppendRows(HMENU menu, const MenuRow* rows, int count) {
  for (int i = 0; i < count; ++i) {
    WCHAR text[kComposedChars];
    if (rows[i].text != nullptr) Compose(text, kComposedChars, rows[i].text, rows[i].withTitle ? Title : TEXT(""));
    AppendMenuW(menu, rows[i].flags, rows[i].id, rows[i].text != nullptr ? text : nullptr);
  }
}

static void RunMenu(HWND window) {
  HMENU menu = CreatePopupMenu();
  AppendRows(menu, kMenuRows, sizeof kMenuRows / sizeof kMenuRows[0]);
  int offset = kOffsetWithoutClose;
  if (Config.CloseItem == 1) {
    AppendRows(menu, kCloseRows, sizeof kCloseRows / sizeof kCloseRows[0]);
    offset = kOffsetWithClose;
  }
  int x = GetSystemMetrics(SM_CXSCREEN);
  int y = GetSystemMetrics(SM_CYSCREEN) - offset;
  int choice = TrackPopupMenuEx(menu, TPM_RETURNCMD | TPM_VERTICAL, x, y, window, nullptr);
  DestroyMenu(menu);
  for (const ChoiceRow& row : kChoices)
    if (row.id == choice) return row.handler(window);
}

INT_PTR OnTrayNotify(HWND window, UINT, WPARAM, LPARAM lParam) {
  Compose(CloseCaption, kComposedChars, kClosePrefix, Title);
  Compose(AboutCaption, kComposedChars, kAboutPrefix, Title);
  HWND box = FindWindowW(nullptr, CloseCaption);
  if (box != nullptr) return BringWindowToTop(box);
  box = FindWindowW(nullptr, AboutCaption);
  if (box != nullptr) return BringWindowToTop(box);
  if (lParam == WM_LBUTTONDOWN) RunMenu(window);
  else if (lParam == WM_LBUTTONDBLCLK) ShowApplet(window);
  return TRUE;
}
