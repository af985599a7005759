/*
 * Converts the settings export answer and its key/value entries to JSON and back. Reading goes
 * through a QueryCodec::Fields object that takes the members one by one and gives the outcome in
 * finish. Each toJSON and its fromJSON must use the same member names, or a written answer no
 * longer reads back.
 */
#include "OrvaneApp/SettingsExportResult.h"

#include "OrvaneApp/TerminalRecord.h"

namespace orvane {

JsonOut SettingsExportResult::Field::toJSON() const {
  JsonOut out = JsonOut::object();
  out["key"] = key;
  out["value"] = value;
  return out;
}

Decoded<SettingsExportResult::Field> SettingsExportResult::Field::fromJSON(const JsonIn& value) {
  QueryCodec::Fields in(value);
  Field field;
  field.key = in.text("key");
  field.value = in.text("value");
  return in.finish(std::move(field));
}

JsonOut SettingsExportResult::toJSON() const {
  JsonOut out = JsonOut::object();
  out["version"] = version;
  out["fields"] = jsonArray(fields);
  out["changeAllowed"] = changeAllowed;
  // The test is on the optional, not on its contents, so an unset list is left out while an empty
  // one is still written.
  if (resolved) out["resolved"] = jsonArray(*resolved);
  return out;
}

Decoded<SettingsExportResult> SettingsExportResult::fromJSON(const JsonIn& value) {
  QueryCodec::Fields in(value);
  SettingsExportResult result;
  result.version = in.integer("version");
  result.fields = in.records<Field>("fields");
  result.changeAllowed = in.flag("changeAllowed");
  result.resolved = in.optionalRecords<Field>("resolved");
  return in.finish(std::move(result));
}

}  // namespace orvane
