// A program for the tests: it runs on the device like the real ones and does what
// its command line says.
//
//   window TEXT [partner OTHER] [ignore-close] [refuse-close] [hidden] [newsave PATH]
//               [buttons] [die-on-update] [rows N]
//       runs a dialog captioned TEXT until it is closed; with ignore-close its
//       procedure leaves WM_CLOSE to the platform; with refuse-close it takes
//       WM_CLOSE and stays; hidden hides it at once;
//       newsave first makes PATH.PID.new anew, as a save begins, and leaves it;
//       buttons runs the dialog of every kind of button (probe.rc) instead;
//       die-on-update ends the program at once, exit code 3, on an EN_UPDATE;
//       rows fills its list box with N rows in WM_INITDIALOG, after the caption;
//       dialog FORM runs the form that kProbeReadForm reads;
//       dialog NAME runs that dialog of probe.rc (layouts.rc: the layout fixtures).
//       It answers the messages of probe_messages.h (for chains between two
//       probes, a death without an answer, a box, an icon).
//   find TEXT     prints what FindWindowW(NULL, TEXT) returns, as a number
//   send TEXT MSG prints what SendMessageW to that window returns
//   close TEXT    sends WM_CLOSE to the window with that text, prints the result
//   show TEXT     shows the window with that text (another program's, say)
//   settext TEXT ID NEW
//                 sends WM_SETTEXT with NEW to control ID of the window with that
//                 text (another program's): prints the result
//   open PATH     CreateFileW(PATH, OPEN_ALWAYS): prints "ok" or "error N"
//   create PATH   CreateFileW(PATH, CREATE_NEW): prints "ok" or "error N"
//   move FROM TO  MoveFileExW(FROM, TO, 0): prints "ok" or "error N"
//   delete PATH   DeleteFileW(PATH): prints "ok" or "error N"
//   sip SIZE      SHSipInfo(SPI_GETSIPINFO) with cbSize SIZE: prints its result
//   icon ACTION TEXT UID
//                 Shell_NotifyIcon(ACTION) on the icon UID of the window with
//                 that text (another program's, say): prints its result
//   pick MAXFILE FLAGS FOLDER PATTERN DEFEXT
//                 GetOpenFileNameW with a buffer of MAXFILE characters, those
//                 OFN_* flags, start folder, one filter ("Files", PATTERN) and
//                 default extension ("-" for none): prints "ok PATH", or "error
//                 E" with CommDlgExtendedError (and "need N" for a short buffer)
//   disable TEXT ID
//                 EnableWindow(FALSE) on control ID of the window with that text
//                 (another program's): prints its result and the last error, then
//                 whether the control is enabled
//   box OWNER     MessageBoxW owned by the window with that text (another
//                 program's), captioned "Box over OWNER": prints its answer
//   run PROGRAM [CMDLINE]
//                 CreateProcessW: prints "ok" or "error N"
//   sipset FLAGS LEFT TOP RIGHT BOTTOM
//                 gets the input panel's record, sets those flags and panel
//                 rectangle in it, and applies it: prints the SET's result
//   grow PAGE     makes windows, controls, list rows, boxes, icons, help viewers
//                 of PAGE and menus until the device refuses each, prints what it
//                 made, and holds it all until it is killed (probe_grow.cpp)
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "platform.h"
#include "probe_grow.h"
#include "probe_messages.h"
#include "utf16.h"

