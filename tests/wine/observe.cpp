#include "observe.h"

#include <shellapi.h>

#include <cwchar>
#include <cwctype>
#include <cstdlib>

bool WaitFor(const std::function<bool()>& condition, DWORD timeoutMs) {
  DWORD start = GetTickCount();
  for (;;) {
    if (condition()) return true;
    if (GetTickCount() - start > timeoutMs) return false;
    Sleep(20);
  }
}

HANDLE Start(const std::wstring& program, const std::wstring& arguments) {
  std::wstring line = L"\"" + program + L"\"" + (arguments.empty() ? L"" : L" " + arguments);
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  if (!CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                      &process))
    return nullptr;
  CloseHandle(process.hThread);
  return process.hProcess;
}

bool Ended(HANDLE process, DWORD* exitCode, DWORD timeoutMs) {
  if (process == nullptr || WaitForSingleObject(process, timeoutMs) != WAIT_OBJECT_0) return false;
  GetExitCodeProcess(process, exitCode);
  return true;
}

namespace {

struct Search {
  const std::wstring* text;
  std::vector<HWND> found;
};

BOOL CALLBACK AddIfText(HWND window, LPARAM lParam) {
  Search* search = reinterpret_cast<Search*>(lParam);
  if (TextOf(window) == *search->text) search->found.push_back(window);
  return TRUE;
}

DWORD gLastIconClick = 0;
bool gClickedIcon = false;

}  // namespace

std::wstring TextOf(HWND window) {
  WCHAR text[512] = {};
  GetWindowTextW(window, text, sizeof text / sizeof text[0]);
  return text;
}

std::wstring SentText(HWND control) {
  WCHAR text[1024] = {};
  DWORD_PTR got = 0;
  SendMessageTimeoutW(control, WM_GETTEXT, sizeof text / sizeof text[0], reinterpret_cast<LPARAM>(text), SMTO_NORMAL,
                      5000, &got);
  return text;
}

