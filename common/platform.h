// The seam between the programs and the handheld's platform: every type, constant
// and call the programs use, with the platform's names and numeric values, and
// nothing else. platform/ implements it on Linux against tavro-device.
//
// Text is UTF-16 (WCHAR is char16_t, literals are TEXT("..."), which is u"..."). A
// window handle is a number handed out by the device and means the same window in
// every process; menus, icons, files and resources are handles local to the
// process.
//
// The same programs build for the desktop with mingw-w64: there the platform's own
// headers take this one's place (desktop/desktop_platform.h), and the programs
// compile unchanged against either, which is why they write their literals with
// TEXT, their procedures with CALLBACK and their entry point as wWinMain.
#ifndef TAVRO_PLATFORM_H
#define TAVRO_PLATFORM_H

#if defined(TAVRO_DESKTOP)
#include "desktop_platform.h"
#else

#include <cstddef>
#include <cstdint>

#include "platform_defs.h"

#define WINAPI
#define CALLBACK
#define APIENTRY

// A text literal of the platform's characters: TEXT("Calc") is u"Calc".
#define TEXT(quote) u##quote

typedef int BOOL;
typedef unsigned char BYTE;
typedef uint16_t WORD;
typedef uint32_t DWORD;
typedef int32_t LONG;
typedef unsigned int UINT;
typedef int INT;
typedef char16_t WCHAR;
typedef WCHAR* LPWSTR;
typedef const WCHAR* LPCWSTR;
typedef void* LPVOID;
typedef const void* LPCVOID;
typedef DWORD* LPDWORD;
typedef uintptr_t WPARAM;
typedef intptr_t LPARAM;
typedef intptr_t LRESULT;
typedef intptr_t INT_PTR;
typedef uintptr_t UINT_PTR;

#ifndef TRUE
#define TRUE 1
#define FALSE 0
#endif

struct HWND__;
struct HINSTANCE__;
struct HICON__;
struct HMENU__;
struct HRSRC__;
typedef HWND__* HWND;
typedef HINSTANCE__* HINSTANCE;
typedef HICON__* HICON;
typedef HMENU__* HMENU;
typedef HRSRC__* HRSRC;
typedef void* HANDLE;
typedef void* HGLOBAL;

#define INVALID_HANDLE_VALUE ((HANDLE)(intptr_t)-1)

#define MAKEINTRESOURCEW(i) ((LPWSTR)(uintptr_t)(WORD)(i))
#define IS_INTRESOURCE(p) ((((uintptr_t)(p)) >> 16) == 0)
#define RT_ICON MAKEINTRESOURCEW(3)
#define RT_DIALOG MAKEINTRESOURCEW(5)
#define RT_GROUP_ICON MAKEINTRESOURCEW(14)

#define LOWORD(l) ((WORD)(((uintptr_t)(l)) & 0xFFFF))
#define HIWORD(l) ((WORD)((((uintptr_t)(l)) >> 16) & 0xFFFF))
#define MAKEWPARAM(l, h) ((WPARAM)(DWORD)(((WORD)(l)) | ((DWORD)(WORD)(h) << 16)))

typedef INT_PTR (CALLBACK* DLGPROC)(HWND, UINT, WPARAM, LPARAM);

struct RECT {
  LONG left;
  LONG top;
  LONG right;
  LONG bottom;
};

struct POINT {
  LONG x;
  LONG y;
};

struct SECURITY_ATTRIBUTES;
typedef SECURITY_ATTRIBUTES* LPSECURITY_ATTRIBUTES;
struct OVERLAPPED;
typedef OVERLAPPED* LPOVERLAPPED;

// The header of a dialog template as it stands in a resource; the program only
// passes a pointer to it, the dialog manager reads the binary layout itself.
struct DLGTEMPLATE;
typedef const DLGTEMPLATE* LPCDLGTEMPLATEW;

// Windows.
HWND FindWindowW(LPCWSTR lpClassName, LPCWSTR lpWindowName);
BOOL SetWindowTextW(HWND hWnd, LPCWSTR lpString);
int GetWindowTextW(HWND hWnd, LPWSTR lpString, int nMaxCount);
BOOL ShowWindow(HWND hWnd, int nCmdShow);
BOOL IsWindowVisible(HWND hWnd);
BOOL IsWindow(HWND hWnd);
BOOL MoveWindow(HWND hWnd, int X, int Y, int nWidth, int nHeight, BOOL bRepaint);
BOOL EnableWindow(HWND hWnd, BOOL bEnable);
BOOL IsWindowEnabled(HWND hWnd);
BOOL DestroyWindow(HWND hWnd);
int GetSystemMetrics(int nIndex);

