// tavro-check: runs the desktop programs under Wine and checks what they do, by
// reading windows, icons and files, as a person would see them: the tray tool's
// start, icon, menu, boxes, applet and commands, then the setup's form and buttons.
// Each check passes only on what it observes; a program that does not start, or
// does not show what it should in time, fails its check. The checks run in order,
// each on what the ones before left, and the first that fails ends the run.
//
//   tavro-check --start FILE          writes the configuration the checks start from
//   tavro-check PROGRAMS DEVICE_FILE  runs the checks on the programs in the folder
//                                     PROGRAMS; DEVICE_FILE is what the device's
//                                     setup saved from the same form (scripts/wine-test)
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "config_record.h"
#include "observe.h"

namespace {

// The configuration both setups start from, and the tray tool's first one.
const WCHAR kAppletPath[] = L"C:\\tavro\\calc.exe";
// StartRecord's three About lines, joined with \r\n. AnswerBox compares the whole text, so a line
// changed there must be changed here too.
const WCHAR kAboutText[] = L"Tavro on the desktop\r\nline two\r\nline three";
// Used twice: StartRecord saves it as the question, and both Close checks expect to read it in the
// box. They run before Apply replaces it with kNewQuestion.
const WCHAR kCloseQuestion[] = L"Quit the tray tool?";

// What both setups type into the form before Apply (scripts/wine-test types the
// same on the device).
const WCHAR kNewTitle[] = L"Pad";
// Only the first About line is typed anew; lines two and three keep what StartRecord saved.
const WCHAR kNewAbout1[] = L"Tavro, set up again";
const WCHAR kNewQuestion[] = L"Really quit?";
// Counted from 0, as LB_SETCURSEL does, so this is the eighth row.
const int kNewIconRow = 7;  // Pen

// What one check hands to the next. StartTray sets tray and trayProcess, SetupOpensCaptionless
// sets form and setupProcess, and later checks use these handles without looking for them again.
// `why` stays empty as long as checks pass, because wmain prints it after every result.
struct Run {
  std::wstring programs;    // the folder of the programs, ending in a backslash
  std::wstring deviceFile;  // what the device's setup saved
  std::wstring config = kDefaultConfigPath;
  HWND tray = nullptr;
  HANDLE trayProcess = nullptr;
  HWND form = nullptr;
  HANDLE setupProcess = nullptr;
  std::wstring why;  // what the failing check saw
};

// The defaults come first and the named fields replace some of them, so a field not set here keeps
// its default. Both modes of wmain save this same record, which lets the device's file and the one
// written under Wine be compared byte for byte.
ConfigRecord StartRecord() {
  ConfigRecord record;
  SetSetupDefaults(&record);
  CopyConfigText(record.AppletPath, kAppletPath);
  CopyConfigText(record.Title, L"Calc");
  CopyConfigText(record.AboutLine1, L"Tavro on the desktop");
  CopyConfigText(record.AboutLine2, L"line two");
  CopyConfigText(record.AboutLine3, L"line three");
  record.CloseItem = 1;
  record.IconIndex = 3;
  record.CloseConfirm = 1;
  CopyConfigText(record.CloseText, kCloseQuestion);
  // Copied from the record itself, so it must come after CloseText is filled. It counts in the
  // result: ApplyWritesDeviceBytes compares the whole record, this field included.
  CopyConfigText(record.SpareText, record.CloseText);
  return record;
}

// Returns false so that a check can end with `condition || Fail(...)`. The reason on the right is
// then built only when the condition does not hold, at the moment of failure.
bool Fail(Run& run, const std::wstring& why) {
  run.why = why;
  return false;
}

// A file that cannot be opened and an empty one both give an empty vector; callers tell them from
// a good file by size or content.
std::vector<char> FileBytes(const std::wstring& path) {
  std::vector<char> bytes;
  // Shares reading, writing and deleting, because ApplyWritesDeviceBytes reads the file over and
  // over while the setup may be saving it; a narrower share could make that save fail.
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return bytes;
  char buffer[4096];
  DWORD got = 0;
  while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0) bytes.insert(bytes.end(), buffer, buffer + got);
  CloseHandle(file);
  return bytes;
}

