// The entry point every fuzz target defines, in libFuzzer's form, and the
// check that stops the process on a broken invariant so that the input that
// caused it is kept.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/allocator.h"
#include "engine/terminal/terminal.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace plinket::terminal::fuzz {

// Aborts with the problems when there are any.
void fuzz_require(std::string_view what, const std::vector<std::string>& problems);
void fuzz_require(std::string_view what, bool holds);

// Both screens' pages agree with their cells, and the terminal encodes as a
// snapshot.
void fuzz_require_sound_terminal(Terminal& terminal, const Allocator& allocator);

}  // namespace plinket::terminal::fuzz
