/*
 * Forwards the two base64 entry points to simdutf and folds its result into one signed number.
 */
#include "engine/base/simd.h"
#include "pkg/simdutf/simdutf.h"

size_t plinket_simd_base64_max_length(const uint8_t* input, size_t input_len) {
  return simdutf::maximal_binary_length_from_base64(reinterpret_cast<const char*>(input), input_len);
}

ptrdiff_t plinket_simd_base64_decode(const uint8_t* input, size_t input_len, uint8_t* output) {
  const simdutf::result r = simdutf::base64_to_binary(reinterpret_cast<const char*>(input), input_len,
                                                      reinterpret_cast<char*>(output));
  if (r.error != simdutf::SUCCESS) return -1;
  // On success the count is bytes written; on an error it is an input position, hence the check
  // before.
  return static_cast<ptrdiff_t>(r.count);
}