std::wstring ControlText(HWND dialog, int id) { return SentText(GetDlgItem(dialog, id)); }

// WM_SETTEXT replaces the whole text, and the system carries the string over to the other program.
// The five-second limit keeps a stuck setup from holding up the run. A failure is not reported
// here; it shows when the saved bytes are compared.
void TypeInto(HWND dialog, int id, LPCWSTR text) {
  DWORD_PTR got = 0;
  SendMessageTimeoutW(GetDlgItem(dialog, id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text), SMTO_NORMAL, 5000,
                      &got);
}

// Starts a tray tool for the default file and waits until its icon is there.
bool StartTray(Run& run) {
  // With an empty command line the tool falls back to kDefaultConfigPath, the same path run.config
  // holds.
  run.trayProcess = Start(run.programs + L"tavro.exe", L"");
  if (run.trayProcess == nullptr) return Fail(run, L"tavro.exe could not be started");
  // The tool sets this text in AddTrayIcon, just before it adds the icon. Finding the window
  // therefore does not yet mean the icon is there, which is why the icon gets a wait of its own.
  run.tray = WaitForWindow(run.config);
  if (run.tray == nullptr) return Fail(run, L"no window with the text " + run.config);
  if (!WaitFor([&] { return IconShown(run.tray, 1); })) return Fail(run, L"no icon with uID 1");
  return true;
}

// What was seen when no menu took input after `what`.
std::wstring NoMenuWhy(const std::wstring& what) {
  if (OpenMenu() == nullptr) return L"no menu opened on " + what;
  // Zeroed, so that the message shows an empty class name when no window is in front.
  WCHAR front[128] = {};
  GetClassNameW(GetForegroundWindow(), front, 128);
  return L"a menu opened on " + what + L" but does not take input (in front: " + front + L")";
}

// Clicks the icon and waits for the menu.
bool OpenTrayMenu(Run& run) {
  if (!ClickTrayIcon()) return Fail(run, L"the tray shows no icon to click");
  if (!WaitFor(MenuTakesInput)) return Fail(run, NoMenuWhy(L"the click"));
  return true;
}

// Opens the menu as the shell does on a click: the form covers the desktop's tray
// while the setup is open, so a click cannot reach the icon then.
bool OpenMenuAsShell(Run& run) {
  // Has the form of a taskbar callback: the icon's uID 1 in wParam, the mouse message in lParam.
  // It is posted, not sent, because a handler that tracks a popup menu returns only once the menu
  // closes, and a send would wait for that.
  PostMessageW(run.tray, WM_USER + 100, 1, WM_LBUTTONDOWN);
  return WaitFor(MenuTakesInput) || Fail(run, NoMenuWhy(L"the icon's message"));
}

// Returns as soon as the item is clicked, without waiting for its effect; each caller waits for
// what it expects. The menu must be closed beforehand, since this opens it anew.
bool Choose(Run& run, UINT id) {
  if (!OpenTrayMenu(run)) return false;
  if (!ChooseMenuItem(id)) return Fail(run, L"the menu has no item " + std::to_wstring(id));
  return true;
}

// Compares number, order, ids and kinds of the items, and the text of those that are not
// separators; `rect` is ignored. On failure the menu is spelled out, for example [103 About][99
// separator][102 Show Calc].
bool MenuIs(Run& run, const std::vector<MenuItem>& expected) {
  std::vector<MenuItem> items = ReadMenu(OpenMenu());
  std::wstring seen;
  for (const MenuItem& item : items)
    seen += L"[" + std::to_wstring(item.id) + (item.separator ? L" separator" : L" " + item.text) + L"]";
  // Equal sizes are the loop's precondition: with a different count `same` is false at once and
  // expected[i] is never read past its end.
  bool same = items.size() == expected.size();
  for (size_t i = 0; same && i < items.size(); ++i)
    same = items[i].id == expected[i].id && items[i].separator == expected[i].separator &&
           (items[i].separator || items[i].text == expected[i].text);
  return same || Fail(run, L"the menu reads " + seen);
}

