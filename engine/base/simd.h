/* The engine's vectorised text routines as C entry points: UTF-8 decoding of
 * terminal output up to the next ESC, base64 decoding and codepoint widths.
 * Each picks the best SIMD target of the machine on its first call. */
#ifndef PLINKET_SIMD_H
#define PLINKET_SIMD_H

#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Decodes `input` up to its first ESC (0x1B) into codepoints; returns the
 * bytes consumed. When everything up to there is ASCII, `*ascii` is set and
 * `output` is left alone: the caller uses the input bytes themselves. An
 * incomplete UTF-8 sequence at the very end is not consumed; every ill-formed
 * maximal subpart becomes one U+FFFD. `output` needs room for `input_len`
 * codepoints. */
size_t plinket_simd_decode_utf8_until_control_seq(const uint8_t* input, size_t input_len,
                                                  uint32_t* output, size_t* output_count,
                                                  bool* ascii);

/* An upper bound of what plinket_simd_base64_decode writes for `input`. */
size_t plinket_simd_base64_max_length(const uint8_t* input, size_t input_len);

/* Decodes standard base64 (white space skipped, padding optional) into
 * `output`, which needs plinket_simd_base64_max_length bytes. Returns the
 * bytes written, or -1 when the input is not valid base64. */
ptrdiff_t plinket_simd_base64_decode(const uint8_t* input, size_t input_len, uint8_t* output);

/* Display width of a codepoint: 0, 1 or 2. */
int8_t plinket_simd_codepoint_width(uint32_t codepoint);

#ifdef __cplusplus
}
#endif

#endif /* PLINKET_SIMD_H */
