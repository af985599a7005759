// The process-wide set behind the warnings that are logged at most once per
// value (unknown modes, unknown CSI t parameters, unimplemented ESC finals
// and a few more). Shared by every stream on every thread; 16 slots, each
// claimed with one compare-and-swap and never released, so a program that
// repeats a bad sequence logs one line and a flood of distinct values logs
// at most 16.
#pragma once

#include <cstdint>

namespace plinket::terminal {

inline constexpr unsigned kStreamWarnedValueSlots = 16;

// True exactly once per value for the first 16 distinct values: the caller
// that gets true logs.
bool stream_warned_values_claim(uint16_t value);

// Tests: empties the set so each test starts as a fresh process does.
void stream_warned_values_reset_for_tests();

}  // namespace plinket::terminal
