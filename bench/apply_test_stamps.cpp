// The steps are found in journal order, each the first entry after the step
// before it that its row accepts; the warning's steps are looked for only when a
// tool ran. The new tool is known from its start on, by the pid the start gives.
#include "apply_test_stamps.h"

#include <stdexcept>
#include <string>

namespace {

const char* const kDefaultFile = "\\windows\\tavro.tavro";
const char* const kTrayProgram = "\\windows\\tavro.exe";
const char* const kWarningCaption = "TAVRO-Setup [Test]";
// The platform's numbers: WM_COMMAND, the message that ends a box (above the 16
// bits of window messages), NIM_ADD, and the Apply+Test button's ID.
constexpr int kWmCommand = 0x111;
constexpr int kBoxEnded = 0x10001;
constexpr int kNimAdd = 0;
constexpr int kApplyTestId = 1017;

struct Who {
  const ApplyTestCast& cast;
  int newTool;
};

bool Is(const JournalRecord& r, const char* call, int pid) { return r.call == call && r.pid == pid; }

bool Click(const JournalRecord& r, const Who& w) {
  return Is(r, "deliver", w.cast.setup) && r.args.value("hwnd", int64_t{0}) == w.cast.form &&
         r.args.value("msg", 0) == kWmCommand && (r.args.value("wParam", int64_t{0}) & 0xFFFF) == kApplyTestId;
}
bool Saved(const JournalRecord& r, const Who& w) {
  return Is(r, "MoveFileExW", w.cast.setup) && r.args.value("to", "") == kDefaultFile;
}
bool BoxOpen(const JournalRecord& r, const Who& w) {
  return Is(r, "MessageBoxW", w.cast.setup) && r.args.value("caption", "") == kWarningCaption;
}
bool BoxEnd(const JournalRecord& r, const Who& w) {
  return Is(r, "deliver", w.cast.setup) && r.args.value("msg", 0) == kBoxEnded;
}
bool OldGone(const JournalRecord& r, const Who& w) { return Is(r, "DestroyWindow", w.cast.oldTool); }
bool Look(const JournalRecord& r, const Who& w) {
  return Is(r, "FindWindowW", w.cast.setup) && r.args.value("text", "") == kDefaultFile;
}
bool LastLook(const JournalRecord& r, const Who& w) { return Look(r, w) && r.result == 0; }
bool Started(const JournalRecord& r, const Who&) {
  return r.call == "start" && r.args.value("program", "") == kTrayProgram && r.args.value("cmdline", "") == kDefaultFile;
}
bool Connected(const JournalRecord& r, const Who& w) { return Is(r, "connect", w.newTool); }
bool Icon(const JournalRecord& r, const Who& w) {
  return Is(r, "Shell_NotifyIcon", w.newTool) && r.args.value("action", -1) == kNimAdd;
}

struct StampRow {
  Stamp stamp;
  const char* what;  // for the message when it is missing
  bool (*match)(const JournalRecord&, const Who&);
  bool warnedOnly;
};
// In the order they happen.
constexpr StampRow kStampRows[] = {
    {kClick, "the click's WM_COMMAND to the setup", Click, false},
    {kSaved, "the setup's MoveFileExW of the file", Saved, false},
    {kBoxOpen, "the warning box", BoxOpen, true},
    {kBoxEnd, "the warning box's end", BoxEnd, true},
    {kOldGone, "the old tool's DestroyWindow", OldGone, true},
    {kLastLook, "the setup's FindWindowW that finds no tool", LastLook, false},
    {kStarted, "the new tool's start", Started, false},
    {kConnected, "the new tool's connect", Connected, false},
    {kIcon, "the new tool's NIM_ADD", Icon, false},
};
static_assert(std::size(kStampRows) == kStamps, "a row for each stamp");

}  // namespace

ApplyTestStamps ReadApplyTest(const std::vector<JournalRecord>& records, const ApplyTestCast& cast) {
  ApplyTestStamps s;
  s.at.fill(-1);
  Who who{cast, 0};
  std::size_t next = 0;
  for (const StampRow& row : kStampRows) {
    if (row.warnedOnly && cast.oldTool == 0) continue;
    while (next < records.size() && !row.match(records[next], who)) ++next;
    if (next == records.size()) throw std::runtime_error("no " + std::string(row.what) + " in the journal of Apply+Test");
    s.at[row.stamp] = records[next].time;
    if (row.stamp == kStarted) who.newTool = records[next].pid;
    ++next;
  }
  s.newTool = who.newTool;
  for (const JournalRecord& r : records) s.looks += Look(r, who) ? 1 : 0;
  return s;
}
