// The device's console: one line on stderr for each thing a person at the
// terminal wants to know happened on the device: a program it started began or
// ended (with its exit code, or the signal that ended it), the shell could not
// open or start what it was asked to, a client was dropped. With --quiet it says
// nothing. It only speaks: the journal records all of this either way, and
// nothing reads the console to decide anything.
//
// Owns: whether it speaks, set once when it is made. Its verbs Started, Ended,
// CannotOpen, Dropped and Say each write one line.
// Changed by: nothing.
#ifndef TAVRO_DEVICE_CONSOLE_H
#define TAVRO_DEVICE_CONSOLE_H

#include <string>
#include <string_view>

class Console {
 public:
  explicit Console(bool quiet = false) : quiet_(quiet) {}

  // A program the device started, with its device path and command line.
  void Started(int pid, std::string_view program, std::u16string_view cmdline) const;
  // It ended with that wait status.
  void Ended(int pid, std::string_view program, int status) const;
  // Opening `what` for `asker` (a program as "PID PATH", or ctl) failed for `why`.
  void CannotOpen(std::string_view asker, std::u16string_view what, std::string_view why) const;
  // A connection was dropped for `why`; `who` is its program, or empty for one
  // that never said who it is.
  void Dropped(std::string_view who, std::string_view why) const;
  // A line of its own, for what happens at boot (a shortcut that starts nothing).
  void Say(std::string_view line) const;

 private:
  bool quiet_;
};

#endif
