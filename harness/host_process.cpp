/*
 * Starts host programs with posix_spawn, waits for them and gathers what they print. StartProgram
 * lays out the child's descriptors and spawns; the pid it returns goes in the end to Reap, which
 * turns the wait status into one number. Each pid is to be reaped once, since afterwards the
 * system may give the number to another process. A pipe's reading end belongs to whoever asked for
 * it, and RunProgram has ReadBoth close its two.
 */
#include "host_process.h"

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>

#include "child_environment.h"

namespace {

// A program killed by SIGKILL (9) gives 128 + 9 = 137, which looks the same as one that exits with
// 137 itself.
int ExitCode(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status); }

int Reap(pid_t pid) {
  int status = 0;
  // A signal handled here can interrupt the wait, which then starts again; any other failure, such
  // as a child already reaped, gives -1.
  while (::waitpid(pid, &status, 0) < 0)
    if (errno != EINTR) return -1;
  return ExitCode(status);
}

// Moves this process onto `cpus` for as long as it lives, then back.
class MovedTo {
 public:
  // A child inherits the affinity of the thread that spawns it, so moving the caller places the
  // program, which keeps that mask after the caller has moved back.
  explicit MovedTo(const std::vector<int>& cpus) : moved_(!cpus.empty()) {
    if (!moved_) return;
    ::sched_getaffinity(0, sizeof before_, &before_);
    cpu_set_t set;
    CPU_ZERO(&set);
    for (int c : cpus) CPU_SET(c, &set);
    ::sched_setaffinity(0, sizeof set, &set);
  }
  ~MovedTo() {
    if (moved_) ::sched_setaffinity(0, sizeof before_, &before_);
  }
  MovedTo(const MovedTo&) = delete;
  MovedTo& operator=(const MovedTo&) = delete;

 private:
  bool moved_;
  cpu_set_t before_;
};

// A pipe for one of a started program's outputs, when the caller asked for one:
// the writing end goes to the program, the reading end to the caller.
class Pipe {
 public:
  explicit Pipe(int* reader) : reader_(reader) {
    if (reader_ != nullptr && ::pipe2(ends_, O_CLOEXEC) != 0)
      throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
  }
  ~Pipe() {
    // The writing end is closed here in every case: while this process held it, the reader would
    // never see end of file. The reading end is closed too unless Started gave it away.
    for (int fd : ends_)
      if (fd >= 0) ::close(fd);
  }
  Pipe(const Pipe&) = delete;
  Pipe& operator=(const Pipe&) = delete;

  void Into(posix_spawn_file_actions_t& actions, int target) const {
    // The copy dup2 makes has no close-on-exec flag, so it lasts into the program while both
    // original ends close there.
    if (reader_ != nullptr) posix_spawn_file_actions_adddup2(&actions, ends_[1], target);
  }
  // Once posix_spawn returned: the caller gets the reading end if the program runs.
  void Started(bool running) {
    if (reader_ == nullptr || !running) return;
    *reader_ = ends_[0];
    ends_[0] = -1;
  }

 private:
  int* reader_;
  int ends_[2] = {-1, -1};
};

// Reads both pipes together so that neither fills up.
void ReadBoth(int out, int err, CommandResult& r) {
  pollfd fds[2] = {{out, POLLIN, 0}, {err, POLLIN, 0}};
  int open = 2;
  while (open > 0) {
    ::poll(fds, 2, -1);
    for (pollfd& p : fds) {
      // A hangup may come without POLLIN once the writers are gone, so it must also lead to the
      // read that finds the end.
      if (p.fd < 0 || !(p.revents & (POLLIN | POLLHUP | POLLERR))) continue;
      char buffer[65536];
      ssize_t n = ::read(p.fd, buffer, sizeof buffer);
      if (n > 0) {
        (p.fd == out ? r.out : r.err).append(buffer, static_cast<std::size_t>(n));
      } else {
        ::close(p.fd);
        // poll skips negative descriptors, so a finished pipe stays in the array without waking
        // it.
        p.fd = -1;
        --open;
      }
    }
  }
}

}  // namespace

std::string ProgramDir() {
  std::error_code ec;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string(".") : self.parent_path().string();
}

pid_t StartProgram(const std::vector<std::string>& argvIn, const std::vector<std::string>& extraEnv,
                   const ProgramOutput& output, const std::vector<int>& cpus,
                   std::chrono::steady_clock::time_point* started) {
  std::vector<std::string> argv = argvIn;
  std::vector<std::string> env = ChildEnvironment(extraEnv);
  auto a = NullTerminated(argv);
  auto e = NullTerminated(env);
  Pipe out(output.pipe), err(output.errPipe);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!output.log.empty()) {
    posix_spawn_file_actions_addopen(&actions, 2, output.log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Standard output shares the log's one open file and its offset, so the two streams don't
    // overwrite each other.
    posix_spawn_file_actions_adddup2(&actions, 2, 1);
  }
  // After the log, so that a pipe takes its place.
  out.Into(actions, 1);
  err.Into(actions, 2);
  pid_t pid;
  int rc;
  {
    MovedTo there(cpus);
    if (started != nullptr) *started = std::chrono::steady_clock::now();
    rc = ::posix_spawn(&pid, argv[0].c_str(), &actions, nullptr, a.data(), e.data());
  }
  posix_spawn_file_actions_destroy(&actions);
  out.Started(rc == 0);
  err.Started(rc == 0);
  // posix_spawn returns its error number instead of setting errno. By now the actions are freed,
  // and the Pipe destructors close both ends as the exception leaves.
  if (rc != 0) throw std::runtime_error("cannot start " + argv[0] + ": " + std::strerror(rc));
  return pid;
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
  // Zero means that the deadline passed. The killed child is still reaped, so that no zombie
  // stays, but its 137 gives way to -1.
  if (ready == 0) {
    ::kill(pid, SIGKILL);
    Reap(pid);
    return -1;
  }
  return Reap(pid);
}

CommandResult RunProgram(const std::vector<std::string>& argv, const std::vector<std::string>& env) {
  CommandResult r;
  int out = -1, err = -1;
  pid_t pid;
  try {
    pid = StartProgram(argv, env, {"", &out, &err});
  } catch (const std::runtime_error& e) {
    r.err = e.what();
    return r;
  }
  // Reading comes before reaping: a program blocked on a full pipe would never end.
  ReadBoth(out, err, r);
  r.status = Reap(pid);
  return r;
}

RunningProgram::~RunningProgram() {
  ::kill(pid_, SIGTERM);
  // Blocks until the program is gone, so it has to be one that ends on SIGTERM.
  Reap(pid_);
}
