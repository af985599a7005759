/*
 * Builds the 256-entry default palette at compile time and swaps the default beneath a terminal's
 * current colours. Both public setters go through rebase, which frees an owned old default,
 * installs the new one and refreshes the entries not marked changed. Pointer identity with
 * kBuiltinPalette decides whether a default is owned.
 */
#include "engine/terminal/terminal_colors.h"

namespace plinket::terminal {

namespace {

constexpr Palette make_builtin_palette() {
  constexpr uint32_t kBase16[16] = {0x1d1f21, 0xcc6666, 0xb5bd68, 0xf0c674, 0x81a2be, 0xb294bb,
                                    0x8abeb7, 0xc5c8c6, 0x666666, 0xd54e53, 0xb9ca4a, 0xe7c547,
                                    0x7aa6da, 0xc397d8, 0x70c0b1, 0xeaeaea};
  constexpr uint8_t kCubeLevels[6] = {0x00, 0x5f, 0x87, 0xaf, 0xd7, 0xff};
  Palette palette{};
  for (int i = 0; i < 16; ++i) {
    palette[i] = config::Rgb{static_cast<uint8_t>(kBase16[i] >> 16), static_cast<uint8_t>(kBase16[i] >> 8),
                             static_cast<uint8_t>(kBase16[i])};
  }
  for (int r = 0; r < 6; ++r) {
    for (int g = 0; g < 6; ++g) {
      for (int b = 0; b < 6; ++b) {
        // The cube fills 16 to 231 with blue running fastest: r=5, g=0, b=0 lands on 16 + 180 =
        // 196, pure red.
        palette[16 + 36 * r + 6 * g + b] = config::Rgb{kCubeLevels[r], kCubeLevels[g], kCubeLevels[b]};
      }
    }
  }
  for (int k = 0; k < 24; ++k) {
    auto grey = static_cast<uint8_t>(8 + 10 * k);
    palette[232 + k] = config::Rgb{grey, grey, grey};
  }
  return palette;
}

constexpr Palette kBuiltinPalette = make_builtin_palette();

}  // namespace

const Palette& color_palette_builtin() { return kBuiltinPalette; }

namespace {

void rebase(TerminalPalette& palette, const Allocator& allocator, const Palette* base) {
  // The old default must be freed before `base` is overwritten, as no other pointer to it is kept
  // here.
  if (!color_palette_is_builtin(palette)) allocator.destroy(const_cast<Palette*>(palette.base));
  palette.base = base;
  for (size_t i = 0; i < palette.current.size(); ++i) {
    if (!palette.changed[i]) palette.current[i] = (*base)[i];
  }
}

}  // namespace

Result<void> color_palette_replace(TerminalPalette& palette, const Allocator& allocator, const Palette& defaults) {
  if (defaults == kBuiltinPalette) {
    rebase(palette, allocator, &kBuiltinPalette);
    return {};
  }
  // Copying before rebase keeps the palette intact on failure, and lets `defaults` refer to the
  // very copy that rebase frees.
  Palette* own = allocator.create<Palette>(defaults);
  if (own == nullptr) return fail(Error::OutOfMemory);
  rebase(palette, allocator, own);
  return {};
}

void color_palette_use_builtin(TerminalPalette& palette, const Allocator& allocator) {
  rebase(palette, allocator, &kBuiltinPalette);
}

}  // namespace plinket::terminal
