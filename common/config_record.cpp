// Reading and writing the configuration file, one platform call per field.
#include "config_record.h"

#include <cstring>

namespace {

// The fields in file order: where each lies in the record and how many bytes it
// takes. The file is exactly these spans, end to end.
struct FieldSpan {
  std::size_t offset;
  DWORD size;
};

constexpr FieldSpan kFields[] = {
    {offsetof(ConfigRecord, SpareText), sizeof(ConfigRecord::SpareText)},
    {offsetof(ConfigRecord, AppletPath), sizeof(ConfigRecord::AppletPath)},
    {offsetof(ConfigRecord, Title), sizeof(ConfigRecord::Title)},
    {offsetof(ConfigRecord, AboutLine1), sizeof(ConfigRecord::AboutLine1)},
    {offsetof(ConfigRecord, AboutLine2), sizeof(ConfigRecord::AboutLine2)},
    {offsetof(ConfigRecord, AboutLine3), sizeof(ConfigRecord::AboutLine3)},
    {offsetof(ConfigRecord, CloseItem), sizeof(ConfigRecord::CloseItem)},
    {offsetof(ConfigRecord, IconIndex), sizeof(ConfigRecord::IconIndex)},
    {offsetof(ConfigRecord, CloseConfirm), sizeof(ConfigRecord::CloseConfirm)},
    {offsetof(ConfigRecord, CloseText), sizeof(ConfigRecord::CloseText)},
};

constexpr WCHAR kTrayCloseQuestion[] = TEXT("You want realy quit this tool?");
// The temporary file is `path` + "." + the writer's process id + ".new": a name
// of its own for each writer, so that two saves at once never write into one file
// and each rename installs a whole record.
constexpr WCHAR kTempSuffix[] = TEXT(".new");
constexpr int kTempSuffixChars = sizeof(kTempSuffix) / sizeof(WCHAR) - 1;
constexpr int kProcessIdChars = 10;  // a DWORD in decimal

// Room for the temporary file's name: any host path (at most 4096 bytes of UTF-8,
// so at most as many UTF-16 units) with the dot, the id and ".new" after it.
constexpr int kTempPathChars = 4096 + 1 + kProcessIdChars + kTempSuffixChars + 1;

// Starts every field at zero, so that what follows a text's terminator is zeros.
void ClearRecord(ConfigRecord* record) { std::memset(record, 0, sizeof(*record)); }

// Puts the temporary file's name for `path` into `temp`; false when it does not fit.
bool MakeTempPath(LPCWSTR path, WCHAR (&temp)[kTempPathChars]) {
  int length = 0;
  while (path[length] != 0) {
    if (length + 1 + kProcessIdChars + kTempSuffixChars + 1 >= kTempPathChars) return false;
    temp[length] = path[length];
    ++length;
  }
  temp[length++] = TEXT('.');
  WCHAR digits[kProcessIdChars];
  int count = 0;
  for (DWORD id = GetCurrentProcessId(); count == 0 || id != 0; id /= 10)
    digits[count++] = static_cast<WCHAR>(TEXT('0') + id % 10);
  while (count > 0) temp[length++] = digits[--count];
  for (int i = 0; i <= kTempSuffixChars; ++i) temp[length + i] = kTempSuffix[i];
  return true;
}

// The code the last call failed with; ERROR_WRITE_FAULT when it set none (a write
// that took fewer bytes without saying why).
DWORD FailureCode() {
  DWORD code = GetLastError();
  return code == ERROR_SUCCESS ? ERROR_WRITE_FAULT : code;
}

// Writes every field in file order; true only when each was written whole.
bool WriteFields(HANDLE file, const ConfigRecord* record) {
  const BYTE* base = reinterpret_cast<const BYTE*>(record);
  for (const FieldSpan& field : kFields) {
    DWORD written = 0;
    if (!WriteFile(file, base + field.offset, field.size, &written, nullptr)) return false;
    if (written != field.size) return false;
  }
  return true;
}

// Makes the temporary file anew, with the attributes of `current` (the file it
// will replace, or INVALID_HANDLE_VALUE for none). It is made only where nothing
// is: whatever stands at its name (left by an earlier writer of the same id that
// was cut off, or a link put there) is removed first, never written through.
HANDLE CreateTempFile(LPCWSTR temp, HANDLE current) {
  HANDLE model = current == INVALID_HANDLE_VALUE ? nullptr : current;
  HANDLE file = CreateFileW(temp, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, model);
  if (file != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS) return file;
  if (!DeleteFileW(temp)) return INVALID_HANDLE_VALUE;
  return CreateFileW(temp, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, model);
}

// Opens the file a save replaces, for reading and writing as an overwrite would.
// False when the save must not go on: the file is there but could not be
// overwritten (read-only, a folder, a link on the device), or its folder is
// missing. A missing file leaves `current` INVALID_HANDLE_VALUE.
bool OpenCurrentFile(LPCWSTR path, HANDLE* current) {
  *current = CreateFileW(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  return *current != INVALID_HANDLE_VALUE || GetLastError() == ERROR_FILE_NOT_FOUND;
}

// Writes the record to a new file at `temp`, flushed and closed; on failure no
// file is left there. ERROR_SUCCESS, or the code of the step that failed (taken
// before the cleanup, which sets codes of its own).
DWORD WriteTempFile(LPCWSTR temp, HANDLE current, const ConfigRecord* record) {
  HANDLE file = CreateTempFile(temp, current);
  if (file == INVALID_HANDLE_VALUE) return FailureCode();
  DWORD error = ERROR_SUCCESS;
  if (!WriteFields(file, record) || !FlushFileBuffers(file)) error = FailureCode();
  if (!CloseHandle(file) && error == ERROR_SUCCESS) error = FailureCode();
  if (error != ERROR_SUCCESS) DeleteFileW(temp);
  return error;
}

}  // namespace

void SetTrayDefaults(ConfigRecord* record) {
  ClearRecord(record);
  record->CloseItem = 1;
  record->IconIndex = 0;
  record->CloseConfirm = 1;
  CopyConfigText(record->CloseText, kTrayCloseQuestion);
}

void SetSetupDefaults(ConfigRecord* record) {
  ClearRecord(record);
  record->CloseItem = 1;
  record->IconIndex = 0;
  record->CloseConfirm = 0;
}

void LoadConfig(LPCWSTR path, ConfigRecord* record) {
  HANDLE file = CreateFileW(path, GENERIC_READ, 0, nullptr, OPEN_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  // Each read goes straight into its field; at the end of a short file a read
  // takes what is left and the later ones take nothing, so the rest keeps its
  // prior values.
  BYTE* base = reinterpret_cast<BYTE*>(record);
  for (const FieldSpan& field : kFields) {
    DWORD read = 0;
    ReadFile(file, base + field.offset, field.size, &read, nullptr);
  }
  CloseHandle(file);
}

DWORD SaveConfig(LPCWSTR path, const ConfigRecord* record) {
  if (path == nullptr) return ERROR_INVALID_PARAMETER;
  WCHAR temp[kTempPathChars];
  if (!MakeTempPath(path, temp)) return ERROR_INVALID_NAME;
  HANDLE current;
  if (!OpenCurrentFile(path, &current)) return FailureCode();
  DWORD error = WriteTempFile(temp, current, record);
  // Closed before the rename: the platform renames no file over an open one.
  if (current != INVALID_HANDLE_VALUE) CloseHandle(current);
  if (error == ERROR_SUCCESS && !MoveFileExW(temp, path, MOVEFILE_REPLACE_EXISTING)) {
    error = FailureCode();
    DeleteFileW(temp);
  }
  return error;
}

void CopyConfigText(WCHAR* dst, int dstCapacity, const WCHAR* field, int fieldCapacity) {
  if (dst == nullptr || dstCapacity <= 0) return;
  int n = 0;
  if (field != nullptr) {
    for (; n < fieldCapacity && n < dstCapacity - 1 && field[n] != 0; ++n) dst[n] = field[n];
  }
  dst[n] = 0;
}
