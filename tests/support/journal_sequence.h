// Journal order as a table of expected entries, checked with one call:
//
//   const ExpectedEntry closeBecomesCancel[] = {
//       {"deliver",      {.msg = WM_CLOSE, .flags = kSent}},
//       {"PostMessageW", {.msg = WM_COMMAND, .wParam = IDCANCEL, .lParam = 0}},
//       {"SendMessageW", {.msg = WM_CLOSE, .result = 0}},
//       {"deliver",      {.msg = WM_COMMAND, .flags = kPosted, .wParam = IDCANCEL}},
//   };
//   EXPECT_TRUE(JournalFollows(device.Journal(since), closeBecomesCancel));
//
// A row names the call ("deliver" for a message handed to a window, else the
// platform call or the device's own entry: "start", "exit", "tap", ...) and only
// the fields that matter; a field left out is not compared.
//
// How a slice is matched: a table tells the whole story of the entries in its
// scope and ignores all others. Unless a scope is given, the scope is the kinds of
// entry the rows name: an entry is in it when it has a row's call, and that row's
// pid and message where the row names them (the other fields are what such an
// entry must carry). Each entry in scope must fit the next row, or the next after
// optional rows (kOptional) that are passed over; an optional row takes the first
// entry that fits it. So an entry of a row's kind that comes twice, early or late
// fails the check, while entries outside the scope are skipped. Rows left at the
// end must all be optional. An explicit scope (every entry of one program, say)
// makes the table exact for those entries, and an empty table with a scope says
// there is none of them.
#ifndef TAVRO_TESTS_JOURNAL_SEQUENCE_H
#define TAVRO_TESTS_JOURNAL_SEQUENCE_H

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform_defs.h"
#include "protocol.h"

// How a message row's entry was handed over, and whether the row may be missing.
enum : unsigned {
  kSent = 1,      // a "deliver" of a sent message
  kPosted = 2,    // a "deliver" of a posted message
  kOptional = 4,  // the row may have no entry
};

// The message with which the device ends a program's box or menu loop; wParam is
// the answer. It is above the 16 bits of window messages, so no window sees it.
inline constexpr int64_t kDeviceDone = proto::kDoneMessage;

// The fields of an entry that matter, in the order designated initializers take
// them. (Every member has its default written out, so that rows naming only some
// fields compile without -Wmissing-field-initializers.)
struct EntryFields {
  std::optional<int64_t> pid = std::nullopt;  // the caller, or for "deliver" the receiver
  std::optional<int64_t> msg = std::nullopt;  // args.msg
  unsigned flags = 0;
  std::optional<int64_t> wParam = std::nullopt;
  std::optional<int64_t> lParam = std::nullopt;
  std::optional<nlohmann::json> result = std::nullopt;
  std::vector<std::pair<std::string, nlohmann::json>> args = {};  // any other args, by name
};

struct ExpectedEntry {
  std::string call;
  EntryFields want = {};
};

// A scope given explicitly: the entries with this call (empty: any), and this pid
// and message where set.
struct Scope {
  std::string call = {};
  std::optional<int64_t> pid = std::nullopt;
  std::optional<int64_t> msg = std::nullopt;
};

// Whether `slice` follows `table`; on failure the message shows the table and the
// slice, with a marker where the check stopped.
::testing::AssertionResult JournalFollows(const std::vector<nlohmann::json>& slice,
                                          std::span<const ExpectedEntry> table);
::testing::AssertionResult JournalFollows(const std::vector<nlohmann::json>& slice,
                                          std::span<const ExpectedEntry> table, const Scope& scope);

// "WM_CLOSE", "kProbeDie", "WM_USER+100", or the number for a message without a name.
std::string MessageName(int64_t msg);

#endif
