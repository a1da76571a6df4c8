#include "config_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "save_target.h"
#include "utf16.h"

namespace {

// Fills `buffer` from `fd` until it is full or the file ends; the count read, or
// -1 with errno set.
ssize_t ReadUpTo(int fd, unsigned char* buffer, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    ssize_t n = read(fd, buffer + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return -1;
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  return static_cast<ssize_t>(done);
}

std::string Reason(int err) { return std::strerror(err); }

// Why a write may have failed, from what can be seen afterwards, in words that name
// the folder or the file to mend.
std::string WriteFailure(const std::string& hostPath) {
  std::size_t slash = hostPath.rfind('/');
  std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : hostPath.substr(0, slash);
  struct stat info;
  if (stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
    return "cannot write " + hostPath + ": the folder " + folder + " does not exist; make it first";
  }
  if (access(folder.c_str(), W_OK) != 0) {
    return "cannot write " + hostPath + ": no permission to make files in " + folder;
  }
  if (stat(hostPath.c_str(), &info) == 0 && !S_ISDIR(info.st_mode) && (info.st_mode & 0222) == 0) {
    return "cannot write " + hostPath + ": the file is read-only and stays as it was; make it writable first";
  }
  return "cannot write " + hostPath + "; check that it is an ordinary file and the disk has room";
}

}  // namespace

ReadResult ReadConfigFile(const std::string& hostPath, ConfigFile* file, std::string* error) {
  SetTrayDefaults(&file->record);
  file->length = 0;
  // Non-blocking, so that a FIFO at the path is refused below instead of waiting.
  int fd = open(hostPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0 && errno == ENOENT) return ReadResult::kMissing;
  if (fd < 0) {
    *error = "cannot read " + hostPath + ": " + Reason(errno);
    return ReadResult::kFailed;
  }
  struct stat info;
  if (fstat(fd, &info) != 0) {
    *error = "cannot read " + hostPath + ": " + Reason(errno);
    close(fd);
    return ReadResult::kFailed;
  }
  if (!S_ISREG(info.st_mode)) {
    bool folder = S_ISDIR(info.st_mode);
    close(fd);
    *error = hostPath + (folder ? " is a folder" : " is not an ordinary file") +
             ", not a configuration file";
    return ReadResult::kFailed;
  }
  unsigned char bytes[sizeof(ConfigRecord)];
  ssize_t n = ReadUpTo(fd, bytes, sizeof(bytes));
  int err = errno;
  close(fd);
  if (n < 0) {
    *error = "cannot read " + hostPath + ": " + Reason(err);
    return ReadResult::kFailed;
  }
  std::memcpy(&file->record, bytes, static_cast<std::size_t>(n));
  // A file that ended early is as long as what was read; a full record's file may
  // go on, which only its size tells.
  std::size_t count = static_cast<std::size_t>(n);
  file->length = count < sizeof(bytes) ? count : static_cast<uint64_t>(info.st_size);
  return ReadResult::kRead;
}

bool WriteConfigFile(const std::string& hostPath, const ConfigRecord& record, std::string* error) {
  std::string target;
  if (!FollowLinks(hostPath, &target, error)) return false;
  RemoveDeadSavesTemps(target);
  std::u16string path = ToUtf16(target);
  SaveConfig(path.c_str(), &record);
  ConfigFile written;
  std::string ignored;
  bool same = ReadConfigFile(target, &written, &ignored) == ReadResult::kRead &&
              written.length == sizeof(ConfigRecord) &&
              std::memcmp(&written.record, &record, sizeof(record)) == 0;
  if (!same) *error = WriteFailure(target);
  return same;
}