// Messages.
LRESULT SendMessageW(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);
BOOL PostMessageW(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);

// Dialogs and their controls.
INT_PTR DialogBoxIndirectParamW(HINSTANCE hInstance, LPCDLGTEMPLATEW hDialogTemplate,
                                HWND hWndParent, DLGPROC lpDialogFunc, LPARAM dwInitParam);
BOOL EndDialog(HWND hDlg, INT_PTR nResult);
HWND GetDlgItem(HWND hDlg, int nIDDlgItem);
BOOL SetDlgItemTextW(HWND hDlg, int nIDDlgItem, LPCWSTR lpString);
UINT GetDlgItemTextW(HWND hDlg, int nIDDlgItem, LPWSTR lpString, int cchMax);
LRESULT SendDlgItemMessageW(HWND hDlg, int nIDDlgItem, UINT Msg, WPARAM wParam, LPARAM lParam);

// Files, on the device's file system ("\windows\tavro.tavro").
HANDLE CreateFileW(LPCWSTR lpFileName, DWORD dwDesiredAccess, DWORD dwShareMode,
                   LPSECURITY_ATTRIBUTES lpSecurityAttributes, DWORD dwCreationDisposition,
                   DWORD dwFlagsAndAttributes, HANDLE hTemplateFile);
BOOL ReadFile(HANDLE hFile, LPVOID lpBuffer, DWORD nNumberOfBytesToRead,
              LPDWORD lpNumberOfBytesRead, LPOVERLAPPED lpOverlapped);
BOOL WriteFile(HANDLE hFile, LPCVOID lpBuffer, DWORD nNumberOfBytesToWrite,
               LPDWORD lpNumberOfBytesWritten, LPOVERLAPPED lpOverlapped);
BOOL FlushFileBuffers(HANDLE hFile);
BOOL CloseHandle(HANDLE hObject);
BOOL MoveFileExW(LPCWSTR lpExistingFileName, LPCWSTR lpNewFileName, DWORD dwFlags);
BOOL DeleteFileW(LPCWSTR lpFileName);
DWORD GetLastError();
DWORD GetCurrentProcessId();

// Resources of the program itself.
HRSRC FindResourceW(HINSTANCE hModule, LPCWSTR lpName, LPCWSTR lpType);
HGLOBAL LoadResource(HINSTANCE hModule, HRSRC hResInfo);
DWORD SizeofResource(HINSTANCE hModule, HRSRC hResInfo);
LPVOID LockResource(HGLOBAL hResData);

// Icons.
HANDLE LoadImageW(HINSTANCE hInst, LPCWSTR name, UINT type, int cx, int cy, UINT fuLoad);
BOOL DestroyIcon(HICON hIcon);

// Windows' order and activation.
BOOL BringWindowToTop(HWND hWnd);
HWND SetActiveWindow(HWND hWnd);
HWND GetActiveWindow();

// Message boxes: a top-level window whose text is the caption, run in a nested
// loop until answered.
int MessageBoxW(HWND hWnd, LPCWSTR lpText, LPCWSTR lpCaption, UINT uType);

// Popup menus.
struct TPMPARAMS;
typedef TPMPARAMS* LPTPMPARAMS;
HMENU CreatePopupMenu();
BOOL AppendMenuW(HMENU hMenu, UINT uFlags, UINT_PTR uIDNewItem, LPCWSTR lpNewItem);
BOOL TrackPopupMenuEx(HMENU hMenu, UINT uFlags, int x, int y, HWND hWnd, LPTPMPARAMS lptpm);
BOOL DestroyMenu(HMENU hMenu);

// Taskbar notification icons. cbSize states the platform's size, NOTIFYICONDATA_SIZE.
struct NOTIFYICONDATA {
  DWORD cbSize;
  HWND hWnd;
  UINT uID;
  UINT uFlags;
  UINT uCallbackMessage;
  HICON hIcon;
  WCHAR szTip[64];
};
typedef NOTIFYICONDATA* PNOTIFYICONDATA;
BOOL Shell_NotifyIcon(DWORD dwMessage, PNOTIFYICONDATA lpdata);

