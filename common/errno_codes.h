// The platform's error codes for POSIX errno values, for every place that turns a
// failed host call into what a platform call reports: the platform's file calls,
// and the host file operations the device and the host-side tools share.
#ifndef TAVRO_ERRNO_CODES_H
#define TAVRO_ERRNO_CODES_H

#include "platform.h"

// The platform's error code for a POSIX errno value (ERROR_GEN_FAILURE for one
// without its own).
DWORD ErrorFromErrno(int err);

#endif
