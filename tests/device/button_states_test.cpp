// Buttons hold the states the platform's do: a check box or radio button checked
// or not, a 3-state box also indeterminate, a push button or group box none; what
// BM_SETCHECK gives beyond that is taken as the box's highest state. A person's
// click moves an auto box on to its next state.
#include <gtest/gtest.h>

#include "device_fixture.h"
#include "platform.h"
#include "probe_messages.h"

namespace {

using nlohmann::json;

enum : int {
  kPush = 110, kCheck, kAutoCheck, kRadio, kAutoRadio1, kAutoRadio2, kAuto3State, k3State, kOtherGroupRadio,
  kGroupBox,
};

class ButtonStates : public ::testing::Test {
 protected:
  void SetUp() override {
    device.StartProbe("window Buttons buttons");
    dialog = device.Hwnd("Buttons");
  }
  std::string ControlHwnd(int id) const {
    const json window = TestDevice::WindowByText(device.State(), "Buttons");
    for (const json& c : window["controls"])
      if (c["id"] == id) return std::to_string(c["hwnd"].get<int>());
    ADD_FAILURE() << "no control " << id;
    return "0";
  }
  // As another program's SendMessageW would: the device answers for the control.
  std::string Send(int id, unsigned msg, int64_t wParam) const {
    return device.Must({"send", ControlHwnd(id), Hex(msg), std::to_string(wParam), "0"});
  }
  int Checked(int id) const { return std::stoi(Send(id, BM_GETCHECK, 0)); }

  TestDevice device;
  std::string dialog;
};

TEST_F(ButtonStates, SetCheckKeepsOnlyTheStatesABoxHolds) {
  struct Case {
    int id;
    int64_t set;
    int holds;
  } cases[] = {
      {kCheck, 0, BST_UNCHECKED},     {kCheck, 1, BST_CHECKED},       {kCheck, 2, BST_CHECKED},
      {kCheck, 5, BST_CHECKED},       {kCheck, -1, BST_CHECKED},      {kAutoCheck, 2, BST_CHECKED},
      {kRadio, 2, BST_CHECKED},       {kAutoRadio1, 7, BST_CHECKED},  {kRadio, 0, BST_UNCHECKED},
      {k3State, 1, BST_CHECKED},      {k3State, 2, BST_INDETERMINATE}, {k3State, 3, BST_INDETERMINATE},
      {k3State, -1, BST_INDETERMINATE}, {kAuto3State, 2, BST_INDETERMINATE}, {kAuto3State, 0, BST_UNCHECKED},
      {kPush, 1, BST_UNCHECKED},      {kGroupBox, 1, BST_UNCHECKED},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Send(c.id, BM_SETCHECK, c.set), "0\n") << c.id << " set " << c.set;
    EXPECT_EQ(Checked(c.id), c.holds) << c.id << " set " << c.set;
  }
  // What `state` shows is what the box holds.
  const json window = TestDevice::WindowByText(device.State(), "Buttons");
  for (const json& c : window["controls"]) {
    if (c["id"] == k3State) {
      EXPECT_EQ(c["checked"], BST_INDETERMINATE);
    }
  }
}

// Each click of a person, then the state of every box the rows name: an auto box
// goes round its states, an auto radio button is checked and clears the others of
// its group only, and a box that is not auto is left to its program.
TEST_F(ButtonStates, APersonsClickMovesAnAutoBoxToItsNextState) {
  Send(kOtherGroupRadio, BM_SETCHECK, BST_CHECKED);
  struct Click {
    int id;
    std::vector<std::pair<int, int>> then;  // (control, state) after the click
  } clicks[] = {
      {kAutoCheck, {{kAutoCheck, BST_CHECKED}}},
      {kAutoCheck, {{kAutoCheck, BST_UNCHECKED}}},
      {kAuto3State, {{kAuto3State, BST_CHECKED}}},
      {kAuto3State, {{kAuto3State, BST_INDETERMINATE}}},
      {kAuto3State, {{kAuto3State, BST_UNCHECKED}}},
      {kCheck, {{kCheck, BST_UNCHECKED}}},
      {k3State, {{k3State, BST_UNCHECKED}}},
      {kRadio, {{kRadio, BST_UNCHECKED}}},
      {kAutoRadio1, {{kAutoRadio1, BST_CHECKED}, {kAutoRadio2, BST_UNCHECKED}, {kOtherGroupRadio, BST_CHECKED}}},
      {kAutoRadio2, {{kAutoRadio1, BST_UNCHECKED}, {kAutoRadio2, BST_CHECKED}, {kOtherGroupRadio, BST_CHECKED}}},
      {kAutoRadio2, {{kAutoRadio1, BST_UNCHECKED}, {kAutoRadio2, BST_CHECKED}}},
  };
  int n = 0;
  for (const Click& c : clicks) {
    device.Must({"button", dialog, std::to_string(c.id)});
    for (const auto& [id, state] : c.then) EXPECT_EQ(Checked(id), state) << "click " << n << " on " << c.id << ", box " << id;
    ++n;
  }
  device.WaitIdle();
}

}  // namespace
