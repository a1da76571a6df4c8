// Two calls of the desktop that the programs are given with the behaviour they rely
// on from the handheld. The programs call them by the platform's names; these
// macros, seen only by the desktop build, route the calls through adapters that
// call the desktop's own.
//
// DialogBoxIndirectParamW: the desktop's dialog loop shows a dialog whose template
// is not visible as soon as its queue runs empty, and gives a dialog without a
// popup style a caption bar whatever its template says. The adapter keeps a hidden
// dialog hidden (the tray tool's) and a dialog without a caption captionless (the
// setup's form).
//
// TrackPopupMenuEx: a desktop menu ends on Esc or on a click elsewhere only when
// its owner is the foreground window, and a hidden window (the tray tool's dialog)
// cannot be made that. The adapter lends the menu a visible owner of one pixel at
// the menu's corner, brings it forward, and lets it go when the menu has ended.
#ifndef TAVRO_DESKTOP_ADAPTERS_H
#define TAVRO_DESKTOP_ADAPTERS_H

#include <windows.h>

INT_PTR AdaptedDialogBoxIndirectParamW(HINSTANCE instance, LPCDLGTEMPLATEW dialog, HWND owner,
                                       DLGPROC procedure, LPARAM parameter);
BOOL AdaptedTrackPopupMenuEx(HMENU menu, UINT flags, int x, int y, HWND owner, LPTPMPARAMS params);

#ifndef TAVRO_DESKTOP_ADAPTERS_IMPLEMENTATION
#define DialogBoxIndirectParamW AdaptedDialogBoxIndirectParamW
#define TrackPopupMenuEx AdaptedTrackPopupMenuEx
#endif

#endif
