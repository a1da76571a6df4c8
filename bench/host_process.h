// Host programs for the benchmark runner, started and waited for with a deadline so
// that a run that hangs ends by itself.
#ifndef TAVRO_BENCH_HOST_PROCESS_H
#define TAVRO_BENCH_HOST_PROCESS_H

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

// The folder the build's programs are in: the runner's own.
std::string ProgramDir();

// How a started program's standard output goes: inherited, into the file `log`
// (stderr too), or into a pipe whose reading end the caller gets.
struct ProgramOutput {
  std::string log;
  int* pipe = nullptr;  // receives the reading end (close-on-exec)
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
