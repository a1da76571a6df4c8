// The device's console: one line for each thing a person at the terminal wants
// to know happened on the device: a program it started began or ended (with its
// exit code, or the signal that ended it), the shell could not open or start
// what it was asked to, a client was dropped. Each goes to stderr (with --quiet,
// not) and to the recent lines it keeps, numbered, which the web screen shows
// on its pages whether or not the terminal is quiet: the page is a view a person
// opened to watch, and a failed open it did not show would leave the page
// saying all is well. Nothing reads the console to decide anything; the journal
// records all of this either way.
//
// Owns: whether it speaks on stderr (set once when it is made), the last
// kKeptLines lines (each at most kMaxLineBytes) and the number of the last one.
// Changed by: Started, Ended, CannotOpen, Dropped and Say, each writing one line.
#ifndef TAVRO_DEVICE_CONSOLE_H
#define TAVRO_DEVICE_CONSOLE_H

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

class Console {
 public:
  static constexpr std::size_t kKeptLines = 50;
  static constexpr std::size_t kMaxLineBytes = 500;

  struct Line {
    uint64_t seq;      // from 1, one more for each line
    std::string text;  // UTF-8, without the "tavro-device: " the terminal shows
  };

  explicit Console(bool quiet = false) : quiet_(quiet) {}

  // A program the device started, with its device path and command line.
  void Started(int pid, std::string_view program, std::u16string_view cmdline);
  // It ended with that wait status.
  void Ended(int pid, std::string_view program, int status);
  // Opening `what` for `asker` (a program as "PID PATH", or ctl) failed for `why`.
  void CannotOpen(std::string_view asker, std::u16string_view what, std::string_view why);
  // A connection was dropped for `why`; `who` is its program, or empty for one
  // that never said who it is.
  void Dropped(std::string_view who, std::string_view why);
  // A line of its own, for what happens at boot (a shortcut that starts nothing).
  void Say(std::string_view line);

  // The recent lines, oldest first, and the number of the last line said (0
  // before the first).
  const std::deque<Line>& Recent() const { return recent_; }
  uint64_t LastSeq() const { return lastSeq_; }

 private:
  bool quiet_;
  std::deque<Line> recent_;
  uint64_t lastSeq_ = 0;
};

#endif
