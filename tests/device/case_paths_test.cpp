// Names compared whatever their case, device paths found that way beneath the
// root without following a link, and the shell and the save leftovers going by it.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include <gtest/gtest.h>

#include "device_fixture.h"
#include "name_case.h"
#include "path_by_case.h"
#include "platform_defs.h"
#include "save_leftovers.h"
#include "shell.h"

namespace fs = std::filesystem;

namespace {

// Which names are one: the letters of every script by their simple upper case,
// one unit to one unit.
TEST(NameCase, NamesAreOneByTheUpperCaseOfEachUnit) {
  struct Case {
    std::u16string a, b;
    bool same;
  } cases[] = {
      {u"TAVRO.TAVRO", u"tavro.tavro", true},
      {u"New.TXT", u"new.txt", true},
      {u"\u00C4rger \u00D6l \u00DCbel", u"\u00E4rger \u00F6l \u00FCbel", true},  // Latin-1
      {u"\u00FF", u"\u0178", true},             // ÿ's upper case lies outside Latin-1
      {u"\u03A3\u039F\u03A6\u038A\u0391", u"\u03C3\u03BF\u03C6\u03AF\u03B1", true},  // Greek, accented
      {u"\u03C2", u"\u03A3", true},             // final sigma
      {u"\u0424\u0430\u0439\u043B", u"\u0424\u0410\u0419\u041B", true},  // Cyrillic
      {u"stra\u00DFe", u"STRASSE", false},      // no full folding: a name keeps its length
      {u"stra\u00DFe", u"STRA\u00DFE", true},
      {u"i", u"\u0130", false},                 // dotted capital I is no upper case of i
      {u"\U00010428", u"\U00010400", false},    // outside the basic plane: as it is
      {u"\U0001F58A", u"\U0001F58A", true},
      {u"e\u0301", u"\u00E9", false},           // nothing is normalised
      {u"a.txt", u"a.txt ", false},
      {u"_[]^", u"_[]^", true},
      {u"@", u"`", false},                       // neighbours of the letters stay apart
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.a.begin(), c.a.end()));
    EXPECT_EQ(SameName(c.a, c.b), c.same);
    EXPECT_EQ(SameName(c.b, c.a), c.same);
    EXPECT_EQ(FoldName(c.a) == FoldName(c.b), c.same);
  }
}

// A root with names in several cases, two names that differ only by case, a name
// that is no UTF-8, and links to a folder outside it and inside it.
struct CaseTree {
  CaseTree() {
    char pattern[] = "/tmp/tavro-case-XXXXXX";
    if (::mkdtemp(pattern) == nullptr) throw std::runtime_error("mkdtemp failed");
    dir = pattern;
    root = dir + "/root";
    fs::create_directories(root + "/windows/Startup");
    fs::create_directories(root + "/\xC3\x84rger");  // Ärger
    fs::create_directories(dir + "/outside");
    for (const char* name : {"/windows/tavro.tavro", "/Both.txt", "/both.txt", "/\xC0.txt", "/f"})
      std::ofstream(root + name) << name;
    std::ofstream(dir + "/outside/Secret.txt") << "secret";
    fs::create_directory_symlink(dir + "/outside", root + "/out");
    fs::create_directory_symlink("windows", root + "/in");
  }
  ~CaseTree() { fs::remove_all(dir); }
  std::string dir;
  std::string root;
};

TEST(PathByCase, EachComponentIsSpelledAsOnDiskAndNoLinkIsLookedThrough) {
  CaseTree tree;
  struct Case {
    const char* relative;
    const char* found;  // null: refused, with `clash`
    std::vector<std::string> clash = {};
  } cases[] = {
      {"", ""},
      {"windows/tavro.tavro", "windows/tavro.tavro"},
      {"WINDOWS/TAVRO.TAVRO", "windows/tavro.tavro"},
      {"Windows/startup", "windows/Startup"},
      {"Windows/New.TXT", "windows/New.TXT"},          // a new name keeps its case
      {"WINDOWS/NoSuch/Deeper.txt", "windows/NoSuch/Deeper.txt"},
      {"\xC3\xA4RGER", "\xC3\x84rger"},                // ärger by Ärger
      {"Both.txt", "Both.txt"},                        // exact: that one
      {"both.txt", "both.txt"},
      {"BOTH.TXT", nullptr, {"Both.txt", "both.txt"}},
      {"bOTH.txt/x", nullptr, {"Both.txt", "both.txt"}},
      {"\xEF\xBF\xBD.TXT", "\xEF\xBF\xBD.TXT"},       // U+FFFD is not the name that is no UTF-8
      {"F", "f"},
      {"F/x", "f/x"},                                  // a file on the way
      {"OUT/SECRET.TXT", "out/SECRET.TXT"},            // the link is named, not read
      {"IN/TAVRO.TAVRO", "in/TAVRO.TAVRO"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.relative);
    std::string found = "junk";
    std::vector<std::string> clash;
    EXPECT_EQ(FindByCase(tree.root, c.relative, found, &clash), c.found != nullptr);
    if (c.found != nullptr) {
      EXPECT_EQ(found, c.found);
    } else {
      EXPECT_EQ(clash, c.clash);
    }
  }
}

