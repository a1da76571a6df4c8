/*
 * Checks a slice of the device's journal against a table of expected rows, in order. Both forms of
 * JournalFollows choose which entries are in scope and hand that test to Check, which asks
 * FindStop for the first mismatch and builds the Report only if there is one. Entries out of scope
 * are skipped, but an in-scope entry that fits no row is a failure. So an empty table with an
 * explicit Scope states that nothing of that kind happened.
 */
#include "journal_sequence.h"

#include <sstream>

#include "probe_messages.h"

using nlohmann::json;

namespace {

// The names of the messages the tests' programs use, for the report. No program
// but the probe uses WM_USER + 1 to + 10, so those carry the probe's names.
// Columns: message, name.
const std::pair<int64_t, const char*> kMessageNames[] = {
    {WM_NULL, "WM_NULL"},
    {WM_CREATE, "WM_CREATE"},
    {WM_DESTROY, "WM_DESTROY"},
    {WM_SETTEXT, "WM_SETTEXT"},
    {WM_GETTEXT, "WM_GETTEXT"},
    {WM_GETTEXTLENGTH, "WM_GETTEXTLENGTH"},
    {WM_CLOSE, "WM_CLOSE"},
    {WM_KEYDOWN, "WM_KEYDOWN"},
    {WM_KEYUP, "WM_KEYUP"},
    {WM_CHAR, "WM_CHAR"},
    {WM_INITDIALOG, "WM_INITDIALOG"},
    {WM_COMMAND, "WM_COMMAND"},
    {WM_LBUTTONDOWN, "WM_LBUTTONDOWN"},
    {WM_LBUTTONUP, "WM_LBUTTONUP"},
    {WM_LBUTTONDBLCLK, "WM_LBUTTONDBLCLK"},
    {BM_GETCHECK, "BM_GETCHECK"},
    {BM_SETCHECK, "BM_SETCHECK"},
    {LB_ADDSTRING, "LB_ADDSTRING"},
    {LB_RESETCONTENT, "LB_RESETCONTENT"},
    {LB_SETCURSEL, "LB_SETCURSEL"},
    {LB_GETCURSEL, "LB_GETCURSEL"},
    {LB_GETCOUNT, "LB_GETCOUNT"},
    {kProbeChain, "kProbeChain"},
    {kProbeChainBack, "kProbeChainBack"},
    {kProbeChainEnd, "kProbeChainEnd"},
    {kProbeDie, "kProbeDie"},
    {kProbeKillPartner, "kProbeKillPartner"},
    {kProbeAdd, "kProbeAdd"},
    {kProbeKillPartnerNested, "kProbeKillPartnerNested"},
    {kProbeHaveMeKilled, "kProbeHaveMeKilled"},
    {kProbeBox, "kProbeBox"},
    {kProbeAddIcon, "kProbeAddIcon"},
    {kProbeAddTippedIcon, "kProbeAddTippedIcon"},
    {kProbeDeleteIcon, "kProbeDeleteIcon"},
    {kDeviceDone, "kDeviceDone"},
};

// Missing or non-object args read as an empty object, so callers can search without checking
// first. The object is static because a reference is returned; otherwise the reference points into
// the entry, which must outlive it.
const json& Args(const json& entry) {
  static const json kNone = json::object();
  auto args = entry.find("args");
  return args == entry.end() || !args->is_object() ? kNone : *args;
}

// A missing argument reads as null, which equals no number or boolean, so a row that asks for one
// does not fit.
const json& Arg(const json& entry, const std::string& name) {
  static const json kNone;
  const json& args = Args(entry);
  auto found = args.find(name);
  return found == args.end() ? kNone : *found;
}

// An unset want fits anything, even a missing argument.
bool Fits(const std::optional<int64_t>& want, const json& have) { return !want || have == *want; }

// The coarse test that decides scope: call, pid and message only. An empty call stands for every
// call.
bool SameKind(const json& entry, const std::string& call, const std::optional<int64_t>& pid,
              const std::optional<int64_t>& msg) {
  return (call.empty() || entry["call"] == call) && Fits(pid, entry["pid"]) && Fits(msg, Arg(entry, "msg"));
}

bool Matches(const json& entry, const ExpectedEntry& row) {
  const EntryFields& w = row.want;
  if (!SameKind(entry, row.call, w.pid, w.msg)) return false;
  // An entry without "sent" yields null, which differs from both true and false, so it fits
  // neither a kSent nor a kPosted row.
  if ((w.flags & kSent) && Arg(entry, "sent") != true) return false;
  if ((w.flags & kPosted) && Arg(entry, "sent") != false) return false;
  if (!Fits(w.wParam, Arg(entry, "wParam")) || !Fits(w.lParam, Arg(entry, "lParam"))) return false;
  if (w.result && entry["result"] != *w.result) return false;
  for (const auto& [name, value] : w.args)
    if (Arg(entry, name) != value) return false;
  return true;
}

// Whether an entry is in the table's own scope: of the kind of one of its rows.
bool InRowsScope(const json& entry, std::span<const ExpectedEntry> table) {
  // Only the kind counts here, not the row's other fields. With a row for a deliver of WM_CLOSE
  // with wParam 0, a deliver of WM_CLOSE with wParam 1 is in scope too and stops the check instead
  // of being skipped. An empty table puts nothing in scope.
  for (const ExpectedEntry& row : table)
    if (SameKind(entry, row.call, row.want.pid, row.want.msg)) return true;
  return false;
}

std::string Describe(const ExpectedEntry& row) {
  const EntryFields& w = row.want;
  std::ostringstream s;
  s << row.call;
  if (w.msg) s << " " << MessageName(*w.msg);
  if (w.pid) s << " pid=" << *w.pid;
  if (w.flags & kSent) s << " sent";
  if (w.flags & kPosted) s << " posted";
  if (w.wParam) s << " wParam=" << *w.wParam;
  if (w.lParam) s << " lParam=" << *w.lParam;
  for (const auto& [name, value] : w.args) s << " " << name << "=" << value.dump();
  if (w.result) s << " -> " << w.result->dump();
  if (w.flags & kOptional) s << "  (optional)";
  return s.str();
}

// An entry as one line: its message by name and wParam, lParam and how it came
// first, as the rows write them, then the other args.
std::string Describe(const json& entry) {
  std::ostringstream s;
  s << "#" << entry["seq"] << " pid " << entry["pid"] << " " << entry["call"].get<std::string>();
  const json& args = Args(entry);
  // The number test comes first because get<int64_t> throws on text or null.
  if (args.contains("msg") && args["msg"].is_number()) s << " " << MessageName(args["msg"].get<int64_t>());
  for (const char* name : {"wParam", "lParam"})
    if (args.contains(name)) s << " " << name << "=" << args[name].dump();
  if (args.contains("sent")) s << (args["sent"] == true ? " sent" : " posted");
  for (const auto& [name, value] : args.items()) {
    if (name == "msg" || name == "wParam" || name == "lParam" || name == "sent") continue;
    // An icon's callback message; 0 where the call sets none.
    if (name == "message" && value.is_number() && value != 0)
      s << " message=" << MessageName(value.get<int64_t>());
    else s << " " << name << "=" << value.dump();
  }
  s << " -> " << entry["result"].dump();
  return s.str();
}

std::string DescribeScope(const Scope& scope) {
  std::ostringstream s;
  s << (scope.call.empty() ? "every call" : scope.call);
  if (scope.pid) s << " of pid " << *scope.pid;
  if (scope.msg) s << " with " << MessageName(*scope.msg);
  return s.str();
}

// The row equals the table's size when an in-scope entry is left over after the last row.
struct Stop {
  std::size_t row;    // the row the check could not match
  std::size_t entry;  // the entry out of place; the slice's size when it ran out
};

// The first place where the in-scope entries leave the table, if any.
template <class InScope>
std::optional<Stop> FindStop(const std::vector<json>& slice, std::span<const ExpectedEntry> table,
                             InScope inScope) {
  // The first row not yet used up. With rows A, B (optional), C and entries A, C: A takes row 0, C
  // passes over row 1 and takes row 2, and the check ends at 3. One more B would then find no row
  // and stop at row 3, entry 2.
  std::size_t row = 0;
  for (std::size_t i = 0; i < slice.size(); ++i) {
    if (!inScope(slice[i])) continue;
    // Optional rows the entry does not fit are passed over; an optional row takes
    // the first entry that fits it.
    std::size_t r = row;
    while (r < table.size() && !Matches(slice[i], table[r]) && (table[r].want.flags & kOptional)) ++r;
    // The stop names the row where the search for this entry began, not r, which may already have
    // passed optional rows.
    if (r == table.size() || !Matches(slice[i], table[r])) return Stop{row, i};
    // A match is final and the search never goes back. If an optional X is followed by a required
    // X, a single X entry goes to the optional row and the required one is reported as missing.
    row = r + 1;
  }
  // The entries have run out: optional rows may stay unused, but the first required one left is
  // the stop.
  for (std::size_t r = row; r < table.size(); ++r)
    if (!(table[r].want.flags & kOptional)) return Stop{r, slice.size()};
  return std::nullopt;
}

// The table and the slice, each with a marker where the check stopped.
template <class InScope>
std::string Report(const std::vector<json>& slice, std::span<const ExpectedEntry> table, InScope inScope,
                   const std::string& scope, Stop stop) {
  std::ostringstream s;
  // An entry index equal to the slice's size means the journal ran out, so it must not be used to
  // index the slice.
  if (stop.entry < slice.size())
    s << "the journal leaves the table: entry #" << slice[stop.entry]["seq"] << " is not what row " << stop.row
      << " expects\n";
  else
    s << "the journal ends before row " << stop.row << "\n";
  s << "scope: " << scope << "\ntable (> where the check stopped):\n";
  for (std::size_t r = 0; r < table.size(); ++r)
    s << (r == stop.row ? "  > " : "    ") << r << "  " << Describe(table[r]) << "\n";
  // No row was left to carry the marker in the loop above, so the table's end gets a line of its
  // own.
  if (stop.row == table.size()) s << "  > " << table.size() << "  (the table's end)\n";
  s << "journal slice (* in scope, > where the check stopped):\n";
  // Entries out of scope are printed too, without the star, to show what happened around the stop.
  for (std::size_t i = 0; i < slice.size(); ++i)
    s << (i == stop.entry ? "  > " : "    ") << (inScope(slice[i]) ? "* " : "  ") << Describe(slice[i]) << "\n";
  return s.str();
}

// The same inScope serves the search and the report, so the stars mark exactly the entries that
// were checked.
template <class InScope>
::testing::AssertionResult Check(const std::vector<json>& slice, std::span<const ExpectedEntry> table,
                                 InScope inScope, const std::string& scope) {
  std::optional<Stop> stop = FindStop(slice, table, inScope);
  if (!stop) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << Report(slice, table, inScope, scope, *stop);
}

}  // namespace

::testing::AssertionResult JournalFollows(const std::vector<json>& slice, std::span<const ExpectedEntry> table) {
  return Check(slice, table, [&](const json& e) { return InRowsScope(e, table); }, "the kinds of the rows");
}

::testing::AssertionResult JournalFollows(const std::vector<json>& slice, std::span<const ExpectedEntry> table,
                                          const Scope& scope) {
  return Check(slice, table, [&](const json& e) { return SameKind(e, scope.call, scope.pid, scope.msg); },
               DescribeScope(scope));
}

// Listed names win over the WM_USER range, so the probe's messages show by name. An unlisted
// WM_USER + 300 gives "WM_USER+300", and unlisted values below WM_USER or from WM_APP up are
// written by Hex.
std::string MessageName(int64_t msg) {
  for (const auto& [value, name] : kMessageNames)
    if (value == msg) return name;
  if (msg >= WM_USER && msg < WM_APP) return "WM_USER+" + std::to_string(msg - WM_USER);
  return Hex(static_cast<unsigned>(msg));
}