// The shell: opening a program or document. cbSize: SHELLEXECUTEINFO_SIZE.
typedef void* HKEY;
struct SHELLEXECUTEINFO {
  DWORD cbSize;
  DWORD fMask;
  HWND hwnd;
  LPCWSTR lpVerb;
  LPCWSTR lpFile;
  LPCWSTR lpParameters;
  LPCWSTR lpDirectory;
  int nShow;
  HINSTANCE hInstApp;
  LPVOID lpIDList;
  LPCWSTR lpClass;
  HKEY hkeyClass;
  DWORD dwHotKey;
  HANDLE hIcon;
  HANDLE hProcess;
};
typedef SHELLEXECUTEINFO* LPSHELLEXECUTEINFO;
BOOL ShellExecuteEx(LPSHELLEXECUTEINFO lpExecInfo);

// Processes: the program is a device path; the command line is its whole
// command line, as ShellExecuteEx gives it. The device takes no start-up record
// (the handheld ignores it); cb states the record's size for a platform that reads
// it.
struct STARTUPINFOW {
  DWORD cb;
  LPWSTR lpReserved;
  LPWSTR lpDesktop;
  LPWSTR lpTitle;
  DWORD dwX;
  DWORD dwY;
  DWORD dwXSize;
  DWORD dwYSize;
  DWORD dwXCountChars;
  DWORD dwYCountChars;
  DWORD dwFillAttribute;
  DWORD dwFlags;
  WORD wShowWindow;
  WORD cbReserved2;
  BYTE* lpReserved2;
  HANDLE hStdInput;
  HANDLE hStdOutput;
  HANDLE hStdError;
};
typedef STARTUPINFOW* LPSTARTUPINFOW;
struct PROCESS_INFORMATION {
  HANDLE hProcess;
  HANDLE hThread;
  DWORD dwProcessId;
  DWORD dwThreadId;
};
typedef PROCESS_INFORMATION* LPPROCESS_INFORMATION;
BOOL CreateProcessW(LPCWSTR lpApplicationName, LPWSTR lpCommandLine, LPSECURITY_ATTRIBUTES lpProcessAttributes,
                    LPSECURITY_ATTRIBUTES lpThreadAttributes, BOOL bInheritHandles, DWORD dwCreationFlags,
                    LPVOID lpEnvironment, LPCWSTR lpCurrentDirectory, LPSTARTUPINFOW lpStartupInfo,
                    LPPROCESS_INFORMATION lpProcessInformation);
// Gives up the processor for at least that many milliseconds.
void Sleep(DWORD dwMilliseconds);

// The file picker: a window of the device that lists a folder, run in a nested
// loop until a file is picked or the picker cancelled. lStructSize:
// OPENFILENAME_SIZE.
struct OPENFILENAME {
  DWORD lStructSize;
  HWND hwndOwner;
  HINSTANCE hInstance;
  LPCWSTR lpstrFilter;        // pairs of description and pattern, ended by an empty one
  LPWSTR lpstrCustomFilter;
  DWORD nMaxCustFilter;
  DWORD nFilterIndex;         // 1 for the first pair; 0: the first pair too
  LPWSTR lpstrFile;           // in: a name to start with; out: the chosen path
  DWORD nMaxFile;             // lpstrFile's room in characters
  LPWSTR lpstrFileTitle;
  DWORD nMaxFileTitle;
  LPCWSTR lpstrInitialDir;
  LPCWSTR lpstrTitle;
  DWORD Flags;                // OFN_*
  WORD nFileOffset;
  WORD nFileExtension;
  LPCWSTR lpstrDefExt;        // added to a name typed without an extension
  LPARAM lCustData;
  LPVOID lpfnHook;
  LPCWSTR lpTemplateName;
};
typedef OPENFILENAME* LPOPENFILENAME;
BOOL GetOpenFileNameW(LPOPENFILENAME lpofn);
// Why the last GetOpenFileNameW failed (CDERR_*, FNERR_*), 0 when it was cancelled.
DWORD CommDlgExtendedError();

// The soft input panel. cbSize: SIPINFO_SIZE.
#include "soft_input_panel.h"

// Strings.
int lstrlenW(LPCWSTR lpString);
LPWSTR lstrcpynW(LPWSTR lpString1, LPCWSTR lpString2, int iMaxLength);
int lstrcmpW(LPCWSTR lpString1, LPCWSTR lpString2);

// Every program provides its entry point; the platform's main calls it with the
// command line (the arguments joined by single blanks) and exits with its result.
// The programs name it wWinMain, the desktop's name for the entry that takes the
// command line as UTF-16; here both names are the one entry.
int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPWSTR lpCmdLine, int nShowCmd);
#define wWinMain WinMain

#endif  // !TAVRO_DESKTOP
#endif
