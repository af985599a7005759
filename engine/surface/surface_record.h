// The one allocation behind a surface handle: the `Surface` the rest of
// the runtime reads, extended by the records its pointers lead to (the
// terminal, the terminal I/O state, the io thread, the renderer and its
// mailbox, the derived configuration, the cell rebuild). Made by
// surface_new, released by surface_destroy.
#pragma once

#include <pthread.h>

#include <atomic>
#include <memory>

#include "engine/config/values/arena.h"
#include "engine/font/shared_grid_key.h"
#include "engine/renderer/cell_link_set.h"
#include "engine/renderer/cell_rebuild.h"
#include "engine/renderer/draw_now.h"
#include "engine/renderer/frame_overlay.h"
#include "engine/renderer/renderer.h"
#include "engine/renderer/renderer_thread.h"
#include "engine/runtime/surface.h"
#include "engine/runtime/surface_derived_config.h"
#include "engine/terminal/terminal.h"
#include "engine/termio/io_thread.h"
#include "engine/termio/termio.h"
#include "platform/corevideo/ViewDisplayLink.h"

namespace plinket::runtime {

// What the renderer thread's cell-rebuild hook keeps across frames; only
// the renderer thread touches it once the thread runs, except `rebuilds`.
struct SurfaceCells {
  renderer::CellRebuild rebuild;
  renderer::CellRebuildConfig config;
  const RendererDerivedConfig* config_source = nullptr;  // `config` was taken from it
  renderer::CellLinkSet links;
  std::atomic<uint64_t> rebuilds{0};  // successful rebuilds, for whoever waits on frames
  renderer::RendererGpu gpu;          // draws the store
  renderer::FrameOverlay overlay;     // the inspector's highlights
};

// How far the build got, so that a failure undoes exactly that.
struct SurfaceBuilt {
  bool derived_config = false;
  bool font_grid = false;
  bool renderer = false;
  bool terminal = false;
  bool termio = false;
  bool exec = false;
  bool io_thread_state = false;
  bool renderer_thread_running = false;
  bool io_thread_running = false;
};

// The handle is the `Surface` base.
struct SurfaceRecord : Surface {
  Surface& surface() { return *this; }
  terminal::Terminal terminal;
  termio::Termio termio;
  termio::IoThread io;
  pthread_t io_pthread{};
  renderer::Renderer renderer;
  RendererMailbox renderer_mailbox;
  SurfaceDerivedConfig derived;
  font::GridKey grid_key;
  SurfaceCells cells;
  // The renderer's display link: the frame clock of the window the view
  // is in. Outlives the renderer, which holds the backend's address.
  std::unique_ptr<orvane::platform::ViewDisplayLink> display_link_view;
  renderer::DisplayLinkBackend display_link_backend;
  config::Arena input_arena;  // the child's initial input, until the io thread has sent it
  SurfaceBuilt built;
};

inline SurfaceRecord& surface_record(Surface& surface) { return static_cast<SurfaceRecord&>(surface); }

}  // namespace plinket::runtime
