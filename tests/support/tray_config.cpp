/*
 * Writes configuration records into a device's root, starts the tray tool on them and filters the
 * device's state and journal for what a test asks about. The fixture's Start sets the process id
 * and window that its other actions rely on, so it comes first. Actions that change something wait
 * for the device to be idle, so the state read next shows their effect.
 */
#include "tray_config.h"

#include "utf16.h"

RecordBuilder CalcConfig() {
  return TrayRecord()
      .AppletPath(u"\\windows\\calc.exe")
      .Title(u"Calc")
      .AboutLine1(u"Line one")
      .AboutLine2(u"Line two")
      .AboutLine3(u"Line three")
      .CloseItem(1)
      .IconIndex(1)
      .CloseConfirm(1)
      .CloseText(u"Really quit?");
}

void WriteConfig(const TestDevice& device, const std::string& devicePath, const ConfigRecord& record) {
  // Kept in a variable because SaveConfig is given a pointer into it.
  std::u16string host = ToUtf16(device.HostPath(devicePath));
  SaveConfig(host.c_str(), &record);
}

int StartTray(const TestDevice& device, const std::string& devicePath) {
  int pid = device.Open("\\windows\\tavro.exe", devicePath);
  device.WaitIdle();
  return pid;
}

nlohmann::json TrayDialog(const nlohmann::json& state, const std::string& path) {
  return TestDevice::WindowByText(state, path);
}

std::vector<nlohmann::json> IconsOf(const nlohmann::json& state, int hwnd) {
  std::vector<nlohmann::json> icons;
  for (const auto& i : state["icons"])
    if (i["hwnd"] == hwnd) icons.push_back(i);
  return icons;
}

std::vector<nlohmann::json> Calls(const TestDevice& device, uint64_t since, const std::string& call) {
  std::vector<nlohmann::json> calls;
  for (const auto& e : device.Journal(since))
    if (e["call"] == call) calls.push_back(e);
  return calls;
}

void TrayFixture::Start(const ConfigRecord& record) {
  WriteConfig(device, kPath, record);
  // No path is passed, so the tool opens its default file; the record must already be at kPath.
  pid = StartTray(device);
  hwnd = TrayDialog(device.State(), kPath)["hwnd"];
}

void TrayFixture::Tap(const char* how) {
  // The last argument is the icon's uid, 1 being the tool's first icon.
  device.Must({how, std::to_string(hwnd), "1"});
  device.WaitIdle();
}

void TrayFixture::Pick(int id) {
  device.Must({"menu", std::to_string(id)});
  device.WaitIdle();
}

std::string TrayFixture::Command(int id) {
  // 0x111 is WM_COMMAND, with the id as wParam; the answer comes back as printed, line break
  // included, such as "1\n".
  std::string result = device.Must({"send", std::to_string(hwnd), "0x111", std::to_string(id), "0"});
  device.WaitIdle();
  return result;
}

nlohmann::json TrayFixture::Box(const std::string& caption) const {
  return TestDevice::WindowByText(device.State(), caption);
}
