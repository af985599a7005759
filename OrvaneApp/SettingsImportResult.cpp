/*
 * Keeps the per-key outcome lists of a settings import and converts the result to JSON and back.
 * The note methods add a key to a list at most once, in the order first seen. A key noted as
 * skipped does not stay noted as ignored, whichever of the two calls came first.
 */
#include "OrvaneApp/SettingsImportResult.h"

#include <algorithm>

#include "OrvaneApp/TerminalRecord.h"

namespace orvane {
namespace {

bool holds(const std::vector<std::string>& list, std::string_view key) {
  return std::find(list.begin(), list.end(), key) != list.end();
}

void addOnce(std::vector<std::string>& list, std::string_view key) {
  if (!holds(list, key)) list.emplace_back(key);
}

}  // namespace

void SettingsImportResult::noteAccepted(std::string_view key) { addOnce(keys, key); }

// After noteSkipped("a"), noteIgnored("a") changes nothing.
void SettingsImportResult::noteIgnored(std::string_view key) {
  if (!holds(skipped, key)) addOnce(ignored, key);
}

// The erase handles the opposite order: noteIgnored("a") and then noteSkipped("a") leaves "a" in
// skipped alone. It does nothing when the key was not ignored.
void SettingsImportResult::noteSkipped(std::string_view key) {
  addOnce(skipped, key);
  std::erase(ignored, key);
}

JsonOut SettingsImportResult::Change::toJSON() const {
  JsonOut out = JsonOut::object();
  out["key"] = key;
  out["from"] = from;
  out["to"] = to;
  return out;
}

Decoded<SettingsImportResult::Change> SettingsImportResult::Change::fromJSON(const JsonIn& value) {
  QueryCodec::Fields in(value);
  Change change;
  change.key = in.text("key");
  change.from = in.text("from");
  change.to = in.text("to");
  return in.finish(std::move(change));
}

JsonOut SettingsImportResult::toJSON() const {
  JsonOut out = JsonOut::object();
  out["version"] = version;
  out["applied"] = applied;
  out["keys"] = JsonOut(keys);
  out["changes"] = jsonArray(changes);
  out["ignored"] = JsonOut(ignored);
  out["skipped"] = JsonOut(skipped);
  return out;
}

Decoded<SettingsImportResult> SettingsImportResult::fromJSON(const JsonIn& value) {
  QueryCodec::Fields in(value);
  SettingsImportResult result;
  result.version = in.integer("version");
  result.applied = in.flag("applied");
  result.keys = in.texts("keys");
  result.changes = in.records<Change>("changes");
  result.ignored = in.texts("ignored");
  result.skipped = in.texts("skipped");
  return in.finish(std::move(result));
}

}  // namespace orvane
