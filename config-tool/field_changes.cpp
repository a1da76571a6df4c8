/*
 * Collects new values with at most one per field, then stores them in a record. AddChange guards
 * that rule through ChangeOf, and ApplyChanges relies on the same lookup to tell whether SpareText
 * was given.
 */
#include "field_changes.h"

#include "field_table.h"

const FieldValue* ChangeOf(const FieldChanges& changes, const FieldInfo& field) {
  for (const FieldValue& value : changes) {
    // Fields are compared by address, so `field` must point into kFields, not at a copy.
    if (value.field == &field) return &value;
  }
  return nullptr;
}

namespace {

void Store(const FieldValue& value, ConfigRecord* record) {
  if (value.field->kind == FieldKind::kText) {
    SetFieldText(record, *value.field, value.text);
  } else {
    SetFieldNumber(record, *value.field, value.number);
  }
}

}  // namespace

bool AddChange(FieldChanges* changes, FieldValue value, std::string* error) {
  if (ChangeOf(*changes, *value.field) != nullptr) {
    *error = std::string(value.field->name) + ": the field is given twice; give it once";
    return false;
  }
  changes->push_back(std::move(value));
  return true;
}

void ApplyChanges(const FieldChanges& changes, ConfigRecord* record) {
  for (const FieldValue& value : changes) Store(value, record);
  const FieldInfo& spare = *FindField("SpareText");
  const FieldValue* closeText = ChangeOf(changes, *FindField("CloseText"));
  // With CloseText alone among the changes, its text is stored twice; a SpareText given beside it
  // stays as the loop stored it.
  if (closeText != nullptr && ChangeOf(changes, spare) == nullptr) {
    SetFieldText(record, spare, closeText->text);
  }
}
