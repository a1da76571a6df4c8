// What the setup's "?" starts on the desktop, which has no help viewer of the
// handheld's: Notepad, from the desktop's own folder, showing the help page
// tavro.htm that lies beside the programs. Notepad shows the page as text, as the
// handheld's built-in viewer on the device does. Its command line names the viewer
// first, as a desktop program expects, then the page, both quoted.
#ifndef TAVRO_DESKTOP_HELP_H
#define TAVRO_DESKTOP_HELP_H

#include <windows.h>

extern const LPCWSTR kHelpViewer;
extern const LPCWSTR kHelpCommandLine;
// Room for the command line, which the call takes writable: two quoted paths.
constexpr int kHelpCommandLineChars = 2 * MAX_PATH + 32;

#endif