// Works only while the applet is not running, as a window called Calc counts as a chosen Show. The
// two checks that call it therefore come before ShowStartsApplet.
bool NothingOpened(Run& run) {
  if (OpenMenu() != nullptr) return Fail(run, L"the menu is still open");
  if (FindWindowW(nullptr, L"About Calc") || FindWindowW(nullptr, L"Close Calc") || FindWindowW(nullptr, L"Calc"))
    return Fail(run, L"a dismissed menu chose an item");
  return Answers(run.tray) || Fail(run, L"the tray tool does not answer");
}

// A box captioned `caption` with the text `text`, answered with button `answer`.
bool AnswerBox(Run& run, LPCWSTR caption, const std::wstring& text, int answer) {
  HWND box = WaitForWindow(caption);
  if (box == nullptr) return Fail(run, std::wstring(L"no box captioned ") + caption);
  // The box can be found by its caption before its text is in place, so the text gets up to three
  // seconds to match exactly.
  if (!WaitFor([&] { return BoxText(box) == text; }, 3000)) return Fail(run, L"the box reads " + BoxText(box));
  if (!ClickButton(box, answer)) return Fail(run, L"the box has no button " + std::to_wstring(answer));
  return WaitGone(caption) || Fail(run, std::wstring(L"the box stays: ") + caption);
}

// --- the tray tool ---

bool TrayStartsHidden(Run& run) {
  if (!StartTray(run)) return false;
  // Once the tool waits for input with an empty queue, its dialog loop has had
  // the moment at which the desktop shows a hidden dialog.
  WaitForInputIdle(run.trayProcess, 10000);
  if (!Answers(run.tray)) return Fail(run, L"the tray tool does not answer");
  return !IsWindowVisible(run.tray) || Fail(run, L"the hidden dialog is shown");
}

bool IconAdded(Run& run) {
  // AddTrayIcon numbers icons from 1 upwards, so a second one would have uID 2. StartTray has
  // already seen uID 1.
  if (IconShown(run.tray, 2)) return Fail(run, L"a second icon is there");
  return TrayIconWindow() != nullptr || Fail(run, L"the tray shows no icon");
}

// The tray tool's menu for the applet with that title.
std::vector<MenuItem> TrayMenu(const std::wstring& title) {
  // The title appears in Show and Hide only. Separators must carry id 99, which MenuIs compares as
  // well; the empty rects are placeholders it does not read.
  return {{103, false, {}, L"About"},         {99, true, {}, L""}, {102, false, {}, L"Show " + title},
          {104, false, {}, L"Hide " + title}, {99, true, {}, L""}, {101, false, {}, L"Close"}};
}

// Leaves the menu open on success: EscClosesMenu presses its key without opening one.
bool ClickOpensMenu(Run& run) { return OpenTrayMenu(run) && MenuIs(run, TrayMenu(L"Calc")); }

bool EscClosesMenu(Run& run) {
  PressKey(VK_ESCAPE);
  if (!WaitFor([] { return OpenMenu() == nullptr; }, 5000)) return Fail(run, L"the menu stays open after Esc");
  return NothingOpened(run);
}

bool ClickElsewhereClosesMenu(Run& run) {
  if (!OpenTrayMenu(run)) return false;
  // Relies on the menu not reaching the centre of the screen; a click inside it could choose an
  // item instead of closing it.
  ClickAt({GetSystemMetrics(SM_CXSCREEN) / 2, GetSystemMetrics(SM_CYSCREEN) / 2});
  if (!WaitFor([] { return OpenMenu() == nullptr; }, 5000))
    return Fail(run, L"the menu stays open after a click beside it");
  return NothingOpened(run);
}

