// One Apply+Test as the device's journal tells it: when each of its steps
// happened on the device's clock, and how often the setup looked for the tray
// tool of the default file.
#ifndef TAVRO_BENCH_APPLY_TEST_STAMPS_H
#define TAVRO_BENCH_APPLY_TEST_STAMPS_H

#include <array>
#include <cstdint>
#include <vector>

#include "journal_reader.h"

// The steps, in the order they happen. Those from the warning box to the old
// tool's window destroyed happen only when a tool ran for the default file.
enum Stamp : std::size_t {
  kClick,      // the click's WM_COMMAND handed to the setup
  kSaved,      // the setup's MoveFileExW of the saved file into place
  kBoxOpen,    // its MessageBoxW of the warning
  kBoxEnd,     // the box's end handed to it: the person answered
  kOldGone,    // the old tool's DestroyWindow of its window
  kLastLook,   // the setup's FindWindowW that finds no tool
  kStarted,    // the device's start of the new tool (ShellExecuteEx)
  kConnected,  // the new tool's connect
  kIcon,       // its Shell_NotifyIcon NIM_ADD
  kStamps
};

// Who took part: the setup, its form, and the tool that ran before, if one did.
struct ApplyTestCast {
  int setup = 0;
  int64_t form = 0;
  int oldTool = 0;  // 0: none ran
};

struct ApplyTestStamps {
  std::array<int64_t, kStamps> at{};  // device clock, microseconds
  int newTool = 0;
  int looks = 0;  // the setup's FindWindowW calls for the default file
};

// Reads the stamps from the journal of one Apply+Test; throws
// std::runtime_error naming the first step it cannot find.
ApplyTestStamps ReadApplyTest(const std::vector<JournalRecord>& records, const ApplyTestCast& cast);

#endif
