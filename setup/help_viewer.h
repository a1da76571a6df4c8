// What the setup's "?" starts: the help viewer, with the command line that names
// the help page.
#ifndef TAVRO_SETUP_HELP_VIEWER_H
#define TAVRO_SETUP_HELP_VIEWER_H

#include "platform.h"

#if defined(TAVRO_DESKTOP)
#include "desktop_help.h"
#else
// The handheld's viewer, given the page's path as its whole command line.
static const WCHAR kHelpViewer[] = TEXT("\\windows\\peghelp.exe");
static const WCHAR kHelpCommandLine[] = TEXT("\\windows\\tavro.htm");
// Room for the command line, which the call takes writable.
constexpr int kHelpCommandLineChars = 2 * 260 + 32;
#endif

#endif
