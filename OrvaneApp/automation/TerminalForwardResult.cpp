/*
 * Builds the answer for an opened forward, deriving its URL from the local port.
 */
#include "OrvaneApp/automation/TerminalForwardResult.h"

#include "OrvaneApp/base/TerminalRecord.h"

namespace orvane {

TerminalForwardResult TerminalForwardResult::opened(std::string remote, int64_t localPort) {
  return {1, std::move(remote), localPort, TerminalForward::localURL(localPort)};
}

}  // namespace orvane
