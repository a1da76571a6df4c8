// The platform's constants for the desktop build: the programs' headers and
// resource scripts take them from mingw-w64's headers (windres defines RC_INVOKED,
// and windows.h then gives only what a resource script may use).
#ifndef TAVRO_DESKTOP_DEFS_H
#define TAVRO_DESKTOP_DEFS_H

#include <windows.h>

#endif
