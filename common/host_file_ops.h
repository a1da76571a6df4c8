// Files by host path, with the platform's dispositions and error codes.
#ifndef TAVRO_HOST_FILE_OPS_H
#define TAVRO_HOST_FILE_OPS_H

#include <string>

#include "platform.h"

// Opens as CreateFileW would: a descriptor, or -1. `error` is the platform's code:
// why it failed (ERROR_ACCESS_DENIED for a folder), or on success
// ERROR_ALREADY_EXISTS when CREATE_ALWAYS or OPEN_ALWAYS found the file there
// (ERROR_SUCCESS otherwise). Host-side tools get what the host gives, links
// followed.
int OpenHostFile(const std::string& path, DWORD access, DWORD disposition, DWORD* error);
// A file without any write permission is read-only, as with the platform's
// read-only attribute: opening it for writing, or with a disposition that empties
// it, fails with ERROR_ACCESS_DENIED for every user, and leaves it as it was.

// MoveFileExW; only MOVEFILE_REPLACE_EXISTING is known.
bool MoveHostFile(const std::string& from, const std::string& to, DWORD flags, DWORD* error);
bool DeleteHostFile(const std::string& path, DWORD* error);

// The device's files: `relative` lies below the folder `root`, as path_beneath.h
// says. No folder on the way is followed through a link, so nothing leads out of
// the root; a link there is refused with ERROR_ACCESS_DENIED. A missing folder is
// ERROR_PATH_NOT_FOUND, a missing file ERROR_FILE_NOT_FOUND.
//
// Opening gives regular files only, and never through a link at the file itself
// (the links in the root lead to this build's programs, outside it): both are
// ERROR_ACCESS_DENIED, as is the root itself ("").
int OpenDeviceFile(const std::string& root, const std::string& relative, DWORD access,
                   DWORD disposition, DWORD* error);
// A move or a delete acts on the entry itself: a link there is moved or removed,
// never what it names.
bool MoveDeviceFile(const std::string& root, const std::string& from, const std::string& to,
                    DWORD flags, DWORD* error);
bool DeleteDeviceFile(const std::string& root, const std::string& relative, DWORD* error);

#endif
