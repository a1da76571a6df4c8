#include "json_io.h"

#include <algorithm>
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
  *error = std::string(field.name) + ": " + json.dump() + " is not " +
           (field.kind == FieldKind::kText ? "a string; give the text as a JSON string"
                                           : "a whole number; give it without quotes or fraction");
  return false;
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
  // refused, as a field given twice on the command line is.
  std::vector<std::string> seen, twice;
  auto noteKeys = [&](int depth, Json::parse_event_t event, Json& parsed) {
    if (depth == 1 && event == Json::parse_event_t::key) {
      const std::string& key = parsed.get_ref<const std::string&>();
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
