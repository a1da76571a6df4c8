#include "shell.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "embedded_file.h"
#include "host_file_ops.h"
#include "name_case.h"
#include "path_beneath.h"
#include "path_by_case.h"
#include "platform_defs.h"
#include "program_links.h"
#include "utf16.h"

// The image: files kept in the source tree, and files the build writes.
extern const EmbeddedFile tavro_device_image[];
extern const EmbeddedFile tavro_device_generated_image[];

namespace fs = std::filesystem;

namespace {

// Both are device paths, so they go through ToHost before the disk is touched.
constexpr const char16_t* kAssociations = u"\\windows\\associations.txt";
constexpr const char16_t* kStartupFolder = u"\\windows\\startup";

// stat follows links, so a link to an executable counts as a program. The regular-file test is
// needed because folders usually carry the execute bit too.
bool IsProgram(const std::string& hostPath) {
  struct stat st;
  return ::stat(hostPath.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
         ::access(hostPath.c_str(), X_OK) == 0;
}

// Changes ASCII letters only. The bytes of longer UTF-8 sequences lie outside A to Z and pass
// unchanged, whatever the locale.
std::string Lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

// Relative paths below the root as the device shows them: "\a\b".
std::string Shown(const std::string& relative) {
  std::string shown = "\\" + relative;
  std::replace(shown.begin(), shown.end(), '/', '\\');
  return shown;
}

// Drops \r as well, since getline leaves it on lines that end in CRLF. For "  .txt \r", b is 2 and
// e is 5, so four characters remain: ".txt".
std::string Trim(const std::string& s) {
  std::size_t b = s.find_first_not_of(" \t\r");
  if (b == std::string::npos) return "";
  std::size_t e = s.find_last_not_of(" \t\r");
  return s.substr(b, e - b + 1);
}

// A failed open leaves the stream in its failed state, so the test at the end reports that too.
bool WriteWholeFile(const fs::path& path, const unsigned char* data, std::size_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  return static_cast<bool>(out);
}

}  // namespace

bool Shell::Locate(std::u16string_view devicePath, std::string& relative, uint32_t& error,
                   std::string* why) const {
  std::string given;
  if (!MapDevicePath(devicePath, given)) {
    error = ERROR_INVALID_NAME;
    if (why != nullptr)
      *why = "refused device path \"" + ToUtf8(devicePath) +
             "\" (an empty, \".\" or \"..\" component, a NUL or an unpaired surrogate)";
    return false;
  }
  std::vector<std::string> clash;
  if (!FindByCase(root_, given, relative, &clash)) {
    // The device does not choose between names that only the host tells apart.
    error = ERROR_ACCESS_DENIED;
    if (why != nullptr) {
      *why = ToUtf8(devicePath) + " matches";
      for (std::size_t i = 0; i < clash.size(); ++i)
        *why += (i == 0 ? " " : i + 1 == clash.size() ? " and " : ", ") + Shown(clash[i]);
      *why += ", which differ only by case";
    }
    return false;
  }
  return true;
}

bool Shell::ToHost(std::u16string_view devicePath, std::string& hostPath) const {
  std::string relative;
  uint32_t ignored;
  if (!Locate(devicePath, relative, ignored)) return false;
  hostPath = relative.empty() ? root_ : root_ + "/" + relative;
  return true;
}

// A program's path may end in a link (this build's programs are linked in), but
// no folder on the way may be one: a folder link would lead outside the root.
bool Shell::FoldersBeneathRoot(const std::string& relative) const {
  int folder = OpenFolderBeneath(root_, SplitLastComponent(relative).folder);
  if (folder >= 0) {
    ::close(folder);
    return true;
  }
  return errno != ELOOP;  // a missing folder is found missing by the caller
}

// The host path of a path below the root, spelled as it is on disk where it is
// there by another case: the image goes into a \WINDOWS that a person made, and
// never beside a file of theirs as a second spelling. An ambiguous one is left as
// given (it is there exactly, which stops the image).
fs::path Shell::OnDisk(const std::string& relative) const {
  std::string found;
  return fs::path(root_) / (FindByCase(root_, relative, found) ? found : relative);
}

bool Shell::Prepare(const std::string& programDir, std::string& error) {
  std::error_code ec;
  fs::create_directories(root_, ec);
  if (!fs::is_directory(root_, ec)) {
    error = "cannot use " + root_ + " as the device root: it is not a folder that can be made";
    return false;
  }
  if (::access(root_.c_str(), R_OK | W_OK | X_OK) != 0) {
    error = "cannot use " + root_ + " as the device root: " + std::strerror(errno);
    return false;
  }
  for (const EmbeddedFile* table : {tavro_device_image, tavro_device_generated_image}) {
    for (const EmbeddedFile* f = table; f->name != nullptr; ++f) {
      fs::path target = OnDisk(f->name);
      if (fs::exists(fs::symlink_status(target, ec))) continue;  // never overwrite
      fs::create_directories(target.parent_path(), ec);
      if (!WriteWholeFile(target, f->data, f->size)) {
        error = "cannot lay the device image into " + root_ + ": writing " + target.string() + " failed";
        return false;
      }
    }
  }
  for (const ProgramLink& link : kProgramLinks) {
    fs::path program = fs::path(programDir) / link.program;
    fs::path target = OnDisk(link.devicePath);
    if (!fs::exists(program, ec)) continue;
    fs::file_status st = fs::symlink_status(target, ec);
    if (fs::exists(st) && !fs::is_symlink(st)) continue;  // a file of the user's stays
    fs::create_directories(target.parent_path(), ec);
    fs::remove(target, ec);
    fs::create_symlink(program, target, ec);
    if (ec) {
      error = "cannot link " + target.string() + " to " + program.string() + ": " + ec.message();
      return false;
    }
  }
  return true;
}

// Whether two device paths name the same place, as the root maps them, whatever
// their case.
static bool SamePlace(std::u16string_view a, std::u16string_view b) {
  std::string x, y;
  return MapDevicePath(a, x) && MapDevicePath(b, y) && SameName(ToUtf16(x), ToUtf16(y));
}

bool Shell::ResolveOpen(std::u16string_view devicePath, std::u16string_view cmdline,
                        Launch& launch, std::string& error, uint32_t* code) const {
  uint32_t ignored;
  uint32_t& failure = code ? *code : ignored;
  std::string shown = ToUtf8(devicePath);
  if (SamePlace(devicePath, kHelpViewer)) {
    launch = {"", ToUtf8(kHelpViewer), std::u16string(cmdline), true};
    return true;
  }
  std::string relative;
  if (!Locate(devicePath, relative, failure, &error)) return false;
  if (!FoldersBeneathRoot(relative)) {
    error = "a folder on the way to " + shown + " is a link, which the device does not follow";
    failure = ERROR_ACCESS_DENIED;
    return false;
  }
  std::string host = relative.empty() ? root_ : root_ + "/" + relative;
  struct stat st;
  if (::stat(host.c_str(), &st) != 0) {
    error = "no such file on the device: " + shown;
    failure = ERROR_FILE_NOT_FOUND;
    return false;
  }
  if (S_ISDIR(st.st_mode)) {
    error = shown + " is a folder, not a program or document";
    failure = ERROR_ACCESS_DENIED;
    return false;
  }
  if (IsProgram(host)) {
    launch = {host, shown, std::u16string(cmdline)};
    return true;
  }
  std::size_t slash = shown.find_last_of("\\/");
  std::string name = shown.substr(slash == std::string::npos ? 0 : slash + 1);
  std::size_t dot = name.rfind('.');
  std::u16string extension = dot == std::string::npos ? u"" : ToUtf16(name.substr(dot));
  std::string assocHost;
  ToHost(kAssociations, assocHost);
  std::ifstream in(assocHost);
  std::string line;
  while (std::getline(in, line)) {
    line = Trim(line);
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string ext, program;
    fields >> ext;
    std::getline(fields, program);
    program = Trim(program);
    if (!SameName(ToUtf16(ext), extension) || program.empty()) continue;
    std::string programHost;
    std::u16string programPath = ToUtf16(program);
    if (SamePlace(programPath, kHelpViewer)) {
      launch = {"", ToUtf8(kHelpViewer), std::u16string(devicePath), true, true};
      return true;
    }
    std::string programRelative;
    uint32_t unused;
    if (!Locate(programPath, programRelative, unused) || !FoldersBeneathRoot(programRelative) ||
        !IsProgram(programHost = root_ + "/" + programRelative)) {
      error = "the program " + program + " associated with " + ToUtf8(extension) + " cannot be started";
      failure = ERROR_FILE_NOT_FOUND;
      return false;
    }
    launch = {programHost, program, std::u16string(devicePath), false, true};
    return true;
  }
  error = "no program is associated with " + (extension.empty() ? "files without extension" : ToUtf8(extension)) +
          " (opening " + shown + ")";
  failure = ERROR_NO_ASSOCIATION;
  return false;
}

// What the entry `name` of an open folder is, looked at without following a link
// on the way: a link counts as what it leads to only when that is a file, as a
// program linked in is; a link to a folder is neither, since entering it would
// leave the root.
Shell::EntryKind Shell::KindIn(int folder, const char* name) {
  struct stat st;
  if (::fstatat(folder, name, &st, AT_SYMLINK_NOFOLLOW) != 0) return EntryKind::None;
  if (S_ISDIR(st.st_mode)) return EntryKind::Folder;
  if (!S_ISLNK(st.st_mode)) return EntryKind::File;
  return ::fstatat(folder, name, &st, 0) == 0 && S_ISREG(st.st_mode) ? EntryKind::File : EntryKind::None;
}

bool Shell::List(std::u16string_view folder, std::vector<Entry>& entries) const {
  entries.clear();
  std::string relative;
  uint32_t ignored;
  if (!Locate(folder, relative, ignored)) return false;
  OwnedFd at(OpenFolderBeneath(root_, relative));
  int fd = at.fd < 0 ? -1 : ::openat(at.fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  DIR* dir = fd < 0 ? nullptr : ::fdopendir(fd);
  if (dir == nullptr) {
    if (fd >= 0) ::close(fd);
    return false;
  }
  while (const dirent* item = ::readdir(dir)) {
    std::string name = item->d_name;
    if (name.starts_with('.')) continue;  // the host's own, such as the device's lock on its root
    EntryKind kind = KindIn(::dirfd(dir), item->d_name);
    if (kind != EntryKind::None) entries.push_back({ToUtf16(name), kind == EntryKind::Folder});
  }
  ::closedir(dir);
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    return a.folder != b.folder ? a.folder : a.name < b.name;
  });
  return true;
}

