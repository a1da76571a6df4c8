// Host programs for the benchmark runner, started and waited for with a deadline so
// that a run that hangs ends by itself.
#ifndef TAVRO_BENCH_HOST_PROCESS_H
#define TAVRO_BENCH_HOST_PROCESS_H

#include <sys/types.h>

#include <string>
#include <vector>

// The folder the build's programs are in: the runner's own.
std::string ProgramDir();

// Starts argv[0] with `env` added to the environment, its stdout and stderr into
// the file `log` when one is given; throws std::runtime_error when it cannot.
pid_t StartProgram(const std::vector<std::string>& argv, const std::vector<std::string>& env = {},
                   const std::string& log = "");

// Waits for the program to end: its exit code, 128 + signal when a signal ended it,
// or -1 when it was still running after `seconds` (it is then killed).
int WaitProgram(pid_t pid, int seconds);

// StartProgram, then WaitProgram.
int RunProgram(const std::vector<std::string>& argv, const std::vector<std::string>& env, int seconds,
               const std::string& log = "");

// RunProgram with what the program writes to stdout collected in `output` (its
// stderr stays the runner's). The deadline covers the reading too.
int RunProgramForOutput(const std::vector<std::string>& argv, const std::vector<std::string>& env, int seconds,
                        std::string& output);

// A program that runs for as long as this object lives; SIGTERM ends it.
class RunningProgram {
 public:
  RunningProgram(const std::vector<std::string>& argv, const std::vector<std::string>& env)
      : pid_(StartProgram(argv, env)) {}
  ~RunningProgram();
  RunningProgram(const RunningProgram&) = delete;
  RunningProgram& operator=(const RunningProgram&) = delete;
  pid_t pid() const { return pid_; }

 private:
  pid_t pid_;
};

#endif
