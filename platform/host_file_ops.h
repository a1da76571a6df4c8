// Files by host path, with the platform's dispositions and error codes.
#ifndef TAVRO_HOST_FILE_OPS_H
#define TAVRO_HOST_FILE_OPS_H

#include <string>

#include "platform.h"

// Whether a symbolic link at the path itself is followed. The device refuses them:
// the links in its root lead to this build's programs, outside the root.
enum class FinalLink { Follow, Refuse };

// Opens as CreateFileW would: a descriptor, or -1. `error` is the platform's code:
// why it failed (ERROR_ACCESS_DENIED for a refused link), or on success
// ERROR_ALREADY_EXISTS when CREATE_ALWAYS or OPEN_ALWAYS found the file there
// (ERROR_SUCCESS otherwise).
int OpenHostFile(const std::string& path, DWORD access, DWORD disposition, DWORD* error,
                 FinalLink links = FinalLink::Follow);
// MoveFileExW; only MOVEFILE_REPLACE_EXISTING is known.
bool MoveHostFile(const std::string& from, const std::string& to, DWORD flags, DWORD* error);
bool DeleteHostFile(const std::string& path, DWORD* error);

#endif
