/*
 * Runs a tavro-device as a child process for as long as the object lives. The constructor makes a
 * unique temporary folder, fills the root, spawns the device and then blocks on a pipe until the
 * device has written its first line. ProgramEnv and Control reach that same device through the
 * socket path chosen here. The destructor ends the process before it deletes the folder the
 * process works in.
 */
#include "bench_device.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>

#include "child_environment.h"
#include "control_client.h"
#include "default_paths.h"
#include "host_process.h"

namespace {

constexpr int kStopSeconds = 30;  // a device with a thousand programs ends them all first

}  // namespace

BenchDevice::BenchDevice(const BenchDeviceOptions& options) {
  char pattern[] = "/tmp/tavro-bench-XXXXXX";
  if (::mkdtemp(pattern) == nullptr) throw std::runtime_error("cannot make a temporary folder");
  dir_ = pattern;
  socket_ = dir_ + "/device.sock";
  std::filesystem::create_directories(root());
  if (options.prepare) options.prepare(root());
  std::string program = ProgramDir() + "/tavro-device";
  std::string log = dir_ + "/device.log";
  std::vector<std::string> argv = {program, "--socket", socket_, "--root", root(), "--no-web"};
  if (!options.autostart) argv.push_back("--no-autostart");
  std::vector<std::string> env = ChildEnvironment({});
  std::vector<char*> a = NullTerminated(argv), e = NullTerminated(env);
  // The device says it listens by its first line on stdout; its stderr goes to a log.
  int out[2];
  // Close-on-exec keeps both pipe ends out of the device; only the copy that dup2 puts on
  // descriptor 1 survives the exec.
  if (::pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_addopen(&actions, 2, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  booted_ = std::chrono::steady_clock::now();
  int rc = ::posix_spawn(&pid_, program.c_str(), &actions, nullptr, a.data(), e.data());
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  // The parent's write end is closed by now, so a device that dies early gives end of file here
  // instead of a read that blocks forever.
  std::string first;
  char c;
  while (rc == 0 && ::read(out[0], &c, 1) == 1 && c != '\n') first += c;
  ::close(out[0]);
  if (rc != 0 || first.find("socket") == std::string::npos) {
    if (rc == 0) WaitProgram(pid_, 5);
    pid_ = -1;
    // A constructor that throws runs no destructor, so the folder stays and the log named here can
    // still be read.
    throw std::runtime_error("tavro-device did not start (" + program + "); its log is " + log);
  }
}

BenchDevice::~BenchDevice() {
  // A pid of -1 must not reach kill, which would signal every process the user may signal.
  if (pid_ > 0) {
    ::kill(pid_, SIGTERM);
    WaitProgram(pid_, kStopSeconds);
  }
  // With an error code remove_all reports failure without throwing filesystem errors out of the
  // destructor.
  std::error_code ec;
  std::filesystem::remove_all(dir_, ec);
}

std::vector<std::string> BenchDevice::ProgramEnv() const {
  return {std::string(kSocketVariable) + "=" + socket_, std::string(kRootVariable) + "=" + root()};
}

std::string BenchDevice::Control(const std::vector<std::string>& words) const { return MustControl(socket_, words); }
