// JSON: what --json prints, and --json-set reading it back, from a file or
// standard input, with the same checks as FIELD=VALUE.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "config_tool.h"

namespace {

// Runs the built tavro-config as a separate program and judges it by exit status, output and the
// bytes it leaves in the configuration file. Each test writes a known record to the fixture's
// file, runs the tool on it, and compares the result with a record built in memory. The tests
// cover what is printed, a full round trip, a partial change, and refused input, which must leave
// the file untouched. The fixture is built anew for each test, so no test sees another's files.
class ConfigToolJson : public ::testing::Test {
 protected:
  void WriteText(const std::string& path, const std::string& text) {
    WriteBytes(path, Bytes(text.begin(), text.end()));
  }

  // Must stay ahead of the two paths below: members are initialized in declaration order, and both
  // call dir.Path.
  TempDir dir;
  std::string file = dir.Path("tavro.tavro");
  std::string json = dir.Path("changes.json");
};

TEST_F(ConfigToolJson, PrintsEveryFieldIconNameAndProblems) {
  RecordBuilder record = CalcRecord().CloseItem(2);
  WriteRecord(file, record);
  CommandResult r = RunTool({"--json", file});
  ASSERT_EQ(r.status, 0) << r.err;
  nlohmann::ordered_json printed = nlohmann::ordered_json::parse(r.out);
  std::vector<std::string> keys;
  for (const auto& [key, value] : printed.items()) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"SpareText", "AppletPath", "Title", "AboutLine1",
                                            "AboutLine2", "AboutLine3", "CloseItem", "IconIndex",
                                            "CloseConfirm", "CloseText", "IconName", "problems"}));
  EXPECT_EQ(printed["AppletPath"], "\\windows\\calc.exe");
  EXPECT_EQ(printed["CloseItem"], 2);
  EXPECT_EQ(printed["IconIndex"], 7);
  EXPECT_EQ(printed["IconName"], "Watch");
  // The problems are the notes of the plain printout.
  nlohmann::json notes = LinesStartingWith(RunTool({file}).out, "note: ");
  EXPECT_EQ(printed["problems"], notes);
  EXPECT_EQ(notes.size(), 1u);

  WriteRecord(file, record.IconIndex(99));
  EXPECT_TRUE(nlohmann::json::parse(RunTool({"--json", file}).out)["IconName"].is_null());
}

TEST_F(ConfigToolJson, PrintedObjectWritesTheSameFileBack) {
  const ConfigRecord record = CalcRecord()
                                  .AboutLine2(u"Gr\u00FC\u00DFe \U0001F58A \"q\" \\ \r\n")
                                  .SpareText(u"differs")
                                  .IconIndex(0)
                                  .CloseItem(0)
                                  .CloseConfirm(-7);
  WriteRecord(file, record);
  CommandResult printed = RunTool({"--json", file});
  ASSERT_EQ(printed.status, 0) << printed.err;
  WriteText(json, printed.out);

  const std::string copy = dir.Path("copy.tavro");
  CommandResult r = RunTool({copy, "--json-set", json});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(ReadBytes(copy), RecordBytes(record));

  // From standard input, onto a file that holds something else.
  WriteRecord(copy, PatternRecord(5));
  r = RunToolWithInput({copy, "--json-set", "-"}, json);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(ReadBytes(copy), RecordBytes(record));
}

TEST_F(ConfigToolJson, SomeFieldsChangeOnlyThose) {
  WriteRecord(file, CalcRecord());
  WriteText(json, R"({"Title": "Other", "IconIndex": "triangle", "CloseText": "Sure?"})");
  ASSERT_EQ(RunTool({file, "--json-set", json}).status, 0);
  const ConfigRecord expected = CalcRecord().Title(u"Other").IconIndex(13).CloseText(u"Sure?").SpareText(u"Sure?");
  EXPECT_EQ(ReadBytes(file), RecordBytes(expected));

  WriteText(json, R"({"IconName": "Glass"})");
  ASSERT_EQ(RunTool({file, "--json-set", json}).status, 0);
  EXPECT_EQ(ReadRecord(file).IconIndex, 5);
}

