// The setup on a real device, and what a person does to its form.
#ifndef TAVRO_TESTS_SETUP_FIXTURE_H
#define TAVRO_TESTS_SETUP_FIXTURE_H

#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "config_record.h"
#include "device_fixture.h"
#include "record_builder.h"
#include "setup_ids.h"

class SetupFixture : public ::testing::Test {
 protected:
  static constexpr const char* kPath = "\\windows\\tavro.tavro";
  static constexpr const char* kSetupText = "TAVRO-Setup";

  // Starts the setup and waits until its form waits for input.
  void Open();
  // The form's control with that ID, as `state` shows it.
  nlohmann::json Control(int id) const;
  // A click on a control of the form, a typed text, a row of the icon list.
  void Click(int id) const;
  void Type(int id, const std::string& text) const;
  void Select(int row) const;
  // The default file's bytes, and the record they hold; the record needs a whole
  // file of 1052 bytes.
  std::string FileBytes() const;
  ConfigRecord Written() const;
  // The top-level window of that kind, or null.
  nlohmann::json WindowOfKind(const std::string& kind) const;

  TestDevice device;
  int pid = 0;
  std::string form;  // the form's window number, as ctl takes it
};

#endif
