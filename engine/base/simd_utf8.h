// The pieces of the UTF-8 decoder of terminal output (the C entry point is
// plinket_simd_decode_utf8_until_control_seq in simd.h).
#pragma once

#include <cstddef>
#include <cstdint>

namespace plinket {

// Length of the ill-formed sequence at the start of `bytes` that one U+FFFD
// replaces: its maximal subpart (the longest start of a well-formed
// sequence, at least one byte), as Unicode recommends. 0 for no bytes.
size_t MaximalSubpart(const uint8_t* bytes, size_t len);

// Converts `bytes` to codepoints, each ill-formed maximal subpart to one
// U+FFFD; returns the codepoints written. `out` needs room for `len`.
size_t DecodeUTF8(const uint8_t* bytes, size_t len, uint32_t* out);

// The decoder byte by byte, written apart from the vector code and its
// helpers: the reference the vector targets are tested and measured against.
size_t DecodeUTF8UntilControlSeqScalar(const uint8_t* in, size_t len, uint32_t* out,
                                       size_t* out_count, bool* ascii);

}  // namespace plinket