int Shell::Kind(std::u16string_view devicePath) const {
  std::string relative;
  uint32_t ignored;
  if (!Locate(devicePath, relative, ignored)) return 0;
  if (relative.empty()) return 2;
  LastComponent place = SplitLastComponent(relative);
  OwnedFd folder(OpenFolderBeneath(root_, place.folder));
  if (folder.fd < 0) return 0;
  switch (KindIn(folder.fd, std::string(place.name).c_str())) {
    case EntryKind::Folder: return 2;
    case EntryKind::File: return 1;
    case EntryKind::None: break;
  }
  return 0;
}

bool Shell::Beneath(std::u16string_view devicePath) const {
  std::string relative;
  uint32_t ignored;
  if (!Locate(devicePath, relative, ignored) || !FoldersBeneathRoot(relative)) return false;
  if (relative.empty()) return true;
  LastComponent place = SplitLastComponent(relative);
  OwnedFd folder(OpenFolderBeneath(root_, place.folder));
  std::string name(place.name);
  struct stat st;
  // A link at the end is beneath the root only as a file, as List shows it.
  return folder.fd < 0 || ::fstatat(folder.fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 ||
         !S_ISLNK(st.st_mode) || KindIn(folder.fd, name.c_str()) == EntryKind::File;
}

// Problems are appended to what the caller's list holds, and a bad shortcut does not stop the ones
// after it. A missing startup folder gives an empty result.
std::vector<Shell::Launch> Shell::StartupPrograms(std::vector<std::string>& problems) const {
  std::vector<Launch> launches;
  std::string folder;
  ToHost(kStartupFolder, folder);
  std::error_code ec;
  std::vector<fs::path> shortcuts;
  for (const auto& entry : fs::directory_iterator(folder, ec))
    if (entry.is_regular_file(ec)) shortcuts.push_back(entry.path());
  // A directory is read in no particular order; sorting makes the order of starting repeatable.
  std::sort(shortcuts.begin(), shortcuts.end());
  for (const fs::path& shortcut : shortcuts) {
    // A shortcut names a device path on its first line and, optionally, the
    // command line on its second.
    std::ifstream in(shortcut);
    std::string target, cmdline;
    std::getline(in, target);
    // Without a second line cmdline stays empty, and the program starts without arguments.
    std::getline(in, cmdline);
    target = Trim(target);
    Launch launch;
    std::string error;
    if (target.empty()) {
      problems.push_back(shortcut.filename().string() + ": names no program");
    } else if (ResolveOpen(ToUtf16(target), ToUtf16(Trim(cmdline)), launch, error)) {
      launches.push_back(launch);
    } else {
      problems.push_back(shortcut.filename().string() + ": " + error);
    }
  }
  return launches;
}

std::vector<std::string> Shell::Programs() const {
  // Each folder of Start, below the root ("" the root itself), and the extension
  // its programs have.
  struct StartFolder {
    const char* folder;
    const char* extension;
  };
  static constexpr StartFolder kStartFolders[] = {{"windows", ".exe"}, {"", ".app"}};
  std::vector<std::string> programs;
  for (const StartFolder& start : kStartFolders) {
    std::string folder;
    if (!FindByCase(root_, start.folder, folder)) continue;
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(fs::path(root_) / folder, ec)) {
      std::string extension = Lower(entry.path().extension().string());
      if (extension == start.extension && IsProgram(entry.path().string()))
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end(),
              [](const std::string& a, const std::string& b) { return Lower(a) < Lower(b); });
    for (const std::string& name : names)
      programs.push_back("\\" + (folder.empty() ? "" : folder + "\\") + name);
  }
  return programs;
}

