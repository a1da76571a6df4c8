// Host programs for the tests and the benchmark runners, started and waited for
// with a deadline so that a run that hangs ends by itself.
#ifndef TAVRO_HARNESS_HOST_PROCESS_H
#define TAVRO_HARNESS_HOST_PROCESS_H

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

// The folder the build's programs are in: this program's own.
std::string ProgramDir();

// Where a started program's standard output and error go: inherited, into the
// file `log`, or each into a pipe whose reading end the caller gets. A pipe takes
// precedence: with `log` and `pipe`, only stderr goes to the log.
struct ProgramOutput {
  std::string log;
  int* pipe = nullptr;     // receives the reading end (close-on-exec)
  int* errPipe = nullptr;  // the same for standard error
};

// Starts argv[0] with `env` added to the environment; throws std::runtime_error
// when it cannot. With `cpus` given, the program begins on those CPUs: this
// process moves there to start it and moves back, so that the start never
// crosses CPUs afterwards. `started`, when given, is set just before posix_spawn,
// once all that went before it (the environment, the move) is done.
pid_t StartProgram(const std::vector<std::string>& argv, const std::vector<std::string>& env = {},
                   const ProgramOutput& output = {}, const std::vector<int>& cpus = {},
                   std::chrono::steady_clock::time_point* started = nullptr);

// Waits for the program to end: its exit code, 128 + signal when a signal ended it,
// or -1 when it was still running after `seconds` (it is then killed).
int WaitProgram(pid_t pid, int seconds);

// What a program that ran to its end printed, and how it ended: its exit code,
// 128 + signal, or -1 when it could not be started (`err` then says why).
struct CommandResult {
  int status = -1;
  std::string out;
  std::string err;
};

// Runs a host program to its end with `env` added to the environment; what it
// prints is captured.
CommandResult RunProgram(const std::vector<std::string>& argv, const std::vector<std::string>& env = {});

// A program that runs for as long as this object lives; SIGTERM ends it.
class RunningProgram {
 public:
  RunningProgram(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                 const ProgramOutput& output = {})
      : pid_(StartProgram(argv, env, output)) {}
  ~RunningProgram();
  RunningProgram(const RunningProgram&) = delete;
  RunningProgram& operator=(const RunningProgram&) = delete;
  pid_t pid() const { return pid_; }

 private:
  pid_t pid_;
};

#endif
