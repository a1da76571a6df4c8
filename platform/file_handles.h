// Open files as HANDLEs. A file handle stands for a POSIX descriptor kept in a small
// table of this process, so that a handle that was never a file's, or whose file
// is closed, is told apart instead of reaching some other descriptor (the device's
// connection among them). Whoever opens a file, by host path (host_files.cpp) or on
// the device (device_files.cpp), hands its descriptor to MakeFileHandle; ReadFile,
// WriteFile, FlushFileBuffers and CloseHandle (file_io.cpp) then work on it.
// Programs have one thread, so the table is not locked; the last error is per thread.
#ifndef TAVRO_FILE_HANDLES_H
#define TAVRO_FILE_HANDLES_H

#include "platform.h"

// How many files one process can hold open at once.
constexpr int kMaxOpenFiles = 64;

// Takes ownership of `fd` and returns its handle, never NULL or
// INVALID_HANDLE_VALUE. When the table is full (or fd is negative) the descriptor
// is closed, the last error set, and INVALID_HANDLE_VALUE returned. A handle that
// reads ahead fills a buffer with one read() and serves the ReadFile calls after
// it from there, so that a record read field by field costs one call.
HANDLE MakeFileHandle(int fd, bool readAhead = false);

// Whether an open may read ahead: only one that reads and keeps every writer out
// (no GENERIC_WRITE, no FILE_SHARE_WRITE), since then no write can land between the
// read that filled the buffer and the ReadFile that is served from it.
bool MayReadAhead(DWORD access, DWORD share);

// The descriptor behind a file handle; -1 when the handle is no open file.
int FileHandleFd(HANDLE handle);

// CreateFileW's template: a file that an open just created (`error` as the open
// left it) takes the permissions of the open file `templateFile`, as it takes a
// template's attributes on the platform. Opening a file that was there already,
// or a null template, changes nothing.
void ApplyTemplateFile(int fd, HANDLE templateFile, DWORD disposition, DWORD error);

// What GetLastError returns next on this thread.
void SetLastErrorCode(DWORD code);

#endif
