#include "device.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <iostream>

#include "connect.h"
#include "default_paths.h"
#include "platform_defs.h"
#include "program_calls.h"
#include "utf16.h"
#include "web/web_token.h"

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

// Whether an accept failed for want of a descriptor (the process's or the system's).
bool OutOfDescriptors(const boost::system::error_code& ec) {
  return ec.category() == boost::asio::error::get_system_category() && (ec.value() == EMFILE || ec.value() == ENFILE);
}

// The folder a path is made in; "." for a bare name. A trailing slash names the
// same path as none.
fs::path FolderOf(const std::string& path) {
  fs::path p = fs::path(path).lexically_normal();
  if (!p.has_filename()) p = p.parent_path();
  return p.has_parent_path() ? p.parent_path() : fs::path(".");
}

// Why `path` cannot be made in its folder, or "" when the folder is there.
std::string MissingFolder(const std::string& path) {
  fs::path folder = FolderOf(path);
  std::error_code ec;
  fs::file_status st = fs::status(folder, ec);
  if (!fs::exists(st)) return "its folder " + folder.string() + " does not exist; make it first, or check the path";
  if (!fs::is_directory(st)) return folder.string() + " is not a folder";
  return "";
}

// Whether a live device answers on the socket.
bool SocketAnswers(const std::string& path) {
  int fd = ConnectToSocket(path);
  if (fd >= 0) ::close(fd);
  return fd >= 0;
}

}  // namespace

Device::Device(DeviceOptions options)
    : parts_(std::move(options)), acceptRetry_(io_), stopSignals_(io_, SIGINT, SIGTERM), childSignal_(io_, SIGCHLD) {}

Device::~Device() = default;

bool Device::Boot() {
  // An error of each kind Asio reports is made once now: under the sanitizers the
  // first error of a kind checks its type by probing memory through a pipe, which
  // could not be made later, when the device is out of descriptors.
  for (const boost::system::error_category* kind :
       {&boost::asio::error::get_system_category(), &boost::system::generic_category(),
        &boost::asio::error::get_misc_category(), &boost::asio::error::get_netdb_category(),
        &boost::asio::error::get_addrinfo_category()})
    (void)OutOfDescriptors(boost::system::error_code(EMFILE, *kind));
  std::string error;
  std::error_code ec;
  // The socket first, then the web screen's port, then the root's lock: a device
  // refused because another one runs on the same socket, port or root must leave
  // that one's root alone, links and all.
  if (!FoldersThere(error) || !OpenSocket(error) || (options_.web && !OpenWebScreen(error)) ||
      !rootLock_.Take(options_.rootPath, options_.socketPath, options_.rootPath == DefaultRootPath(), error) ||
      !parts_.shell().Prepare(ProgramDir(), error)) {
    std::cerr << "tavro-device: " << error << "\n";
    if (acceptor_) fs::remove(options_.socketPath, ec);
    return false;
  }
  Accept();
  return true;
}

int Device::Run() {
  std::error_code ec;
  if (!Boot()) return 1;
  WatchSignals();
  std::cout << "tavro-device: socket " << options_.socketPath << ", root " << options_.rootPath << "\n";
  // The address alone on its line, for a person to open and a script to read.
  if (options_.web) std::cout << "tavro-device: the screen, in a browser:\n" << web_.Address() << "\n";
  PrintHowToDrive();
  if (options_.autostart) parts_.StartStartupPrograms();
  Settle();
  io_.run();
  parts_.processes().EndAll();
  fs::remove(options_.socketPath, ec);
  rootLock_.Release();
  return 0;
}

bool Device::FoldersThere(std::string& error) const {
  if (options_.socketPath != DefaultSocketPath()) {
    if (std::string why = MissingFolder(options_.socketPath); !why.empty()) {
      error = "cannot open the socket " + options_.socketPath + ": " + why;
      return false;
    }
  }
  if (options_.rootPath != DefaultRootPath()) {
    if (std::string why = MissingFolder(options_.rootPath); !why.empty()) {
      error = "cannot use " + options_.rootPath + " as the device root: " + why;
      return false;
    }
  }
  return true;
}

// How to reach the device that now listens, with the ctl of this build.
void Device::PrintHowToDrive() const {
  std::string ctl = ProgramDir() + "/tavro-device ctl";
  if (options_.socketPath != DefaultSocketPath()) ctl += " --socket '" + options_.socketPath + "'";
  std::cout << "Drive it from another terminal with\n"
            << "  " << ctl << " COMMAND\n"
            << "where COMMAND is for example show (the screen as text), open '\\windows\\calc.exe',\n"
            << "or --help (every command).\n"
            << "Stop it with Ctrl-C." << std::endl;
}

