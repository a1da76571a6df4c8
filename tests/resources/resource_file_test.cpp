// The .res reader: what llvm-rc writes, lookups by ordinal and by name, and damaged
// files, which must fail without reading past their end.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "resources.h"
#include "test_bytes.h"

namespace {

// The entries point into the embedded bytes, not into a copy, so the table stays usable after this
// returns. EXPECT is used since ASSERT needs a void function; after a failed parse the caller
// still gets the table.
std::vector<ResourceEntry> ParseEmbedded(const EmbeddedFile* file) {
  std::vector<ResourceEntry> table;
  std::string error;
  EXPECT_TRUE(ParseResourceFile(file[0].data, file[0].size, &table, &error)) << error;
  return table;
}

TEST(ResourceFile, ListsTheScriptsResourcesInOrder) {
  struct Row {
    ResourceId type;
    ResourceId name;
  };
  // llvm-rc stores names and types written as words in upper case.
  const Row expected[] = {
      {{true, 5, u""}, {false, 0, u"KINDS"}},
      {{true, 5, u""}, {false, 0, u"KINDSEX"}},
      {{true, 5, u""}, {true, 300, u""}},
      {{false, 0, u"NOTE"}, {false, 0, u"NOTES"}},
      {{true, 3, u""}, {true, 1, u""}},
      {{true, 14, u""}, {true, 102, u""}},
  };
  const std::vector<ResourceEntry> table = ParseEmbedded(control_resources);
  // Must stop here on a mismatch: the loop runs to the table's size, and a longer table would
  // index past the expected rows.
  ASSERT_EQ(table.size(), std::size(expected));
  for (std::size_t i = 0; i < table.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(table[i].type.isOrdinal, expected[i].type.isOrdinal);
    EXPECT_EQ(table[i].type.ordinal, expected[i].type.ordinal);
    EXPECT_EQ(table[i].type.name, expected[i].type.name);
    EXPECT_EQ(table[i].name.isOrdinal, expected[i].name.isOrdinal);
    EXPECT_EQ(table[i].name.ordinal, expected[i].name.ordinal);
    EXPECT_EQ(table[i].name.name, expected[i].name.name);
    EXPECT_EQ(table[i].language, 0x0407);  // German (Germany), 1031
  }
  ASSERT_EQ(table[3].size, 2u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(table[3].data), 2), "hi");
}

TEST(ResourceFile, FindsByOrdinalOrByNameIgnoringCase) {
  struct Case {
    LPCWSTR name;
    LPCWSTR type;
    int index;  // -1: not found
  };
  const Case cases[] = {
      {u"KINDS", RT_DIALOG, 0},
      {u"kinds", RT_DIALOG, 0},
      {u"KiNdSeX", RT_DIALOG, 1},
      {MAKEINTRESOURCEW(300), RT_DIALOG, 2},
      {u"notes", u"note", 3},
      {u"NOTES", u"NOTE", 3},
      {u"KIND", RT_DIALOG, -1},
      {u"KINDSX", RT_DIALOG, -1},
      {u"", RT_DIALOG, -1},
      {u"KINDS", RT_ICON, -1},
      {u"KINDS", u"DIALOG", -1},  // a string type is not the ordinal
      {u"300", RT_DIALOG, -1},    // nor a string name
      {MAKEINTRESOURCEW(301), RT_DIALOG, -1},
      {u"NOTES", RT_DIALOG, -1},
      {nullptr, RT_DIALOG, -1},
      {u"KINDS", nullptr, -1},
      {MAKEINTRESOURCEW(102), RT_GROUP_ICON, 5},
      {MAKEINTRESOURCEW(1), RT_ICON, 4},
      {MAKEINTRESOURCEW(102), RT_ICON, -1},
  };
  const std::vector<ResourceEntry> table = ParseEmbedded(control_resources);
  for (const Case& c : cases) {
    const ResourceEntry* found = FindResourceEntry(table, c.name, c.type);
    // Compares addresses, so the lookup has to return the table's own element. The indexes follow
    // the order checked in the test above.
    const ResourceEntry* expected = c.index < 0 ? nullptr : &table[c.index];
    EXPECT_EQ(found, expected) << "case " << (&c - cases);
  }
}

