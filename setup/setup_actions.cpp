// The buttons that act beyond the form: "..." picks the applet with the file
// picker, Apply+Test writes the file and restarts the tray tool on it, Close Test
// stops the tray tool, and "?" opens the help page. The tray tool for the default
// file is found by its hidden dialog's window text, which is that file's path; it
// is stopped with WM_CLOSE and started by opening the file, whose extension the
// shell associates with the tray tool.
#include "config_record.h"
#include "help_viewer.h"
#include "platform.h"
#include "setup.h"

static const WCHAR kTestCaption[] = TEXT("TAVRO-Setup [Test]");
static const WCHAR kTestWarning[] =
    TEXT("First I will Close  the old Instance!\nIf You see 2 Icon in Taskbar please wait a little while!");
static const WCHAR kCloseTestCaption[] = TEXT("TAVRO-Setup [Cose Test]");
static const WCHAR kCloseTestNotice[] = TEXT("No TAVRO open!");

// The file picker: applets are ".app" files, looked for from the root.
static const WCHAR kPickerFilter[] = TEXT("PC-Apps\0*.app\0");  // the literal adds the closing NUL
static const WCHAR kPickerFolder[] = TEXT("\\");
static const WCHAR kPickerExtension[] = TEXT("app");
static const DWORD kPickerPathChars = 260;

// How Apply+Test's wait for the old tray tool gives up the processor between two
// looks. A tool that quits at once is gone a fraction of a millisecond after its
// close request, and the new tool's start waits for the look after that: so the
// first looks only yield (Sleep(0)), each one a round trip to the device and one
// to the old tool, which let it run. A tool that takes longer (its About box
// open, say) is looked for less and less often, each pause twice the one before
// up to kPollPauseMaxMs, so a long wait costs next to no processor and the start
// comes at most that long after the window has gone.
static const int kPollYieldingLooks = 32;
static const DWORD kPollPauseMaxMs = 16;

static DWORD PollPause(int look) {
  if (look < kPollYieldingLooks) return 0;
  int doublings = look - kPollYieldingLooks;
  return doublings >= 4 ? kPollPauseMaxMs : static_cast<DWORD>(1) << doublings;
}

static HWND FindTray() { return FindWindowW(nullptr, kDefaultConfigPath); }

// The chosen path goes into the applet's box only; a later Apply, OK or Apply+Test
// writes it.
INT_PTR OnBrowse(HWND, int, HWND, UINT) {
  WCHAR path[kPickerPathChars + 1] = {};
  OPENFILENAME pick = {};
  pick.lStructSize = OPENFILENAME_SIZE;
  pick.hwndOwner = Form;
  pick.lpstrFilter = kPickerFilter;
  pick.nFilterIndex = 0;
  pick.lpstrFile = path;
  pick.nMaxFile = kPickerPathChars;
  pick.lpstrInitialDir = kPickerFolder;
  pick.Flags = OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST;
  pick.lpstrDefExt = kPickerExtension;
  if (GetOpenFileNameW(&pick)) SetDlgItemTextW(Form, IDC_APPLET, path);
  return TRUE;
}

// The old tray tool quits on WM_CLOSE: its icons go and its window goes once its
// dialog has ended. The new one is started only when that window is gone, so that
// it does not find the old one's window under its path and end at once. The wait
// has no time limit, and the form takes no input meanwhile: a window that has
// taken the file's path as its text and refuses to close keeps it waiting until a
// person ends that window's program from the device's list of running programs;
// the window goes with it, and the new tool starts.
//
// Quitting, the old tool closes its applet with a WM_CLOSE sent to the window
// captioned with its Title; when the applet is this setup ("TAVRO-Setup"), that
// send waits for the form. So each look also sends the old tool WM_NULL, which
// does nothing: while the setup waits for that answer it handles what is sent to
// its own windows, the form takes the close request, and neither program waits for
// the other forever. The form then ends once the new tool has been started.
//
// A save that failed has been told to the person; the old tool then runs on as it
// is, since a restart would start it on the file it has already.
INT_PTR OnApplyTest(HWND window, int, HWND, UINT) {
  if (!SaveSetup(window)) return 0;
  if (FindTray() != nullptr) {
    MessageBoxW(Form, kTestWarning, kTestCaption, MB_OK);
    SendMessageW(FindTray(), WM_CLOSE, 0, 0);
    int look = 0;
    for (HWND old = FindTray(); old != nullptr; old = FindTray()) {
      SendMessageW(old, WM_NULL, 0, 0);
      Sleep(PollPause(look));
      if (look <= kPollYieldingLooks + 4) ++look;
    }
  }
  SHELLEXECUTEINFO open = {};
  open.cbSize = SHELLEXECUTEINFO_SIZE;
  open.lpFile = kDefaultConfigPath;
  ShellExecuteEx(&open);
  return 0;
}

INT_PTR OnCloseTest(HWND, int, HWND, UINT) {
  if (FindTray() != nullptr) SendMessageW(FindTray(), WM_CLOSE, 0, 0);
  else MessageBoxW(Form, kCloseTestNotice, kCloseTestCaption, MB_OKCANCEL);
  return 0;
}

// The start-up and process records are given, as the desktop requires (it writes
// to both); the handheld ignores the first. The handles the desktop hands back are
// not kept.
INT_PTR OnHelp(HWND, int, HWND, UINT) {
  // The command line is handed over writable, as the call's signature asks.
  WCHAR line[kHelpCommandLineChars];
  lstrcpynW(line, kHelpCommandLine, kHelpCommandLineChars);
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  if (CreateProcessW(kHelpViewer, line, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
    if (process.hThread != nullptr) CloseHandle(process.hThread);
    if (process.hProcess != nullptr) CloseHandle(process.hProcess);
  }
  return 0;
}