TEST_F(ConfigToolJson, RefusalsNameTheFieldAndWriteNothing) {
  // Used twice below: left unclosed it is invalid JSON, while closed it is a valid array of the
  // wrong type. Either way the tool must answer with a message in spite of 300000 levels of
  // nesting.
  const std::string deep(300000, '[');
  struct Case {
    std::string json;
    const char* message;
  } cases[] = {
      {"{\"Title\": \"0123456789012345678901234567890123456789\"}", "Title: the text is 40 characters long, over the limit of 39"},
      {"{\"Title\": 5}", "Title: 5 is not a string"},
      {"{\"Title\": \"a\\u0000b\"}", "Title: the value holds a NUL"},
      {"{\"CloseItem\": \"1\"}", "CloseItem: \"1\" is a string; give 1 (yes) or 0 (no)"},
      {"{\"CloseItem\": 1.5}", "CloseItem: 1.5 is not a whole number"},
      {"{\"CloseItem\": true}", "CloseItem: true is not a whole number"},
      {"{\"CloseConfirm\": 4294967296}", "CloseConfirm: 4294967296 is outside the field's range"},
      {"{\"CloseConfirm\": 18446744073709551615}", "CloseConfirm:"},
      // numbers past what a double holds, or past 64 bits, are out of range, not a crash
      {"{\"IconIndex\": 1e400}", "IconIndex: 1e400 is outside the field's range"},
      {"{\"CloseItem\": -1e400}", "CloseItem: -1e400 is outside the field's range"},
      {"{\"CloseItem\": -9223372036854775809}", "CloseItem: -9.223372036854776e+18 is outside the field's range"},
      {"{\"CloseConfirm\": 1e10}", "CloseConfirm: 10000000000.0 is outside the field's range"},
      {"{\"Title\": 1e400}", "Title: 1e400 is not a string"},
      {"{\"Colour\": 1e400}", "\"Colour\" holds 1e400, a number too large for any field"},
      {"{\"Title\": " + deep, "the JSON is not valid"},
      {"{\"Title\": " + deep + std::string(deep.size(), ']') + "}", "Title: an array is not a string"},
      {"{\"IconIndex\": \"Star\"}", "IconIndex: \"Star\" is neither a whole number nor an icon name"},
      {"{\"IconIndex\": 2, \"IconName\": \"Glass\"}", "IconName \"Glass\" does not match IconIndex 2 (Tree)"},
      {"{\"IconIndex\": 99, \"IconName\": \"Logo\"}", "does not match IconIndex 99 (no icon)"},
      {"{\"IconName\": \"Star\"}", "IconName: \"Star\" is no icon"},
      {"{\"Colour\": 1}", "no field named \"Colour\""},
      {"[1, 2]", "the JSON is array, not an object"},
      {"{\"Title\": ", "the JSON is not valid"},
      {"{\"Title\": \"a\", \"Title\": \"b\"}", "Title: the field is given twice"},
  };
  const Bytes before = RecordBytes(CalcRecord());
  for (const Case& c : cases) {
    WriteBytes(file, before);
    WriteText(json, c.json);
    CommandResult r = RunTool({file, "--json-set", json});
    EXPECT_EQ(r.status, 1) << c.json;
    // Searches for a part of the error output, so a case may give only the start or the end of the
    // message.
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.json << "\n" << r.err;
    EXPECT_EQ(ReadBytes(file), before) << c.json;
  }
  // Sources that are no JSON file of a sensible size.
  const std::string huge = dir.Path("huge.json");
  // Two MiB of blanks, twice the limit of 1024 KiB, so the size is what gets reported and not the
  // missing JSON.
  WriteText(huge, std::string(2 * 1024 * 1024, ' '));
  struct Source {
    std::string path;
    std::string input;  // standard input
    const char* message;
  } sources[] = {
      {dir.Path("none.json"), "/dev/null", "cannot read the JSON file"},
      {dir.Path(""), "/dev/null", "is a folder"},
      {"-", huge, "standard input holds more than 1024 KiB"},
  };
  // The file still holds the record written for the last case above. Standard input matters only
  // for the source "-"; the others get /dev/null.
  for (const Source& source : sources) {
    CommandResult r = RunToolWithInput({file, "--json-set", source.path}, source.input);
    EXPECT_EQ(r.status, 1) << source.path;
    EXPECT_NE(r.err.find(source.message), std::string::npos) << r.err;
    EXPECT_EQ(ReadBytes(file), before) << source.path;
  }
}

}  // namespace
