#include "desktop_help.h"

namespace {

const WCHAR kViewerName[] = L"\\notepad.exe";
const WCHAR kPageName[] = L"tavro.htm";

WCHAR gViewer[MAX_PATH + sizeof kViewerName / sizeof kViewerName[0]];
WCHAR gCommandLine[kHelpCommandLineChars];

LPCWSTR MakeViewer() {
  UINT length = GetWindowsDirectoryW(gViewer, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) gViewer[0] = 0;
  lstrcatW(gViewer, kViewerName);
  return gViewer;
}

// "VIEWER" "FOLDER\tavro.htm", where FOLDER is the one the running program is in.
LPCWSTR MakeCommandLine() {
  WCHAR page[MAX_PATH + 1];
  DWORD length = GetModuleFileNameW(nullptr, page, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) length = 0;
  while (length > 0 && page[length - 1] != L'\\') --length;
  page[length] = 0;
  if (length + lstrlenW(kPageName) < MAX_PATH) lstrcatW(page, kPageName);
  lstrcpyW(gCommandLine, L"\"");
  lstrcatW(gCommandLine, gViewer);
  lstrcatW(gCommandLine, L"\" \"");
  lstrcatW(gCommandLine, page);
  lstrcatW(gCommandLine, L"\"");
  return gCommandLine;
}

}  // namespace

// In this order: the command line names the viewer.
const LPCWSTR kHelpViewer = MakeViewer();
const LPCWSTR kHelpCommandLine = MakeCommandLine();
