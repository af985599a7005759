/*
 * Converts a launch result to and from JSON; toJSON() and fromJSON() must agree on the three keys,
 * and all three are read as required fields.
 */
#include "OrvaneApp/TerminalLaunchResult.h"

namespace orvane {

JsonOut TerminalLaunchResult::toJSON() const {
  JsonOut out = JsonOut::object();
  out["version"] = version;
  out["id"] = id;
  out["created"] = created;
  return out;
}

Decoded<TerminalLaunchResult> TerminalLaunchResult::fromJSON(const JsonIn& value) {
  QueryCodec::Fields in(value);
  TerminalLaunchResult result;
  result.version = in.integer("version");
  result.id = in.text("id");
  result.created = in.flag("created");
  return in.finish(std::move(result));
}

}  // namespace orvane
