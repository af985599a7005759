// Tearing a surface down: its threads first (the closing flag, then search,
// renderer, io), then what they shared, newest first.
#include "engine/base/log.h"
#include "engine/runtime/app.h"
#include "engine/runtime/renderer_derived_config.h"
#include "engine/runtime/surface_close.h"
#include "engine/runtime/surface_preedit.h"
#include "engine/surface/surface_new.h"
#include "engine/surface/surface_record.h"
#include "engine/surface/surface_renderer_hooks.h"
#include "engine/surface/surface_threads.h"
#include "engine/terminal/page/page_list.h"
#include "engine/termio/exec_stop.h"
#include "engine/termio/termio_stream.h"

namespace plinket::runtime {

namespace {

// Reads built.exec and built.termio to know which parts exist, so the caller must not clear those
// flags beforehand. The configuration arena is released whether or not either part was built.
void termio_deinit(SurfaceRecord& record) {
  termio::Termio& termio = record.termio;
  if (record.built.exec) termio::exec_deinit(termio.exec);
  termio.exec = termio::Exec{};
  if (record.built.termio) termio::termio_stream_deinit(termio);
  config::arena_deinit(termio.config.arena);
}

// The pin is tracked by the pages of the screen that was clicked, 0 being the primary and other
// values the alternate. If that screen does not exist, the pointer is simply dropped.
void untrack_click_pin(Surface& surface) {
  if (surface.mouse.left_click_pin == nullptr || surface.terminal == nullptr) return;
  terminal::Terminal& terminal = *surface.terminal;
  terminal::Screen* screen =
      surface.mouse.left_click_screen == 0 ? terminal.screens.primary : terminal.screens.alternate;
  if (screen != nullptr) terminal::page_list_untrack_pin(screen->pages, surface.mouse.left_click_pin);
  surface.mouse.left_click_pin = nullptr;
}

}  // namespace

// Copes with a partly built surface: the built flags and null pointers say which parts exist, and
// they are reset as the parts go, so a released part is not mistaken for a live one.
void surface_core_deinit(SurfaceRecord& record) {
  Surface& surface = record.surface();
  // Has to come first: the threads work with the renderer, the terminal and the io state that are
  // freed below.
  surface_threads_stop(record);
  if (record.built.renderer) renderer::renderer_deinit(&record.renderer);
  record.built.renderer = false;
  if (surface.renderer_thread != nullptr) renderer::renderer_thread_deinit(surface.renderer_thread);
  surface.renderer_thread = nullptr;
  // Cleared together with the thread state, so that no later step can notify a renderer thread
  // that is gone.
  surface.renderer_wakeup = nullptr;
  if (record.built.io_thread_state) termio::io_thread_deinit(&record.io);
  record.built.io_thread_state = false;
  // Needs the terminal's screens, so it has to run before terminal_deinit.
  untrack_click_pin(surface);
  surface_free_key_state(surface);
  surface_preedit_free(surface);
  termio_deinit(record);
  if (record.built.terminal) terminal::terminal_deinit(record.terminal, surface.allocator);
  record.built.terminal = false;
  // These two flags are cleared this late because termio_deinit reads them.
  record.built.exec = false;
  record.built.termio = false;
  surface_cells_deinit(record.cells);
  config::arena_deinit(record.input_arena);
  // The grid may be shared with other surfaces, so this gives up one surface's use of it, found by
  // its key, rather than freeing it outright.
  if (record.built.font_grid) font::shared_grid_set_deref(surface.app->app->font_grid_set, record.grid_key);
  record.built.font_grid = false;
  if (record.built.derived_config) surface_derived_config_deinit(record.derived);
  record.built.derived_config = false;
  if (surface.pty.tty_name != nullptr) {
    // The size passed must match the allocation, including the terminating zero: a name of 12
    // characters is freed as 13 bytes.
    surface.allocator.free(surface.pty.tty_name, std::char_traits<char>::length(surface.pty.tty_name) + 1, 1);
    surface.pty.tty_name = nullptr;
  }
  if (surface.id != 0) log_info("surface", "surface closed id={:x}", surface.id);
}

}  // namespace plinket::runtime
