// The dialog template parser on every control statement of a resource script, in
// the plain and the extended form, on hand-made templates with the fields llvm-rc
// never writes, and on truncated and damaged templates.
#include <gtest/gtest.h>

#include <string>

#include "dialog_template.h"
#include "test_bytes.h"

namespace {

// Checks the parser on three kinds of input: templates compiled from a resource script, templates
// built field by field with Bytes, and cut or damaged ones. ParseControlsTemplate fetches a
// compiled template by name, ParseDialogTemplate turns bytes into a DialogTemplate or an error
// text, and ExpectItems compares the parsed items with rows of ItemRow in order.
// PlainWithCreationData is read as a good template in one test and serves as raw material for the
// truncation and damage tests.
constexpr uint32_t kChild = WS_CHILD | WS_VISIBLE;

// Uses EXPECT throughout because gtest's ASSERT macros need a function returning void. After a
// failure the caller still gets a DialogTemplate, and its own checks go on from there.
DialogTemplate ParseControlsTemplate(LPCWSTR name) {
  const ResourceBytes bytes = EmbeddedResource(control_resources, name, RT_DIALOG);
  DialogTemplate parsed;
  std::string error;
  EXPECT_NE(bytes.data, nullptr);
  EXPECT_TRUE(ParseDialogTemplate(bytes.data, bytes.size, &parsed, &error)) << error;
  return parsed;
}

// One expected item: what the statement compiles to and what the parser makes of it.
struct ItemRow {
  // Signed and 32 bits wide: -1 stands for a control without an id, and the extended form has ids
  // beyond 16 bits.
  int32_t id;
  const char* kind;
  // The class the parser's helper settles on, whether the template gives it as an atom or as a
  // name; classAtom and className below hold what the template really contains.
  ControlClass controlClass;
  uint32_t style;
  int16_t x, y, cx, cy;
  // Either this is nonzero and className is empty, or this is 0 and className carries the class.
  uint16_t classAtom;
  const char16_t* className;
  uint16_t titleOrdinal;  // 0: the title is a string
  const char16_t* title;
};

void ExpectItems(const std::vector<DialogItem>& items, const ItemRow* rows, std::size_t count) {
  // Must stop the comparison here, since the loop indexes both sides up to `count`. It leaves only
  // this function, not the calling test.
  ASSERT_EQ(items.size(), count);
  for (std::size_t i = 0; i < count; ++i) {
    const DialogItem& item = items[i];
    const ItemRow& row = rows[i];
    SCOPED_TRACE("item " + std::to_string(i + 1) + ", id " + std::to_string(row.id));
    EXPECT_EQ(item.id, row.id);
    EXPECT_STREQ(ControlStatementName(item), row.kind);
    EXPECT_EQ(ControlClassOf(item), row.controlClass);
    EXPECT_EQ(item.style, row.style);
    EXPECT_EQ(item.x, row.x);
    EXPECT_EQ(item.y, row.y);
    EXPECT_EQ(item.cx, row.cx);
    EXPECT_EQ(item.cy, row.cy);
    EXPECT_EQ(item.classAtom, row.classAtom);
    // The name is compared exactly as the template spells it; ignoring case is the business of
    // ControlClassOf and ControlStatementName.
    EXPECT_EQ(item.className, row.className);
    EXPECT_EQ(item.titleIsOrdinal, row.titleOrdinal != 0);
    EXPECT_EQ(item.titleOrdinal, row.titleOrdinal);
    EXPECT_EQ(item.title, row.title);
    EXPECT_TRUE(item.creationData.empty());
  }
}

TEST(DialogTemplate, ReadsEveryControlStatement) {
  using CC = ControlClass;
  // The rows stand in the template's order. 113 and 114 are the same statement with a numbered and
  // a named icon, so one title is the ordinal 102 and the other the string "logo". 120 and the
  // last row give known classes by name instead of atom and must still be recognised; the last
  // also covers negative coordinates and the missing id.
  const ItemRow rows[] = {
      {101, "pushbutton", CC::Button, kChild | WS_TABSTOP | BS_PUSHBUTTON, 1, 2, 40, 12, 0x80, u"", 0, u"Push"},
      {102, "defpushbutton", CC::Button, kChild | WS_TABSTOP | BS_DEFPUSHBUTTON, 3, 4, 41, 13, 0x80, u"", 0, u"Default"},
      {103, "checkbox", CC::Button, kChild | WS_TABSTOP | BS_CHECKBOX, 5, 6, 42, 14, 0x80, u"", 0, u"Check"},
      {104, "autocheckbox", CC::Button, kChild | WS_TABSTOP | BS_AUTOCHECKBOX, 7, 8, 43, 15, 0x80, u"", 0, u"Auto check"},
      {105, "radiobutton", CC::Button, kChild | BS_RADIOBUTTON, 9, 10, 44, 16, 0x80, u"", 0, u"Radio"},
      {106, "autoradiobutton", CC::Button, kChild | BS_AUTORADIOBUTTON, 11, 12, 45, 17, 0x80, u"", 0, u"Auto radio"},
      {107, "3state", CC::Button, kChild | WS_TABSTOP | BS_3STATE, 13, 14, 46, 18, 0x80, u"", 0, u"Three"},
      {108, "auto3state", CC::Button, kChild | WS_TABSTOP | BS_AUTO3STATE, 15, 16, 47, 19, 0x80, u"", 0, u"Auto three"},
      {109, "groupbox", CC::Button, kChild | BS_GROUPBOX, 17, 18, 48, 20, 0x80, u"", 0, u"Group"},
      {110, "static", CC::Static, kChild | WS_GROUP | SS_LEFT, 19, 20, 49, 21, 0x82, u"", 0, u"Left"},
      {111, "static", CC::Static, kChild | WS_GROUP | SS_CENTER, 21, 22, 50, 22, 0x82, u"", 0, u"Centre"},
      {112, "static", CC::Static, kChild | WS_GROUP | SS_RIGHT, 23, 24, 51, 23, 0x82, u"", 0, u"Right"},
      {113, "static", CC::Static, kChild | SS_ICON, 25, 26, 0, 0, 0x82, u"", 102, u""},
      {114, "static", CC::Static, kChild | SS_ICON, 27, 28, 0, 0, 0x82, u"", 0, u"logo"},
      {115, "edit", CC::Edit, kChild | WS_BORDER | WS_TABSTOP | ES_MULTILINE, 29, 30, 52, 24, 0x81, u"", 0, u""},
      {116, "listbox", CC::ListBox, kChild | WS_BORDER | LBS_NOTIFY | LBS_SORT, 31, 32, 53, 25, 0x83, u"", 0, u""},
      {117, "combobox", CC::ComboBox, kChild | CBS_DROPDOWNLIST, 33, 34, 54, 26, 0x85, u"", 0, u""},
      {118, "scrollbar", CC::ScrollBar, kChild | SBS_VERT, 35, 36, 55, 27, 0x84, u"", 0, u""},
      {119, "custom", CC::Custom, kChild | WS_TABSTOP, 37, 38, 56, 28, 0, u"TavroGauge", 0, u"Custom"},
      {120, "autoradiobutton", CC::Button, kChild | BS_AUTORADIOBUTTON, 39, 40, 57, 29, 0, u"Button", 0, u"Named"},
      {-1, "edit", CC::Edit, kChild | ES_READONLY, -41, -42, 58, 30, 0, u"edit", 0, u""},
  };
  const DialogTemplate parsed = ParseControlsTemplate(u"KINDS");
  EXPECT_FALSE(parsed.extended);
  EXPECT_EQ(parsed.style, uint32_t{WS_POPUP | WS_CAPTION | DS_SETFONT});  // CAPTION adds WS_CAPTION
  EXPECT_EQ(parsed.x, 1);
  EXPECT_EQ(parsed.y, 2);
  EXPECT_EQ(parsed.cx, 200);
  EXPECT_EQ(parsed.cy, 150);
  EXPECT_EQ(parsed.title, u"Kinds");
  EXPECT_TRUE(parsed.hasFont);
  EXPECT_EQ(parsed.pointSize, 8);
  EXPECT_EQ(parsed.typeface, u"MS Sans Serif");
  ExpectItems(parsed.items, rows, std::size(rows));
}

TEST(DialogTemplate, ReadsTheExtendedForm) {
  using CC = ControlClass;
  // 70000 does not fit in 16 bits, so it comes through only if the id is read as the extended
  // form's 32-bit field.
  const ItemRow rows[] = {
      {70000, "pushbutton", CC::Button, kChild | WS_TABSTOP | BS_PUSHBUTTON, 1, 2, 40, 12, 0x80, u"", 0, u"Push"},
      {71, "custom", CC::Custom, kChild | WS_TABSTOP, 3, 4, 41, 13, 0, u"TavroGauge", 0, u"Custom"},
      {-1, "static", CC::Static, kChild | WS_GROUP | SS_LEFT, 5, 6, 42, 14, 0x82, u"", 0, u"Label"},
      {72, "listbox", CC::ListBox, kChild | WS_BORDER | LBS_NOTIFY, 7, 8, 43, 15, 0x83, u"", 0, u""},
  };
  const DialogTemplate parsed = ParseControlsTemplate(u"KINDSEX");
  EXPECT_TRUE(parsed.extended);
  EXPECT_EQ(parsed.style, uint32_t{WS_POPUP | WS_CAPTION | DS_SETFONT});
  EXPECT_EQ(parsed.exStyle, 0x8u);
  EXPECT_EQ(parsed.helpId, 77u);
  EXPECT_EQ(parsed.x, 3);
  EXPECT_EQ(parsed.y, 4);
  EXPECT_EQ(parsed.cx, 100);
  EXPECT_EQ(parsed.cy, 50);
  EXPECT_EQ(parsed.title, u"Extended");
  EXPECT_TRUE(parsed.hasFont);
  EXPECT_EQ(parsed.pointSize, 9);
  // Weight, italic and charset are stored with the font in the extended form only; the plain form
  // has just size and typeface.
  EXPECT_EQ(parsed.weight, 700);
  EXPECT_EQ(parsed.italic, 1);
  EXPECT_EQ(parsed.charset, 2);
  EXPECT_EQ(parsed.typeface, u"Tahoma");
  ExpectItems(parsed.items, rows, std::size(rows));
  // ItemRow has no columns for the extended style and the help id, so these are checked apart.
  EXPECT_EQ(parsed.items[0].exStyle, 0x20u);
  EXPECT_EQ(parsed.items[0].helpId, 55u);
  EXPECT_EQ(parsed.items[1].exStyle, 0x4u);
  EXPECT_EQ(parsed.items[1].helpId, 66u);
}

TEST(DialogTemplate, ReadsATemplateWithoutFontOrItems) {
  // This template is found by number instead of name. Without DS_SETFONT it holds no font fields
  // at all, so size and typeface must keep their empty values.
  const DialogTemplate parsed = ParseControlsTemplate(MAKEINTRESOURCEW(300));
  EXPECT_FALSE(parsed.hasFont);
  EXPECT_EQ(parsed.pointSize, 0);
  EXPECT_TRUE(parsed.typeface.empty());
  EXPECT_EQ(parsed.menuOrdinal, 0);
  EXPECT_TRUE(parsed.menuName.empty());
  EXPECT_TRUE(parsed.items.empty());
}

// A plain template with a menu ordinal, a class name, and items carrying creation
// data of odd length, which the next item's alignment must skip.
Bytes PlainWithCreationData() {
  Bytes t;
  // Style, extended style, item count 2, then x, y, width and height: 18 bytes in all. DS_SETFONT
  // announces the size and typeface at the end of the next line; without it the parser would take
  // them for the first item.
  t.Dword(WS_POPUP | DS_SETFONT).Dword(0x10).Word(2).Word(1).Word(2).Word(30).Word(40);
  t.Ordinal(7).Str(u"MyDialog").Str(u"Plain").Word(10).Str(u"Font");
  // Items start on a multiple of four bytes. The fields are style, extended style, position, size
  // and a 16-bit id.
  t.Align().Dword(kChild).Dword(0).Word(1).Word(2).Word(3).Word(4).Word(0xFFFE);
  // The 3 counts the data bytes alone, not the count itself.
  t.Ordinal(0x80).Str(u"A").Word(3).Byte(0xA1).Byte(0xA2).Byte(0xA3);
  // The first item ends at byte 95, so one byte of padding brings the second to 96.
  t.Align().Dword(kChild).Dword(0).Word(5).Word(6).Word(7).Word(8).Word(0xFFFF);
  // The closing 0 is the count of the creation data. The damage test depends on it being the
  // template's last two bytes.
  t.Str(u"Gauge").Ordinal(9).Word(0);
  return t;
}

TEST(DialogTemplate, ReadsMenuClassAndCreationDataOfThePlainForm) {
  const Bytes t = PlainWithCreationData();
  const std::vector<unsigned char> bytes = Prefix(t.data.data(), t.data.size());
  DialogTemplate parsed;
  std::string error;
  ASSERT_TRUE(ParseDialogTemplate(bytes.data(), bytes.size(), &parsed, &error)) << error;
  EXPECT_EQ(parsed.exStyle, 0x10u);
  EXPECT_EQ(parsed.menuOrdinal, 7);
  EXPECT_EQ(parsed.className, u"MyDialog");
  EXPECT_EQ(parsed.title, u"Plain");
  EXPECT_EQ(parsed.weight, 0);
  ASSERT_EQ(parsed.items.size(), 2u);
  EXPECT_EQ(parsed.items[0].id, 0xFFFE);  // only 0xFFFF means -1
  EXPECT_EQ(parsed.items[0].creationData, (std::vector<uint8_t>{0xA1, 0xA2, 0xA3}));
  EXPECT_EQ(parsed.items[1].id, -1);
  // A wrong step over the three data bytes would shift every field of this item, and x would not
  // be 5.
  EXPECT_EQ(parsed.items[1].x, 5);
  EXPECT_EQ(parsed.items[1].className, u"Gauge");
  EXPECT_STREQ(ControlStatementName(parsed.items[1]), "custom");
  EXPECT_TRUE(parsed.items[1].titleIsOrdinal);
  EXPECT_EQ(parsed.items[1].titleOrdinal, 9);
}

TEST(DialogTemplate, ReadsMenuNameClassOrdinalAndCreationDataOfTheExtendedForm) {
  Bytes t;
  // Version 1 and the signature 0xFFFF mark the extended form; then come help id, extended style,
  // style and item count. The style lacks DS_SETFONT, so the items follow the title directly.
  t.Word(1).Word(0xFFFF).Dword(5).Dword(0).Dword(WS_POPUP).Word(1);
  t.Word(0).Word(0).Word(10).Word(10);
  // Menu by name and class by ordinal, the reverse of the plain test, so that both spellings of
  // both fields get read.
  t.Str(u"MENU1").Ordinal(0x20).Str(u"");
  // An extended item begins with help id and extended style, and the style comes third; in the
  // plain form the style is first.
  t.Align().Dword(1).Dword(0).Dword(kChild | BS_GROUPBOX).Word(0).Word(0).Word(5).Word(5);
  // The id takes 32 bits here, so the missing id is 0xFFFFFFFF and not 0xFFFF.
  t.Dword(0xFFFFFFFF).Ordinal(0x80).Str(u"G").Word(5);
  for (int i = 0; i < 5; ++i) t.Byte(static_cast<uint8_t>(i));
  const std::vector<unsigned char> bytes = Prefix(t.data.data(), t.data.size());
  DialogTemplate parsed;
  std::string error;
  ASSERT_TRUE(ParseDialogTemplate(bytes.data(), bytes.size(), &parsed, &error)) << error;
  EXPECT_TRUE(parsed.extended);
  EXPECT_FALSE(parsed.hasFont);
  EXPECT_EQ(parsed.menuName, u"MENU1");
  EXPECT_EQ(parsed.classOrdinal, 0x20);
  ASSERT_EQ(parsed.items.size(), 1u);
  EXPECT_EQ(parsed.items[0].id, -1);
  EXPECT_STREQ(ControlStatementName(parsed.items[0]), "groupbox");
  EXPECT_EQ(parsed.items[0].creationData, (std::vector<uint8_t>{0, 1, 2, 3, 4}));
}

TEST(DialogTemplate, NamesButtonsOfOtherTypesButtonAndUnknownAtomsCustom) {
  DialogItem item;
  item.classAtom = 0x80;
  item.style = kChild | 0x000B;  // an owner-drawn button
  // The class is known but no statement produces this button type, so the name falls back to the
  // class's own.
  EXPECT_STREQ(ControlStatementName(item), "button");
  EXPECT_EQ(ControlClassOf(item), ControlClass::Button);
  // One past 0x85, the highest atom in the tables above.
  item.classAtom = 0x86;
  EXPECT_STREQ(ControlStatementName(item), "custom");
  item.classAtom = 0;
  item.className = u"sCrOlLbAr";
  EXPECT_STREQ(ControlStatementName(item), "scrollbar");
  // The whole name has to match; a known name with a letter added is a class of its own.
  item.className = u"ScrollBars";
  EXPECT_STREQ(ControlStatementName(item), "custom");
}

// Every prefix of a template cuts a field of it, so every prefix is rejected, and
// read only within its bytes.
void ExpectEveryPrefixRejected(const unsigned char* data, std::size_t size) {
  // Runs from the empty prefix to one byte short of the whole. This holds only for templates that
  // end with their last field: with padding at the end, a cut inside the padding would still
  // parse.
  for (std::size_t cut = 0; cut < size; ++cut) {
    // The cut bytes get a vector of their own, so its size is the true bound the parser is given.
    const std::vector<unsigned char> bytes = Prefix(data, cut);
    DialogTemplate parsed;
    std::string error;
    EXPECT_FALSE(ParseDialogTemplate(bytes.data(), bytes.size(), &parsed, &error))
        << "prefix of " << cut << " bytes";
    EXPECT_FALSE(error.empty());
  }
}

TEST(DialogTemplate, RejectsEveryTruncationOfBothForms) {
  for (LPCWSTR name : {u"KINDS", u"KINDSEX"}) {
    const ResourceBytes bytes = EmbeddedResource(control_resources, name, RT_DIALOG);
    // Stops before a null pointer is handed on to be cut into prefixes.
    ASSERT_NE(bytes.data, nullptr);
    ExpectEveryPrefixRejected(bytes.data, bytes.size);
  }
  const Bytes plain = PlainWithCreationData();
  ExpectEveryPrefixRejected(plain.data.data(), plain.data.size());
}

TEST(DialogTemplate, SaysWhereATemplateIsDamaged) {
  struct Case {
    const char* what;
    Bytes bytes;
    const char* message;  // part of the error
  };
  Bytes unterminated;
  // A complete header of 18 bytes with no items, then an empty menu and class, and a title "TA"
  // that the data ends in without a closing zero.
  unterminated.Dword(WS_POPUP).Dword(0).Word(0).Word(0).Word(0).Word(1).Word(1);
  unterminated.Word(0).Word(0).Word('T').Word('A');
  Bytes version2;
  // The signature in the second word makes this extended, so the 2 before it is read as a version
  // and refused, not taken as part of a plain style.
  version2.Word(2).Word(0xFFFF).Dword(0).Dword(0).Dword(0).Word(0).Word(0).Word(0).Word(1).Word(1);
  version2.Word(0).Word(0).Word(0);
  Bytes manyItems;  // claims 65535 items and holds none
  // The count alone must not be believed: the parser has to fail at the first item it cannot find,
  // and items are numbered from 1 in its messages.
  manyItems.Dword(WS_POPUP).Dword(0).Word(0xFFFF).Word(0).Word(0).Word(1).Word(1);
  manyItems.Word(0).Word(0).Word(0);
  Bytes longCreationData = PlainWithCreationData();
  // Swaps the final count of 0 for 40 at the same length, so everything up to the second item's
  // creation data still reads well.
  longCreationData.data.resize(longCreationData.data.size() - 2);
  longCreationData.Word(40);  // the last item's creation data runs past the end
  const Case cases[] = {
      {"unterminated title", unterminated, "title"},
      {"unknown version", version2, "version 2"},
      {"missing items", manyItems, "item 1"},
      {"creation data past the end", longCreationData, "item 2 is truncated in its creation data"},
  };
  for (const Case& c : cases) {
    const std::vector<unsigned char> bytes = Prefix(c.bytes.data.data(), c.bytes.data.size());
    DialogTemplate parsed;
    std::string error;
    EXPECT_FALSE(ParseDialogTemplate(bytes.data(), bytes.size(), &parsed, &error)) << c.what;
    // Looks for a part of the message, so the wording around it may change but the place it names
    // may not.
    EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
  }
  std::string error;
  DialogTemplate parsed;
  // A null pointer must be refused whatever size comes with it.
  EXPECT_FALSE(ParseDialogTemplate(nullptr, 100, &parsed, &error));
  EXPECT_FALSE(error.empty());
}

}  // namespace
