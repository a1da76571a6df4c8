// The device's shell: its file system (a folder on the host, the root), the
// programs in it, the associations of file extensions with programs, and the
// startup folder.
// Device paths map into the root as device_path.h says, and are found whatever
// their case (path_by_case.h): every call here takes a path in any case, and a
// new file keeps the case it is made with. The files programs open, move and
// delete are reached beneath the root without following a link (path_beneath.h).
// Only starting a program follows a link, at the program itself.
//
// Owns: which folder the root is, and the files beneath it as the device's file
// system.
// Changed by: SetRoot (the folder), Prepare (the image laid in, the links renewed),
// OpenFile, MoveFile and DeleteFile (the files, on a program's call; the root
// stays).
#ifndef TAVRO_DEVICE_SHELL_H
#define TAVRO_DEVICE_SHELL_H

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "device_path.h"

class Shell {
 public:
  // What opening a device path starts.
  struct Launch {
    std::string hostPath;    // the program to run
    std::string devicePath;  // the program's device path (UTF-8)
    std::u16string cmdline;
    bool helpViewer = false; // the device's own help viewer, which is no host program
    bool document = false;   // a file opened with the program associated with it
  };
  // An entry of a folder.
  struct Entry {
    std::u16string name;
    bool folder = false;
  };

  // The help viewer built into the device.
  static constexpr const char16_t* kHelpViewer = u"\\windows\\peghelp.exe";

  void SetRoot(std::string root) { root_ = std::move(root); }

  // Makes the root if missing, lays the image in without overwriting anything and
  // renews the links to this build's programs. False with `error` when the root
  // cannot be used.
  bool Prepare(const std::string& programDir, std::string& error);

  // The host path of a device path, spelled as on disk; false when the path is
  // refused or ambiguous (Locate).
  bool ToHost(std::u16string_view devicePath, std::string& hostPath) const;
  // A program starts with `cmdline`; any other file starts the program its
  // extension is associated with, given the file's device path as command line.
  // On failure `error` says why and `code` (if given) is the platform's error code.
  bool ResolveOpen(std::u16string_view devicePath, std::u16string_view cmdline, Launch& launch,
                   std::string& error, uint32_t* code = nullptr) const;
  // The folders and files of a device folder, folders first, each in name order;
  // false when it is no folder on the device. Neither the folder nor its entries
  // are reached through a link to a folder: such a folder is none, and such an
  // entry is left out (a link to a file is listed as the file, as programs are
  // linked in).
  bool List(std::u16string_view folder, std::vector<Entry>& entries) const;
  // What a device path is: 0 nothing, 1 a file, 2 a folder; found as List finds
  // it, so a link to a folder, or a path through one, is nothing.
  int Kind(std::u16string_view devicePath) const;
  // False when a folder on the way to the path is a link, the path is a link to
  // anything but a file, or it is refused: what such a link leads to is not
  // beneath the root.
  bool Beneath(std::u16string_view devicePath) const;

  // The shortcuts of \windows\startup, in name order.
  std::vector<Launch> StartupPrograms(std::vector<std::string>& problems) const;
  // What a person can start from the taskbar's Start button: the programs
  // \windows\*.exe, then the links \*.app of the root, each in name order
  // whatever the case.
  std::vector<std::string> Programs() const;

  // CreateFileW: an open descriptor, or -1; `error` is the platform's code (on
  // success ERROR_ALREADY_EXISTS for a file that was there, as CreateFileW sets it).
  int OpenFile(std::u16string_view devicePath, uint32_t access, uint32_t disposition,
               uint32_t& error) const;
  bool MoveFile(std::u16string_view from, std::u16string_view to, uint32_t flags,
                uint32_t& error) const;
  bool DeleteFile(std::u16string_view devicePath, uint32_t& error) const;

 private:
  // Where a device path lies below the root, spelled as on disk. False when the
  // path is refused (ERROR_INVALID_NAME) or matches several names that differ only
  // by case (ERROR_ACCESS_DENIED), with `why` (if given) saying which.
  bool Locate(std::u16string_view devicePath, std::string& relative, uint32_t& error,
              std::string* why = nullptr) const;
  // A path below the root, spelled as on disk where it is there by another case.
  std::filesystem::path OnDisk(const std::string& relative) const;
  // False when a folder on the way to `relative` is a link.
  bool FoldersBeneathRoot(const std::string& relative) const;
  // An entry of an open folder as List shows it.
  enum class EntryKind { None, File, Folder };
  static EntryKind KindIn(int folder, const char* name);

  std::string root_;
};

#endif
