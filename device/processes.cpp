/*
 * Starts host programs as child processes and follows each by pid, as it does programs that
 * connect from outside, until they are gone. An entry begins in Spawn or in Connected. For a
 * spawned program Disconnected and Exited may come in either order, and the later one erases the
 * entry. Exit codes live in a separate bounded list, so they can be asked for after the entry is
 * gone.
 */
#include "processes.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

#include "child_environment.h"
#include "utf16.h"

int ProcessTable::Spawn(const std::string& hostPath, const std::string& devicePath,
                        const std::u16string& cmdline, const std::vector<std::string>& environment,
                        std::string& error) {
  ++changes_;
  std::vector<std::string> env = ChildEnvironment(environment);
  std::vector<char*> envp = NullTerminated(env);
  // The command line goes as one argument, so the program sees it whole.
  std::string program = hostPath;
  std::string line = ToUtf8(cmdline);
  // These pointers reach into program and line, so both strings must stay alive and unchanged
  // until posix_spawn returns.
  std::vector<char*> argv{program.data()};
  if (!line.empty()) argv.push_back(line.data());
  argv.push_back(nullptr);
  // The device ignores SIGPIPE; its programs start with the default.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t pipe;
  sigemptyset(&pipe);
  sigaddset(&pipe, SIGPIPE);
  posix_spawnattr_setsigdefault(&attributes, &pipe);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
  pid_t pid = 0;
  int64_t started = journal_.Now();  // the start's time is before the program runs
  // posix_spawn returns its error number instead of setting errno, hence strerror(rc). A failed
  // start leaves no entry and no journal record.
  int rc = ::posix_spawn(&pid, hostPath.c_str(), nullptr, &attributes, argv.data(), envp.data());
  posix_spawnattr_destroy(&attributes);
  if (rc != 0) {
    error = "cannot start " + devicePath + ": " + std::strerror(rc);
    return 0;
  }
  // The number may be one that ended before: its old exit code is not this one's.
  std::erase_if(exits_, [pid](const auto& exit) { return exit.first == pid; });
  Process& p = processes_[pid];
  p.pid = pid;
  p.program = devicePath;
  p.cmdline = cmdline;
  p.spawned = true;
  JournalEntry entry;
  entry.pid = pid;
  entry.call = "start";
  entry.time = started;
  entry.args = {{"program", JournalValue::Text(devicePath)}, {"cmdline", JournalValue::Text(cmdline)}};
  entry.result = JournalValue::Int(pid);
  journal_.Add(std::move(entry));
  console_.Started(pid, devicePath, cmdline);
  return pid;
}

std::string HostProgramName(int pid) {
  std::error_code ec;
  // The error_code overload keeps a process that has already gone, or whose link may not be read,
  // from throwing.
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/exe", ec);
  return "host:" + (ec ? std::string("?") : exe.string());
}

bool ProcessTable::Connected(int pid, const std::u16string& cmdline) {
  ++changes_;
  // An unknown pid gets a blank entry here, whose pid field is still 0; the test below relies on
  // that. A spawned program keeps the path and command line Spawn gave it.
  Process& p = processes_[pid];
  if (p.connected) return false;
  if (p.pid == 0) {  // started outside the device
    p.pid = pid;
    p.program = HostProgramName(pid);
    p.cmdline = cmdline;
  }
  p.connected = true;
  journal_.Record(pid, "connect",
                  {{"program", JournalValue::Text(p.program)}, {"cmdline", JournalValue::Text(p.cmdline)}}, {});
  return true;
}

void ProcessTable::Disconnected(int pid) {
  ++changes_;
  auto it = processes_.find(pid);
  if (it == processes_.end()) return;
  it->second.connected = false;
  journal_.Record(pid, "disconnect", {{"program", JournalValue::Text(it->second.program)}}, {});
  // A spawned program that still runs keeps its entry, because Exited needs it to record the exit
  // code.
  if (!it->second.spawned || !it->second.running) processes_.erase(it);
}

void ProcessTable::Exited(int pid, int status) {
  ++changes_;
  auto it = processes_.find(pid);
  if (it == processes_.end()) return;
  // A program that returns 3 gives 3; one killed by SIGTERM (15) gives 128 + 15 = 143, as shells
  // report it.
  int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  journal_.Record(pid, "exit", {{"program", JournalValue::Text(it->second.program)}}, JournalValue::Int(code));
  console_.Ended(pid, it->second.program, status);
  exits_.push_back({pid, code});
  if (exits_.size() > kExitsKept) exits_.pop_front();
  it->second.running = false;
  if (!it->second.connected) processes_.erase(it);
}

bool ProcessTable::End(int pid) {
  ++changes_;
  const Process* p = Find(pid);
  // Success means only that the signal was sent; the entry stays as it is until Exited.
  return p != nullptr && p->spawned && p->running && ::kill(pid, SIGTERM) == 0;
}

void ProcessTable::EndAll() {
  ++changes_;
  for (auto& [pid, p] : processes_)
    if (p.spawned && p.running) ::kill(pid, SIGTERM);
  // At most 50 rounds of 10 ms, so all programs together get about half a second to stop.
  for (int round = 0; round < 50; ++round) {
    bool left = false;
    for (auto& [pid, p] : processes_) {
      if (!p.spawned || !p.running) continue;
      int status;
      if (::waitpid(pid, &status, WNOHANG) == pid) {
        // Keeps a reaped pid out of later rounds and of the SIGKILL pass, since the system may
        // reuse the number.
        p.running = false;
        console_.Ended(pid, p.program, status);
      } else {
        left = true;
      }
    }
    if (!left) return;
    ::usleep(10000);
  }
  for (auto& [pid, p] : processes_) {
    int status;
    // SIGKILL cannot be caught or ignored, so the blocking wait is for a child that must end.
    if (p.spawned && p.running && ::kill(pid, SIGKILL) == 0 && ::waitpid(pid, &status, 0) == pid)
      console_.Ended(pid, p.program, status);
  }
}

const Process* ProcessTable::Find(int pid) const {
  auto it = processes_.find(pid);
  return it == processes_.end() ? nullptr : &it->second;
}

std::string ProcessTable::Name(int pid) const {
  const Process* p = Find(pid);
  return p != nullptr ? std::to_string(pid) + " " + p->program : std::to_string(pid);
}

// Counts a spawned program that has disconnected but is not yet reaped, too.
bool ProcessTable::AnyStarting() const {
  for (const auto& [pid, p] : processes_)
    if (p.running && !p.connected) return true;
  return false;
}

std::optional<int> ProcessTable::ExitCode(int pid) const {
  for (auto it = exits_.rbegin(); it != exits_.rend(); ++it)
    if (it->first == pid) return it->second;
  return std::nullopt;
}

bool ProcessTable::Started(int pid) const {
  const Process* p = Find(pid);
  // Exited stores the code before it erases the entry, so a program that just ended still counts.
  return (p != nullptr && p->spawned) || ExitCode(pid).has_value();
}
