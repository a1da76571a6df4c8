// menu_reader.dll: reads an open popup menu inside the program that runs it. A
// menu belongs to its program (Wine keeps menus per process, so another program's
// GetMenuItemInfoW finds nothing), so the checking program hooks the menu's thread
// with this DLL, sends the menu window the registered message "TavroReadMenu" with
// its own window in wParam, and gets back one WM_COPYDATA: a line per item,
// "ID<TAB>TYPE<TAB>LEFT,TOP,RIGHT,BOTTOM<TAB>TEXT", TYPE "separator" or "string".
#include <windows.h>

#include <cwchar>
#include <string>

namespace {

std::wstring DescribeItem(HMENU menu, int position) {
  WCHAR text[256] = {};
  MENUITEMINFOW info = {};
  info.cbSize = sizeof info;
  info.fMask = MIIM_FTYPE | MIIM_ID | MIIM_STRING;
  info.dwTypeData = text;
  info.cch = sizeof text / sizeof text[0];
  GetMenuItemInfoW(menu, static_cast<UINT>(position), TRUE, &info);
  bool separator = (info.fType & MFT_SEPARATOR) != 0 ||
                   (GetMenuState(menu, static_cast<UINT>(position), MF_BYPOSITION) & MF_SEPARATOR) != 0;
  RECT rect = {};
  GetMenuItemRect(nullptr, menu, static_cast<UINT>(position), &rect);
  WCHAR line[400];
  swprintf(line, sizeof line / sizeof line[0], L"%u\t%ls\t%ld,%ld,%ld,%ld\t%ls\n", info.wID,
           separator ? L"separator" : L"string", rect.left, rect.top, rect.right,
           rect.bottom, text);
  return line;
}

}  // namespace

extern "C" __declspec(dllexport) LRESULT CALLBACK MenuReaderHook(int code, WPARAM wParam, LPARAM lParam) {
  const CWPSTRUCT* sent = reinterpret_cast<const CWPSTRUCT*>(lParam);
  static const UINT kReadMenu = RegisterWindowMessageW(L"TavroReadMenu");
  if (code == HC_ACTION && sent->message == kReadMenu) {
    HMENU menu = reinterpret_cast<HMENU>(SendMessageW(sent->hwnd, MN_GETHMENU, 0, 0));
    std::wstring lines;
    int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) lines += DescribeItem(menu, i);
    COPYDATASTRUCT data = {0, static_cast<DWORD>((lines.size() + 1) * sizeof(WCHAR)),
                           const_cast<WCHAR*>(lines.c_str())};
    SendMessageW(reinterpret_cast<HWND>(sent->wParam), WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data));
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}
