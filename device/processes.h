// The process table: every program on the device, started by it or connected from
// the host, with its device path and command line, and the exit codes of the
// programs that ended lately.
//
// Owns: the processes and the recent exit codes.
// Changed by: Spawn (journals "start"), Connected (journals "connect"),
// Disconnected (journals "disconnect"), Exited (journals "exit"), End, EndAll.
// Tells: the console, of each start and end of a program it started.
#ifndef TAVRO_DEVICE_PROCESSES_H
#define TAVRO_DEVICE_PROCESSES_H

#include <cstddef>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "console.h"
#include "journal.h"

struct Process {
  int pid = 0;
  std::string program;        // its device path; for one the device did not start,
                              // "host:" and the host program it runs (HostProgramName)
  std::u16string cmdline;
  bool spawned = false;       // started by the device, which reaps it
  bool running = true;        // not yet reaped (for spawned ones)
  bool connected = false;
};

// The name of a process the device did not start: "host:" and the host program it
// runs (its /proc/PID/exe), or "host:?" when that cannot be read.
std::string HostProgramName(int pid);

class ProcessTable {
 public:
  // How many exit codes are kept, the newest.
  static constexpr std::size_t kExitsKept = 1024;

  ProcessTable(Journal& journal, Console& console) : journal_(journal), console_(console) {}

  // Starts a host program as a device process with `environment` ("NAME=value"
  // entries set anew); returns its pid, or 0 with `error`.
  int Spawn(const std::string& hostPath, const std::string& devicePath, const std::u16string& cmdline,
            const std::vector<std::string>& environment, std::string& error);
  // A program said hello; one the device did not start is added, named by the host
  // program it runs, never by what it says of itself, with the command line it
  // says it has. False when that process is connected already.
  bool Connected(int pid, const std::u16string& cmdline);
  void Disconnected(int pid);
  // A started program ended with that wait status.
  void Exited(int pid, int status);
  // Asks a running program the device started to stop, as a person does from the
  // handheld's list of running programs; it is gone, with its windows and icons,
  // once it has ended. False when the device runs no such program.
  bool End(int pid);
  // Ends the programs still running: asks them to stop, then makes sure they did.
  void EndAll();

  const Process* Find(int pid) const;
  // A process as a person reads it: "PID PROGRAM", or the pid alone when it is unknown.
  std::string Name(int pid) const;
  // Programs started and not yet connected (or gone from the device's sight).
  bool AnyStarting() const;
  // The exit code of a program the device started and has seen end lately.
  std::optional<int> ExitCode(int pid) const;
  // Whether the device started that process and it runs, or its exit code is kept.
  bool Started(int pid) const;
  const std::map<int, Process>& All() const { return processes_; }

  // How many times its verbs have changed what it owns: unchanged, the screen
  // shows nothing new of it.
  uint64_t changes() const { return changes_; }

 private:
  uint64_t changes_ = 0;
  Journal& journal_;
  Console& console_;
  std::map<int, Process> processes_;
  std::deque<std::pair<int, int>> exits_;  // pid and exit code, newest last
};

#endif
