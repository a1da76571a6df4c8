// The journal keeps only its newest entries, numbered on, and a result set later
// reaches the right entry or, once that entry is gone, none.
#include <gtest/gtest.h>

#include "journal.h"

namespace {

JournalEntry Entry(int pid) {
  JournalEntry e;
  e.pid = pid;
  e.call = "test";
  return e;
}

// ForEachSince leaves out the number it is given, so since 4 yields only 5, and the default 0
// yields every kept entry because numbering starts at 1.
std::vector<uint64_t> Kept(const Journal& j, uint64_t since = 0) {
  std::vector<uint64_t> seqs;
  j.ForEachSince(since, [&](const JournalEntry& e) { seqs.push_back(e.seq); });
  return seqs;
}

TEST(Journal, KeepsTheNewestEntriesUpToItsBound) {
  Journal j(3);
  // Five adds into room for three push out 1 and 2, yet Add goes on to return 4 and 5: dropping an
  // entry does not renumber the others.
  for (int i = 1; i <= 5; ++i) EXPECT_EQ(j.Add(Entry(i)), static_cast<uint64_t>(i));
  EXPECT_EQ(Kept(j), (std::vector<uint64_t>{3, 4, 5}));
  EXPECT_EQ(Kept(j, 4), (std::vector<uint64_t>{5}));
  EXPECT_EQ(j.LastSeq(), 5u);
}

TEST(Journal, ALateResultFindsItsEntryOrNothing) {
  Journal j(3);
  for (int i = 1; i <= 4; ++i) j.Add(Entry(i));  // 2, 3, 4 kept
  j.SetResult(3, JournalValue::Int(33));
  j.SetResult(1, JournalValue::Int(11));  // gone: changes nothing
  j.SetResult(9, JournalValue::Int(99));  // not yet: changes nothing
  std::vector<int64_t> results;
  j.ForEachSince(0, [&](const JournalEntry& e) {
    // The -1 marks an entry without an Int result, so 2 and 4 reading -1 shows that the results
    // for 1 and 9 landed on no other entry.
    results.push_back(e.result.type == JournalValue::Type::Int ? e.result.number : -1);
  });
  EXPECT_EQ(results, (std::vector<int64_t>{-1, 33, -1}));
}

TEST(Journal, EntriesAreJsonWithTheirTime) {
  Journal j;
  JournalEntry e = Entry(7);
  // One argument starts as UTF-16 and must compare equal to a narrow string once in JSON.
  e.args = {{"text", JournalValue::Text(u"\\windows\\tavro.tavro")}, {"sent", JournalValue::Bool(true)}};
  uint64_t seq = j.Add(std::move(e));
  nlohmann::json json;
  j.ForEachSince(0, [&](const JournalEntry& entry) { json = Journal::ToJson(entry); });
  EXPECT_EQ(json["seq"], seq);
  EXPECT_EQ(json["pid"], 7);
  EXPECT_EQ(json["args"]["text"], "\\windows\\tavro.tavro");
  EXPECT_EQ(json["args"]["sent"], true);
  EXPECT_TRUE(json["result"].is_null());
  EXPECT_GE(json["time"].get<int64_t>(), 0);
}

}  // namespace
