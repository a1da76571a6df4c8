// The seam of common/platform.h for the desktop build: the programs compile against
// the platform's own headers, as installed with mingw-w64, and against three small
// pieces of the project's own:
//   - common/soft_input_panel.h: the handheld's input panel call, which a desktop lacks
//     (desktop/input_panel.cpp answers it);
//   - the records' sizes, which on the handheld are fixed numbers;
//   - desktop_adapters.h: the two calls whose desktop behaviour departs from what
//     the programs rely on (a hidden dialog that the dialog loop would show, a tray
//     menu that only a foreground owner can dismiss), given the handheld's.
#ifndef TAVRO_DESKTOP_PLATFORM_H
#define TAVRO_DESKTOP_PLATFORM_H

#ifndef UNICODE
#error "the desktop build is a UNICODE build: desktop/CMakeLists.txt defines UNICODE"
#endif

#include <windows.h>
#include <commdlg.h>
#include <shellapi.h>

#include <cstddef>
#include <cstdint>

#include "desktop_adapters.h"
#include "soft_input_panel.h"
#include "platform_defs.h"

// What cbSize and lStructSize state: the desktop's records are larger than the
// handheld's, and their size depends on the word size.
#define NOTIFYICONDATA_SIZE   (sizeof(NOTIFYICONDATAW))
#define SHELLEXECUTEINFO_SIZE (sizeof(SHELLEXECUTEINFOW))
#define OPENFILENAME_SIZE     (sizeof(OPENFILENAMEW))
#define SIPINFO_SIZE          (sizeof(SIPINFO))

#endif
