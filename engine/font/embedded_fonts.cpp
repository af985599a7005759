/*
 * Places the JetBrains Mono files in the program's read-only data and returns the one that suits a
 * style and weight. Each file is bounded by two assembler symbols, which the tables pair up in
 * order of weight. The lookup rounds the weight to a table step and returns a span over the
 * embedded bytes, so nothing is allocated, copied or freed, and the span stays valid for the life
 * of the program.
 */
#include "engine/font/embedded_fonts.h"

#include <algorithm>
#include <array>
#include <cmath>

// The files are found when the build is configured and read in by the
// assembler, so the bytes live in read-only data without a generated array.
// The four styles every terminal loads come first, side by side: reading
// them brings in no page of the other weights.
#define PLINKET_EMBED(symbol, path)                                                            \
  asm(".section .rodata\n.balign 16\n.global " #symbol "\n" #symbol ":\n.incbin \"" path "\"\n" \
      ".global " #symbol "_end\n" #symbol "_end:\n.previous\n");                               \
  extern "C" const uint8_t symbol[];                                                           \
  extern "C" const uint8_t symbol##_end[];

// Each path macro must expand to a string literal, because it is joined into the assembler text.
// The end label follows the file's last byte directly and the alignment padding comes before the
// next start label, so end minus start is the exact file size.
PLINKET_EMBED(plinket_jetbrains_mono_regular, PLINKET_EMBED_JETBRAINS_MONO_REGULAR)
PLINKET_EMBED(plinket_jetbrains_mono_bold, PLINKET_EMBED_JETBRAINS_MONO_BOLD)
PLINKET_EMBED(plinket_jetbrains_mono_italic, PLINKET_EMBED_JETBRAINS_MONO_ITALIC)
PLINKET_EMBED(plinket_jetbrains_mono_bold_italic, PLINKET_EMBED_JETBRAINS_MONO_BOLDITALIC)
PLINKET_EMBED(plinket_jetbrains_mono_thin, PLINKET_EMBED_JETBRAINS_MONO_THIN)
PLINKET_EMBED(plinket_jetbrains_mono_extra_light, PLINKET_EMBED_JETBRAINS_MONO_EXTRALIGHT)
PLINKET_EMBED(plinket_jetbrains_mono_light, PLINKET_EMBED_JETBRAINS_MONO_LIGHT)
PLINKET_EMBED(plinket_jetbrains_mono_medium, PLINKET_EMBED_JETBRAINS_MONO_MEDIUM)
PLINKET_EMBED(plinket_jetbrains_mono_semi_bold, PLINKET_EMBED_JETBRAINS_MONO_SEMIBOLD)
PLINKET_EMBED(plinket_jetbrains_mono_extra_bold, PLINKET_EMBED_JETBRAINS_MONO_EXTRABOLD)
PLINKET_EMBED(plinket_jetbrains_mono_thin_italic, PLINKET_EMBED_JETBRAINS_MONO_THINITALIC)
PLINKET_EMBED(plinket_jetbrains_mono_extra_light_italic, PLINKET_EMBED_JETBRAINS_MONO_EXTRALIGHTITALIC)
PLINKET_EMBED(plinket_jetbrains_mono_light_italic, PLINKET_EMBED_JETBRAINS_MONO_LIGHTITALIC)
PLINKET_EMBED(plinket_jetbrains_mono_medium_italic, PLINKET_EMBED_JETBRAINS_MONO_MEDIUMITALIC)
PLINKET_EMBED(plinket_jetbrains_mono_semi_bold_italic, PLINKET_EMBED_JETBRAINS_MONO_SEMIBOLDITALIC)
PLINKET_EMBED(plinket_jetbrains_mono_extra_bold_italic, PLINKET_EMBED_JETBRAINS_MONO_EXTRABOLDITALIC)

namespace plinket::font {

namespace {

// A half-open range: end points one past the last byte.
struct File {
  const uint8_t* begin;
  const uint8_t* end;
};

// By weight, 100 to 800.
constexpr std::array<File, 8> kUpright{{
    {plinket_jetbrains_mono_thin, plinket_jetbrains_mono_thin_end},
    {plinket_jetbrains_mono_extra_light, plinket_jetbrains_mono_extra_light_end},
    {plinket_jetbrains_mono_light, plinket_jetbrains_mono_light_end},
    {plinket_jetbrains_mono_regular, plinket_jetbrains_mono_regular_end},
    {plinket_jetbrains_mono_medium, plinket_jetbrains_mono_medium_end},
    {plinket_jetbrains_mono_semi_bold, plinket_jetbrains_mono_semi_bold_end},
    {plinket_jetbrains_mono_bold, plinket_jetbrains_mono_bold_end},
    {plinket_jetbrains_mono_extra_bold, plinket_jetbrains_mono_extra_bold_end},
}};
// Must keep the order of kUpright, since one index serves both tables: 3 is the 400 weight and 6
// the 700 weight.
constexpr std::array<File, 8> kItalic{{
    {plinket_jetbrains_mono_thin_italic, plinket_jetbrains_mono_thin_italic_end},
    {plinket_jetbrains_mono_extra_light_italic, plinket_jetbrains_mono_extra_light_italic_end},
    {plinket_jetbrains_mono_light_italic, plinket_jetbrains_mono_light_italic_end},
    {plinket_jetbrains_mono_italic, plinket_jetbrains_mono_italic_end},
    {plinket_jetbrains_mono_medium_italic, plinket_jetbrains_mono_medium_italic_end},
    {plinket_jetbrains_mono_semi_bold_italic, plinket_jetbrains_mono_semi_bold_italic_end},
    {plinket_jetbrains_mono_bold_italic, plinket_jetbrains_mono_bold_italic_end},
    {plinket_jetbrains_mono_extra_bold_italic, plinket_jetbrains_mono_extra_bold_italic_end},
}};

}  // namespace

// Weights outside the range take the nearest end, so 0 gives the thin file and 900 the extra bold
// one. Halves round up: 449 gives step 4, regular, and 450 gives step 5, medium.
std::span<const uint8_t> embedded_font_jetbrains_mono(bool italic, double weight) {
  // NaN is caught first because it would pass through the clamp, and casting it to an index is
  // undefined. Infinities are handled by the clamp.
  const double step = std::isnan(weight) ? 4 : std::clamp(std::round(weight / 100), 1.0, 8.0);
  // Steps run from 1 to 8 and the tables from 0 to 7.
  const File& file = (italic ? kItalic : kUpright)[static_cast<size_t>(step) - 1];
  return {file.begin, static_cast<size_t>(file.end - file.begin)};
}

// The four fixed styles go through the same lookup: 400 is step 4, index 3, and 700 is step 7,
// index 6.
std::span<const uint8_t> embedded_font_jetbrains_mono_regular() { return embedded_font_jetbrains_mono(false, 400); }
std::span<const uint8_t> embedded_font_jetbrains_mono_bold() { return embedded_font_jetbrains_mono(false, 700); }
std::span<const uint8_t> embedded_font_jetbrains_mono_italic() { return embedded_font_jetbrains_mono(true, 400); }
std::span<const uint8_t> embedded_font_jetbrains_mono_bold_italic() { return embedded_font_jetbrains_mono(true, 700); }

}  // namespace plinket::font
