// The colour state of a terminal: the 256-entry palette with the default it
// is restored from and the entries changed since, and the dynamic colours
// (background, foreground, cursor), each an override a program set and a
// default from the configuration.
#pragma once

#include <array>
#include <bitset>
#include <optional>

#include "engine/base/allocator.h"
#include "engine/base/error.h"
#include "engine/config/color.h"

namespace plinket::terminal {

using Palette = std::array<config::Rgb, 256>;

// The built-in palette: shared, never freed.
const Palette& color_palette_builtin();

// `base` is the built-in palette or a heap copy that the terminal owns
// (made with the terminal's allocator's `create`).
struct TerminalPalette {
  const Palette* base = &color_palette_builtin();
  std::bitset<256> changed;
  Palette current = color_palette_builtin();
};

struct DynamicColor {
  std::optional<config::Rgb> override_;  // `override_` stands for `override`
  std::optional<config::Rgb> default_;   // `default_` stands for `default`
};

struct TerminalColors {
  TerminalPalette palette;
  DynamicColor background;
  DynamicColor foreground;
  DynamicColor cursor;
};

inline bool color_palette_is_builtin(const TerminalPalette& palette) {
  return palette.base == &color_palette_builtin();
}

// Installs another default palette: the built-in one when `defaults` equals
// it entry by entry, else a copy made with `allocator` (the terminal's, which
// also frees the copy it replaces). The current palette becomes the new
// default except for the entries marked changed. OutOfMemory changes nothing.
Result<void> color_palette_replace(TerminalPalette& palette, const Allocator& allocator, const Palette& defaults);

// The built-in palette as the default, with the changed entries kept.
void color_palette_use_builtin(TerminalPalette& palette, const Allocator& allocator);

}  // namespace plinket::terminal
