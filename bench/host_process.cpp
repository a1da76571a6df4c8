/*
 * Starts host programs with posix_spawn, waits for them under a deadline and turns their wait
 * status into one exit number. Both ways of starting a program prepare file actions and pass them
 * to Spawn, which uses them up. The pid then goes to a wait that ends in Reap, which must happen
 * once per child, since a reaped pid may be reused. When output is captured, the pipe is drained
 * before the wait, so a child that fills the pipe cannot block for good.
 */
#include "host_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <stdexcept>

#include "child_environment.h"

namespace {

// A program that returns 3 gives 3; one ended by SIGKILL (9) gives 137.
int ExitCode(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status); }

int Reap(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0)
    if (errno != EINTR) return -1;
  return ExitCode(status);
}

// Starts argv[0] with `extraEnv` added to the environment and `actions` applied,
// which it then destroys.
pid_t Spawn(const std::vector<std::string>& argvIn, const std::vector<std::string>& extraEnv,
            posix_spawn_file_actions_t& actions) {
  std::vector<std::string> argv = argvIn;
  std::vector<std::string> env = ChildEnvironment(extraEnv);
  auto a = NullTerminated(argv);
  auto e = NullTerminated(env);
  pid_t pid;
  int rc = ::posix_spawn(&pid, argv[0].c_str(), &actions, nullptr, a.data(), e.data());
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawn returns its error number instead of setting errno, so the message is made from rc.
  if (rc != 0) throw std::runtime_error("cannot start " + argv[0] + ": " + std::strerror(rc));
  return pid;
}

using Clock = std::chrono::steady_clock;

// Never negative, because poll takes a negative timeout as waiting forever; a deadline already
// past gives 0, which only checks.
int MillisecondsUntil(Clock::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left > 0 ? static_cast<int>(left) : 0;
}

// Reads `fd` to its end or until the deadline: false when the deadline came first.
bool ReadUntil(int fd, Clock::time_point deadline, std::string& output) {
  char buffer[4096];
  for (;;) {
    pollfd p{fd, POLLIN, 0};
    int ready = ::poll(&p, 1, MillisecondsUntil(deadline));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return false;
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    // End of file and a read error both count as the end; what was read before stays in the
    // output.
    if (n <= 0) return true;
    output.append(buffer, static_cast<std::size_t>(n));
  }
}

}  // namespace

std::string ProgramDir() {
  std::error_code ec;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string(".") : self.parent_path().string();
}

pid_t StartProgram(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv,
                   const std::string& log) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!log.empty()) {
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // This must follow the open: stderr then shares the log's file offset, and the two streams do
    // not overwrite each other.
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
  }
  return Spawn(argv, extraEnv, actions);
}

// A pidfd turns the child's end into something poll can wait for with a timeout.
int WaitProgram(pid_t pid, int seconds) {
  int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
  if (pidfd < 0) return Reap(pid);
  pollfd p{pidfd, POLLIN, 0};
  int ready;
  do {
    ready = ::poll(&p, 1, seconds * 1000);
  } while (ready < 0 && errno == EINTR);
  ::close(pidfd);
  if (ready == 0) {
    ::kill(pid, SIGKILL);
    // The killed child still has to be reaped, or it would stay a zombie.
    Reap(pid);
    return -1;
  }
  return Reap(pid);
}

int RunProgram(const std::vector<std::string>& argv, const std::vector<std::string>& env, int seconds,
               const std::string& log) {
  return WaitProgram(StartProgram(argv, env, log), seconds);
}

// Reading and waiting share one deadline: with 2400 ms left after the output ends, the wait gets 2
// s; with 300 ms left it gets 1 s.
int RunProgramForOutput(const std::vector<std::string>& argv, const std::vector<std::string>& env, int seconds,
                        std::string& output) {
  auto deadline = Clock::now() + std::chrono::seconds(seconds);
  int out[2];
  if (::pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  pid_t pid;
  try {
    pid = Spawn(argv, env, actions);
  } catch (...) {
    ::close(out[0]);
    ::close(out[1]);
    throw;
  }
  ::close(out[1]);
  output.clear();
  // End of file comes only when no write end is open, so the parent's own had to be closed first.
  bool ended = ReadUntil(out[0], deadline, output);
  ::close(out[0]);
  // A program still writing at the deadline gets no more time to finish.
  return WaitProgram(pid, ended ? std::max(1, MillisecondsUntil(deadline) / 1000) : 0);
}

RunningProgram::~RunningProgram() {
  ::kill(pid_, SIGTERM);
  // Blocks until the program has acted on SIGTERM, with no deadline.
  Reap(pid_);
}
