#include "json_io.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include <nlohmann/json.hpp>

#include "field_table.h"
#include "icon_lookup.h"
#include "text_compare.h"
#include "utf16.h"

using Json = nlohmann::ordered_json;

namespace {

constexpr const char* kIconNameKey = "IconName";
constexpr const char* kProblemsKey = "problems";

// A value as a message shows it: a scalar as written, an array or object by its
// kind, since printing one nested without end would not end well either.
std::string Shown(const Json& json) {
  if (json.is_array()) return "an array";
  if (json.is_object()) return "an object";
  return json.dump();
}

// The refusal of a value of the wrong kind for the field; `shown` is the value.
std::string WrongKindMessage(const FieldInfo& field, const std::string& shown) {
  return std::string(field.name) + ": " + shown + " is not " +
         (field.kind == FieldKind::kText ? "a string; give the text as a JSON string"
                                         : "a whole number; give it without quotes or fraction");
}

// Whether a number written with a fraction or exponent is whole and past what any
// field holds (such as 1e10, or an integer too long for 64 bits): out of range,
// not fractional.
bool WholeBeyondInt32(const Json& json) {
  if (!json.is_number_float()) return false;
  double d = json.get<double>();
  return std::isfinite(d) && std::trunc(d) == d && std::fabs(d) > std::numeric_limits<int32_t>::max();
}

// One field's value from its JSON value.
bool ValueFromJson(const FieldInfo& field, const Json& json, FieldValue* value, std::string* error) {
  if (json.is_string()) {
    if (field.kind == FieldKind::kFlag) {
      *error = std::string(field.name) + ": " + json.dump() +
               " is a string; give 1 (yes) or 0 (no) as a number, without quotes";
      return false;
    }
    return ParseFieldValue(field, json.get_ref<const std::string&>(), value, error);
  }
  if (json.is_number_integer() && field.kind != FieldKind::kText) {
    // Its decimal text goes the way of a command-line value, range check included.
    return ParseFieldValue(field, json.dump(), value, error);
  }
  *error = WholeBeyondInt32(json) && field.kind != FieldKind::kText ? NumberRangeMessage(field, json.dump())
                                                                    : WrongKindMessage(field, Shown(json));
  return false;
}

// The refusal of a number too large for a double (such as 1e400), which the JSON
// reader stops at; `key` is the member it stood in ("" at the top), `e` the
// reader's report, which quotes the number.
std::string OverflowMessage(const std::string& key, const Json::out_of_range& e) {
  std::string what = e.what();
  std::size_t open = what.find('\'');
  std::size_t close = what.rfind('\'');
  std::string number = open < close ? what.substr(open + 1, close - open - 1) : "a number";
  const FieldInfo* field = FindField(key);
  if (field == nullptr) {
    std::string where = key.empty() ? "the JSON" : "\"" + key + "\"";
    return where + " holds " + number + ", a number too large for any field; give one object such as {\"Title\": \"Calc\"}";
  }
  return field->kind == FieldKind::kText ? WrongKindMessage(*field, number) : NumberRangeMessage(*field, number);
}

// "IconName" checked against the IconIndex given beside it, or turned into one.
bool CheckIconName(const Json& name, FieldChanges* changes, std::string* error) {
  const FieldInfo& icon = *FindField("IconIndex");
  const FieldValue* given = ChangeOf(*changes, icon);
  if (!name.is_string() && !name.is_null()) {
    *error = "IconName: give an icon name as a string (" + IconNameList() + ")";
    return false;
  }
  if (given == nullptr) {
    std::optional<int32_t> index;
    if (!name.is_null()) index = IconIndexForName(name.get_ref<const std::string&>());
    if (!index) {
      *error = "IconName: " + name.dump() + " is no icon; give one of " + IconNameList();
      return false;
    }
    FieldValue value;
    value.field = &icon;
    value.number = *index;
    return AddChange(changes, value, error);
  }
  std::string shown = IconNameFor(given->number);
  bool same = name.is_null() ? shown.empty() : EqualIgnoringAsciiCase(name.get_ref<const std::string&>(), shown);
  if (!same) {
    *error = "IconName " + name.dump() + " does not match IconIndex " +
             std::to_string(given->number) + " (" + (shown.empty() ? "no icon" : shown) +
             "); give only one of them";
  }
  return same;
}

}  // namespace

std::string RecordJson(const ConfigRecord& record, const std::vector<std::string>& problems) {
  Json json = Json::object();
  for (const FieldInfo& field : kFields) {
    if (field.kind == FieldKind::kText) {
      json[field.name] = ToUtf8(FieldText(record, field));
    } else {
      json[field.name] = FieldNumber(record, field);
    }
  }
  std::string name = IconNameFor(FieldNumber(record, *FindField("IconIndex")));
  json[kIconNameKey] = name.empty() ? Json(nullptr) : Json(name);
  json[kProblemsKey] = problems;
  return json.dump(2) + "\n";
}

bool ChangesFromJson(std::string_view text, FieldChanges* changes, std::vector<std::string>* errors) {
  Json json;
  // A name given twice in the object would silently keep the last value; it is
  // refused, as a field given twice on the command line is. The member being read
  // names the field in the refusal of a number too large to read.
  std::vector<std::string> seen, twice;
  std::string member;
  auto noteKeys = [&](int depth, Json::parse_event_t event, Json& parsed) {
    if (depth == 1 && event == Json::parse_event_t::key) {
      const std::string& key = parsed.get_ref<const std::string&>();
      member = key;
      bool again = std::find(seen.begin(), seen.end(), key) != seen.end();
      if (again && std::find(twice.begin(), twice.end(), key) == twice.end()) twice.push_back(key);
      if (!again) seen.push_back(key);
    }
    return true;
  };
  try {
    json = Json::parse(text, noteKeys);
  } catch (const Json::parse_error& e) {
    errors->push_back(std::string("the JSON is not valid (") + e.what() +
                      "); give one JSON object such as {\"Title\": \"Calc\"}");
    return false;
  } catch (const Json::out_of_range& e) {
    errors->push_back(OverflowMessage(member, e));
    return false;
  }
  if (!json.is_object()) {
    errors->push_back("the JSON is " + std::string(json.type_name()) +
                      ", not an object; give one object such as {\"Title\": \"Calc\"}");
    return false;
  }
  for (const std::string& key : twice) errors->push_back(key + ": the field is given twice; give it once");
  if (!twice.empty()) return false;
  for (const auto& [key, value] : json.items()) {
    if (key == kIconNameKey || key == kProblemsKey) continue;
    std::string error;
    const FieldInfo* field = FindField(key);
    FieldValue parsed;
    if (field == nullptr) {
      errors->push_back(UnknownFieldMessage(key) + " (and IconName and problems, as printed)");
    } else if (!ValueFromJson(*field, value, &parsed, &error) ||
               !AddChange(changes, std::move(parsed), &error)) {
      errors->push_back(error);
    }
  }
  // An IconIndex refused above is reported already; IconName has nothing to match.
  bool iconRefused = json.contains("IconIndex") && ChangeOf(*changes, *FindField("IconIndex")) == nullptr;
  std::string error;
  if (json.contains(kIconNameKey) && !iconRefused &&
      !CheckIconName(json.at(kIconNameKey), changes, &error)) {
    errors->push_back(error);
  }
  return errors->empty();
}
