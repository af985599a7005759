// The configured background image: read from its file, recognised, decoded
// to RGBA and put into the renderer's background slot for the frame draw to
// upload; and the draw parameters (fit, position, repeat, opacity) packed
// into the 8-byte instance the bg_image pipeline reads. A file that cannot
// be opened, read or recognised is logged and leaves the surface without a
// background image; a file that does not decode is an error.
#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "engine/base/allocator.h"
#include "engine/base/error.h"
#include "engine/renderer/renderer_image.h"

namespace plinket::runtime {
struct RendererDerivedConfig;
}

namespace plinket::renderer {

struct BackgroundImageParams;
struct Renderer;

// The largest file read.
inline constexpr uint64_t kBackgroundImageMaxFileBytes = UINT32_MAX;

// Position 0-8 in bits 0-3 ("center" is "center-center"), fit in bits 4-5,
// repeat in bit 6; the version is left to the caller.
void background_image_params_set(BackgroundImageParams& params, const runtime::RendererDerivedConfig& config);

// With no path, or a file that cannot be shown or does not decode, the slot
// is marked for unloading. OutOfMemory leaves the slot unchanged.
Result<void> background_image_load(ImageSlot& slot, bool& present, const Allocator& allocator,
                                   std::optional<std::string_view> path);

// The load for the renderer's current configuration; a configuration
// change calls it with draw_mutex held.
Result<void> background_image_prepare(Renderer& renderer);

// Surface set-up: the parameters (version 1) and the first load.
Result<void> background_image_setup(Renderer& renderer);

void log_background_image_type_unknown(std::string_view path);

}  // namespace plinket::renderer
