// One device per root. A device holds a lock on its root folder for as long as it
// runs: flock on the folder itself, which no program on the device can delete or
// replace, taken before the image is laid in or any link renewed. Beside it, the
// root's file .device-socket names the socket of the device that holds it, so a
// second device that is refused can say which one it met.
//
// Owns: the lock (its descriptor) and the .device-socket file while it holds it.
// Changed by: Take, Release (also when it ends).
#ifndef TAVRO_DEVICE_ROOT_LOCK_H
#define TAVRO_DEVICE_ROOT_LOCK_H

#include <string>

class RootLock {
 public:
  RootLock() = default;
  ~RootLock() { Release(); }
  RootLock(const RootLock&) = delete;
  RootLock& operator=(const RootLock&) = delete;

  // Makes the root folder if it is missing (its parent folder must be there,
  // unless `makeParents`) and locks it for the device on `socketPath`. False with
  // `error` when it cannot be made, or another device holds it (naming that
  // device's socket).
  bool Take(const std::string& root, const std::string& socketPath, bool makeParents, std::string& error);
  void Release();

 private:
  int fd_ = -1;
  std::string holderFile_;
};

#endif