namespace {

HINSTANCE gInstance;
std::u16string gPartner;
bool gIgnoreClose = false;
bool gRefuseClose = false;
bool gHidden = false;
std::u16string gDialogName;  // `dialog NAME`
bool gDieOnUpdate = false;
std::u16string gTitle;
int gNotifications = 0;  // WM_COMMANDs from controls handled so far
int gRows = 0;

// With a `tip`, the icon has it and the probe's picture (its icon resource 1).
BOOL NotifyIcon(DWORD action, HWND hwnd, UINT uid, UINT callback, std::u16string_view tip = {}) {
  NOTIFYICONDATA icon = {};
  icon.cbSize = NOTIFYICONDATA_SIZE;
  icon.hWnd = hwnd;
  icon.uID = uid;
  icon.uFlags = NIF_MESSAGE;
  icon.uCallbackMessage = callback;
  if (!tip.empty()) {
    icon.uFlags |= NIF_TIP | NIF_ICON;
    icon.hIcon = static_cast<HICON>(LoadImageW(gInstance, MAKEINTRESOURCEW(1), IMAGE_ICON, 16, 16, LR_DEFAULTCOLOR));
    tip.copy(icon.szTip, std::size(icon.szTip) - 1);
  }
  return Shell_NotifyIcon(action, &icon);
}

// kProbeReadForm: what a form's handler reads, put in the caption.
LRESULT ReadForm(HWND hwnd, WPARAM room) {
  WCHAR text[256] = {};
  int size = room == 0 ? 64 : static_cast<int>(room < 256 ? room : 256);
  UINT count = GetDlgItemTextW(hwnd, 100, text, size);
  LRESULT checked = SendDlgItemMessageW(hwnd, 101, BM_GETCHECK, 0, 0);
  LRESULT selected = SendDlgItemMessageW(hwnd, 102, LB_GETCURSEL, 0, 0);
  std::string caption = ToUtf8(text) + "|" + std::to_string(count) + "|" + std::to_string(checked) + "|" +
                        std::to_string(selected);
  SetWindowTextW(hwnd, ToUtf16(caption).c_str());
  return 1;
}

LRESULT ToPartner(UINT msg) { return SendMessageW(FindWindowW(nullptr, gPartner.c_str()), msg, 0, 0); }

INT_PTR ProbeProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_INITDIALOG:
      if (lParam != 0) {  // a dialog run by kProbeDialog: its caption comes along
        SetWindowTextW(hwnd, reinterpret_cast<LPCWSTR>(lParam));
        return FALSE;
      }
      SetWindowTextW(hwnd, gTitle.c_str());
      for (int row = 0; row < gRows; ++row)
        SendDlgItemMessageW(hwnd, 102, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"Row"));
      if (gHidden) ShowWindow(hwnd, SW_HIDE);
      return FALSE;
    case WM_CLOSE:
      if (gIgnoreClose) return FALSE;
      if (!gRefuseClose) EndDialog(hwnd, 0);
      return TRUE;
    case WM_COMMAND:
      if (lParam != 0) ++gNotifications;
      if (gDieOnUpdate && HIWORD(wParam) == EN_UPDATE) std::_Exit(3);
      if (LOWORD(wParam) == IDCANCEL || LOWORD(wParam) == IDOK) EndDialog(hwnd, 0);
      if (LOWORD(wParam) == 104 && HIWORD(wParam) == BN_CLICKED) ReadForm(hwnd, 0);
      return TRUE;
    case kProbeReadForm: return ReadForm(hwnd, wParam);
    case kProbeSetText: {
      int before = gNotifications;
      if (lParam == 0) SetDlgItemTextW(hwnd, static_cast<int>(wParam), u"set");
      else SetWindowTextW(GetDlgItem(hwnd, static_cast<int>(wParam)), u"set");
      return gNotifications - before;
    }
    case kProbeChain: return ToPartner(kProbeChainBack) + 100;
    case kProbeChainBack: return ToPartner(kProbeChainEnd) + 20;
    case kProbeChainEnd: return 3;
    case kProbeDie: std::_Exit(3);
    case kProbeKillPartner: return ToPartner(kProbeDie) + 7;
    case kProbeAdd: return static_cast<INT_PTR>(wParam) + lParam;
    case kProbeKillPartnerNested: return ToPartner(kProbeHaveMeKilled) + 1000;
    case kProbeHaveMeKilled: return ToPartner(kProbeKillPartner) + 50;
    case kProbeAddIcon: return NotifyIcon(NIM_ADD, hwnd, static_cast<UINT>(wParam), static_cast<UINT>(lParam));
    case kProbeAddTippedIcon:
      return NotifyIcon(NIM_ADD, hwnd, static_cast<UINT>(wParam), 0x500,
                        u"Probe icon " + ToUtf16(std::to_string(wParam)));
    case kProbeDeleteIcon: return NotifyIcon(NIM_DELETE, hwnd, static_cast<UINT>(wParam), 0);
    case kProbeEnable: return EnableWindow(hwnd, static_cast<BOOL>(wParam));
    case kProbeDialog: {
      std::u16string caption = u"Inner " + ToUtf16(std::to_string(wParam));
      HRSRC found = FindResourceW(gInstance, u"PROBE", RT_DIALOG);
      auto* dialog = static_cast<LPCDLGTEMPLATEW>(LoadResource(gInstance, found));
      return DialogBoxIndirectParamW(gInstance, dialog, hwnd, ProbeProc, reinterpret_cast<LPARAM>(caption.c_str()));
    }
    case kProbeLookUp: {
      std::u16string box = u"Box " + ToUtf16(std::to_string(wParam));
      return reinterpret_cast<INT_PTR>(FindWindowW(nullptr, wParam == 0 ? gPartner.c_str() : box.c_str()));
    }
    case kProbeChangeThenAsk: {
      if (wParam == 0) SetWindowTextW(hwnd, u"Renamed");
      else ProbeProc(hwnd, kProbeBox, wParam, 0);
      return SendMessageW(FindWindowW(nullptr, gPartner.c_str()), kProbeLookUp, wParam, 0);
    }
    case kProbeBox: {
      std::u16string caption = u"Box " + ToUtf16(std::to_string(wParam));
      return MessageBoxW(hwnd, u"A box", caption.c_str(), MB_OK) + 10 * static_cast<INT_PTR>(wParam);
    }
  }
  return FALSE;
}