bool ShowStartsApplet(Run& run) {
  if (!Choose(run, 102)) return false;
  HWND calc = WaitForWindow(L"Calc");
  if (calc == nullptr) return Fail(run, L"no window captioned Calc");
  // A window can be found by its caption while still hidden or behind others, so both conditions
  // are waited for together.
  if (!WaitFor([&] { return IsWindowVisible(calc) && GetForegroundWindow() == calc; }))
    return Fail(run, L"Calc is not in front");
  return true;
}

// A window of the checking program's own, brought forward, so that Show has
// something to bring Calc forward from.
HWND ForegroundStandIn() {
  // Static, so the window is created on the first call and later calls only show it again. STATIC
  // is a system class and needs no registration.
  static HWND window = CreateWindowExW(0, L"STATIC", L"tavro-check", WS_POPUP | WS_VISIBLE | WS_BORDER, 100, 100,
                                       200, 100, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  ShowWindow(window, SW_SHOW);
  SetForegroundWindow(window);
  return window;
}

// Needs the Calc that ShowStartsApplet left running, and leaves it running for HideClosesApplet.
bool ShowBringsAppletForward(Run& run) {
  HWND calc = FindWindowW(nullptr, L"Calc");
  HWND other = ForegroundStandIn();
  // Calc must really have lost the foreground first; otherwise the wait after Show would succeed
  // even if Show did nothing.
  if (!WaitFor([&] { return GetForegroundWindow() == other; }, 5000))
    return Fail(run, L"another window could not be brought in front of Calc");
  if (!Choose(run, 102)) return false;
  if (!WaitFor([&] { return GetForegroundWindow() == calc; })) return Fail(run, L"Calc is not brought in front");
  ShowWindow(other, SW_HIDE);
  return TopWindows(L"Calc").size() == 1 || Fail(run, L"Show started a second Calc");
}

bool HideClosesApplet(Run& run) {
  if (!Choose(run, 104)) return false;
  return WaitGone(L"Calc") || Fail(run, L"Calc stays after Hide");
}

bool AboutShowsThreeLines(Run& run) {
  return Choose(run, 103) && AnswerBox(run, L"About Calc", kAboutText, IDOK);
}

bool OneToolPerFile(Run& run) {
  HANDLE second = Start(run.programs + L"tavro.exe", L"");
  // Starts at 1, so an exit code that was never filled in cannot pass for 0.
  DWORD code = 1;
  if (!Ended(second, &code) || code != 0) return Fail(run, L"a second tool for the file did not end with 0");
  // The second tool should find the first by its window text and return before it makes a dialog,
  // so there is still one window with the path and no further icon.
  if (TopWindows(run.config).size() != 1 || IconShown(run.tray, 2))
    return Fail(run, L"a second tool for the file shows itself");
  // Keeps the folder with its backslash and swaps the file name. Without a backslash, npos + 1
  // wraps to 0 and the bare name remains.
  std::wstring other = run.config.substr(0, run.config.rfind(L'\\') + 1) + L"other.tavro";
  HANDLE beside = Start(run.programs + L"tavro.exe", other);
  HWND besideWindow = WaitForWindow(other);
  if (besideWindow == nullptr) return Fail(run, L"no tool for another file beside it");
  // The tool's message table has no WM_CLOSE entry. The system's dialog handling turns it into the
  // IDCANCEL command, which the tool maps to QuitTray. That command is posted, so the process ends
  // some time after this call returns.
  SendMessageW(besideWindow, WM_CLOSE, 0, 0);
  if (!Ended(beside, &code) || code != 0) return Fail(run, L"the other tool did not end on WM_CLOSE");
  return FindWindowW(nullptr, run.config.c_str()) == run.tray || Fail(run, L"WM_CLOSE reached the wrong tool");
}

bool AddAndRemoveCommands(Run& run) {
  // {command, the icons shown after it}
  struct Step {
    WPARAM command;
    UINT icons;
  };
  // Starts with one icon. Command 10 adds, giving 2 and then 3; command 11 removes, giving 2 and
  // then 1. The last 11 changes nothing, because RemoveTrayIcon leaves a single icon alone.
  const Step steps[] = {{10, 2}, {10, 3}, {11, 2}, {11, 1}, {11, 1}};
  for (const Step& step : steps) {
    // Sent, not posted: the handler has finished when this returns, so the icons can be probed
    // without waiting.
    SendMessageW(run.tray, WM_COMMAND, step.command, 0);
    // Goes to 4, one past the highest count of 3, so that an icon too many is noticed as well as
    // one missing.
    for (UINT id = 1; id <= 4; ++id)
      if (IconShown(run.tray, id) != (id <= step.icons))
        return Fail(run, L"after command " + std::to_wstring(step.command) + L" icon " + std::to_wstring(id) +
                             (id <= step.icons ? L" is missing" : L" is there"));
  }
  return IsWindowVisible(run.tray) == FALSE || Fail(run, L"an added icon showed the dialog");
}

bool CloseNoKeepsTool(Run& run) {
  if (!Choose(run, 101) || !AnswerBox(run, L"Close Calc", kCloseQuestion, IDNO)) return false;
  return (Answers(run.tray) && IconShown(run.tray, 1)) || Fail(run, L"No closed the tool");
}

// Waits for the process first. QuitTray deletes the icons before it ends the dialog, so after the
// exit neither icon nor window needs a wait.
bool ToolEnded(Run& run) {
  DWORD code = 1;
  if (!Ended(run.trayProcess, &code) || code != 0) return Fail(run, L"the tool did not end with exit code 0");
  if (IconShown(run.tray, 1)) return Fail(run, L"the icon stays after the tool ended");
  return TopWindows(run.config).empty() || Fail(run, L"a window with the file's path stays");
}

bool CloseYesQuits(Run& run) {
  return Choose(run, 101) && AnswerBox(run, L"Close Calc", kCloseQuestion, IDYES) && ToolEnded(run);
}

bool QuitCommand(Run& run) {
  // CloseYesQuits ended the tool before this, so a new one is started; it is gone again when this
  // check passes.
  if (!StartTray(run)) return false;
  // 2 is IDCANCEL, which goes straight to QuitTray, so no question box has to be answered.
  SendMessageW(run.tray, WM_COMMAND, 2, 0);
  return ToolEnded(run);
}

bool InputPanelSwitchesEnd(Run& run) {
  for (LPCWSTR program : {L"panelshow.exe", L"panelhide.exe"}) {
    DWORD code = 1;
    if (!Ended(Start(run.programs + program, L""), &code) || code != 0)
      return Fail(run, std::wstring(program) + L" did not end with exit code 0");
  }
  return true;
}

// --- the setup ---

bool SetupOpensCaptionless(Run& run) {
  if (!StartTray(run)) return false;  // for Apply+Test to restart
  run.setupProcess = Start(run.programs + L"tavro-setup.exe", L"");
  run.form = WaitForWindow(L"TAVRO-Setup");
  if (run.form == nullptr) return Fail(run, L"no window with the text TAVRO-Setup");
  WaitForInputIdle(run.setupProcess, 10000);
  if (!IsWindowVisible(run.form)) return Fail(run, L"the form is not shown");
  // WS_CAPTION is two bits, WS_BORDER and WS_DLGFRAME. Either one makes this test true, so a form
  // with only a plain border fails too.
  if (GetWindowLongW(run.form, GWL_STYLE) & WS_CAPTION) return Fail(run, L"the form has a caption bar");
  RECT rect;
  GetWindowRect(run.form, &rect);
  // A window's right and bottom edges lie one past its last pixel, so they equal the screen's
  // width and height exactly.
  if (rect.left != 0 || rect.top != 0 || rect.right != GetSystemMetrics(SM_CXSCREEN) ||
      rect.bottom != GetSystemMetrics(SM_CYSCREEN))
    return Fail(run, L"the form does not cover the screen");
  // Calc is StartRecord's title, so reading it here shows that the setup loaded the saved file.
  return ControlText(run.form, 1002) == L"Calc" || Fail(run, L"the form's title box reads " + ControlText(run.form, 1002));
}

bool SecondSetupEnds(Run& run) {
  DWORD code = 1;
  if (!Ended(Start(run.programs + L"tavro-setup.exe", L""), &code) || code != 0)
    return Fail(run, L"a second setup did not end with exit code 0");
  return TopWindows(L"TAVRO-Setup").size() == 1 || Fail(run, L"two setups run");
}

bool ApplyWritesDeviceBytes(Run& run) {
  std::vector<char> device = FileBytes(run.deviceFile);
  // Catches a missing device file as well, which FileBytes gives as empty, before anything is
  // typed into the form.
  if (device.size() != sizeof(ConfigRecord)) return Fail(run, L"the device's file is not 1052 bytes long");
  // Must be read before the click on Apply, as the wait below looks for a change from it. The
  // typed values have to differ from StartRecord's, or no change would ever be seen.
  std::vector<char> before = FileBytes(run.config);
  TypeInto(run.form, 1002, kNewTitle);
  TypeInto(run.form, 1008, kNewAbout1);
  TypeInto(run.form, 1000, kNewQuestion);
  // LB_SETCURSEL sends the form no LBN_SELCHANGE, so the row counts only if the setup reads the
  // list itself.
  SendMessageW(GetDlgItem(run.form, 1013), LB_SETCURSEL, kNewIconRow, 0);
  // A click toggles the box, so the outcome depends on StartRecord's CloseConfirm of 1; starting
  // from 0, the same click would check it.
  ClickButton(run.form, 1016);  // Close Msg.: checked, so now unchecked
  ClickButton(run.form, 13);    // Apply
  if (!WaitFor([&] { return FileBytes(run.config) != before; })) return Fail(run, L"Apply wrote nothing");
  return FileBytes(run.config) == device || Fail(run, L"Apply wrote other bytes than the device's setup");
}

bool ApplyTestRestartsTool(Run& run) {
  // Both are kept because the new tool has the same window text as the old one: only the handle
  // tells them apart, and only the process shows that the old one ended.
  HWND old = run.tray;
  HANDLE oldProcess = run.trayProcess;
  ClickButton(run.form, 1017);
  if (!AnswerBox(run, L"TAVRO-Setup [Test]",
                 L"First I will Close  the old Instance!\nIf You see 2 Icon in Taskbar please wait a little while!",
                 IDOK))
    return false;
  DWORD code = 1;
  if (!Ended(oldProcess, &code) || code != 0) return Fail(run, L"the old tool did not end with exit code 0");
  // All of it must hold in the same look: one window with the path, not the old one, and its first
  // icon already added.
  if (!WaitFor([&] {
        std::vector<HWND> tools = TopWindows(run.config);
        return tools.size() == 1 && tools[0] != old && IconShown(tools[0], 1);
      }))
    return Fail(run, L"not exactly one new tool for " + run.config);
  // The later checks need the new window here. trayProcess still refers to the old, ended tool.
  run.tray = FindWindowW(nullptr, run.config.c_str());
  if (IsWindowVisible(run.tray)) return Fail(run, L"the new tool's dialog is shown");
  if (IconShown(old, 1)) return Fail(run, L"the old tool's icon stays");
  // The form covers the taskbar, so the menu is opened by message. Pad in its items shows that the
  // new tool read what Apply saved.
  if (!OpenMenuAsShell(run) || !MenuIs(run, TrayMenu(L"Pad"))) return false;
  PressKey(VK_ESCAPE);
  return WaitFor([] { return OpenMenu() == nullptr; }) || Fail(run, L"the menu stays open after Esc");
}

bool CloseTestClosesTool(Run& run) {
  // Leaves no tool running, which CloseTestSaysNoneRuns depends on when it clicks the same button
  // again.
  HWND tool = run.tray;
  ClickButton(run.form, 1019);
  if (!WaitFor([&] { return TopWindows(run.config).empty(); })) return Fail(run, L"the tool runs on");
  return !IconShown(tool, 1) || Fail(run, L"the tool's icon stays");
}

bool CloseTestSaysNoneRuns(Run& run) {
  ClickButton(run.form, 1019);
  return AnswerBox(run, L"TAVRO-Setup [Cose Test]", L"No TAVRO open!", IDOK);
}

// Notepad's window, whatever it calls itself: a visible top-level window of a
// process that is neither this one nor the setup, whose text names the page.
struct HelpLook {
  // `setup` goes in, the process id to pass over; `found` comes out and stays nullptr when no
  // window fits.
  DWORD setup;
  HWND found;
};

// TRUE goes on to the next window, FALSE ends the enumeration, so the first match is kept.
BOOL CALLBACK LookForHelp(HWND window, LPARAM lParam) {
  HelpLook* look = reinterpret_cast<HelpLook*>(lParam);
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  if (pid == look->setup || pid == GetCurrentProcessId() || !IsWindowVisible(window)) return TRUE;
  if (TextOf(window).find(L"tavro.htm") == std::wstring::npos) return TRUE;
  look->found = window;
  return FALSE;
}

HWND HelpWindow(Run& run) {
  HelpLook look = {GetProcessId(run.setupProcess), nullptr};
  EnumWindows(LookForHelp, reinterpret_cast<LPARAM>(&look));
  return look.found;
}

bool HelpOpensPage(Run& run) {
  ClickButton(run.form, 1018);
  HWND viewer = nullptr;
  // The lambda stores each look's result in `viewer`, so the handle is at hand once the wait
  // succeeds.
  if (!WaitFor([&] { return (viewer = HelpWindow(run)) != nullptr; })) return Fail(run, L"no help viewer opened");
  // Read before the window is asked to close, since its text is gone afterwards.
  std::wstring title = TextOf(viewer);
  PostMessageW(viewer, WM_CLOSE, 0, 0);
  if (!Answers(run.form)) return Fail(run, L"the setup does not answer after ?");
  // The leading # sets this line apart from the ok and not ok results.
  std::wprintf(L"# the help viewer: %ls\n", title.c_str());
  return WaitFor([&] { return !IsWindow(viewer); }) || Fail(run, L"the help viewer stays");
}

bool CancelEndsSetup(Run& run) {
  ClickButton(run.form, 1020);
  DWORD code = 1;
  if (!Ended(run.setupProcess, &code) || code != 0) return Fail(run, L"the setup did not end with exit code 0");
  return FindWindowW(nullptr, L"TAVRO-Setup") == nullptr || Fail(run, L"the form stays");
}

// A check returns true to pass; on false it has left its reason in Run::why through Fail.
struct Check {
  LPCWSTR name;
  bool (*run)(Run& run);
};
// The order is part of the checks. The menu opened by the third is closed by the fourth, Calc runs
// from the first Show until Hide, and the setup's checks share one form until Cancel. Moving or
// removing an entry can break those after it.
const Check kChecks[] = {
    {L"the tray tool starts, its dialog hidden, with the file's path as its text", TrayStartsHidden},
    {L"its icon is added, one", IconAdded},
    {L"a click on the icon opens the menu: About, Show Calc, Hide Calc, Close", ClickOpensMenu},
    {L"Esc closes the menu and chooses nothing", EscClosesMenu},
    {L"a click beside the menu closes it and chooses nothing", ClickElsewhereClosesMenu},
    {L"Show starts Calc and brings it in front", ShowStartsApplet},
    {L"Show with Calc running brings it in front and starts no second", ShowBringsAppletForward},
    {L"Hide closes Calc", HideClosesApplet},
    {L"About shows the three lines", AboutShowsThreeLines},
    {L"one tool per file: a second ends at once with 0, another file's runs beside", OneToolPerFile},
    {L"commands 10 and 11 add and remove icons, the last stays", AddAndRemoveCommands},
    {L"Close asks; No keeps the tool", CloseNoKeepsTool},
    {L"Close asks; Yes quits, icon gone, exit code 0", CloseYesQuits},
    {L"command 2 quits", QuitCommand},
    {L"panelshow and panelhide end at once with exit code 0", InputPanelSwitchesEnd},
    {L"the setup opens full-screen, without a caption, on the file", SetupOpensCaptionless},
    {L"a second setup ends at once and leaves one", SecondSetupEnds},
    {L"Apply writes the same 1052 bytes as the device's setup", ApplyWritesDeviceBytes},
    {L"Apply+Test warns and leaves exactly one tool, with the new settings", ApplyTestRestartsTool},
    {L"Close Test closes the tool", CloseTestClosesTool},
    {L"Close Test with no tool says so", CloseTestSaysNoneRuns},
    {L"? opens the help page, and the setup runs on", HelpOpensPage},
    {L"Cancel ends the setup", CancelEndsSetup},
};

}  // namespace

