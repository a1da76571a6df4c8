// Configuration records for the tests and the benchmarks, built field by field
// from a starting record:
//   ConfigRecord r = TrayRecord().AppletPath(u"\\windows\\calc.exe").Title(u"Calc").IconIndex(7);
// A text fills its field with zeros after it; a text as long as the field fills
// it with no terminator, and a longer one is cut to the field.
#ifndef TAVRO_HARNESS_RECORD_BUILDER_H
#define TAVRO_HARNESS_RECORD_BUILDER_H

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "config_record.h"
#include "utf16.h"

class RecordBuilder {
 public:
  explicit RecordBuilder(const ConfigRecord& from) : record_(from) {}

  RecordBuilder& SpareText(std::u16string_view text) { return Put(record_.SpareText, text); }
  RecordBuilder& AppletPath(std::u16string_view text) { return Put(record_.AppletPath, text); }
  RecordBuilder& Title(std::u16string_view text) { return Put(record_.Title, text); }
  RecordBuilder& AboutLine1(std::u16string_view text) { return Put(record_.AboutLine1, text); }
  RecordBuilder& AboutLine2(std::u16string_view text) { return Put(record_.AboutLine2, text); }
  RecordBuilder& AboutLine3(std::u16string_view text) { return Put(record_.AboutLine3, text); }
  RecordBuilder& CloseItem(int32_t value) { return Set(record_.CloseItem, value); }
  RecordBuilder& IconIndex(int32_t value) { return Set(record_.IconIndex, value); }
  RecordBuilder& CloseConfirm(int32_t value) { return Set(record_.CloseConfirm, value); }
  RecordBuilder& CloseText(std::u16string_view text) { return Put(record_.CloseText, text); }

  // A copy, so that a record taken from a chain on a temporary builder outlives it.
  operator ConfigRecord() const { return record_; }

 private:
  template <std::size_t N>
  RecordBuilder& Put(WCHAR (&field)[N], std::u16string_view text) {
    std::fill(std::begin(field), std::end(field), u'\0');
    std::copy_n(text.begin(), std::min(text.size(), N), field);
    return *this;
  }
  RecordBuilder& Set(int32_t& field, int32_t value) {
    field = value;
    return *this;
  }

  ConfigRecord record_;
};

// From the values the tray tool holds before it reads a file.
inline RecordBuilder TrayRecord() {
  ConfigRecord record;
  SetTrayDefaults(&record);
  return RecordBuilder(record);
}

// From the values the setup holds before it reads a file.
inline RecordBuilder SetupRecord() {
  ConfigRecord record;
  SetSetupDefaults(&record);
  return RecordBuilder(record);
}

// The text of a record's field as UTF-8, up to its terminator or the field's end.
template <std::size_t N>
std::string FieldText(const WCHAR (&field)[N]) {
  return ToUtf8(BoundedText(field, N));
}

#endif
