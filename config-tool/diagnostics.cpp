/*
 * Puts into words what is odd about a configuration file, for the printed notes and warnings.
 * DescribeLength looks at the size alone, while DescribeContents hands the record's fields to
 * DescribeField one by one and then compares the two texts that the setup writes alike. Both walk
 * kFields, so their findings come out in file order, and an empty list means nothing unusual was
 * found.
 */
#include "diagnostics.h"

#include "field_table.h"
#include "icon_lookup.h"
#include "icon_set.h"

namespace {

constexpr uint64_t kRecordBytes = sizeof(ConfigRecord);

std::string Number(uint64_t n) { return std::to_string(n); }

// The fields, or the part of one, that a file of `length` bytes does not reach.
std::string BeyondTheEnd(uint64_t length) {
  std::string list;
  for (const FieldInfo& field : kFields) {
    uint64_t end = field.offset + field.bytes;
    // A field that ends exactly at `length` was read whole and is left out.
    if (end <= length) continue;
    if (!list.empty()) list += ", ";
    // The end of the file cuts through this field. For one at offset 100 with 40 bytes and a
    // length of 110, the line says "after 10 of its 40 bytes"; a field starting at 110 would be
    // listed by its bare name.
    if (field.offset < length) {
      list += "the rest of " + std::string(field.name) + " (after " + Number(length - field.offset) +
              " of its " + Number(field.bytes) + " bytes)";
    } else {
      list += field.name;
    }
  }
  return list;
}

std::string TextWithoutTerminator(const FieldInfo& field) {
  return std::string(field.name) + " has no terminator: the tray tool reads all " +
         Number(TextCapacity(field)) + " characters of the field as its text, one more than a " +
         "written text can hold.";
}

std::string IconOutsideTheSet(int32_t index) {
  // A WORD has 16 bits, so an index far outside the set can wrap round to an icon that exists:
  // 65537 + 101 is 65638, whose low 16 bits are 102, the same number as for index 1.
  WORD resource = IconResourceFor(index);
  std::string start = "IconIndex is " + std::to_string(index) +
                      ", outside 0 to 13: the tray tool asks for icon resource " +
                      Number(resource);
  std::string name = IconNameFor(index);
  if (!name.empty()) return start + " (the low 16 bits of " + std::to_string(index) +
                            " + 101), which is the icon " + name + ".";
  return start + ", which it does not hold, so its taskbar icon has no picture.";
}

// What a flag other than 0 and 1 means: the tray tool tests for 1 only.
struct FlagMeaning {
  const char* field;
  const char* meaning;
};

// DescribeField finds an entry by the field's name, so a flag field without one here would get no
// line for an odd value.
constexpr FlagMeaning kFlagMeanings[] = {
    {"CloseItem", "the tray tool offers Close only for 1, so its tap menu has no Close item."},
    {"CloseConfirm", "the tray tool asks before closing only for 1, so Close quits without asking."},
};

void DescribeField(const ConfigRecord& record, const FieldInfo& field,
                   std::vector<std::string>* lines) {
  if (field.kind == FieldKind::kText) {
    if (!FieldHasTerminator(record, field)) lines->push_back(TextWithoutTerminator(field));
    return;
  }
  int32_t value = FieldNumber(record, field);
  if (field.kind == FieldKind::kIcon) {
    // The upper bound is inclusive because icons are numbered from 1 to kIconCount, with 0
    // accepted besides.
    if (value < 0 || value > kIconCount) lines->push_back(IconOutsideTheSet(value));
    return;
  }
  if (value == 0 || value == 1) return;
  for (const FlagMeaning& flag : kFlagMeanings) {
    // The string_view makes this compare characters; two plain char pointers would be compared as
    // addresses.
    if (field.name == std::string_view(flag.field)) {
      lines->push_back(std::string(field.name) + " is " + std::to_string(value) +
                       ", neither 0 nor 1: " + flag.meaning);
    }
  }
}

}  // namespace

std::vector<std::string> DescribeLength(uint64_t length) {
  if (length == 0) return {"The file is empty: the tray tool uses its defaults for every field."};
  if (length < kRecordBytes) {
    return {"The file is " + Number(length) + " bytes, shorter than 1052, so the tray tool " +
            "keeps its defaults for what lies beyond its end: " + BeyondTheEnd(length) + "."};
  }
  if (length > kRecordBytes) {
    // A file of 1060 bytes is reported with 8 ignored bytes.
    return {"The file is " + Number(length) + " bytes, longer than 1052: the tray tool ignores the " +
            Number(length - kRecordBytes) + " bytes after CloseText."};
  }
  return {};
}

std::vector<std::string> DescribeContents(const ConfigRecord& record, uint64_t length) {
  std::vector<std::string> lines;
  for (const FieldInfo& field : kFields) DescribeField(record, field, &lines);
  // Only a file that holds both texts says anything about how it was written; the
  // tray tool's own defaults differ here.
  bool holdsBoth = length >= kRecordBytes;
  // FieldText stops at the first NUL, so differing bytes behind the terminators do not count as a
  // difference. Both names are in kFields, which is why the results of FindField are used without
  // a null check.
  if (holdsBoth &&
      FieldText(record, *FindField("SpareText")) != FieldText(record, *FindField("CloseText"))) {
    lines.push_back("SpareText differs from CloseText: the setup always writes them equal, but "
                    "the tray tool does not use SpareText, so this changes nothing.");
  }
  return lines;
}
