/*
 * Writes the result as a JSON object and reads it back under the same keys, so a key renamed in
 * one method must be renamed in the other.
 */
#include "OrvaneApp/ThemeImportResult.h"

namespace orvane {

JsonOut ThemeImportResult::toJSON() const {
  JsonOut out = JsonOut::object();
  out["version"] = version;
  out["name"] = name;
  out["replaced"] = replaced;
  out["applied"] = applied;
  return out;
}

Decoded<ThemeImportResult> ThemeImportResult::fromJSON(const JsonIn& value) {
  QueryCodec::Fields in(value);
  ThemeImportResult result;
  result.version = in.integer("version");
  result.name = in.text("name");
  result.replaced = in.flag("replaced");
  result.applied = in.flag("applied");
  return in.finish(std::move(result));
}

}  // namespace orvane