// A save's temporary file is known by whatever case and separators it is named
// with; what is left is removed by the spelling it was made with.
TEST(SaveLeftovers, AreKnownWhateverTheirCase) {
  SaveLeftovers leftovers;
  leftovers.Opened(7, u"\\WINDOWS\\TAVRO.TAVRO.7.new");
  leftovers.Opened(7, u"\\windows\\tavro.tavro.7.new");  // the same file again
  leftovers.Opened(7, u"\\Other.tavro.7.NEW");
  leftovers.Opened(7, u"\\kept.tavro.8.new");  // another program's name: no save of 7's
  leftovers.Gone(7, u"/Windows/Tavro.Tavro.7.New");
  EXPECT_EQ(leftovers.Ended(7), std::vector<std::u16string>{u"\\Other.tavro.7.NEW"});
  EXPECT_TRUE(leftovers.Ended(8).empty());
}

void WriteProgram(const std::string& path, const char* text = "#!/bin/sh\n") {
  std::ofstream(path) << text;
  fs::permissions(path, fs::perms::owner_all);
}

// A root a person made in other cases: \WINDOWS with its associations, a program,
// a startup shortcut and a folder StartUp. The shell finds each by the names it
// knows them by, and the image is laid into those folders, never beside them.
TEST(DeviceShell, FindsItsOwnFilesInTheCaseAPersonGaveThem) {
  CaseTree tree;
  fs::remove_all(tree.root + "/windows");
  fs::remove(tree.root + "/in");
  fs::create_directories(tree.root + "/WINDOWS/StartUp");
  std::ofstream(tree.root + "/WINDOWS/Associations.TXT") << ".TaVrO \\Windows\\Tavro.EXE\n";
  WriteProgram(tree.root + "/WINDOWS/TAVRO.EXE");
  std::ofstream(tree.root + "/WINDOWS/StartUp/Tool.LNK") << "\\windows\\tavro.exe\n\\Windows\\Mine.tavro\n";
  Shell shell;
  shell.SetRoot(tree.root);

  std::vector<std::string> problems;
  std::vector<Shell::Launch> startup = shell.StartupPrograms(problems);
  EXPECT_TRUE(problems.empty()) << problems.front();
  ASSERT_EQ(startup.size(), 1u);
  EXPECT_EQ(startup[0].hostPath, tree.root + "/WINDOWS/TAVRO.EXE");
  EXPECT_EQ(startup[0].cmdline, u"\\Windows\\Mine.tavro");

  std::ofstream(tree.root + "/WINDOWS/Mine.tavro");
  Shell::Launch launch;
  std::string error;
  ASSERT_TRUE(shell.ResolveOpen(u"\\windows\\MINE.TAVRO", u"", launch, error)) << error;
  EXPECT_TRUE(launch.document);
  EXPECT_EQ(launch.hostPath, tree.root + "/WINDOWS/TAVRO.EXE");
  EXPECT_EQ(launch.cmdline, u"\\windows\\MINE.TAVRO");  // the path as it was opened
  EXPECT_EQ(shell.Programs(), std::vector<std::string>{"\\WINDOWS\\TAVRO.EXE"});

  uint32_t code = 0;
  EXPECT_FALSE(shell.ResolveOpen(u"\\BOTH.TXT", u"", launch, error, &code));
  EXPECT_EQ(code, ERROR_ACCESS_DENIED);
  EXPECT_EQ(error, "\\BOTH.TXT matches \\Both.txt and \\both.txt, which differ only by case");
  std::vector<Shell::Entry> entries;
  ASSERT_TRUE(shell.List(u"\\", entries));
  EXPECT_EQ(std::count_if(entries.begin(), entries.end(), [](const Shell::Entry& e) { return e.name == u"both.txt"; }),
            1);
  EXPECT_EQ(std::count_if(entries.begin(), entries.end(), [](const Shell::Entry& e) { return e.name == u"Both.txt"; }),
            1);

  ASSERT_TRUE(shell.Prepare(BinDir(), error)) << error;
  EXPECT_FALSE(fs::exists(tree.root + "/windows"));
  EXPECT_TRUE(fs::exists(tree.root + "/WINDOWS/tavro.htm"));
  EXPECT_TRUE(fs::exists(tree.root + "/WINDOWS/StartUp/tavro.lnk"));
  EXPECT_FALSE(fs::exists(tree.root + "/WINDOWS/startup"));
  EXPECT_FALSE(fs::exists(tree.root + "/WINDOWS/tavro.exe"));  // TAVRO.EXE is the user's, and stays
}

}  // namespace
