// The width of one grapheme cluster by the rules the terminal's print
// follows, so that the host lays text out cell by cell as the terminal
// would: a cluster's width is its first code point's, and a further code
// point widens it to 2 unless it joins without width; the variation
// selectors U+FE0E and U+FE0F set 1 or 2 after a base that takes them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace plinket::runtime {

// The number of code points of the first cluster, its width in `width`.
size_t grapheme_width(std::span<const uint32_t> codepoints, uint8_t& width);

}  // namespace plinket::runtime
