/*
 * Supplies the pane records' kind checks, withheld copies and forward order.
 */
#include "OrvaneApp/base/TerminalRecord.h"

#include <algorithm>

namespace orvane {

std::string TerminalForward::localURL(int64_t port) { return "http://localhost:" + std::to_string(port) + "/"; }

bool TerminalRecord::isAcceptedKind(std::string_view kind) {
  return kind == terminalKind || kind == previewKind || kind == retiredWebKind;
}

std::string TerminalRecord::kindFilter(std::string_view kind) {
  return std::string(kind == retiredWebKind ? previewKind : kind);
}

TerminalRecord TerminalRecord::withholding() const {
  // Starts from a full copy, so a member added later is passed on unless it is cleared here too.
  TerminalRecord out = *this;
  out.title.clear();
  out.workingDirectory.reset();
  out.url.reset();
  out.remote.reset();
  out.forwards.clear();
  out.withheld = true;
  return out;
}

void TerminalRecord::sortForwards(std::vector<TerminalForward>& forwards) {
  // Stable, so forwards with the same port keep their relative order.
  std::stable_sort(forwards.begin(), forwards.end(),
                   [](const TerminalForward& a, const TerminalForward& b) { return a.localPort < b.localPort; });
}

}  // namespace orvane
