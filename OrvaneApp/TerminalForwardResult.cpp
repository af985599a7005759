/*
 * Builds the answer for a port forward and converts it to and from JSON, where the local port and
 * URL are optional.
 */
#include "OrvaneApp/TerminalForwardResult.h"

#include "OrvaneApp/TerminalRecord.h"

namespace orvane {

// The URL is derived from the port, so the two agree in a result made here.
TerminalForwardResult TerminalForwardResult::opened(std::string remote, int64_t localPort) {
  return {1, std::move(remote), localPort, TerminalForward::localURL(localPort)};
}

JsonOut TerminalForwardResult::toJSON() const {
  JsonOut out = JsonOut::object();
  out["version"] = version;
  out["remote"] = remote;
  // A missing port or URL leaves its key out instead of writing null.
  if (localPort) out["localPort"] = *localPort;
  if (url) out["url"] = *url;
  return out;
}

Decoded<TerminalForwardResult> TerminalForwardResult::fromJSON(const JsonIn& value) {
  QueryCodec::Fields in(value);
  TerminalForwardResult result;
  result.version = in.integer("version");
  result.remote = in.text("remote");
  result.localPort = in.optionalInteger("localPort");
  result.url = in.optionalText("url");
  return in.finish(std::move(result));
}

}  // namespace orvane
