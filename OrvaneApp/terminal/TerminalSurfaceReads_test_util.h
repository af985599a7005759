// A test's own engine reads for as long as it lives: what a terminal
// answers when its surface goes or its screen changes between two reads.
#pragma once

#include "OrvaneApp/terminal/TerminalSurfaceReads.h"

namespace orvane::testing {

struct ReplacedSurfaceReads {
  TerminalSurfaceReadCalls saved = terminalSurfaceReadCalls();
  ReplacedSurfaceReads() = default;
  ReplacedSurfaceReads(const ReplacedSurfaceReads&) = delete;
  ReplacedSurfaceReads& operator=(const ReplacedSurfaceReads&) = delete;
  ~ReplacedSurfaceReads() { terminalSurfaceReadCalls() = saved; }
  TerminalSurfaceReadCalls& calls() { return terminalSurfaceReadCalls(); }
};

}  // namespace orvane::testing
