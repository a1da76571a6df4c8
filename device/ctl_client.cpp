// `tavro-device ctl`: sends one command to a running device and prints its answer.
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "control_client.h"
#include "control_commands.h"
#include "default_paths.h"

namespace {

// Exit codes, as tavro-config has them.
constexpr int kFailed = 1;       // the command could not be carried out
// The same number serves for mistakes found here, before the device is contacted, and for the
// status 2 the device gives when the words do not fit the command.
constexpr int kWrongUsage = 2;   // the command line is wrong

void PrintHelp() {
  std::cout << "usage: tavro-device ctl [--socket PATH] COMMAND ...\n\n"
               "Drives a running tavro-device. Exit code 0 on success, 1 with a message on "
               "stderr when\nthe command fails, 2 for a wrong command line.\n"
               "Window numbers and messages are decimal or 0x hex. In place of a window's number\n"
               "(HWND) a command takes text:TEXT, the topmost top-level window whose whole text is\n"
               "TEXT, as in  tap 'text:\\windows\\tavro.tavro' 1  or  button 'text:About Calc' 1.\n"
               "What a person does to a window (button, type, select, pick, close, key) is refused,\n"
               "exit code 1, while it is disabled, as an owner is while its box, picker or dialog is open.\n\n"
               "Commands:\n";
  for (const ControlCommand& c : kControlCommands)
    std::cout << "  " << c.usage << "\n      " << c.help << "\n";
}

// What ctl says when the connection itself fails.
std::string Failure(ControlError::Kind kind, const std::string& socketPath) {
  switch (kind) {
    case ControlError::Kind::NoDevice:
      return "no device is running on " + socketPath +
             " (start one with `tavro-device`, or name its socket with --socket)";
    case ControlError::Kind::Closed:
      return "the device at " + socketPath + " closed the connection";
    case ControlError::Kind::NoAnswer:
      break;
  }
  return "the device stopped before it answered";
}

// Sends the command and prints the answer as it comes; a wait ends by its own
// timeout, so the answer has no deadline here. Returns the device's exit code.
int Ask(const std::string& socketPath, const std::string& body) {
  ControlConnection connection(socketPath, kNoDeadline);
  connection.SendBody(body);
  ControlAnswer answer =
      connection.Read([](std::string_view piece) { std::fwrite(piece.data(), 1, piece.size(), stdout); });
  std::fflush(stdout);
  if (!answer.err.empty()) std::cerr << "tavro-device ctl: " << answer.err << "\n";
  return answer.status;
}

}  // namespace

int ControlMain(int argc, char** argv) {
  std::string socketPath = ProgramSocketPath();
  int i = 0;
  for (; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--help" || a == "-h") {
      PrintHelp();
      return 0;
    }
    if (a != "--socket") break;
    if (i + 1 >= argc) {
      std::cerr << "tavro-device ctl: --socket needs a path\n";
      return kWrongUsage;
    }
    socketPath = argv[++i];
  }
  if (i >= argc) {
    std::cerr << "tavro-device ctl: no command given; see tavro-device ctl --help\n";
    return kWrongUsage;
  }
  std::vector<std::string> words(argv + i, argv + argc);

  // The words are checked before the device is asked: they are the command line's.
  std::optional<std::string> body = ControlBody(words);
  if (!body) {
    std::cerr << "tavro-device ctl: a word of the command is not valid UTF-8; give texts in UTF-8\n";
    return kWrongUsage;
  }
  if (body->size() > kMaxControlBody) {
    std::cerr << "tavro-device ctl: the command takes " << body->size() << " bytes, over the device's limit of "
              << kMaxControlBody << "; give shorter texts\n";
    return kWrongUsage;
  }
  try {
    return Ask(socketPath, *body);
  } catch (const ControlError& e) {
    std::cerr << "tavro-device ctl: " << Failure(e.kind(), socketPath) << "\n";
    return kFailed;
  }
}