bool Device::OpenSocket(std::string& error) {
  const std::string& path = options_.socketPath;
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
  acceptor_.emplace(io_);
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

bool Device::OpenWebScreen(std::string& error) {
  auto listener = std::make_unique<Listener>(io_, web_);
  // The token is kept beside the socket, which this device now holds.
  if (!web_.MakeToken(TokenPathFor(options_.socketPath), options_.newToken, error) ||
      !listener->Open(options_.webPort, error))
    return false;
  web_.ListeningOn(listener->port());
  webListener_ = std::move(listener);
  return true;
}

void Device::Stop() {
  if (stopping_) return;
  stopping_ = true;
  boost::system::error_code ec;
  if (acceptor_) acceptor_->close(ec);
  io_.stop();
}

void Device::WatchSignals() {
  stopSignals_.async_wait([this](const boost::system::error_code& ec, int) {
    if (!ec) Stop();
  });
  childSignal_.async_wait([this](const boost::system::error_code& ec, int) {
    if (ec) return;
    ReapChildren();
    Settle();
    WatchSignals();
  });
}

void Device::ReapChildren() {
  for (;;) {
    int status = 0;
    pid_t pid = ::waitpid(-1, &status, WNOHANG);
    if (pid <= 0) return;
    parts_.processes().Exited(pid, status);
  }
}

void Device::Accept() {
  acceptor_->async_accept([this](const boost::system::error_code& ec, stream_protocol::socket s) {
    if (ec == boost::asio::error::operation_aborted || stopping_) return;
    if (OutOfDescriptors(ec)) return PauseAccepting();
    if (ec) parts_.console().Say("accept failed: " + ec.message());
    else OnAccepted(std::move(s));
    Accept();
  });
}

// Out of descriptors, a waiting connection cannot be taken, and trying again at
// once would spin: accepting waits until a connection of the device ends, or a
// second has passed (a descriptor may free elsewhere). A shortage gets one line,
// however often it pauses; one after a calm minute gets its own.
void Device::PauseAccepting() {
  auto now = std::chrono::steady_clock::now();
  if (now - lastShortage_ > std::chrono::minutes(1))
    parts_.console().Say("out of file descriptors: no new connections are taken until one frees");
  lastShortage_ = now;
  acceptPaused_ = true;
  acceptRetry_.expires_after(std::chrono::seconds(1));
  acceptRetry_.async_wait([this](const boost::system::error_code& ec) {
    if (!ec) ResumeAccepting();
  });
}

void Device::ResumeAccepting() {
  if (!acceptPaused_ || stopping_) return;
  acceptRetry_.cancel();
  acceptPaused_ = false;  // set again, without a line, if the next accept fails the same way
  Accept();
}

void Device::OnAccepted(stream_protocol::socket socket) {
  auto c = std::make_shared<Connection>(std::move(socket), nextConnection_++);
  // Only this user (and root) may drive the device, whatever the socket's mode.
  if (c->peerUid() != ::getuid() && c->peerUid() != 0) {
    parts_.console().Say("refused a connection from user " + std::to_string(c->peerUid()) + ", not this device's user");
    return;
  }
  connections_[c->id()] = c;
  c->Start(
      [this](Connection& conn, const Frame& f) {
        OnFrame(conn, f);
        Settle();
      },
      [this](Connection& conn, const std::string& why) {
        OnConnectionClosed(conn, why);
        Settle();
      });
}

// The first frame says who connected: a program (Hello) or the control interface.
void Device::OnFrame(Connection& c, const Frame& f) {
  if (controlClients_.count(c.id())) return control_.OnFrame(c, f);
  if (auto program = programOf_.find(c.id()); program != programOf_.end())
    return OnProgramFrame(parts_, c, program->second, f);
  if (f.kind == proto::Kind::ControlRequest) {
    controlClients_.insert(c.id());
    c.SetMaxUnsent(kMaxControlUnsent);
    return control_.OnFrame(c, f);
  }
  OnHello(c, f);
}

void Device::OnHello(Connection& c, const Frame& f) {
  proto::Hello hello;
  if (f.kind != proto::Kind::Hello || !wire::ReadFixed(f, hello)) return c.Drop("did not open with Hello");
  if (hello.version != proto::kVersion)
    return c.Drop("speaks protocol version " + std::to_string(hello.version) + ", not " +
                  std::to_string(proto::kVersion));
  std::string_view tailBytes = f.Bytes().substr(sizeof hello);
  if (tailBytes.size() % 2 != 0) return c.Drop("malformed Hello");
  std::u16string tail(tailBytes.size() / 2, u'\0');
  if (!tailBytes.empty()) std::memcpy(tail.data(), tailBytes.data(), tailBytes.size());
  int pid = c.peerPid();
  // The name the program gives itself first is not taken: the process table names it.
  std::size_t nul = tail.find(u'\0');
  std::u16string cmdline = nul == std::u16string::npos ? u"" : tail.substr(nul + 1);
  if (!parts_.ProgramConnected(pid, cmdline, connections_[c.id()]))
    return c.Drop("process " + std::to_string(pid) + " is connected already");
  programOf_[c.id()] = pid;
  c.Send(proto::Reply{1, 0, 0});
}

void Device::OnConnectionClosed(Connection& c, const std::string& why) {
  auto keep = connections_[c.id()];
  connections_.erase(c.id());
  ResumeAccepting();  // a descriptor has freed
  if (controlClients_.erase(c.id())) {
    if (!why.empty()) parts_.console().Dropped("a control client", why);
    return control_.Forget(c);
  }
  auto program = programOf_.find(c.id());
  if (program == programOf_.end()) {
    if (!why.empty()) parts_.console().Dropped("", why);
    return;
  }
  int pid = program->second;
  programOf_.erase(program);
  if (!why.empty()) parts_.console().Dropped("program " + parts_.processes().Name(pid), why);
  parts_.ProgramGone(pid);
}

void Device::Settle() {
  parts_.steps().Run();
  control_.Settled();
  web_.Publish();
}
