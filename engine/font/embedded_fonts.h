// The font files compiled into the engine, which every grid falls back on
// whatever is installed: JetBrains Mono in its four static styles.
#pragma once

#include <cstdint>
#include <span>

namespace plinket::font {

std::span<const uint8_t> embedded_font_jetbrains_mono_regular();
std::span<const uint8_t> embedded_font_jetbrains_mono_bold();
std::span<const uint8_t> embedded_font_jetbrains_mono_italic();
std::span<const uint8_t> embedded_font_jetbrains_mono_bold_italic();

}  // namespace plinket::font
