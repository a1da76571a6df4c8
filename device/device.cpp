#include "device.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>

#include "child_environment.h"
#include "connect.h"
#include "default_paths.h"
#include "utf16.h"

namespace fs = std::filesystem;
using boost::asio::local::stream_protocol;

namespace {

// The folder this build's programs are in: the device's own.
std::string ProgramDir() {
  std::error_code ec;
  fs::path self = fs::read_symlink("/proc/self/exe", ec);
  return ec ? std::string(".") : self.parent_path().string();
}

// Whether the folder belongs to this user and only this user may write in it.
bool OwnFolder(const fs::path& folder) {
  struct stat st;
  return ::lstat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid() &&
         (st.st_mode & 022) == 0;
}

// Whether a live device answers on the socket.
bool SocketAnswers(const std::string& path) {
  int fd = ConnectToSocket(path);
  if (fd >= 0) ::close(fd);
  return fd >= 0;
}

}  // namespace

Device::Device(DeviceOptions o)
    : options(std::move(o)), stopSignals_(io, SIGINT, SIGTERM), childSignal_(io, SIGCHLD) {
  shell.SetRoot(options.rootPath);
  inputPanel.Setup(options.sip, options.screenWidth, options.screenHeight, kTaskbarHeight);
}

Device::~Device() = default;

int Device::Run() {
  std::string error;
  std::error_code ec;
  // The socket first: a device refused because another one runs on it must leave
  // that one's root alone.
  if (!OpenSocket(error) || !shell.Prepare(ProgramDir(), error)) {
    std::cerr << "tavro-device: " << error << "\n";
    if (acceptor_) fs::remove(options.socketPath, ec);
    return 1;
  }
  WatchSignals();
  Accept();
  std::cout << "tavro-device: socket " << options.socketPath << ", root " << options.rootPath << "\n";
  PrintHowToDrive();
  if (options.autostart) {
    std::vector<std::string> problems;
    for (const Shell::Launch& l : shell.StartupPrograms(problems)) {
      std::string spawnError;
      if (Spawn(l.hostPath, l.devicePath, l.cmdline, spawnError) == 0) problems.push_back(spawnError);
    }
    for (const std::string& p : problems) std::cerr << "tavro-device: startup: " << p << "\n";
  }
  io.run();
  EndPrograms();
  fs::remove(options.socketPath, ec);
  return 0;
}

// How to reach the device that now listens, with the ctl of this build.
void Device::PrintHowToDrive() const {
  std::string ctl = ProgramDir() + "/tavro-device ctl";
  if (options.socketPath != DefaultSocketPath()) ctl += " --socket '" + options.socketPath + "'";
  std::cout << "Drive it from another terminal with\n"
            << "  " << ctl << " COMMAND\n"
            << "where COMMAND is for example state (the screen as JSON), open '\\windows\\calc.exe',\n"
            << "or --help (every command).\n"
            << "Stop it with Ctrl-C." << std::endl;
}

bool Device::OpenSocket(std::string& error) {
  const std::string& path = options.socketPath;
  if (path.size() >= sizeof(sockaddr_un{}.sun_path)) {
    error = "the socket path " + path + " is too long; give a shorter one with --socket";
    return false;
  }
  fs::path socketDir = fs::path(path).parent_path();
  std::error_code ec;
  if (!socketDir.empty() && !fs::exists(socketDir, ec)) {
    fs::create_directories(socketDir, ec);
    ::chmod(socketDir.c_str(), 0700);
  } else if (path == DefaultSocketPath() && !OwnFolder(socketDir)) {
    // The default folder may lie in /tmp, where anyone could have made it first.
    error = "the socket folder " + socketDir.string() +
            " is not this user's alone (another owner, or others may write in it); remove it, "
            "or give another socket with --socket";
    return false;
  }
  fs::file_status st = fs::symlink_status(path, ec);
  if (fs::exists(st)) {
    if (!fs::is_socket(st)) {
      error = path + " is there and is not a socket; give the device another path with --socket";
      return false;
    }
    if (SocketAnswers(path)) {
      error = "a device is already running on " + path +
              "; stop it first, or give this one another socket with --socket";
      return false;
    }
    fs::remove(path, ec);  // left behind by a device that died
  }
  boost::system::error_code bec;
  acceptor_.emplace(io);
  acceptor_->open(stream_protocol(), bec);
  if (!bec) ::fcntl(acceptor_->native_handle(), F_SETFD, FD_CLOEXEC);  // not for the programs it starts
  if (!bec) acceptor_->bind(stream_protocol::endpoint(path), bec);
  if (!bec) acceptor_->listen(64, bec);
  if (bec) {
    acceptor_.reset();
    error = "cannot open the socket " + path + ": " + bec.message();
    return false;
  }
  ::chmod(path.c_str(), 0600);
  return true;
}

