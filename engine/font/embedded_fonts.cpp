#include "engine/font/embedded_fonts.h"

// The files are found when the build is configured and read in by the
// assembler, so the bytes live in read-only data without a generated array.
#define PLINKET_EMBED(symbol, path)                                                            \
  asm(".section .rodata\n.balign 16\n.global " #symbol "\n" #symbol ":\n.incbin \"" path "\"\n" \
      ".global " #symbol "_end\n" #symbol "_end:\n.previous\n");                               \
  extern "C" const uint8_t symbol[];                                                           \
  extern "C" const uint8_t symbol##_end[];

PLINKET_EMBED(plinket_jetbrains_mono_regular, PLINKET_EMBED_JETBRAINS_MONO_REGULAR)
PLINKET_EMBED(plinket_jetbrains_mono_bold, PLINKET_EMBED_JETBRAINS_MONO_BOLD)
PLINKET_EMBED(plinket_jetbrains_mono_italic, PLINKET_EMBED_JETBRAINS_MONO_ITALIC)
PLINKET_EMBED(plinket_jetbrains_mono_bold_italic, PLINKET_EMBED_JETBRAINS_MONO_BOLD_ITALIC)

namespace plinket::font {

namespace {

std::span<const uint8_t> bytes(const uint8_t* begin, const uint8_t* end) {
  return {begin, static_cast<size_t>(end - begin)};
}

}  // namespace

std::span<const uint8_t> embedded_font_jetbrains_mono_regular() {
  return bytes(plinket_jetbrains_mono_regular, plinket_jetbrains_mono_regular_end);
}
std::span<const uint8_t> embedded_font_jetbrains_mono_bold() {
  return bytes(plinket_jetbrains_mono_bold, plinket_jetbrains_mono_bold_end);
}
std::span<const uint8_t> embedded_font_jetbrains_mono_italic() {
  return bytes(plinket_jetbrains_mono_italic, plinket_jetbrains_mono_italic_end);
}
std::span<const uint8_t> embedded_font_jetbrains_mono_bold_italic() {
  return bytes(plinket_jetbrains_mono_bold_italic, plinket_jetbrains_mono_bold_italic_end);
}

}  // namespace plinket::font
