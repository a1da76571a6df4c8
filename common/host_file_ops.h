// Files by host path, with the platform's dispositions and error codes.
#ifndef TAVRO_HOST_FILE_OPS_H
#define TAVRO_HOST_FILE_OPS_H

#include <string>

#include "platform.h"

// Whom a file is opened for. The device's programs get regular files only, and
// never through a link at the path itself (the links in its root lead to this
// build's programs, outside the root); host-side tools get what the host gives.
enum class FileScope { Host, Device };

// Opens as CreateFileW would: a descriptor, or -1. `error` is the platform's code:
// why it failed (ERROR_ACCESS_DENIED for a folder, and on the device for a link or
// anything but a regular file), or on success ERROR_ALREADY_EXISTS when
// CREATE_ALWAYS or OPEN_ALWAYS found the file there (ERROR_SUCCESS otherwise).
int OpenHostFile(const std::string& path, DWORD access, DWORD disposition, DWORD* error,
                 FileScope scope = FileScope::Host);
// MoveFileExW; only MOVEFILE_REPLACE_EXISTING is known.
bool MoveHostFile(const std::string& from, const std::string& to, DWORD flags, DWORD* error);
bool DeleteHostFile(const std::string& path, DWORD* error);

#endif
