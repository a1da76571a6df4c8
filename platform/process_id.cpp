// The platform's identity of the calling process: the host's process id, which
// is also the id the device knows the program by.
#include <unistd.h>

#include "platform.h"

DWORD GetCurrentProcessId() { return static_cast<DWORD>(::getpid()); }