// Prints "ok", or "error N" with the last error, for a file call's result.
int Report(bool ok) {
  if (ok) {
    std::printf("ok\n");
  } else {
    std::printf("error %lu\n", static_cast<unsigned long>(GetLastError()));
  }
  return 0;
}

std::vector<std::string> Words(LPCWSTR line) {
  std::vector<std::string> words;
  std::string text = ToUtf8(line);
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find(' ', at);
    if (end == std::string::npos) end = text.size();
    if (end > at) words.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return words;
}

// Begins a save of PATH as the configuration's writer does, and goes no further.
void StartSave(const std::string& path) {
  std::u16string temporary = ToUtf16(path + "." + std::to_string(GetCurrentProcessId()) + ".new");
  HANDLE file = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
}

int RunWindow(const std::vector<std::string>& w) {
  gTitle = ToUtf16(w[1]);
  const char16_t* dialogName = u"PROBE";
  for (std::size_t i = 2; i < w.size(); ++i) {
    if (w[i] == "buttons") dialogName = u"BUTTONS";
    if (w[i] == "dialog" && i + 1 < w.size()) gDialogName = ToUtf16(w[++i]);
    if (w[i] == "die-on-update") gDieOnUpdate = true;
    if (w[i] == "partner" && i + 1 < w.size()) gPartner = ToUtf16(w[++i]);
    if (w[i] == "ignore-close") gIgnoreClose = true;
    if (w[i] == "refuse-close") gRefuseClose = true;
    if (w[i] == "hidden") gHidden = true;
    if (w[i] == "newsave" && i + 1 < w.size()) StartSave(w[++i]);
    if (w[i] == "rows" && i + 1 < w.size()) gRows = std::atoi(w[++i].c_str());
  }
  if (!gDialogName.empty()) dialogName = gDialogName.c_str();
  HRSRC found = FindResourceW(gInstance, dialogName, RT_DIALOG);
  auto* dialog = static_cast<LPCDLGTEMPLATEW>(LoadResource(gInstance, found));
  return static_cast<int>(DialogBoxIndirectParamW(gInstance, dialog, nullptr, ProbeProc, 0));
}

