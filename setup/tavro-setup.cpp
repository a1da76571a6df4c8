// tavro-setup, the setup: a full-screen form that edits the default configuration
// file. It runs one modal dialog from WinMain; every message reaches a handler
// through the two tables below. The form's own handlers are here, the buttons that
// reach the tray tool, the file picker and the help viewer in setup_actions.cpp.
#include "config_record.h"
#include "dispatch.h"
#include "icon_set.h"
#include "platform.h"
#include "setup.h"

ConfigRecord Config;
HWND Form;

// The setup's window text, by which a second start finds the first.
static const WCHAR kSetupText[] = TEXT("TAVRO-Setup");

static INT_PTR OnSetupInit(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
static INT_PTR OnSetupCommand(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
static INT_PTR OnOk(HWND window, int id, HWND control, UINT code);
static INT_PTR OnCancel(HWND window, int id, HWND control, UINT code);

static const MessageEntry SetupMessages[] = {
    {WM_INITDIALOG, OnSetupInit},
    {WM_COMMAND, OnSetupCommand},
};

// Every command reaches its handler whatever its notification code. IDOK has no
// row, so Enter in the form does nothing; Esc and a close request come as IDCANCEL.
static const CommandEntry SetupCommands[] = {
    {IDC_OKBTN, OnOk},
    {IDCANCEL, OnCancel},
    {IDC_APPLY, ApplySetup},
    {IDC_BROWSE, OnBrowse},
    {IDC_CLOSEITEM, UpdateCloseControls},
    {IDC_APPLYTEST, OnApplyTest},
    {IDC_HELPBTN, OnHelp},
    {IDC_CLOSETEST, OnCloseTest},
    {IDC_CANCELBTN, OnCancel},
};

static INT_PTR CALLBACK SetupDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DispatchMessageTable(SetupMessages, sizeof SetupMessages / sizeof SetupMessages[0], window,
                              message, wParam, lParam);
}

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR, int) {
  HWND open = FindWindowW(nullptr, kSetupText);
  if (open != nullptr) {  // one setup at a time: bring the open one forward
    BringWindowToTop(open);
    SetActiveWindow(open);
    return 0;
  }
  SetSetupDefaults(&Config);
  LoadConfig(kDefaultConfigPath, &Config);
  HRSRC found = FindResourceW(instance, TEXT("TAVRO"), RT_DIALOG);
  auto* dialog = static_cast<LPCDLGTEMPLATEW>(LoadResource(instance, found));
  DialogBoxIndirectParamW(instance, dialog, nullptr, SetupDialogProc, 0);
  return 0;
}

// Puts a text field of the record into its edit box. The copy stops at the field's
// end also when the file gave the field no terminator.
template <std::size_t FieldChars>
static void ShowText(HWND window, int control, const WCHAR (&field)[FieldChars]) {
  WCHAR text[FieldChars + 1];
  CopyConfigText(text, field);
  SetDlgItemTextW(window, control, text);
}

// Reads an edit box back into a text field, cut to the field's size and terminated.
template <std::size_t FieldChars>
static void TakeText(HWND window, int control, WCHAR (&field)[FieldChars]) {
  GetDlgItemTextW(window, control, field, static_cast<int>(FieldChars));
}

static INT_PTR OnSetupInit(HWND window, UINT, WPARAM, LPARAM) {
  Form = window;
  MoveWindow(window, 0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), TRUE);
  ShowText(window, IDC_APPLET, Config.AppletPath);
  ShowText(window, IDC_TITLE, Config.Title);
  SendDlgItemMessageW(window, IDC_CLOSEITEM, BM_SETCHECK, static_cast<WPARAM>(Config.CloseItem), 0);
  ShowText(window, IDC_ABOUT1, Config.AboutLine1);
  ShowText(window, IDC_ABOUT2, Config.AboutLine2);
  ShowText(window, IDC_ABOUT3, Config.AboutLine3);
  ShowText(window, IDC_CLOSETEXT, Config.CloseText);
  SendDlgItemMessageW(window, IDC_CLOSECONFIRM, BM_SETCHECK, static_cast<WPARAM>(Config.CloseConfirm), 0);
  SetWindowTextW(window, kSetupText);
  for (LPCWSTR name : kIconNames)
    SendDlgItemMessageW(window, IDC_ICONLIST, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
  // Row r stands for IconIndex r + 1: IconIndex 0, or any value outside 1 to 13,
  // selects no row. Unsigned, so that no value of IconIndex overflows; -1 clears.
  SendDlgItemMessageW(window, IDC_ICONLIST, LB_SETCURSEL, static_cast<WPARAM>(Config.IconIndex) - 1, 0);
  UpdateCloseControls(window, IDC_CLOSEITEM, nullptr, 0);
  return FALSE;
}

static INT_PTR OnSetupCommand(HWND window, UINT, WPARAM wParam, LPARAM lParam) {
  return DispatchCommandTable(SetupCommands, sizeof SetupCommands / sizeof SetupCommands[0], window,
                              wParam, lParam);
}

INT_PTR ApplySetup(HWND window, int, HWND, UINT) {
  SaveSetup(window);
  return 0;
}

// The close question's box fills SpareText as well as CloseText. A failed save is
// told to the person: it must not pass for a saved one.
bool SaveSetup(HWND window) {
  TakeText(window, IDC_CLOSETEXT, Config.SpareText);
  TakeText(window, IDC_APPLET, Config.AppletPath);
  TakeText(window, IDC_TITLE, Config.Title);
  Config.CloseItem = static_cast<int32_t>(SendDlgItemMessageW(window, IDC_CLOSEITEM, BM_GETCHECK, 0, 0));
  Config.CloseConfirm = static_cast<int32_t>(SendDlgItemMessageW(window, IDC_CLOSECONFIRM, BM_GETCHECK, 0, 0));
  TakeText(window, IDC_ABOUT1, Config.AboutLine1);
  TakeText(window, IDC_ABOUT2, Config.AboutLine2);
  TakeText(window, IDC_ABOUT3, Config.AboutLine3);
  TakeText(window, IDC_CLOSETEXT, Config.CloseText);
  // No row selected (LB_ERR, -1) gives 0.
  Config.IconIndex = static_cast<int32_t>(SendDlgItemMessageW(window, IDC_ICONLIST, LB_GETCURSEL, 0, 0) + 1);
  DWORD error = SaveConfig(kDefaultConfigPath, &Config);
  if (error != ERROR_SUCCESS) TellSaveFailed(window, kDefaultConfigPath, error);
  return error == ERROR_SUCCESS;
}

// Only the state of Close Item counts; Close Msg. never enables or disables anything.
INT_PTR UpdateCloseControls(HWND window, int, HWND, UINT) {
  BOOL enable = SendDlgItemMessageW(window, IDC_CLOSEITEM, BM_GETCHECK, 0, 0) == BST_CHECKED;
  EnableWindow(GetDlgItem(window, IDC_CLOSECONFIRM), enable);
  EnableWindow(GetDlgItem(window, IDC_CLOSETEXT), enable);
  return 0;
}

// The form closes only once its settings are saved.
static INT_PTR OnOk(HWND window, int, HWND, UINT) {
  if (SaveSetup(window)) EndDialog(window, 0);
  return 0;
}

static INT_PTR OnCancel(HWND window, int, HWND, UINT) {
  EndDialog(window, 0);
  return 0;
}
