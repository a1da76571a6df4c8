/*
 * Checks what a user typed and turns it into a FieldValue. ParseAssignment finds the field,
 * ParseFieldValue picks the parser by the field's kind, and numbers pass through ParseNumber to
 * NumberFieldValue. The output value is filled in only on success and error only on failure. A
 * filled value keeps a pointer to the FieldInfo passed in, which must outlive it.
 */
#include "value_parse.h"

#include <charconv>
#include <limits>

#include "icon_lookup.h"
#include "utf16.h"

namespace {

// Held in 64 bits so that a number is compared before it is narrowed to the field's 32.
constexpr int64_t kInt32Min = std::numeric_limits<int32_t>::min();
constexpr int64_t kInt32Max = std::numeric_limits<int32_t>::max();

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// What to give instead, said at the end of every refusal of a number field.
std::string NumberHint(const FieldInfo& field) {
  if (field.kind == FieldKind::kIcon) {
    return "give 0 to 13 or an icon name (" + IconNameList() + ")";
  }
  return "give 1 (yes) or 0 (no)";
}

// Characters beyond U+FFFF take two units of the field; say so when it matters.
std::string UnitsNote(std::u16string_view text) {
  // A surrogate in the text means its unit count is higher than the characters the user sees.
  for (char16_t unit : text) {
    if (unit >= 0xD800 && unit <= 0xDFFF) {
      return " (counted in UTF-16 units: a character beyond U+FFFF counts twice)";
    }
  }
  return "";
}

bool ParseText(const FieldInfo& field, std::string_view utf8, FieldValue* value,
               std::string* error) {
  std::u16string text = ToUtf16(utf8);
  // Text must come back from UTF-16 byte for byte, so nothing is stored that differs from what was
  // given.
  if (ToUtf8(text) != utf8) {
    *error = std::string(field.name) + ": the value is not valid UTF-8; give the text in UTF-8";
    return false;
  }
  if (text.find(u'\0') != std::u16string::npos) {
    *error = std::string(field.name) +
             ": the value holds a NUL character, which would end the text there; leave it out";
    return false;
  }
  // Counts UTF-16 units, so three characters beyond U+FFFF count as 6 against the limit.
  if (static_cast<int>(text.size()) > TextLimit(field)) {
    *error = std::string(field.name) + ": the text is " + std::to_string(text.size()) +
             " characters long, over the limit of " + std::to_string(TextLimit(field)) +
             " characters" + UnitsNote(text) + "; give a shorter text";
    return false;
  }
  value->field = &field;
  value->text = std::move(text);
  return true;
}

bool NumberFieldValue(const FieldInfo& field, int64_t number, FieldValue* value,
                      std::string* error) {
  // Only the 32-bit range is enforced, not the values the hint suggests: 2 passes for a flag,
  // while 3000000000 is refused.
  if (number < kInt32Min || number > kInt32Max) {
    *error = NumberRangeMessage(field, std::to_string(number));
    return false;
  }
  value->field = &field;
  value->number = static_cast<int32_t>(number);
  return true;
}

bool ParseNumber(const FieldInfo& field, std::string_view utf8, FieldValue* value,
                 std::string* error) {
  int64_t number = 0;
  const char* end = utf8.data() + utf8.size();
  // from_chars skips no spaces and takes no plus sign, so " 5" and "+5" are refused, while "-5" is
  // read.
  auto [stop, status] = std::from_chars(utf8.data(), end, number);
  // Trailing characters are tested before overflow. from_chars moves past all the digits even when
  // they overflow, so twenty nines go on to the range message, but twenty nines and an x are
  // reported as no number.
  if (utf8.empty() || stop != end || status == std::errc::invalid_argument) {
    std::string what = field.kind == FieldKind::kIcon ? " is neither a whole number nor an icon name"
                                                      : " is not a whole number";
    *error = std::string(field.name) + ": " + Quoted(utf8) + what + "; " + NumberHint(field);
    return false;
  }
  // On overflow number is left unset, so the message quotes the user's own text.
  if (status == std::errc::result_out_of_range) {
    *error = NumberRangeMessage(field, utf8);
    return false;
  }
  return NumberFieldValue(field, number, value, error);
}

}  // namespace

std::string NumberRangeMessage(const FieldInfo& field, std::string_view shown) {
  return std::string(field.name) + ": " + std::string(shown) + " is outside the field's range of " +
         std::to_string(kInt32Min) + " to " + std::to_string(kInt32Max) + "; " + NumberHint(field);
}

bool ParseFieldValue(const FieldInfo& field, std::string_view utf8, FieldValue* value,
                     std::string* error) {
  if (field.kind == FieldKind::kText) return ParseText(field, utf8, value, error);
  if (field.kind == FieldKind::kIcon) {
    // Names are tried first; text that matches none falls through to ParseNumber, whose refusal
    // mentions both forms.
    if (std::optional<int32_t> index = IconIndexForName(utf8)) {
      value->field = &field;
      value->number = *index;
      return true;
    }
  }
  return ParseNumber(field, utf8, value, error);
}

std::string UnknownFieldMessage(std::string_view name) {
  std::string message = "there is no field named " + Quoted(name);
  // Reached after an exact lookup has failed, so a match here differs only in case, as title does
  // from Title.
  if (const FieldInfo* near = FindFieldIgnoringCase(name)) {
    message += " (names are case-sensitive: did you mean " + std::string(near->name) + "?)";
  }
  return message + "; the fields are " + FieldNameList();
}

bool ParseAssignment(std::string_view argument, FieldValue* value, std::string* error) {
  // Later equals signs belong to the value: Title=a=b sets Title to a=b, and Title= gives an empty
  // text.
  std::size_t equals = argument.find('=');
  std::string_view name = argument.substr(0, equals);
  const FieldInfo* field = FindField(name);
  if (field == nullptr) {
    *error = UnknownFieldMessage(name);
    return false;
  }
  // Without an equals sign the name is the whole argument and the value is empty, which a number
  // field refuses but a text field would take as a request to clear it.
  std::string_view text = equals == std::string_view::npos ? "" : argument.substr(equals + 1);
  return ParseFieldValue(*field, text, value, error);
}
