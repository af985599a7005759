// The blur behind a translucent window: the radius the window server gets
// for "background-blur", or none when the window is opaque and nothing is
// to be asked of it. Negative radii name the system's glass materials.
// plinket_set_window_background_blur hands it to the window manager.
#pragma once

#include <cstdint>
#include <optional>

namespace plinket::config {
struct Config;
}

namespace plinket::runtime {

std::optional<int32_t> window_background_blur_radius(const config::Config& config);

}  // namespace plinket::runtime
