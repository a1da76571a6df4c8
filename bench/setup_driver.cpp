// The click and the box's answer are each sent on one connection together with
// `wait idle`: the device handles both frames in one turn, so the wait is in
// place the moment the setup is handed its message, and no command reaches the
// device while Apply+Test runs. A program the device started counts as busy from
// its start until it waits for its next message, and the setup sleeping between
// two looks as busy too, so idle comes only once the setup is back in its form's
// loop and the new tool waits with its icon shown.
#include "setup_driver.h"

#include <stdexcept>

#include "control_client.h"
#include "setup_ids.h"

namespace {

// How long a wait may take before the run is given up.
const std::string kWaitSeconds = "10";

const char* const kSetupProgram = "\\windows\\tavro-setup.exe";
const char* const kSetupText = "TAVRO-Setup";
const char* const kWarningCaption = "TAVRO-Setup [Test]";
const std::string kOk = "1";

ControlAnswer Succeeded(ControlAnswer answer, const char* what) {
  if (answer.status != 0) throw std::runtime_error(std::string(what) + " failed: " + answer.err);
  return answer;
}

// Sends `action` and `wait idle` on one connection and reads both answers.
void ActUntilIdle(const TemporaryDevice& device, const std::vector<std::string>& action, const char* what) {
  ControlConnection c(device.socket());
  c.Send(action);
  c.Send({"wait", "--timeout", kWaitSeconds, "idle"});
  Succeeded(c.Read(), what);
  Succeeded(c.Read(), "waiting for the device to be idle after Apply+Test");
}

}  // namespace

void SetupDriver::Open() {
  pid_ = static_cast<pid_t>(std::stol(device_.Control({"open", kSetupProgram})));
  form_ = std::stoll(device_.Control({"wait", "--timeout", kWaitSeconds, "window", kSetupText}));
  device_.Control({"wait", "--timeout", kWaitSeconds, "idle"});
}

void SetupDriver::Close() {
  device_.Control({"button", Form(), std::to_string(IDC_CANCELBTN)});
  device_.Control({"wait", "--timeout", kWaitSeconds, "exit", std::to_string(pid_)});
}

std::vector<JournalRecord> SetupDriver::ApplyTest(bool warned) {
  journal_.Read();  // what went before is not this Apply+Test's
  const std::vector<std::string> click = {"button", Form(), std::to_string(IDC_APPLYTEST)};
  if (!warned) {
    ActUntilIdle(device_, click, "the click on Apply+Test");
    return journal_.Read();
  }
  ControlConnection box(device_.socket());
  box.Send({"wait", "--timeout", kWaitSeconds, "window", kWarningCaption});
  box.Taken();
  Succeeded(RunControl(device_.socket(), click), "the click on Apply+Test");
  std::string hwnd = Succeeded(box.Read(), "waiting for the warning box").out;
  ActUntilIdle(device_, {"button", std::to_string(std::stoll(hwnd)), kOk}, "the answer to the warning box");
  return journal_.Read();
}
