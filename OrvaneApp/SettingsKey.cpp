/*
 * Converts the description of a settings key, and the list of such descriptions, to JSON and back,
 * and looks up which keys may repeat. The list nests the single key's conversion, so a change to a
 * key's members changes the list's JSON as well.
 */
#include "OrvaneApp/SettingsKey.h"

#include <algorithm>

#include "OrvaneApp/TerminalRecord.h"

namespace orvane {

// Matches the whole key against the repeating list; a key that is not listed counts as one that
// does not repeat.
bool SettingsKey::repeats(std::string_view key) {
  return std::find(repeating.begin(), repeating.end(), key) != repeating.end();
}

JsonOut SettingsKey::toJSON() const {
  JsonOut out = JsonOut::object();
  out["key"] = key;
  out["title"] = title;
  out["description"] = description;
  out["type"] = type;
  // The four optional members are written by presence, not by value: a minimum of 0 or an empty
  // default text still appears.
  if (choices) out["choices"] = JsonOut(*choices);
  if (minimum) out["minimum"] = *minimum;
  if (maximum) out["maximum"] = *maximum;
  if (defaultValue) out["default"] = *defaultValue;
  out["repeats"] = repeatable;
  out["writable"] = writable;
  return out;
}

Decoded<SettingsKey> SettingsKey::fromJSON(const JsonIn& value) {
  QueryCodec::Fields in(value);
  SettingsKey key;
  key.key = in.text("key");
  key.title = in.text("title");
  key.description = in.text("description");
  key.type = in.text("type");
  key.choices = in.optionalTexts("choices");
  key.minimum = in.optionalNumber("minimum");
  key.maximum = in.optionalNumber("maximum");
  // The JSON name "default" is a C++ keyword, so the field has another name. The repeatable flag
  // likewise travels as "repeats".
  key.defaultValue = in.optionalText("default");
  key.repeatable = in.flag("repeats");
  key.writable = in.flag("writable");
  return in.finish(std::move(key));
}

JsonOut SettingsKeyList::toJSON() const {
  JsonOut out = JsonOut::object();
  out["version"] = version;
  out["changeAllowed"] = changeAllowed;
  out["keys"] = jsonArray(keys);
  return out;
}

Decoded<SettingsKeyList> SettingsKeyList::fromJSON(const JsonIn& value) {
  QueryCodec::Fields in(value);
  SettingsKeyList list;
  list.version = in.integer("version");
  list.changeAllowed = in.flag("changeAllowed");
  list.keys = in.records<SettingsKey>("keys");
  return in.finish(std::move(list));
}

}  // namespace orvane