void Device::Stop() {
  if (stopping_) return;
  stopping_ = true;
  boost::system::error_code ec;
  if (acceptor_) acceptor_->close(ec);
  io.stop();
}

void Device::WatchSignals() {
  stopSignals_.async_wait([this](const boost::system::error_code& ec, int) {
    if (!ec) Stop();
  });
  childSignal_.async_wait([this](const boost::system::error_code& ec, int) {
    if (ec) return;
    ReapChildren();
    WatchSignals();
  });
}

void Device::ReapChildren() {
  for (;;) {
    int status = 0;
    pid_t pid = ::waitpid(-1, &status, WNOHANG);
    if (pid <= 0) return;
    OnChildExit(pid, status);
  }
}

void Device::OnChildExit(int pid, int status) {
  Process* p = FindProcess(pid);
  if (p == nullptr) return;
  int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  Record(pid, "exit", {{"program", JournalValue::Text(p->program)}}, JournalValue::Int(code));
  exits.push_back({pid, code});
  if (exits.size() > kExitsKept) exits.pop_front();
  p->running = false;
  if (p->connection == nullptr) processes.erase(pid);
  Changed();
}

// Ends the programs still running: asks them to stop, then makes sure they did.
void Device::EndPrograms() {
  for (auto& [pid, p] : processes)
    if (p.spawned && p.running) ::kill(pid, SIGTERM);
  for (int round = 0; round < 50; ++round) {
    bool left = false;
    for (auto& [pid, p] : processes) {
      if (!p.spawned || !p.running) continue;
      int status;
      if (::waitpid(pid, &status, WNOHANG) == pid) p.running = false;
      else left = true;
    }
    if (!left) return;
    ::usleep(10000);
  }
  for (auto& [pid, p] : processes)
    if (p.spawned && p.running && ::kill(pid, SIGKILL) == 0) ::waitpid(pid, nullptr, 0);
}

void Device::Accept() {
  acceptor_->async_accept([this](const boost::system::error_code& ec, stream_protocol::socket s) {
    if (ec) {
      if (ec == boost::asio::error::operation_aborted || stopping_) return;
      std::cerr << "tavro-device: accept failed: " << ec.message() << "\n";
    } else {
      OnAccepted(std::move(s));
    }
    Accept();
  });
}

void Device::OnAccepted(stream_protocol::socket socket) {
  auto c = std::make_shared<Connection>(std::move(socket), nextConnection_++);
  connections_[c->id()] = c;
  c->Start([this](Connection& conn, const Frame& f) { OnFirstFrame(conn, f); },
           [this](Connection& conn, const std::string& why) { OnConnectionClosed(conn, why); });
}

// The first frame says who connected: a program (Hello) or the control interface.
void Device::OnFirstFrame(Connection& c, const Frame& f) {
  if (isControl_.count(c.id())) return OnControlFrame(c, f);
  if (ProcessOf(c) != nullptr) return OnProgramFrame(c, f);
  if (f.kind == proto::Kind::ControlRequest) {
    isControl_.insert(c.id());
    c.SetMaxUnsent(1024u * 1024 * 1024);
    return OnControlFrame(c, f);
  }
  if (f.kind != proto::Kind::Hello || f.size < sizeof(proto::Hello))
    return c.Drop("did not open with Hello");
  proto::Hello hello;
  std::memcpy(&hello, f.body, sizeof hello);
  if (hello.version != proto::kVersion)
    return c.Drop("speaks protocol version " + std::to_string(hello.version) + ", not " +
                  std::to_string(proto::kVersion));
  std::size_t tailSize = f.size - sizeof hello;
  if (tailSize % 2 != 0) return c.Drop("malformed Hello");
  std::u16string tail(tailSize / 2, u'\0');
  if (tailSize) std::memcpy(tail.data(), f.body + sizeof hello, tailSize);
  int pid = c.peerPid();
  Process& p = processes[pid];
  if (p.connection != nullptr) return c.Drop("process " + std::to_string(pid) + " is connected already");
  if (p.pid == 0) {  // started outside the device
    std::size_t nul = tail.find(u'\0');
    p.pid = pid;
    p.program = ToUtf8(tail.substr(0, nul));
    p.cmdline = nul == std::u16string::npos ? u"" : tail.substr(nul + 1);
  }
  p.connection = connections_[c.id()];
  Record(pid, "connect", {{"program", JournalValue::Text(p.program)}, {"cmdline", JournalValue::Text(p.cmdline)}},
         {});
  proto::Reply r{1, 0, 0};
  c.Send(r);
  Changed();
}

