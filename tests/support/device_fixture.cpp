/*
 * Starts a real tavro-device in a fresh temporary folder and drives it by running `tavro-device
 * ctl` as a separate process for each request. The constructor returns only after the device has
 * printed its first line, so requests can follow at once. Ctl builds a command line, RunProgram
 * runs it to its end and captures both outputs, and Must turns a non-zero status into a test
 * failure; the state, journal, wait and open calls parse what Must returns. The socket, root and
 * log lie in that one folder, which the destructor removes after the device has ended.
 */
#include "device_fixture.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <gtest/gtest.h>

#include "child_environment.h"

namespace fs = std::filesystem;

std::string BinDir() { return TAVRO_BIN_DIR; }

CommandResult RunProgram(const std::vector<std::string>& argvIn, const std::vector<std::string>& extraEnv) {
  std::vector<std::string> argv = argvIn;
  std::vector<std::string> env = ChildEnvironment(extraEnv);
  int out[2], err[2];
  // Close-on-exec keeps these descriptors out of the child; the copies that adddup2 makes at 1 and
  // 2 lose the flag and stay open there.
  if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_adddup2(&actions, err[1], 2);
  pid_t pid;
  auto a = NullTerminated(argv);
  auto e = NullTerminated(env);
  int rc = ::posix_spawn(&pid, argv[0].c_str(), &actions, nullptr, a.data(), e.data());
  // The parent's write ends are closed next: while one stayed open, the reads below would never
  // see end of file.
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  ::close(err[1]);
  CommandResult r;
  // posix_spawn returns the error number itself. The status stays -1, which no program that ran
  // can give.
  if (rc != 0) {
    ::close(out[0]);
    ::close(err[0]);
    r.err = "cannot start " + argv[0] + ": " + std::strerror(rc);
    return r;
  }
  // Read both pipes together so neither fills up.
  pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
  int open = 2;
  while (open > 0) {
    ::poll(fds, 2, -1);
    for (pollfd& p : fds) {
      // A hangup counts as readable too: with the writer gone and nothing left, the read returns
      // 0, and that is what ends this pipe.
      if (p.fd < 0 || !(p.revents & (POLLIN | POLLHUP | POLLERR))) continue;
      char buffer[65536];
      ssize_t n = ::read(p.fd, buffer, sizeof buffer);
      if (n > 0) {
        (p.fd == out[0] ? r.out : r.err).append(buffer, static_cast<std::size_t>(n));
      } else {
        ::close(p.fd);
        // poll skips negative descriptors, so the other pipe can go on alone.
        p.fd = -1;
        --open;
      }
    }
  }
  // The wait comes after both pipes have ended, because a child blocked on a full pipe could not
  // exit.
  int status = 0;
  ::waitpid(pid, &status, 0);
  // Death by a signal is given as 128 plus its number, as shells do: SIGKILL (9) gives 137.
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return r;
}

