// The window calls: the device keeps every window, so each is a request to it,
// but for GetDlgItem on one of the program's own dialogs, whose table of
// controls the dialog manager has (only the dialog's program can add or destroy
// its controls, and their IDs never change).
#include "device_link.h"
#include "windowing.h"

namespace {

// Turns window calls into requests that name the window by number, and the answers back into
// handles, BOOLs or text. Ask sets the last error only when an answer carries one, so a success
// leaves an earlier error standing. The calls on dialog items look the control up with GetDlgItem
// first; those that set, read or send then go through SendMessageW, which calls a local procedure
// directly or asks the device.
int64_t Ask(const device_link::Answer& a) {
  if (a.error != 0) SetLastErrorCode(a.error);
  return a.value;
}

}  // namespace

HWND FindWindowW(LPCWSTR /*lpClassName*/, LPCWSTR lpWindowName) {
  std::u16string_view text = lpWindowName ? std::u16string_view(lpWindowName) : std::u16string_view();
  return ToHwnd(device_link::FindWindow(text));
}

// The answer waits when the window is an edit box: it tells its parent first.
BOOL SetWindowTextW(HWND hWnd, LPCWSTR lpString) {
  std::u16string_view text = lpString ? std::u16string_view(lpString) : std::u16string_view();
  return Ask(device_link::CallWaiting(proto::SetWindowText{WindowNumber(hWnd)}, text)) != 0;
}

int GetWindowTextW(HWND hWnd, LPWSTR lpString, int nMaxCount) {
  device_link::Answer a = device_link::Call(proto::GetWindowText{WindowNumber(hWnd)});
  if (a.error != 0) SetLastErrorCode(a.error);
  if (lpString == nullptr || nMaxCount <= 0) return 0;
  // One unit is kept back for the terminator: with nMaxCount 5 and a text of 8 units, n is 4,
  // lpString[4] becomes 0 and 4 is returned.
  int n = static_cast<int>(a.text.size() < static_cast<std::size_t>(nMaxCount - 1) ? a.text.size()
                                                                                     : nMaxCount - 1);
  for (int i = 0; i < n; ++i) lpString[i] = a.text[i];
  lpString[n] = 0;
  return n;
}

BOOL ShowWindow(HWND hWnd, int nCmdShow) {
  NoteShowWindow(WindowNumber(hWnd));
  return Ask(device_link::Call(proto::ShowWindow{WindowNumber(hWnd), nCmdShow})) != 0;
}

BOOL IsWindowVisible(HWND hWnd) {
  return Ask(device_link::Call(proto::IsWindowVisible{WindowNumber(hWnd)})) != 0;
}

BOOL IsWindow(HWND hWnd) {
  // Tests the lowest bit of the answer whose next bit IsWindowEnabled reads: a value of 1 gives
  // TRUE here and FALSE there. Both bypass Ask, so the last error stays as it was.
  return (device_link::Call(proto::WindowInfo{WindowNumber(hWnd)}).value & 1) != 0;
}

BOOL IsWindowEnabled(HWND hWnd) {
  return (device_link::Call(proto::WindowInfo{WindowNumber(hWnd)}).value & 2) != 0;
}

BOOL MoveWindow(HWND hWnd, int X, int Y, int nWidth, int nHeight, BOOL bRepaint) {
  return Ask(device_link::Call(proto::MoveWindow{WindowNumber(hWnd), X, Y, nWidth, nHeight, bRepaint})) != 0;
}

BOOL EnableWindow(HWND hWnd, BOOL bEnable) {
  return Ask(device_link::Call(proto::EnableWindow{WindowNumber(hWnd), bEnable})) != 0;
}

BOOL DestroyWindow(HWND hWnd) {
  UnregisterLocalWindow(WindowNumber(hWnd));
  ForgetDialogWindow(WindowNumber(hWnd));
  return Ask(device_link::Call(proto::DestroyWindow{WindowNumber(hWnd)})) != 0;
}

// The screen's size stays as the device booted with it, so each metric is asked
// for once.
int GetSystemMetrics(int nIndex) {
  static int known[2];
  static bool asked[2];
  bool screen = nIndex == SM_CXSCREEN || nIndex == SM_CYSCREEN;
  // The screen test must come before the lookup, since the arrays have room for two indexes only.
  if (screen && asked[nIndex]) return known[nIndex];
  int value = static_cast<int>(Ask(device_link::Call(proto::GetSystemMetrics{nIndex})));
  if (screen) {
    known[nIndex] = value;
    asked[nIndex] = true;
  }
  return value;
}

HWND GetDlgItem(HWND hDlg, int nIDDlgItem) {
  uint32_t child = 0;
  if (OwnDialogItem(WindowNumber(hDlg), nIDDlgItem, child)) {
    device_link::NoteDlgItem(WindowNumber(hDlg), nIDDlgItem, child);
    if (child == 0) SetLastErrorCode(ERROR_INVALID_WINDOW_HANDLE);
    return ToHwnd(child);
  }
  return ToHwnd(Ask(device_link::Call(proto::GetDlgItem{WindowNumber(hDlg), nIDDlgItem})));
}

BOOL SetDlgItemTextW(HWND hDlg, int nIDDlgItem, LPCWSTR lpString) {
  HWND item = GetDlgItem(hDlg, nIDDlgItem);
  return item != nullptr && SendMessageW(item, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(lpString)) != 0;
}

UINT GetDlgItemTextW(HWND hDlg, int nIDDlgItem, LPWSTR lpString, int cchMax) {
  HWND item = GetDlgItem(hDlg, nIDDlgItem);
  if (item == nullptr) {
    if (lpString != nullptr && cchMax > 0) lpString[0] = 0;
    return 0;
  }
  // A negative cchMax is sent as 0, because the cast to the unsigned WPARAM would turn it into a
  // huge buffer size.
  return static_cast<UINT>(SendMessageW(item, WM_GETTEXT, static_cast<WPARAM>(cchMax < 0 ? 0 : cchMax),
                                        reinterpret_cast<LPARAM>(lpString)));
}

LRESULT SendDlgItemMessageW(HWND hDlg, int nIDDlgItem, UINT Msg, WPARAM wParam, LPARAM lParam) {
  HWND item = GetDlgItem(hDlg, nIDDlgItem);
  // A missing control gives 0, the same as a message whose result is 0.
  return item ? SendMessageW(item, Msg, wParam, lParam) : 0;
}

BOOL BringWindowToTop(HWND hWnd) {
  return Ask(device_link::Call(proto::BringWindowToTop{WindowNumber(hWnd)})) != 0;
}

HWND SetActiveWindow(HWND hWnd) {
  return ToHwnd(Ask(device_link::Call(proto::SetActiveWindow{WindowNumber(hWnd)})));
}

HWND GetActiveWindow() { return ToHwnd(Ask(device_link::Call(proto::GetActiveWindow{}))); }
