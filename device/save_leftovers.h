// The temporary files of saves in progress. A configuration file is saved by
// writing `PATH.PID.new` (PID the writer's) beside it, made anew, and renaming it
// into place; a writer killed in between would leave that file behind. So the
// device keeps, for each program, the files it made that way and has neither
// renamed nor removed yet, and removes them when the program goes. Paths are told
// apart as the file system tells them, whatever their case.
//
// Owns: those paths, by program. Changed by: Opened, Gone, Ended.
#ifndef TAVRO_DEVICE_SAVE_LEFTOVERS_H
#define TAVRO_DEVICE_SAVE_LEFTOVERS_H

#include <map>
#include <string>
#include <vector>

class SaveLeftovers {
 public:
  // A file the program made anew (CREATE_NEW); kept when its name is a save's
  // (in any case).
  void Opened(int pid, const std::u16string& path);
  // A file renamed away or deleted is no leftover.
  void Gone(int pid, const std::u16string& path);
  // The program has gone: what it left, to be removed.
  std::vector<std::u16string> Ended(int pid);

 private:
  static constexpr std::size_t kMaxPerProgram = 16;
  // By program: each path by its key (folded), with the spelling it was made by.
  std::map<int, std::map<std::u16string, std::u16string>> open_;
};

#endif
