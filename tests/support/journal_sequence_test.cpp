// The table check on hand-made journal slices: what it skips, what it refuses, and
// what its report shows. A check that passed everything would pass every sequence
// test, so its refusals matter most.
#include "journal_sequence.h"

#include <gtest/gtest.h>

#include "probe_messages.h"

using nlohmann::json;

namespace {

// A list of pairs that each begin with a string becomes a JSON object, so this gives the five keys
// the check reads. The result is null unless given.
json Entry(int seq, int pid, const char* call, json args, json result = nullptr) {
  return {{"seq", seq}, {"pid", pid}, {"call", call}, {"args", std::move(args)}, {"result", result}};
}

// The "sent" value is what kSent and kPosted are compared with.
json Deliver(int seq, int pid, int msg, bool sent, int wParam = 0) {
  return Entry(seq, pid, "deliver", {{"msg", msg}, {"sent", sent}, {"wParam", wParam}, {"lParam", 0}});
}

json Send(int seq, int pid, int msg, json result) {
  return Entry(seq, pid, "SendMessageW", {{"msg", msg}, {"wParam", 0}, {"lParam", 0}}, result);
}

// A close request left to the platform, as a program and the device journal it.
const std::vector<json> kSlice = {
    Entry(1, 7, "FindWindowW", {{"text", "Quiet"}}, 65552),
    Deliver(2, 5, WM_CLOSE, true),
    Entry(3, 5, "PostMessageW", {{"msg", WM_COMMAND}, {"wParam", IDCANCEL}, {"lParam", 0}}, true),
    Send(4, 7, WM_CLOSE, 0),
    Deliver(5, 5, WM_COMMAND, false, IDCANCEL),
    Entry(6, 5, "DestroyWindow", {{"hwnd", 65552}}, true),
};

// Every case runs on the same six entries, so a refusal comes from the table alone. A bare
// "deliver" row, for example, has both #2 and #5 in its scope: #2 takes the row, and #5 then finds
// none left. If the row also names pid 5 and WM_CLOSE, #5 is out of scope and is skipped.
TEST(JournalSequence, FollowsOrLeavesTheTable) {
  struct Case {
    const char* name;
    std::vector<ExpectedEntry> table;
    bool follows;
  } cases[] = {
      {"the rows in order, other kinds skipped",
       {{"deliver", {.msg = WM_CLOSE, .flags = kSent}},
        {"SendMessageW", {.msg = WM_CLOSE, .result = 0}},
        {"deliver", {.msg = WM_COMMAND, .flags = kPosted, .wParam = IDCANCEL, .lParam = 0}}},
       true},
      {"every field of a row, args by name",
       {{"PostMessageW", {.pid = 5, .msg = WM_COMMAND, .wParam = IDCANCEL, .lParam = 0, .result = true}},
        {"DestroyWindow", {.args = {{"hwnd", 65552}}}}},
       true},
      {"two rows swapped", {{"SendMessageW", {.msg = WM_CLOSE}}, {"deliver", {.msg = WM_CLOSE}}}, false},
      {"a field that differs", {{"PostMessageW", {.wParam = IDOK}}}, false},
      {"an arg that differs", {{"FindWindowW", {.args = {{"text", "Loud"}}}}}, false},
      {"a result that differs", {{"SendMessageW", {.result = 1}}}, false},
      {"posted where it was sent", {{"deliver", {.msg = WM_CLOSE, .flags = kPosted}}}, false},
      {"an entry of a row's kind not in the table: the second deliver", {{"deliver", {}}}, false},
      {"a row with no entry", {{"deliver", {.msg = WM_CLOSE}}, {"ShowWindow", {}}}, false},
      {"optional rows present and missing",
       {{"FindWindowW", {.flags = kOptional}},
        {"ShowWindow", {.flags = kOptional}},
        {"SendMessageW", {}},
        {"DestroyWindow", {.flags = kOptional}},
        {"exit", {.flags = kOptional}}},
       true},
      {"an optional row out of place", {{"SendMessageW", {}}, {"FindWindowW", {.flags = kOptional}}}, false},
      {"a row's kind has its pid and message: the other deliver is skipped",
       {{"deliver", {.pid = 5, .msg = WM_CLOSE}}, {"deliver", {.pid = 6, .flags = kOptional}}},
       true},
  };
  // The result is reduced to a bool because many cases are meant to fail; the name tells which one
  // went wrong.
  for (const Case& c : cases) EXPECT_EQ(bool(JournalFollows(kSlice, c.table)), c.follows) << c.name;
}

// Pid 7 made two entries, #1 and #4, and the two rows take them in that order.
TEST(JournalSequence, AGivenScopeMakesTheTableExactForIt) {
  const ExpectedEntry program7[] = {{"FindWindowW", {}}, {"SendMessageW", {}}};
  EXPECT_TRUE(JournalFollows(kSlice, program7, {.pid = 7}));
  // With only the first row, #4 is in scope but comes after the table's end.
  EXPECT_FALSE(JournalFollows(kSlice, std::span(program7, 1), {.pid = 7}));
  EXPECT_TRUE(JournalFollows(kSlice, {}, {.call = "tap"}));  // none of them
  // An empty table allows nothing in scope, and #5 is a delivered WM_COMMAND.
  EXPECT_FALSE(JournalFollows(kSlice, {}, {.call = "deliver", .msg = WM_COMMAND}));
}

// In the first table #2 takes row 0. #4 is in scope by its call, but its result is 0 where row 1
// wants 1, so the check stops at row 1 and entry #4.
TEST(JournalSequence, TheReportMarksWhereItStoppedAndNamesTheMessages) {
  const ExpectedEntry table[] = {{"deliver", {.msg = WM_CLOSE}}, {"SendMessageW", {.result = 1}}};
  std::string report = JournalFollows(kSlice, table).message();
  EXPECT_NE(report.find("entry #4 is not what row 1 expects"), std::string::npos) << report;
  // The leading blanks are part of what is tested: four before a row mean that it carries no
  // marker.
  EXPECT_NE(report.find("    0  deliver WM_CLOSE\n"), std::string::npos) << report;
  EXPECT_NE(report.find("  > 1  SendMessageW -> 1\n"), std::string::npos) << report;
  EXPECT_NE(report.find("  > * #4 pid 7 SendMessageW WM_CLOSE wParam=0 lParam=0 -> 0\n"), std::string::npos)
      << report;
  EXPECT_NE(report.find("    * #2 pid 5 deliver WM_CLOSE"), std::string::npos) << report;
  // Six blanks: #1 is a FindWindowW, which no row names, so it gets neither mark.
  EXPECT_NE(report.find("      #1 pid 7 FindWindowW"), std::string::npos) << report;

  // Here the scope is all of pid 5. #2 takes the only row, and #3 is next in scope with no row
  // left, so the stop is at row 1, the table's size, and the end line carries the marker.
  report = JournalFollows(kSlice, std::span(table, 1), {.pid = 5}).message();
  EXPECT_NE(report.find("entry #3 is not what row 1 expects"), std::string::npos) << report;
  EXPECT_NE(report.find("  > 1  (the table's end)"), std::string::npos) << report;
}

// Covers each way to a name: the table, the offset from WM_USER, and hex for 0x8001, which lies
// above WM_APP and has no entry.
TEST(JournalSequence, MessagesHaveNames) {
  struct Case {
    int64_t msg;
    const char* name;
  } cases[] = {{WM_COMMAND, "WM_COMMAND"},  {kProbeDie, "kProbeDie"},     {WM_USER + 100, "WM_USER+100"},
               {kDeviceDone, "kDeviceDone"}, {0x8001, "0x8001"}};
  for (const Case& c : cases) EXPECT_EQ(MessageName(c.msg), c.name);
}

}  // namespace
