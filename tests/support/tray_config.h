// Configuration files for the tests of the tray tool and of what starts it (the
// setup, the input panel), written with the record's own writer into a device's
// root; and a device with one tray tool on it.
#ifndef TAVRO_TESTS_TRAY_CONFIG_H
#define TAVRO_TESTS_TRAY_CONFIG_H

#include <string>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "config_record.h"
#include "device_fixture.h"
#include "record_builder.h"

// A record for the sample applet: Calc, three About lines, Close with confirmation.
RecordBuilder CalcConfig();
void WriteConfig(const TestDevice& device, const std::string& devicePath, const ConfigRecord& record);

// Starts a tray tool for `devicePath` (empty: the default) and waits until it
// shows its icon and waits for input; returns its process id.
int StartTray(const TestDevice& device, const std::string& devicePath = "");
// The tray tool's hidden dialog, found in `state` by its text.
nlohmann::json TrayDialog(const nlohmann::json& state, const std::string& path);
// The icons of one window, in the order they were added.
std::vector<nlohmann::json> IconsOf(const nlohmann::json& state, int hwnd);
// The journal entries of one call, since `since`.
std::vector<nlohmann::json> Calls(const TestDevice& device, uint64_t since, const std::string& call);

// A device with one tray tool on the default file, and what a person does to it.
class TrayFixture : public ::testing::Test {
 protected:
  static constexpr const char* kPath = "\\windows\\tavro.tavro";

  void Start(const ConfigRecord& record);
  void Tap(const char* how = "tap");
  void Pick(int id);
  // A command sent to the tool as another program would; returns the result.
  std::string Command(int id);
  nlohmann::json Box(const std::string& caption) const;

  TestDevice device;
  int pid = 0;
  int hwnd = 0;
};

#endif
