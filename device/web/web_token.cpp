/*
 * Supplies the web screen's token from a file, so that it can outlast a restart, or makes a random
 * one and stores it there. KeptWebToken tries ReadKept first unless a renewal is asked for; only a
 * missing file leads on to NewWebToken and Keep, while a refused file ends the call with its
 * error.
 */
#include "web_token.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

bool NewWebToken(std::string& token, std::string& error) {
  unsigned char bytes[16];
  std::size_t got = 0;
  // getrandom may be interrupted or give fewer bytes than asked, so the loop goes on from `got`
  // until the array is full.
  while (got < sizeof bytes) {
    ssize_t n = ::getrandom(bytes + got, sizeof bytes - got, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = std::string("cannot make the web screen's token: getrandom: ") + std::strerror(errno);
      return false;
    }
    got += static_cast<std::size_t>(n);
  }
  static constexpr char kHex[] = "0123456789abcdef";
  token.clear();
  for (unsigned char b : bytes) {
    // High half first: 0xa7 becomes "a7", so 16 bytes give the 32 digits IsToken requires.
    token += kHex[b >> 4];
    token += kHex[b & 15];
  }
  return true;
}

std::string TokenPathFor(const std::string& socketPath) { return socketPath + ".web-token"; }

namespace {

bool IsToken(const std::string& s) {
  return s.size() == 32 && s.find_first_not_of("0123456789abcdef") == std::string::npos;
}

std::string Why(const std::string& path, const std::string& what) {
  return "the web screen's token file " + path + " " + what;
}

const char* const kWhatToDo = ": remove it, or start the device with --new-token to replace it";

// Reads the kept token: 1 read, 0 none there, -1 refused (`error` says why).
int ReadKept(const std::string& path, std::string& token, std::string& error) {
  // O_NOFOLLOW refuses a symbolic link as the last component, and O_NONBLOCK keeps a FIFO from
  // stalling the open before fstat can reject it.
  int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0 && errno == ENOENT) return 0;
  if (fd < 0) {
    error = Why(path, std::string("cannot be opened: ") + std::strerror(errno)) + kWhatToDo;
    return -1;
  }
  struct stat st {};
  std::string problem;
  // The checks ask the open descriptor, not the path, so they hold for the very file that is read.
  if (::fstat(fd, &st) != 0) problem = std::string("cannot be examined: ") + std::strerror(errno);
  else if (!S_ISREG(st.st_mode)) problem = "is not a regular file";
  else if (st.st_uid != ::geteuid()) problem = "belongs to another user";
  else if (st.st_mode & 077) {
    char mode[8];
    std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(st.st_mode & 07777));
    problem = std::string("may be read or written by others (mode ") + mode + ", not 0600)";
  }
  // Larger than the 33 bytes of a token and its line end, so that longer content fails IsToken
  // instead of being cut to fit.
  char bytes[64];
  ssize_t n = problem.empty() ? ::read(fd, bytes, sizeof bytes) : 0;
  ::close(fd);
  if (problem.empty() && n < 0) problem = std::string("cannot be read: ") + std::strerror(errno);
  if (problem.empty()) {
    token.assign(bytes, static_cast<std::size_t>(n));
    if (!token.empty() && token.back() == '\n') token.pop_back();
    if (!IsToken(token)) problem = "holds no token (32 hex digits and a line end)";
  }
  if (problem.empty()) return 1;
  token.clear();
  error = Why(path, problem) + kWhatToDo;
  return -1;
}

bool Keep(const std::string& path, const std::string& token, std::string& error) {
  // Written beside the target and then renamed over it, so a reader finds the old file or the
  // complete new one.
  std::string temporary = path + "." + std::to_string(::getpid()) + ".new";
  int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) {
    error = Why(path, std::string("cannot be written: ") + std::strerror(errno));
    return false;
  }
  std::string line = token + "\n";
  // fchmod restores 0600 whatever the umask removed, and fsync comes before the rename so the
  // final name does not precede its content on disk.
  bool written = ::fchmod(fd, 0600) == 0 && ::write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size()) &&
                 ::fsync(fd) == 0;
  // close and unlink may change errno, so it is saved before each.
  int saved = errno;
  ::close(fd);
  if (written && ::rename(temporary.c_str(), path.c_str()) == 0) return true;
  if (written) saved = errno;
  ::unlink(temporary.c_str());
  error = Why(path, std::string("cannot be written: ") + std::strerror(saved));
  return false;
}

}  // namespace

bool KeptWebToken(const std::string& path, bool renew, std::string& token, std::string& error) {
  if (!renew) {
    int kept = ReadKept(path, token, error);
    if (kept != 0) return kept > 0;
  }
  return NewWebToken(token, error) && Keep(path, token, error);
}