int Pick(const std::vector<std::string>& w) {
  std::vector<WCHAR> file(std::strtoul(w[1].c_str(), nullptr, 0) + 1, 0);
  std::u16string folder = ToUtf16(w[3]);
  std::u16string filter = u"Files";
  filter += u'\0';
  filter += ToUtf16(w[4]);
  filter += u'\0';
  filter += u'\0';
  std::u16string extension = ToUtf16(w[5]);
  OPENFILENAME ofn = {};
  ofn.lStructSize = OPENFILENAME_SIZE;
  ofn.lpstrFilter = filter.c_str();
  ofn.lpstrFile = file.data();
  ofn.nMaxFile = static_cast<DWORD>(file.size() - 1);
  ofn.lpstrInitialDir = folder.c_str();
  ofn.Flags = static_cast<DWORD>(std::strtoul(w[2].c_str(), nullptr, 0));
  ofn.lpstrDefExt = w[5] == "-" ? nullptr : extension.c_str();
  if (GetOpenFileNameW(&ofn)) {
    std::printf("ok %s\n", ToUtf8(file.data()).c_str());
  } else if (CommDlgExtendedError() == FNERR_BUFFERTOOSMALL) {
    std::printf("error %lu need %u\n", static_cast<unsigned long>(CommDlgExtendedError()), file[0]);
  } else {
    std::printf("error %lu\n", static_cast<unsigned long>(CommDlgExtendedError()));
  }
  return 0;
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPWSTR cmdline, int) {
  gInstance = instance;
  std::vector<std::string> w = Words(cmdline);
  if (w.size() >= 2 && w[0] == "window") return RunWindow(w);
  if (w.size() == 2 && w[0] == "find") {
    std::printf("%lu\n", static_cast<unsigned long>(
                             reinterpret_cast<uintptr_t>(FindWindowW(nullptr, ToUtf16(w[1]).c_str()))));
    return 0;
  }
  if (w.size() == 3 && w[0] == "send") {
    HWND target = FindWindowW(nullptr, ToUtf16(w[1]).c_str());
    std::printf("%ld\n", static_cast<long>(SendMessageW(target, std::strtoul(w[2].c_str(), nullptr, 0), 0, 0)));
    return 0;
  }
  if (w.size() == 2 && w[0] == "close") {
    HWND target = FindWindowW(nullptr, ToUtf16(w[1]).c_str());
    std::printf("%ld\n", static_cast<long>(SendMessageW(target, WM_CLOSE, 0, 0)));
    return 0;
  }
  if (w.size() == 2 && w[0] == "show") {
    std::printf("%d\n", ShowWindow(FindWindowW(nullptr, ToUtf16(w[1]).c_str()), SW_SHOW));
    return 0;
  }
  if (w.size() == 4 && w[0] == "settext") {
    HWND control = GetDlgItem(FindWindowW(nullptr, ToUtf16(w[1]).c_str()), std::atoi(w[2].c_str()));
    std::u16string text = ToUtf16(w[3]);
    std::printf("%ld\n", static_cast<long>(SendMessageW(control, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()))));
    return 0;
  }
  if (w.size() == 2 && w[0] == "open") {
    HANDLE file = CreateFileW(ToUtf16(w[1]).c_str(), GENERIC_READ, 0, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
    return Report(file != INVALID_HANDLE_VALUE);
  }
  if (w.size() == 2 && w[0] == "create") {
    HANDLE file = CreateFileW(ToUtf16(w[1]).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                              nullptr);
    if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
    return Report(file != INVALID_HANDLE_VALUE);
  }
  if (w.size() == 3 && w[0] == "move") return Report(MoveFileExW(ToUtf16(w[1]).c_str(), ToUtf16(w[2]).c_str(), 0));
  if (w.size() == 2 && w[0] == "delete") return Report(DeleteFileW(ToUtf16(w[1]).c_str()));
  if (w.size() == 2 && w[0] == "sip") {
    SIPINFO info = {};
    info.cbSize = static_cast<DWORD>(std::strtoul(w[1].c_str(), nullptr, 0));
    std::printf("%d\n", SHSipInfo(SPI_GETSIPINFO, 0, &info, 0));
    return 0;
  }
  if (w.size() == 4 && w[0] == "icon") {
    HWND target = FindWindowW(nullptr, ToUtf16(w[2]).c_str());
    DWORD action = static_cast<DWORD>(std::strtoul(w[1].c_str(), nullptr, 0));
    std::printf("%d\n", NotifyIcon(action, target, static_cast<UINT>(std::strtoul(w[3].c_str(), nullptr, 0)), 0x500));
    return 0;
  }
  if (w.size() == 6 && w[0] == "sipset") {
    SIPINFO info = {};
    info.cbSize = SIPINFO_SIZE;
    SHSipInfo(SPI_GETSIPINFO, 0, &info, 0);
    info.fdwFlags = static_cast<DWORD>(std::strtoul(w[1].c_str(), nullptr, 0));
    LONG* edges[] = {&info.rcSipRect.left, &info.rcSipRect.top, &info.rcSipRect.right, &info.rcSipRect.bottom};
    for (int i = 0; i < 4; ++i) *edges[i] = std::strtol(w[2 + i].c_str(), nullptr, 0);
    std::printf("%d\n", SHSipInfo(SPI_SETSIPINFO, 0, &info, 0));
    return 0;
  }
  if (w.size() == 6 && w[0] == "pick") return Pick(w);
  if (w.size() == 2 && w[0] == "grow") Grow(w[1]);
  if (w.size() == 3 && w[0] == "disable") {
    HWND control = GetDlgItem(FindWindowW(nullptr, ToUtf16(w[1]).c_str()), std::atoi(w[2].c_str()));
    BOOL result = EnableWindow(control, FALSE);
    DWORD error = GetLastError();
    std::printf("%d %lu %d\n", result, static_cast<unsigned long>(error), IsWindowEnabled(control));
    return 0;
  }
  if (w.size() == 2 && w[0] == "box") {
    std::u16string caption = u"Box over " + ToUtf16(w[1]);
    HWND owner = FindWindowW(nullptr, ToUtf16(w[1]).c_str());
    std::printf("%d\n", MessageBoxW(owner, u"A box", caption.c_str(), MB_OK));
    return 0;
  }
  if ((w.size() == 2 || w.size() == 3) && w[0] == "run") {
    std::u16string cmdline = w.size() == 3 ? ToUtf16(w[2]) : u"";
    BOOL ok = CreateProcessW(ToUtf16(w[1]).c_str(), cmdline.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                             nullptr, nullptr);
    if (ok) std::printf("ok\n");
    else std::printf("error %lu\n", static_cast<unsigned long>(GetLastError()));
    return 0;
  }
  std::fprintf(stderr, "probe: unknown command line\n");
  return 2;
}