void Device::OnConnectionClosed(Connection& c, const std::string& why) {
  auto keep = connections_[c.id()];
  connections_.erase(c.id());
  if (isControl_.erase(c.id())) {
    std::erase_if(pendingWaits, [&](const auto& w) { return w->connection.get() == &c; });
    return;
  }
  Process* p = ProcessOf(c);
  if (p == nullptr) {
    if (!why.empty()) std::cerr << "tavro-device: dropped a connection: " << why << "\n";
    return;
  }
  int pid = p->pid;
  if (!why.empty())
    std::cerr << "tavro-device: dropped program " << pid << " (" << p->program << "): " << why << "\n";
  p->connection = nullptr;
  // Its windows go; whoever waits on it is released with 0.
  for (uint32_t hwnd : windows.OwnedBy(pid)) DestroyWindowTree(hwnd);
  p = FindProcess(pid);
  std::vector<uint32_t> owed;
  for (const QueuedMessage& m : p->sent) owed.push_back(m.token);
  for (const Wait& w : p->waits) {
    if (w.kind == Wait::Kind::Handle) owed.push_back(w.token);
    if (w.kind == Wait::Kind::Send) heldAnswers.erase(w.token);
  }
  p->sent.clear();
  p->posted.clear();
  p->waits.clear();
  // Its own sends in flight find no one waiting when they complete.
  for (uint32_t token : owed) CompleteSend(token, 0);
  Record(pid, "disconnect", {{"program", JournalValue::Text(p->program)}}, {});
  if (!p->spawned || !p->running) processes.erase(pid);
  Changed();
}

std::optional<int> Device::ExitCode(int pid) const {
  for (auto it = exits.rbegin(); it != exits.rend(); ++it)
    if (it->first == pid) return it->second;
  return std::nullopt;
}

Process* Device::FindProcess(int pid) {
  auto it = processes.find(pid);
  return it == processes.end() ? nullptr : &it->second;
}

Process* Device::ProcessOf(const Connection& c) {
  auto it = processes.find(c.peerPid());
  if (it == processes.end() || it->second.connection.get() != &c) return nullptr;
  return &it->second;
}

int Device::Spawn(const std::string& hostPath, const std::string& devicePath,
                  const std::u16string& cmdline, std::string& error) {
  std::vector<std::string> env = ChildEnvironment({std::string(kSocketVariable) + "=" + options.socketPath,
                                                   std::string(kRootVariable) + "=" + options.rootPath});
  std::vector<char*> envp = NullTerminated(env);
  // The command line goes as one argument, so the program sees it whole.
  std::string program = hostPath;
  std::string line = ToUtf8(cmdline);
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
  int64_t started = journal.Now();  // the start's time is before the program runs
  int rc = ::posix_spawn(&pid, hostPath.c_str(), nullptr, &attributes, argv.data(), envp.data());
  posix_spawnattr_destroy(&attributes);
  if (rc != 0) {
    error = "cannot start " + devicePath + ": " + std::strerror(rc);
    return 0;
  }
  Process& p = processes[pid];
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
  journal.Add(std::move(entry));
  Changed();
  return pid;
}

uint64_t Device::Record(int pid, const char* call,
                        std::vector<std::pair<const char*, JournalValue>> args, JournalValue result) {
  JournalEntry e;
  e.pid = pid;
  e.call = call;
  e.args = std::move(args);
  e.result = std::move(result);
  return journal.Add(std::move(e));
}

void Device::Changed() {
  if (!deferred.empty() && !runningDeferred_) {
    runningDeferred_ = true;
    // A step may change things and so come back here; it sees the list as it is.
    for (std::size_t i = 0; i < deferred.size();) {
      std::function<bool()> step = deferred[i];
      if (step()) deferred.erase(deferred.begin() + static_cast<std::ptrdiff_t>(i));
      else ++i;
    }
    runningDeferred_ = false;
  }
  if (!pendingWaits.empty()) CheckWaits();
}

void Device::Defer(std::function<bool()> step) {
  deferred.push_back(std::move(step));
  Changed();
}

bool Device::Waiting(const Process& p) {
  return p.connection != nullptr && p.sent.empty() && p.posted.empty() && p.waits.size() == 1 &&
         p.waits.back().kind == Wait::Kind::Get;
}