int Shell::OpenFile(std::u16string_view devicePath, uint32_t access, uint32_t disposition,
                    uint32_t& error) const {
  std::string relative;
  if (devicePath.empty()) {
    error = ERROR_INVALID_NAME;
    return -1;
  }
  if (!Locate(devicePath, relative, error)) return -1;
  DWORD code = ERROR_SUCCESS;
  int fd = OpenDeviceFile(root_, relative, access, disposition, &code);
  error = code;
  return fd;
}

// A move to the name the file has, in another case, renames it to that case, as
// on the handheld: the destination is found to be the source itself, and keeps
// the spelling it was given. Any other destination that is there by another case
// is the file moved onto (replaced, or the move refused), and keeps its spelling.
bool Shell::MoveFile(std::u16string_view from, std::u16string_view to, uint32_t flags,
                     uint32_t& error) const {
  std::string a, b, given;
  error = ERROR_INVALID_NAME;
  if (from.empty() || to.empty() || !MapDevicePath(to, given) || !Locate(from, a, error) || !Locate(to, b, error))
    return false;
  if (b == a && SplitLastComponent(given).name != SplitLastComponent(b).name) {
    LastComponent place = SplitLastComponent(b);
    b = (place.folder.empty() ? "" : std::string(place.folder) + "/") + std::string(SplitLastComponent(given).name);
  }
  DWORD code = ERROR_SUCCESS;
  bool ok = MoveDeviceFile(root_, a, b, flags, &code);
  error = ok ? 0 : code;
  return ok;
}

bool Shell::DeleteFile(std::u16string_view devicePath, uint32_t& error) const {
  std::string relative;
  error = ERROR_INVALID_NAME;
  if (devicePath.empty() || !Locate(devicePath, relative, error)) return false;
  DWORD code = ERROR_SUCCESS;
  bool ok = DeleteDeviceFile(root_, relative, &code);
  error = ok ? 0 : code;
  return ok;
}