TestDevice::TestDevice(std::vector<std::string> extra) {
  // mkdtemp writes the chosen name over the X's, so this must be a writable array.
  char pattern[] = "/tmp/tavro-test-XXXXXX";
  if (::mkdtemp(pattern) == nullptr) throw std::runtime_error("mkdtemp");
  dir_ = pattern;
  socket_ = dir_ + "/device.sock";
  root_ = dir_ + "/root";
  logPath_ = dir_ + "/device.log";
  std::vector<std::string> argv = {BinDir() + "/tavro-device", "--socket", socket_, "--root", root_,
                                   "--no-web"};
  argv.insert(argv.end(), extra.begin(), extra.end());
  int out[2];
  if (::pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
  // Stderr goes to a file, which needs no reader while the device runs and lets Log read it at any
  // time.
  int log = ::open(logPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_adddup2(&actions, log, 2);
  auto a = NullTerminated(argv);
  std::vector<std::string> env = ChildEnvironment({});
  auto e = NullTerminated(env);
  int rc = ::posix_spawn(&pid_, argv[0].c_str(), &actions, nullptr, a.data(), e.data());
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  ::close(log);
  if (rc != 0) throw std::runtime_error("cannot start tavro-device");
  // The device prints its first line once its socket listens.
  std::string first;
  // Reading stops at the newline or at end of file. A device that dies early leaves a line without
  // "socket", and the exception then carries its log.
  char c;
  while (::read(out[0], &c, 1) == 1 && c != '\n') first += c;
  ::close(out[0]);
  if (first.find("socket") == std::string::npos)
    throw std::runtime_error("tavro-device did not start: " + Log());
}

// The device is waited for before its folder goes, so it cannot write there during the removal.
// The error_code form keeps remove_all from throwing out of a destructor.
TestDevice::~TestDevice() {
  if (pid_ > 0) {
    ::kill(pid_, SIGTERM);
    int status;
    ::waitpid(pid_, &status, 0);
  }
  std::error_code ec;
  fs::remove_all(dir_, ec);
}

std::string TestDevice::Log() const {
  std::ifstream in(logPath_);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

CommandResult TestDevice::Ctl(const std::vector<std::string>& words) const {
  std::vector<std::string> argv = {BinDir() + "/tavro-device", "ctl", "--socket", socket_};
  argv.insert(argv.end(), words.begin(), words.end());
  return RunProgram(argv);
}

// EXPECT does not stop the test, so after a failure the caller still gets whatever was printed,
// perhaps nothing.
std::string TestDevice::Must(const std::vector<std::string>& words) const {
  CommandResult r = Ctl(words);
  std::string joined;
  for (const std::string& w : words) joined += " " + w;
  EXPECT_EQ(r.status, 0) << "ctl" << joined << ": " << r.err << "\ndevice log:\n" << Log();
  return r.out;
}

nlohmann::json TestDevice::State() const { return nlohmann::json::parse(Must({"state"})); }

std::vector<nlohmann::json> TestDevice::Journal(uint64_t since) const {
  std::vector<nlohmann::json> entries;
  std::istringstream lines(Must({"journal", "--since", std::to_string(since)}));
  std::string line;
  while (std::getline(lines, line))
    if (!line.empty()) entries.push_back(nlohmann::json::parse(line));
  return entries;
}

// Takes the last line's number, so it relies on the journal being printed in rising order; an
// empty journal gives 0.
uint64_t TestDevice::LastSeq() const {
  std::vector<nlohmann::json> all = Journal();
  return all.empty() ? 0 : all.back()["seq"].get<uint64_t>();
}

void TestDevice::WaitIdle() const { Must({"wait", "idle"}); }
void TestDevice::WaitWindow(const std::string& text) const { Must({"wait", "window", text}); }
void TestDevice::WaitGone(const std::string& text) const { Must({"wait", "gone", text}); }
int TestDevice::WaitExit(int pid) const { return std::stoi(Must({"wait", "exit", std::to_string(pid)})); }

// Gives 0 when ctl prints nothing.
int TestDevice::Open(const std::string& devicePath, const std::string& cmdline) const {
  std::vector<std::string> words = {"open", devicePath};
  if (!cmdline.empty()) words.push_back(cmdline);
  std::string out = Must(words);
  return out.empty() ? 0 : std::stoi(out);
}

// The link's error is dropped, so a second call with the link already there does no harm.
void TestDevice::InstallProbe() const {
  fs::create_directories(root_ + "/bin");
  std::error_code ec;
  fs::create_symlink(BinDir() + "/probe", root_ + "/bin/probe.exe", ec);
}

int TestDevice::StartProbe(const std::string& cmdline) const {
  InstallProbe();
  int pid = Open("\\bin\\probe.exe", cmdline);
  WaitIdle();
  return pid;
}

std::string TestDevice::Hwnd(const std::string& text) const {
  nlohmann::json window = WindowByText(State(), text);
  EXPECT_FALSE(window.is_null()) << "no window \"" << text << "\"";
  return window.is_null() ? std::string("0") : std::to_string(window["hwnd"].get<int>());
}

// Unlike Must, this checks nothing: the caller has to look at the status.
CommandResult TestDevice::Run(const std::string& program, const std::vector<std::string>& args) const {
  std::vector<std::string> argv = {BinDir() + "/" + program};
  argv.insert(argv.end(), args.begin(), args.end());
  return RunProgram(argv, {"TAVRO_DEVICE_SOCKET=" + socket_});
}

// The first match wins. The nullptr becomes a JSON null, which callers test with is_null().
nlohmann::json TestDevice::WindowByText(const nlohmann::json& state, const std::string& text) {
  for (const nlohmann::json& w : state["windows"])
    if (w["text"] == text) return w;
  return nullptr;
}

// The path must begin with a backslash, since nothing is put between it and the root: "\windows\a"
// becomes root_ + "/windows/a".
std::string TestDevice::HostPath(const std::string& devicePath) const {
  std::string p = devicePath;
  for (char& c : p)
    if (c == '\\') c = '/';
  return root_ + p;
}
