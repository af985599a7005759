/*
 * Writes a copy result's version and path list as JSON and reads them back under the same keys,
 * keeping the paths in their order.
 */
#include "OrvaneApp/TerminalCopyResult.h"

namespace orvane {

JsonOut TerminalCopyResult::toJSON() const {
  JsonOut out = JsonOut::object();
  out["version"] = version;
  out["paths"] = JsonOut(paths);
  return out;
}

Decoded<TerminalCopyResult> TerminalCopyResult::fromJSON(const JsonIn& value) {
  QueryCodec::Fields in(value);
  TerminalCopyResult result;
  result.version = in.integer("version");
  result.paths = in.texts("paths");
  return in.finish(std::move(result));
}

}  // namespace orvane
