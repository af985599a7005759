// The step between the terminal and the GPU, once per render step on the
// renderer thread: under the terminal mutex it copies what the frame needs
// (the render state, the preedit, the hovered OSC 8 link, the scrollbar
// position); after releasing it, it works on those copies only: search
// highlights, configured links, the cursor decision, the cell rebuild and
// the colour uniforms.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "engine/base/allocator.h"
#include "engine/base/error.h"
#include "engine/config/values/list.h"
#include "engine/renderer/renderer.h"
#include "engine/runtime/renderer_state.h"

namespace plinket::renderer {

// Updates between two fresh render states, so that memory kept for rows
// that no longer exist goes back.
inline constexpr uint64_t kRenderStateRefreshFrames = 100000;

// OutOfMemory or the render state's error; the caller logs it and the
// previous frame stays.
Result<void> renderer_update_frame(Renderer& renderer, runtime::RendererState& state,
                                   bool cursor_blink_visible);

// What the cursor looks like this frame, or none: by the preedit, the
// password prompt, the visibility and blink modes, focus and the shape.
std::optional<CursorStyle> frame_cursor_style(const terminal::RenderState& state, bool preedit,
                                                   bool focused, bool cursor_blink_visible);
// Whether the blink phase decides if that cursor shows.
bool frame_cursor_blinks(const terminal::RenderState& state, bool preedit, bool focused);

// The renderer's background colour with the configured opacity as alpha
// (none for the glass blurs, which show through).
std::array<uint8_t, 4> frame_background_color(config::Rgb background,
                                              const runtime::RendererDerivedConfig& config);

// With the terminal mutex held: every viewport cell whose OSC 8 link equals
// the one under the pointer. OutOfMemory.
Result<void> frame_hovered_hyperlink(config::List<LinkCell>& cells, const Allocator& arena,
                                     const terminal::RenderState& state, runtime::PointerCell pointer);

// After the mutex is released: the cells of the configured links' matches
// that take part for this pointer and these modifiers. OutOfMemory or a
// search error; the cells found until then stay.
Result<void> frame_configured_links(config::List<LinkCell>& cells, const Allocator& arena,
                                    const terminal::RenderState& state,
                                    const runtime::RendererDerivedConfig& config,
                                    std::optional<runtime::PointerCell> pointer, uint16_t mods);

}  // namespace plinket::renderer
