// The pixel writes that frame transmission and composition share: a
// rectangle of RGBA pixels copied, or blended source-over, into a frame.
#pragma once

#include <cstdint>
#include <span>

namespace plinket::terminal {

// Writes the source's pixels at (x, y) of the destination, clipped to it;
// nothing when (x, y) lies outside. RGBA, rows packed.
void kitty_frame_blend(std::span<uint8_t> destination, uint32_t width, uint32_t height,
                       std::span<const uint8_t> source, uint32_t source_width, uint32_t source_height, uint32_t x,
                       uint32_t y, bool replace);

// A `columns` × `rows` rectangle between two frames of one image (both rows
// `image_width` pixels); the caller has checked that it lies inside both
// and, within one frame, that the two do not overlap.
void kitty_frame_compose_rect(std::span<uint8_t> destination, std::span<const uint8_t> source, uint32_t image_width,
                              uint32_t columns, uint32_t rows, uint32_t source_x, uint32_t source_y,
                              uint32_t destination_x, uint32_t destination_y, bool replace);

}  // namespace plinket::terminal
