#include "bench_device.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "default_paths.h"
#include "host_process.h"

extern char** environ;

BenchDevice::BenchDevice() {
  char pattern[] = "/tmp/tavro-bench-XXXXXX";
  if (::mkdtemp(pattern) == nullptr) throw std::runtime_error("cannot make a temporary folder");
  dir_ = pattern;
  socket_ = dir_ + "/device.sock";
  std::string program = ProgramDir() + "/tavro-device";
  std::string log = dir_ + "/device.log";
  std::vector<std::string> argv = {program, "--socket", socket_, "--root", root(),
                                   "--no-web", "--no-autostart"};
  std::vector<char*> a;
  for (std::string& s : argv) a.push_back(s.data());
  a.push_back(nullptr);
  // The device says it listens by its first line on stdout; its stderr goes to a log.
  int out[2];
  if (::pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_addopen(&actions, 2, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  int rc = ::posix_spawn(&pid_, program.c_str(), &actions, nullptr, a.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  std::string first;
  char c;
  while (rc == 0 && ::read(out[0], &c, 1) == 1 && c != '\n') first += c;
  ::close(out[0]);
  if (rc != 0 || first.find("socket") == std::string::npos) {
    if (rc == 0) WaitProgram(pid_, 5);
    pid_ = -1;
    throw std::runtime_error("tavro-device did not start (" + program + "); its log is " + log);
  }
}

BenchDevice::~BenchDevice() {
  if (pid_ > 0) {
    ::kill(pid_, SIGTERM);
    WaitProgram(pid_, 10);
  }
  std::error_code ec;
  std::filesystem::remove_all(dir_, ec);
}

std::vector<std::string> BenchDevice::ProgramEnv() const {
  return {std::string(kSocketVariable) + "=" + socket_, std::string(kRootVariable) + "=" + root()};
}

namespace {

std::vector<std::string> CtlArgv(const std::string& socket, const std::vector<std::string>& words) {
  std::vector<std::string> argv = {ProgramDir() + "/tavro-device", "ctl", "--socket", socket};
  argv.insert(argv.end(), words.begin(), words.end());
  return argv;
}

}  // namespace

int BenchDevice::Ctl(const std::vector<std::string>& words, int seconds) const {
  return RunProgram(CtlArgv(socket_, words), {}, seconds);
}

int BenchDevice::Ctl(const std::vector<std::string>& words, int seconds, std::string& output) const {
  return RunProgramForOutput(CtlArgv(socket_, words), {}, seconds, output);
}
