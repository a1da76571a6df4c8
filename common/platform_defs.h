// The platform's numeric constants: window styles, messages, command IDs and the
// flags of the calls the programs make. Only #defines live here, so that resource
// scripts (compiled by llvm-rc, which preprocesses through clang) can include it as
// well as the C++ code, through common/platform.h.
#ifndef TAVRO_PLATFORM_DEFS_H
#define TAVRO_PLATFORM_DEFS_H

// The desktop build (mingw-w64, and windres for the resource scripts) takes every
// one of these from the platform's own headers.
#if defined(TAVRO_DESKTOP)
#include "desktop_defs.h"
#else

// Window styles.
#define WS_OVERLAPPED      0x00000000L
#define WS_POPUP           0x80000000L
#define WS_CHILD           0x40000000L
#define WS_VISIBLE         0x10000000L
#define WS_DISABLED        0x08000000L
#define WS_CLIPSIBLINGS    0x04000000L
#define WS_CLIPCHILDREN    0x02000000L
#define WS_CAPTION         0x00C00000L
#define WS_BORDER          0x00800000L
#define WS_DLGFRAME        0x00400000L
#define WS_VSCROLL         0x00200000L
#define WS_HSCROLL         0x00100000L
#define WS_SYSMENU         0x00080000L
#define WS_THICKFRAME      0x00040000L
#define WS_GROUP           0x00020000L
#define WS_TABSTOP         0x00010000L

// Dialog styles.
#define DS_ABSALIGN        0x0001L
#define DS_SETFONT         0x0040L
#define DS_MODALFRAME      0x0080L
#define DS_SETFOREGROUND   0x0200L
#define DS_CONTROL         0x0400L
#define DS_CENTER          0x0800L

// Edit, static, button, list box and combo box styles.
#define ES_LEFT            0x0000L
#define ES_CENTER          0x0001L
#define ES_RIGHT           0x0002L
#define ES_MULTILINE       0x0004L
#define ES_PASSWORD        0x0020L
#define ES_AUTOVSCROLL     0x0040L
#define ES_AUTOHSCROLL     0x0080L
#define ES_READONLY        0x0800L
#define SS_LEFT            0x0000L
#define SS_CENTER          0x0001L
#define SS_RIGHT           0x0002L
#define SS_ICON            0x0003L
#define SS_BLACKRECT       0x0004L
#define SS_GRAYRECT        0x0005L
#define SS_WHITERECT       0x0006L
#define SS_BLACKFRAME      0x0007L
#define SS_GRAYFRAME       0x0008L
#define SS_WHITEFRAME      0x0009L
#define SS_ETCHEDHORZ      0x0010L
#define SS_ETCHEDVERT      0x0011L
#define SS_ETCHEDFRAME     0x0012L
#define SS_TYPEMASK        0x001FL
#define SS_NOPREFIX        0x0080L
#define BS_PUSHBUTTON      0x0000L
#define BS_DEFPUSHBUTTON   0x0001L
#define BS_CHECKBOX        0x0002L
#define BS_AUTOCHECKBOX    0x0003L
#define BS_RADIOBUTTON     0x0004L
#define BS_3STATE          0x0005L
#define BS_AUTO3STATE      0x0006L
#define BS_GROUPBOX        0x0007L
#define BS_AUTORADIOBUTTON 0x0009L
#define BS_TYPEMASK        0x000FL
#define LBS_NOTIFY         0x0001L
#define LBS_SORT           0x0002L
#define LBS_NOINTEGRALHEIGHT 0x0100L
#define CBS_SIMPLE         0x0001L
#define CBS_DROPDOWN       0x0002L
#define CBS_DROPDOWNLIST   0x0003L
#define SBS_HORZ           0x0000L
#define SBS_VERT           0x0001L

// Window messages.
#define WM_NULL            0x0000
#define WM_CREATE          0x0001
#define WM_DESTROY         0x0002
#define WM_ENABLE          0x000A
#define WM_SETTEXT         0x000C
#define WM_GETTEXT         0x000D
#define WM_GETTEXTLENGTH   0x000E
#define WM_CLOSE           0x0010
#define WM_KEYDOWN         0x0100
#define WM_KEYUP           0x0101
#define WM_CHAR            0x0102
#define WM_INITDIALOG      0x0110
#define WM_COMMAND         0x0111
#define WM_LBUTTONDOWN     0x0201
#define WM_LBUTTONUP       0x0202
#define WM_LBUTTONDBLCLK   0x0203
#define WM_USER            0x0400
#define WM_APP             0x8000

// Control messages and notifications.
#define BM_GETCHECK        0x00F0
#define BM_SETCHECK        0x00F1
#define BST_UNCHECKED      0x0000
#define BST_CHECKED        0x0001
#define BST_INDETERMINATE  0x0002
#define BN_CLICKED         0
#define LB_ADDSTRING       0x0180
#define LB_RESETCONTENT    0x0184
#define LB_SETCURSEL       0x0186
#define LB_GETCURSEL       0x0188
#define LB_GETCOUNT        0x018B
#define LB_ERR             (-1)
#define LB_ERRSPACE        (-2)
#define LBN_SELCHANGE      1
#define EN_CHANGE          0x0300
#define EN_UPDATE          0x0400

