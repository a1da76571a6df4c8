// The configuration record shared by the tray tool and the setup, and the file that
// holds it: the ten fields laid end to end, 1052 bytes, no header and no padding.
// Texts are UTF-16LE, NUL-terminated inside their field when shorter than it; the
// integers are 32-bit signed little-endian. The record is read and written straight
// from and to the file, so its memory layout is the file's layout (checked below).
#ifndef TAVRO_CONFIG_RECORD_H
#define TAVRO_CONFIG_RECORD_H

#include <bit>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "platform.h"

// Field sizes in UTF-16 units, the terminator included.
constexpr int kConfigTextChars = 80;
constexpr int kConfigTitleChars = 40;

// The file every program uses unless told otherwise; the setup always edits it.
#if defined(TAVRO_DESKTOP)
// On the desktop it lies in the person's own settings folder, named by its full
// path (desktop/config_path.cpp), which is the path the shell's association hands
// the tray tool, so that the setup finds the tool it started by that text.
extern const LPCWSTR kDefaultConfigPath;
#else
inline constexpr WCHAR kDefaultConfigPath[] = TEXT("\\windows\\tavro.tavro");
#endif

struct ConfigRecord {
  WCHAR SpareText[kConfigTextChars];   // the setup stores CloseText here too; unused
  WCHAR AppletPath[kConfigTextChars];  // what Show starts
  WCHAR Title[kConfigTitleChars];      // exact caption of the applet's main window
  WCHAR AboutLine1[kConfigTextChars];
  WCHAR AboutLine2[kConfigTextChars];
  WCHAR AboutLine3[kConfigTextChars];
  int32_t CloseItem;                   // the tap menu offers Close when 1
  int32_t IconIndex;                   // see icon_set.h
  int32_t CloseConfirm;                // Close asks first when 1
  WCHAR CloseText[kConfigTextChars];   // the question Close asks
};

static_assert(std::endian::native == std::endian::little,
              "the record is read straight from a little-endian file");
static_assert(std::is_standard_layout_v<ConfigRecord> &&
              std::is_trivially_copyable_v<ConfigRecord>);
static_assert(offsetof(ConfigRecord, SpareText) == 0);
static_assert(offsetof(ConfigRecord, AppletPath) == 160);
static_assert(offsetof(ConfigRecord, Title) == 320);
static_assert(offsetof(ConfigRecord, AboutLine1) == 400);
static_assert(offsetof(ConfigRecord, AboutLine2) == 560);
static_assert(offsetof(ConfigRecord, AboutLine3) == 720);
static_assert(offsetof(ConfigRecord, CloseItem) == 880);
static_assert(offsetof(ConfigRecord, IconIndex) == 884);
static_assert(offsetof(ConfigRecord, CloseConfirm) == 888);
static_assert(offsetof(ConfigRecord, CloseText) == 892);
static_assert(sizeof(ConfigRecord) == 1052);

// The values the tray tool holds before it reads a file: Close offered and
// confirmed with "You want realy quit this tool?", icon 0, every other text empty.
void SetTrayDefaults(ConfigRecord* record);
// The values the setup holds before it reads a file: Close offered but not
// confirmed, icon 0, every text empty.
void SetSetupDefaults(ConfigRecord* record);

// Fills the record from the file at `path`, creating the file empty when it is
// missing. Each field takes what the file holds at its place: a field the end of a
// short file cuts through keeps its prior content after the bytes present, fields
// beyond the end keep theirs, bytes after 1052 are ignored. Nothing is validated and
// nothing is reported; a file that cannot be opened leaves the record as it was.
// The bytes are kept exactly as read, so a text may lack its terminator: read texts
// through CopyConfigText.
void LoadConfig(LPCWSTR path, ConfigRecord* record);

// Writes the record to the file at `path`. The new contents go to a new file beside
// it, `path` + "." + the process id + ".new", first and replace the old file by a
// rename only once every byte is written and flushed, so a failed or interrupted
// save leaves the old file as it was. The save keeps what the file was: where an
// overwrite of the file would fail (a read-only file, a folder, a link on the
// device) the save fails too and changes nothing, and the new file takes the old
// one's permissions. A failed save removes its temporary file; one cut off by a
// signal leaves it behind, which the device removes once the writer has gone (on
// the host, tavro-config's next save of the file does). A link at `path` is
// replaced, not followed: host tools that may be given one pass its target.
// Returns ERROR_SUCCESS, or the platform's code of the step that failed
// (ERROR_DISK_FULL on a full disk, ERROR_ACCESS_DENIED for a file that may not be
// overwritten, ...), so that a caller can tell the person; the file is whole
// either way.
DWORD SaveConfig(LPCWSTR path, const ConfigRecord* record);

// Copies the text of a record field of `fieldCapacity` units into `dst`: up to the
// field's first NUL, or the whole field when it holds none, cut to dstCapacity - 1
// units, and always terminated (nothing is written when dstCapacity is 0). A field
// without a terminator thus never makes a copy run past either buffer; give `dst`
// one unit more than the field to keep all of such a text.
void CopyConfigText(WCHAR* dst, int dstCapacity, const WCHAR* field, int fieldCapacity);

// The same for arrays, taking both capacities from their types.
template <std::size_t DstChars, std::size_t FieldChars>
inline void CopyConfigText(WCHAR (&dst)[DstChars], const WCHAR (&field)[FieldChars]) {
  CopyConfigText(dst, static_cast<int>(DstChars), field, static_cast<int>(FieldChars));
}

#endif
