/*
 * Writes a layout result as a JSON object and reads it back under the same four keys; the reader
 * takes every field before finish() yields the result or a failure.
 */
#include "OrvaneApp/LayoutResult.h"

namespace orvane {

JsonOut LayoutResult::toJSON() const {
  JsonOut out = JsonOut::object();
  out["version"] = version;
  out["workspace"] = workspace;
  out["changes"] = JsonOut(changes);
  out["applied"] = applied;
  return out;
}

Decoded<LayoutResult> LayoutResult::fromJSON(const JsonIn& value) {
  QueryCodec::Fields in(value);
  LayoutResult result;
  result.version = in.integer("version");
  result.workspace = in.text("workspace");
  result.changes = in.texts("changes");
  result.applied = in.flag("applied");
  return in.finish(std::move(result));
}

}  // namespace orvane
