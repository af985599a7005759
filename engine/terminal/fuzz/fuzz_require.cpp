/*
 * Prints what failed to stderr and aborts, or returns silently when the check holds. The terminal
 * check is built from the two simpler ones, so its first failure ends the process.
 */
#include <cstdio>
#include <cstdlib>

#include "engine/terminal/fuzz/fuzz_target.h"
#include "engine/terminal/page/page_check_test_util.h"
#include "engine/terminal/snapshot/snapshot_encode.h"
#include "engine/terminal/snapshot/snapshot_format.h"

namespace plinket::terminal::fuzz {

void fuzz_require(std::string_view what, const std::vector<std::string>& problems) {
  if (problems.empty()) return;
  std::fprintf(stderr, "%.*s:\n", static_cast<int>(what.size()), what.data());
  for (const std::string& problem : problems) std::fprintf(stderr, "  %s\n", problem.c_str());
  std::abort();
}

void fuzz_require(std::string_view what, bool holds) {
  if (holds) return;
  std::fprintf(stderr, "%.*s\n", static_cast<int>(what.size()), what.data());
  std::abort();
}

void fuzz_require_sound_terminal(Terminal& terminal, const Allocator& allocator) {
  fuzz_require("primary screen", screen_check(*terminal.screens.primary));
  // The alternate screen is dereferenced only when its bit says it is present.
  if ((terminal.screens.present & kScreenAlternateBit) != 0) {
    fuzz_require("alternate screen", screen_check(*terminal.screens.alternate));
  }
  SnapshotMemorySink sink{allocator};
  Result<void> encoded = snapshot_encode(allocator, sink.sink(), terminal);
  // Freed before the result is judged, whether or not encoding succeeded, so the sink adds nothing
  // to the caller's count of live bytes.
  snapshot_memory_sink_free(sink);
  fuzz_require("the terminal encodes as a snapshot", encoded.has_value());
}

}  // namespace plinket::terminal::fuzz
