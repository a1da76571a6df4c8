#include "temporary_device.h"

#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "control_client.h"
#include "default_paths.h"
#include "host_process.h"

namespace {

constexpr int kStopSeconds = 30;   // a device with a thousand programs ends them all first
constexpr int kFailedSeconds = 5;  // a device that did not come up, to its end

}  // namespace

// The folder is in /tmp whatever $TMPDIR says: it holds the socket.
TemporaryDevice::TemporaryDevice(const TemporaryDeviceOptions& options)
    : dir_(options.prefix, "/tmp"),
      socket_(dir_.Path("device.sock")),
      root_(dir_.Path("root")),
      logPath_(dir_.Path("device.log")) {
  try {
    Boot(options);
  } catch (...) {
    dir_.Keep();
    throw;
  }
}

void TemporaryDevice::Boot(const TemporaryDeviceOptions& options) {
  if (options.prepare) {
    std::filesystem::create_directories(root_);
    options.prepare(root_);
  }
  std::string program = ProgramDir() + "/tavro-device";
  std::vector<std::string> argv = {program, "--socket", socket_, "--root", root_, "--no-web"};
  if (!options.autostart) argv.push_back("--no-autostart");
  argv.insert(argv.end(), options.args.begin(), options.args.end());
  // The device says it listens by its first line on stdout; its stderr goes to a log.
  int out = -1;
  pid_ = StartProgram(argv, {}, {logPath_, &out}, {}, &booted_);
  std::string first;
  char c;
  while (::read(out, &c, 1) == 1 && c != '\n') first += c;
  ::close(out);
  if (first.find("socket") == std::string::npos) {
    WaitProgram(pid_, kFailedSeconds);
    pid_ = -1;
    throw std::runtime_error("tavro-device did not start (" + program + "); its log " + logPath_ + " says:\n" +
                             Log());
  }
}

TemporaryDevice::~TemporaryDevice() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGTERM);
  WaitProgram(pid_, kStopSeconds);
}

std::string TemporaryDevice::Log() const {
  std::ifstream in(logPath_);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::vector<std::string> TemporaryDevice::ProgramEnv() const {
  return {std::string(kSocketVariable) + "=" + socket_, std::string(kRootVariable) + "=" + root_};
}

std::string TemporaryDevice::Control(const std::vector<std::string>& words) const {
  return MustControl(socket_, words);
}

std::string TemporaryDevice::HostPath(const std::string& devicePath) const {
  std::string p = devicePath;
  for (char& c : p)
    if (c == '\\') c = '/';
  return root_ + p;
}
