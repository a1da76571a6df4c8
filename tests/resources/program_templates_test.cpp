// The two programs' dialog templates, compiled from their own resource scripts:
// the tray tool's hidden dialog and the setup's form with its 22 controls.
#include <gtest/gtest.h>

#include <string>

#include "dialog_template.h"
#include "platform.h"
#include "test_bytes.h"

namespace {

// Pins down both programs' compiled templates, so that a change in a resource script shows up as a
// failing field. The tray's template is taken from its embedded resource data, while SetupTemplate
// fetches the setup's through the platform calls, as this test program carries it as its own. Both
// then go through ParseDialogTemplate, and the tests compare the result with literal values. The
// style constants here combine the bits shared by the setup's controls of one kind.
constexpr uint32_t kChild = WS_CHILD | WS_VISIBLE;
// ES_LEFT is 0, as are SS_LEFT and BS_PUSHBUTTON below; they add no bits and only name the
// variant.
constexpr uint32_t kEdit = kChild | ES_LEFT | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL;
constexpr uint32_t kLabel = kChild | SS_LEFT | WS_GROUP;
constexpr uint32_t kCheck = kChild | BS_AUTOCHECKBOX | WS_TABSTOP;
constexpr uint32_t kPush = kChild | BS_PUSHBUTTON | WS_TABSTOP;
// LBS_NOINTEGRALHEIGHT keeps the list box at the height the template gives, instead of shrinking
// it to whole lines.
constexpr uint32_t kList =
    kChild | WS_VSCROLL | WS_BORDER | WS_TABSTOP | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT;

TEST(TrayTemplate, IsTheHiddenDialog) {
  const ResourceBytes bytes = EmbeddedResource(tray_resources, u"TAVRO", RT_DIALOG);
  ASSERT_NE(bytes.data, nullptr);
  DialogTemplate parsed;
  std::string error;
  ASSERT_TRUE(ParseDialogTemplate(bytes.data, bytes.size, &parsed, &error)) << error;
  EXPECT_FALSE(parsed.extended);
  EXPECT_EQ(parsed.style, 0x00C008C0u);
  EXPECT_EQ(parsed.exStyle, 0u);
  EXPECT_EQ(parsed.x, 0);
  EXPECT_EQ(parsed.y, 0);
  EXPECT_EQ(parsed.cx, 1);
  EXPECT_EQ(parsed.cy, 0);
  EXPECT_EQ(parsed.menuOrdinal, 0);
  EXPECT_TRUE(parsed.menuName.empty());
  EXPECT_EQ(parsed.classOrdinal, 0);
  EXPECT_TRUE(parsed.className.empty());
  EXPECT_EQ(parsed.title, u"TAVRO");
  EXPECT_TRUE(parsed.hasFont);
  EXPECT_EQ(parsed.pointSize, 8);
  EXPECT_EQ(parsed.typeface, u"MS Sans Serif");
  EXPECT_TRUE(parsed.items.empty());
}

TEST(TrayTemplate, CarriesTheGermanLanguage) {
  std::vector<ResourceEntry> table;
  std::string error;
  // Parses the raw resource file, because the language belongs to a resource's entry in that file
  // and not to the dialog template inside it.
  ASSERT_TRUE(ParseResourceFile(tray_resources[0].data, tray_resources[0].size, &table, &error));
  // The loop below would pass without checking anything if the table were empty.
  ASSERT_FALSE(table.empty());
  // 1031 is 0x0407, German as spoken in Germany.
  for (const ResourceEntry& entry : table) EXPECT_EQ(entry.language, 1031);
}

// The setup's template as the setup reaches it: FindResourceW, LoadResource, and
// the bound the dialog manager takes from ResourceBytesFrom.
DialogTemplate SetupTemplate() {
  DialogTemplate parsed;
  const HRSRC found = FindResourceW(nullptr, u"TAVRO", RT_DIALOG);
  EXPECT_NE(found, nullptr);
  // If the template was not found, null runs through these calls, the bound becomes 0, and the
  // parse below fails with its own message.
  const void* data = LockResource(LoadResource(nullptr, found));
  std::string error;
  EXPECT_TRUE(ParseDialogTemplate(data, ResourceBytesFrom(data), &parsed, &error)) << error;
  return parsed;
}

TEST(SetupTemplate, IsTheFullScreenForm) {
  const DialogTemplate parsed = SetupTemplate();
  EXPECT_FALSE(parsed.extended);
  EXPECT_EQ(parsed.style, 0x10000840u);
  EXPECT_EQ(parsed.exStyle, 0u);
  EXPECT_EQ(parsed.x, 25);
  EXPECT_EQ(parsed.y, 5);
  EXPECT_EQ(parsed.cx, 156);
  EXPECT_EQ(parsed.cy, 164);
  EXPECT_EQ(parsed.menuOrdinal, 0);
  EXPECT_EQ(parsed.classOrdinal, 0);
  EXPECT_TRUE(parsed.title.empty());
  EXPECT_TRUE(parsed.hasFont);
  EXPECT_EQ(parsed.pointSize, 8);
  EXPECT_EQ(parsed.typeface, u"MS Sans Serif");
}

TEST(SetupTemplate, HoldsItsControlsInTabOrder) {
  struct Row {
    int32_t id;
    const char* kind;
    uint32_t style;
    int16_t x, y, cx, cy;
    const char16_t* text;  // null: the two free texts, checked below
  };
  // The order is the template's, which is also the order the Tab key follows, and not that of the
  // ids or positions: OK at x 115 comes before Apply at x 34. Labels and the group box have no id
  // and show -1.
  const Row rows[] = {
      {1001, "edit", kEdit, 63, 15, 86, 12, u""},
      {1002, "edit", kEdit, 82, 27, 67, 12, u""},
      {-1, "static", kLabel, 3, 16, 43, 9, u"Applett File:"},
      {-1, "static", kLabel, 62, 29, 20, 11, u"Title:"},
      {1003, "autocheckbox", kCheck, 3, 77, 50, 10, u"Close Item"},
      {1008, "edit", kEdit, 60, 49, 92, 12, u""},
      {1009, "edit", kEdit, 60, 62, 92, 12, u""},
      {1010, "edit", kEdit, 60, 75, 92, 12, u""},
      {-1, "groupbox", kChild | BS_GROUPBOX, 58, 41, 97, 48, u"Aboutboxtext"},
      {1021, "pushbutton", kPush, 115, 103, 40, 11, u"OK"},
      {13, "pushbutton", kPush, 34, 103, 28, 11, u"Apply"},
      {1013, "listbox", kList, 1, 34, 53, 41, u""},
      {-1, "static", kLabel, 2, 25, 22, 8, u"Icon:"},
      {1015, "pushbutton", kPush, 47, 15, 15, 12, u"..."},
      {1016, "autocheckbox", kCheck, 3, 91, 56, 10, u"Close Msg.:"},
      {1000, "edit", kEdit, 60, 90, 92, 12, u""},
      {1017, "pushbutton", kPush, 63, 103, 42, 11, u"Apply+Test"},
      {1018, "pushbutton", kPush, 19, 103, 13, 11, u"?"},
      {1019, "pushbutton", kPush, 63, 114, 42, 11, u"Close Test"},
      {1020, "pushbutton", kPush, 115, 114, 40, 11, u"Cancel"},
      {-1, "static", kLabel, 0, 0, 155, 8, nullptr},
      {-1, "static", kLabel, 2, 126, 150, 38, nullptr},
  };
  const DialogTemplate parsed = SetupTemplate();
  // Needed before the loop and the fixed indices 20 and 21 further down.
  ASSERT_EQ(parsed.items.size(), std::size(rows));
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    const DialogItem& item = parsed.items[i];
    const Row& row = rows[i];
    SCOPED_TRACE("control " + std::to_string(i + 1));
    EXPECT_EQ(item.id, row.id);
    EXPECT_STREQ(ControlStatementName(item), row.kind);
    EXPECT_EQ(item.style, row.style);
    EXPECT_EQ(item.exStyle, 0u);
    EXPECT_EQ(item.x, row.x);
    EXPECT_EQ(item.y, row.y);
    EXPECT_EQ(item.cx, row.cx);
    EXPECT_EQ(item.cy, row.cy);
    EXPECT_FALSE(item.titleIsOrdinal);
    if (row.text) {
      EXPECT_EQ(item.title, row.text);
    }
  }
  // Searching backwards from position 0 can match only at the very start, so this is a test for a
  // prefix; the rest of the title line is left open.
  EXPECT_EQ(parsed.items[20].title.rfind(u"TAVRO-Setup", 0), 0u);  // the title line
  const std::u16string& contact = parsed.items[21].title;
  const std::size_t first = contact.find(u'\n');
  // If there is no first line break, `first` is npos and adding 1 wraps to 0; this search then
  // finds nothing either, so the one assertion below covers both breaks.
  const std::size_t second = contact.find(u'\n', first + 1);
  ASSERT_NE(second, std::u16string::npos);
  EXPECT_EQ(contact.find(u'\n', second + 1), std::u16string::npos);  // three lines
  // Cuts out the middle line without its breaks: with breaks at 1 and 5 it takes 3 characters from
  // position 2. Only an @ is asked for, so the rest of that line may change.
  EXPECT_NE(contact.substr(first + 1, second - first - 1).find(u'@'), std::u16string::npos);
  EXPECT_EQ(contact.substr(second + 1), u"for help press [?]");
}

}  // namespace