int wmain(int argc, wchar_t** argv) {
  // Looked at first, because both modes take two arguments and differ only in this word.
  if (argc == 3 && std::wstring(argv[1]) == L"--start") {
    ConfigRecord record = StartRecord();
    return SaveConfig(argv[2], &record) == ERROR_SUCCESS ? 0 : 1;
  }
  if (argc != 3) {
    std::fwprintf(stderr, L"usage: tavro-check --start FILE | tavro-check PROGRAMS DEVICE_FILE\n");
    return 2;
  }
  Run run;
  run.programs = argv[1];
  if (run.programs.back() != L'\\') run.programs += L'\\';
  run.deviceFile = argv[2];
  ConfigRecord record = StartRecord();
  // Written anew before any program starts, so settings left by an earlier run do not matter.
  if (SaveConfig(kDefaultConfigPath, &record) != ERROR_SUCCESS) {
    std::fwprintf(stderr, L"tavro-check: cannot write %ls\n", kDefaultConfigPath);
    return 1;
  }
  int passed = 0;
  int failed = 0;
  for (const Check& check : kChecks) {
    DWORD start = GetTickCount();
    bool ok = check.run(run);
    std::wprintf(L"%ls - %ls (%lu ms)%ls%ls\n", ok ? L"ok" : L"not ok", check.name, GetTickCount() - start,
                 ok ? L"" : L": ", run.why.c_str());
    // Puts each result out before the next check begins, even into a pipe, so a run that is cut
    // short still shows how far it came.
    std::fflush(stdout);
    if (!ok) {
      ++failed;
      break;
    }
    ++passed;
  }
  // If the tenth of the 23 checks fails, 9 passed and 1 failed, which leaves 13 skipped.
  int skipped = static_cast<int>(sizeof kChecks / sizeof kChecks[0]) - passed - failed;
  std::wprintf(L"%d passed, %d failed%ls\n", passed, failed,
               skipped ? (L", " + std::to_wstring(skipped) + L" skipped").c_str() : L"");
  // 0 when every check passed, 1 for a failed check or an unwritable configuration, 2 for wrong
  // usage.
  return failed == 0 ? 0 : 1;
}