std::vector<HWND> TopWindows(const std::wstring& text) {
  Search search = {&text, {}};
  EnumWindows(AddIfText, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

HWND WaitForWindow(const std::wstring& text, DWORD timeoutMs) {
  HWND found = nullptr;
  WaitFor([&] { return (found = FindWindowW(nullptr, text.c_str())) != nullptr; }, timeoutMs);
  return found;
}

bool WaitGone(const std::wstring& text, DWORD timeoutMs) {
  return WaitFor([&] { return FindWindowW(nullptr, text.c_str()) == nullptr; }, timeoutMs);
}

bool Answers(HWND window) {
  DWORD_PTR result = 0;
  return SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 5000, &result) != 0;
}

bool IconShown(HWND owner, UINT id) {
  NOTIFYICONDATAW data = {};
  data.cbSize = sizeof data;
  data.hWnd = owner;
  data.uID = id;
  return Shell_NotifyIconW(NIM_MODIFY, &data) != FALSE;
}

void ClickAt(POINT at) {
  SetCursorPos(at.x, at.y);
  INPUT input[2] = {};
  input[0].type = input[1].type = INPUT_MOUSE;
  input[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
  input[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
  SendInput(2, input, sizeof(INPUT));
}

void PressKey(WORD virtualKey) {
  INPUT input[2] = {};
  input[0].type = input[1].type = INPUT_KEYBOARD;
  input[0].ki.wVk = input[1].ki.wVk = virtualKey;
  input[1].ki.dwFlags = KEYEVENTF_KEYUP;
  SendInput(2, input, sizeof(INPUT));
}

HWND TrayIconWindow() {
  HWND tray = FindWindowW(L"__winex11_standalone_tray", nullptr);
  return tray == nullptr ? nullptr : FindWindowExW(tray, nullptr, L"__winex11_tray_icon", nullptr);
}

bool ClickTrayIcon() {
  HWND icon = TrayIconWindow();
  if (icon == nullptr) return false;
  // Two clicks closer than the double-click time are a double click: wait until
  // that time has passed since the last one.
  if (gClickedIcon) WaitFor([] { return GetTickCount() - gLastIconClick > GetDoubleClickTime() + 50; });
  RECT rect;
  GetWindowRect(icon, &rect);
  ClickAt({(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2});
  gLastIconClick = GetTickCount();
  gClickedIcon = true;
  return true;
}

HWND OpenMenu() {
  HWND menu = FindWindowW(L"#32768", nullptr);
  return menu != nullptr && IsWindowVisible(menu) ? menu : nullptr;
}

bool MenuTakesInput() {
  HWND menu = OpenMenu();
  if (menu == nullptr) return false;
  GUITHREADINFO info = {};
  info.cbSize = sizeof info;
  DWORD thread = GetWindowThreadProcessId(menu, nullptr);
  if (!GetGUIThreadInfo(thread, &info)) return false;
  HWND front = GetForegroundWindow();
  return (info.flags & GUI_INMENUMODE) != 0 && info.hwndCapture == menu && front != nullptr &&
         GetWindowThreadProcessId(front, nullptr) == thread;
}

namespace {

// The lines menu_reader.dll sends back, gathered by a window of this program.
std::wstring gMenuLines;

LRESULT CALLBACK ReceiverProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COPYDATA) {
    const COPYDATASTRUCT* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
    gMenuLines.assign(static_cast<const WCHAR*>(data->lpData));
    return TRUE;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

HWND Receiver() {
  static HWND receiver = [] {
    WNDCLASSW kind = {};
    kind.lpfnWndProc = ReceiverProc;
    kind.hInstance = GetModuleHandleW(nullptr);
    kind.lpszClassName = L"TavroCheckReceiver";
    RegisterClassW(&kind);
    return CreateWindowExW(0, kind.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, kind.hInstance,
                           nullptr);
  }();
  return receiver;
}

// Splits one line at its tabs: ID, TYPE, LEFT,TOP,RIGHT,BOTTOM, TEXT.
bool ParseMenuLine(const std::wstring& line, MenuItem* item) {
  size_t first = line.find(L'\t');
  size_t second = line.find(L'\t', first + 1);
  size_t third = line.find(L'\t', second + 1);
  if (third == std::wstring::npos) return false;
  item->id = static_cast<UINT>(std::wcstoul(line.c_str(), nullptr, 10));
  item->separator = line.compare(first + 1, second - first - 1, L"separator") == 0;
  if (swscanf(line.c_str() + second + 1, L"%ld,%ld,%ld,%ld", &item->rect.left, &item->rect.top, &item->rect.right,
              &item->rect.bottom) != 4)
    return false;
  item->text = line.substr(third + 1);
  return true;
}

std::vector<MenuItem> ParseMenuLines(const std::wstring& lines) {
  std::vector<MenuItem> items;
  size_t at = 0;
  while (at < lines.size()) {
    size_t end = lines.find(L'\n', at);
    MenuItem item = {};
    if (ParseMenuLine(lines.substr(at, end - at), &item)) items.push_back(item);
    at = end == std::wstring::npos ? lines.size() : end + 1;
  }
  return items;
}

}  // namespace

std::vector<MenuItem> ReadMenu(HWND menuWindow) {
  static HMODULE reader = LoadLibraryW(L"menu_reader.dll");
  static HOOKPROC hook = reinterpret_cast<HOOKPROC>(
      reinterpret_cast<void*>(GetProcAddress(reader, "MenuReaderHook")));
  static const UINT kReadMenu = RegisterWindowMessageW(L"TavroReadMenu");
  if (hook == nullptr || menuWindow == nullptr) return {};
  DWORD thread = GetWindowThreadProcessId(menuWindow, nullptr);
  HHOOK installed = SetWindowsHookExW(WH_CALLWNDPROC, hook, reader, thread);
  if (installed == nullptr) return {};
  gMenuLines.clear();
  DWORD_PTR result = 0;
  SendMessageTimeoutW(menuWindow, kReadMenu, reinterpret_cast<WPARAM>(Receiver()), 0, SMTO_NORMAL, 5000,
                      &result);
  UnhookWindowsHookEx(installed);
  return ParseMenuLines(gMenuLines);
}

bool ChooseMenuItem(UINT id) {
  for (const MenuItem& item : ReadMenu(OpenMenu())) {
    if (item.separator || item.id != id) continue;
    ClickAt({(item.rect.left + item.rect.right) / 2, (item.rect.top + item.rect.bottom) / 2});
    return true;
  }
  return false;
}

namespace {

BOOL CALLBACK FirstStaticText(HWND child, LPARAM lParam) {
  WCHAR kind[32] = {};
  GetClassNameW(child, kind, sizeof kind / sizeof kind[0]);
  std::wstring* text = reinterpret_cast<std::wstring*>(lParam);
  if (_wcsicmp(kind, L"Static") != 0) return TRUE;
  std::wstring read = SentText(child);
  if (read.empty()) return TRUE;
  *text = read;
  return FALSE;
}

}  // namespace

std::wstring BoxText(HWND box) {
  std::wstring text;
  EnumChildWindows(box, FirstStaticText, reinterpret_cast<LPARAM>(&text));
  return text;
}

bool ClickButton(HWND dialog, int id) {
  HWND button = GetDlgItem(dialog, id);
  if (button == nullptr) return false;
  PostMessageW(button, BM_CLICK, 0, 0);
  return true;
}
