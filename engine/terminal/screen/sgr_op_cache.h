// SGRs met before, by their bytes: what each does to a style, as the two
// masks of each style word that every list of parameters without a colon
// reduces to (each bit kept, set or cleared). Short lists of one or two
// parameters are what colourful output repeats, and looking one up costs
// less than reading its digits again. A terminal keeps its own; what an
// SGR does never changes, so nothing ever clears it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace plinket::terminal {

// `key`: the bytes after ESC [ up to and including the final 'm', in the
// low bytes of a word read from them; 0 in a slot never filled.
// `style_id`: the id of the style it last committed, on whatever page that
// was; only a guess, checked against the cursor's page before each use, so
// that an SGR met again mostly finds its style without the page's hint.
struct SgrOpEntry {
  uint64_t key = 0;
  uint64_t keep_low = 0;
  uint64_t keep_high = 0;
  uint64_t set_low = 0;
  uint64_t set_high = 0;
  uint16_t style_id = 0;
};

// Sets of two entries, the one learned last first, so that two SGRs output
// by turns whose keys share a set do not keep pushing each other out.
inline constexpr size_t kSgrOpSetBits = 7;

struct SgrOpCache {
  std::array<SgrOpEntry, size_t{2} << kSgrOpSetBits> entries{};
};

}  // namespace plinket::terminal
