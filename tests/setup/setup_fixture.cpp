#include "setup_fixture.h"

#include <fstream>
#include <sstream>

#include "record_helpers.h"

void SetupFixture::Open() {
  pid = device.Open("\\windows\\tavro-setup.exe");
  device.WaitIdle();
  form = device.Hwnd(kSetupText);
}

nlohmann::json SetupFixture::Control(int id) const {
  nlohmann::json window = TestDevice::WindowByText(device.State(), kSetupText);
  if (!window.is_null())
    for (const nlohmann::json& c : window["controls"])
      if (c["id"] == id) return c;
  // Also reached when the form itself is gone.
  ADD_FAILURE() << "the form has no control " << id;
  return nlohmann::json::object();
}

void SetupFixture::Click(int id) const {
  device.Must({"button", form, std::to_string(id)});
  device.WaitIdle();
}

void SetupFixture::Type(int id, const std::string& text) const {
  device.Must({"type", form, std::to_string(id), text});
  device.WaitIdle();
}

void SetupFixture::Select(int row) const {
  device.Must({"select", form, std::to_string(IDC_ICONLIST), std::to_string(row)});
  device.WaitIdle();
}

std::string SetupFixture::FileBytes() const {
  std::ifstream in(device.HostPath(kPath), std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

ConfigRecord SetupFixture::Written() const { return ReadRecord(device.HostPath(kPath)); }

nlohmann::json SetupFixture::WindowOfKind(const std::string& kind) const {
  const nlohmann::json state = device.State();
  for (const nlohmann::json& w : state["windows"])
    if (w["kind"] == kind) return w;
  return nullptr;
}
