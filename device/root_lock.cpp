/*
 * Keeps two devices from using the same root folder. Take makes the folder, gets an exclusive
 * flock on it and then writes its socket path into the holder file; a Take that finds the lock
 * held reads that file to name the owner. The lock alone decides, and it ends with the process, so
 * a holder file left behind blocks nobody.
 */
#include "root_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

constexpr const char* kHolderFile = ".device-socket";

// The socket named in the holder file, or a note that it names none.
std::string HolderSocket(const std::string& holderFile) {
  std::ifstream in(holderFile);
  std::string socket;
  std::getline(in, socket);
  return socket.empty() ? std::string("(it has not said its socket)") : socket;
}

}  // namespace

bool RootLock::Take(const std::string& root, const std::string& socketPath, bool makeParents,
                    std::string& error) {
  // Errors from making the folder are passed over, as the is_directory test below decides.
  std::error_code ec;
  if (makeParents) fs::create_directories(root, ec);
  else fs::create_directory(root, ec);
  if (!fs::is_directory(root, ec)) {
    error = "cannot use " + root + " as the device root: it is not a folder that can be made";
    return false;
  }
  // Not for the programs the device starts: a program that outlives the device
  // must not keep its root locked.
  fd_ = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd_ < 0) {
    error = "cannot use " + root + " as the device root: " + std::strerror(errno);
    return false;
  }
  std::string holderFile = root + "/" + kHolderFile;
  if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
    // Saved first, because close may change errno.
    int why = errno;
    ::close(fd_);
    fd_ = -1;
    error = why == EWOULDBLOCK
                ? "the root " + root + " is in use by the device on " + HolderSocket(holderFile) +
                      "; stop that one first, or give this one another root with --root"
                : "cannot lock the device root " + root + ": " + std::strerror(why);
    return false;
  }
  holderFile_ = holderFile;
  std::ofstream(holderFile_, std::ios::trunc) << fs::absolute(socketPath, ec).string() << "\n";
  return true;
}

void RootLock::Release() {
  if (fd_ < 0) return;
  std::error_code ec;
  // Removed while the lock is still held; after the close it could be the next device's file.
  fs::remove(holderFile_, ec);
  ::close(fd_);
  fd_ = -1;
}