// A prefix of a .res file is valid exactly when it ends after a whole record (with
// or without that record's padding); every other prefix is rejected.
TEST(ResourceFile, EveryPrefixIsWholeRecordsOrRejected) {
  const EmbeddedFile& file = control_resources[0];
  const std::vector<ResourceEntry> full = ParseEmbedded(control_resources);
  // The marker record alone, 32 bytes, is a valid file with no resources.
  std::set<std::size_t> ends = {32};
  for (const ResourceEntry& entry : full) {
    const std::size_t end = static_cast<std::size_t>(entry.data + entry.size - file.data);
    ends.insert(end);
    // Rounds up to a multiple of 4: data ending at 70 also allows 72, while 71, inside the
    // padding, must fail. An end already at 72 gives 72 again, which the set drops.
    ends.insert((end + 3) / 4 * 4);
  }
  for (std::size_t size = 0; size < file.size; ++size) {
    const std::vector<unsigned char> bytes = Prefix(file.data, size);
    std::vector<ResourceEntry> table;
    std::string error;
    const bool valid = ends.count(size) > 0;
    EXPECT_EQ(ParseResourceFile(bytes.data(), bytes.size(), &table, &error), valid)
        << "prefix of " << size << " bytes: " << error;
    // Records read whole before the cut must not stay in the table when the parse fails.
    if (!valid) {
      EXPECT_FALSE(error.empty());
      EXPECT_TRUE(table.empty());
    }
  }
}

// The empty marker record, then one dialog record named "AB" holding four bytes.
Bytes SmallResFile() {
  Bytes res;
  res.Dword(0).Dword(32).Ordinal(0).Ordinal(0).Dword(0).Word(0).Word(0).Dword(0).Dword(0);
  // The header's 36 bytes are 8 for the two sizes, 4 for the type, 6 for "AB" with its terminator,
  // 2 of padding and 16 for the fixed fields below. Changing the name's length may change that
  // count.
  res.Dword(4).Dword(36).Ordinal(5).Str(u"AB").Align();
  res.Dword(0).Word(0x1030).Word(0x0407).Dword(0).Dword(0);
  res.Dword(0xDDCCBBAA);
  return res;
}

TEST(ResourceFile, ReadsAHandMadeFile) {
  const Bytes res = SmallResFile();
  std::vector<ResourceEntry> table;
  std::string error;
  ASSERT_TRUE(ParseResourceFile(res.data.data(), res.data.size(), &table, &error)) << error;
  ASSERT_EQ(table.size(), 1u);
  EXPECT_EQ(table[0].name.name, u"AB");
  EXPECT_EQ(table[0].memoryFlags, 0x1030);
  // Marker and header take 32 + 36 bytes, so the data starts at offset 68 of the caller's buffer.
  // The buffer must therefore outlive the table.
  EXPECT_EQ(table[0].data, res.data.data() + 32 + 36);
  EXPECT_EQ(table[0].size, 4u);
}

TEST(ResourceFile, RejectsDamagedFiles) {
  const std::size_t second = 32;  // where the dialog record starts
  struct Case {
    const char* what;
    // A plain function pointer takes only lambdas without captures. They can still use `second`
    // because it is a constant whose value is known at compile time.
    void (*damage)(Bytes&);
  };
  // Offsets from a record's start: data size at 0, header size at 4. Only 4 data bytes follow
  // offset 68, so a size of 5 is one too many, and 68 + 0xFFFFFFFF would wrap to 67 in 32 bits.
  const Case cases[] = {
      {"empty", [](Bytes& b) { b.data.clear(); }},
      {"no marker", [](Bytes& b) { b.data.erase(b.data.begin(), b.data.begin() + 32); }},
      {"marker with data", [](Bytes& b) { b.PutDword(0, 4); }},
      {"marker header too long", [](Bytes& b) { b.PutDword(4, 36); }},
      {"header size past the end", [](Bytes& b) { b.PutDword(second + 4, 0xFFFFFFF0); }},
      {"data size past the end", [](Bytes& b) { b.PutDword(second, 5); }},
      {"data size wrapping around", [](Bytes& b) { b.PutDword(second, 0xFFFFFFFF); }},
      {"header smaller than its fields", [](Bytes& b) { b.PutDword(second + 4, 28); }},
      {"header smaller than its sizes", [](Bytes& b) { b.PutDword(second + 4, 4); }},
      {"name without terminator",
       [](Bytes& b) {  // the name's characters run through the whole header
         // The name starts after 8 bytes of sizes and 4 of type. Both sizes stay valid, and the
         // four data bytes hold no zero either, so no terminator turns up before the file's end.
         for (std::size_t i = second + 12; i < second + 36; ++i) b.data[i] = 'A';
       }},
      {"stray bytes after the last record", [](Bytes& b) { b.Dword(0).Dword(0); }},
  };
  for (const Case& c : cases) {
    // Each case damages a fresh file, so no damage carries over to the next.
    Bytes res = SmallResFile();
    c.damage(res);
    // The builder's vector can keep spare capacity, and after a clear or erase old bytes too,
    // which would hide a read past the end.
    const std::vector<unsigned char> bytes = Prefix(res.data.data(), res.data.size());
    std::vector<ResourceEntry> table;
    std::string error;
    EXPECT_FALSE(ParseResourceFile(bytes.data(), bytes.size(), &table, &error)) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
    EXPECT_TRUE(table.empty()) << c.what;
  }
}

}  // namespace
