// The font files compiled into the engine, which every grid falls back on
// whatever is installed: JetBrains Mono in its static weights, upright and
// italic.
#pragma once

#include <cstdint>
#include <span>

namespace plinket::font {

// The file of the weight nearest `weight` (100 thin to 800 extra bold).
std::span<const uint8_t> embedded_font_jetbrains_mono(bool italic, double weight);
std::span<const uint8_t> embedded_font_jetbrains_mono_regular();
std::span<const uint8_t> embedded_font_jetbrains_mono_bold();
std::span<const uint8_t> embedded_font_jetbrains_mono_italic();
std::span<const uint8_t> embedded_font_jetbrains_mono_bold_italic();

}  // namespace plinket::font