// Virtual keys.
#define VK_RETURN          0x0D
#define VK_ESCAPE          0x1B

// Dialog box command IDs and message box answers.
#define IDOK               1
#define IDCANCEL           2
#define IDABORT            3
#define IDRETRY            4
#define IDIGNORE           5
#define IDYES              6
#define IDNO               7

// Message box types.
#define MB_OK              0x00000000L
#define MB_OKCANCEL        0x00000001L
#define MB_YESNO           0x00000004L
#define MB_TYPEMASK        0x0000000FL

// ShowWindow commands.
#define SW_HIDE            0
#define SW_SHOWNORMAL      1
#define SW_SHOWNOACTIVATE  4
#define SW_SHOW            5
#define SW_SHOWNA          8

// GetSystemMetrics indexes.
#define SM_CXSCREEN        0
#define SM_CYSCREEN        1

// Popup menus.
#define MF_STRING          0x00000000L
#define MF_GRAYED          0x00000001L
#define MF_SEPARATOR       0x00000800L
#define TPM_LEFTALIGN      0x0000L
#define TPM_VERTICAL       0x0040L
#define TPM_RETURNCMD      0x0100L

// Taskbar notification icons.
#define NIM_ADD            0x00000000
#define NIM_MODIFY         0x00000001
#define NIM_DELETE         0x00000002
#define NIF_MESSAGE        0x00000001
#define NIF_ICON           0x00000002
#define NIF_TIP            0x00000004

// Images.
#define IMAGE_BITMAP       0
#define IMAGE_ICON         1
#define LR_DEFAULTCOLOR    0x0000

// Files.
#define GENERIC_READ       0x80000000L
#define GENERIC_WRITE      0x40000000L
#define FILE_SHARE_READ    0x00000001
#define FILE_SHARE_WRITE   0x00000002
#define CREATE_NEW         1
#define CREATE_ALWAYS      2
#define OPEN_EXISTING      3
#define OPEN_ALWAYS        4
#define TRUNCATE_EXISTING  5
#define FILE_ATTRIBUTE_NORMAL 0x00000080
#define MOVEFILE_REPLACE_EXISTING 0x00000001

// Errors reported by GetLastError.
#define ERROR_SUCCESS            0L
#define ERROR_FILE_NOT_FOUND     2L
#define ERROR_PATH_NOT_FOUND     3L
#define ERROR_TOO_MANY_OPEN_FILES 4L
#define ERROR_ACCESS_DENIED      5L
#define ERROR_INVALID_HANDLE     6L
#define ERROR_NOT_ENOUGH_MEMORY  8L
#define ERROR_INVALID_DATA       13L
#define ERROR_NOT_SAME_DEVICE    17L
#define ERROR_WRITE_FAULT        29L
#define ERROR_READ_FAULT         30L
#define ERROR_GEN_FAILURE        31L
#define ERROR_FILE_EXISTS        80L
#define ERROR_INVALID_PARAMETER  87L
#define ERROR_DISK_FULL          112L
#define ERROR_INVALID_NAME       123L
#define ERROR_BAD_EXE_FORMAT     193L
#define ERROR_ALREADY_EXISTS     183L
#define ERROR_NO_ASSOCIATION     1155L
#define ERROR_INVALID_WINDOW_HANDLE 1400L
#define ERROR_NOT_ENOUGH_QUOTA   1816L
#define ERROR_INVALID_MENU_HANDLE 1401L
#define ERROR_INVALID_ICON_HANDLE 1414L
#define ERROR_RESOURCE_TYPE_NOT_FOUND 1813L
#define ERROR_RESOURCE_NAME_NOT_FOUND 1814L

// File-open dialog, and what CommDlgExtendedError tells after it failed.
#define OFN_PATHMUSTEXIST  0x00000800
#define OFN_FILEMUSTEXIST  0x00001000
#define CDERR_STRUCTSIZE   0x0001
#define CDERR_INITIALIZATION 0x0002
#define FNERR_INVALIDFILENAME 0x3002
#define FNERR_BUFFERTOOSMALL 0x3003

// The sizes of the platform's records, which their cbSize must state.
#define NOTIFYICONDATA_SIZE   152
#define SHELLEXECUTEINFO_SIZE 60
#define SIPINFO_SIZE          48
#define OPENFILENAME_SIZE     76

// Resource language: German (Germany).
#define LANG_GERMAN        0x07
#define SUBLANG_GERMAN     0x01

#endif  // !TAVRO_DESKTOP

// Soft input panel: the handheld's alone, so the desktop build takes them from
// here too.
#define SPI_SETSIPINFO     0x00E0
#define SPI_GETSIPINFO     0x00E1
#define SIPF_OFF           0x00000000
#define SIPF_ON            0x00000001
#define SIPF_DOCKED        0x00000002
#define SIPF_LOCKED        0x00000004

#endif
