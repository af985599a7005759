// The core of a new surface, step by step; each step records what it built
// in `record.built` so that surface_core_deinit undoes exactly that.
#include <sys/random.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>

#include "engine/base/futex.h"
#include "engine/base/global_state.h"
#include "engine/base/log.h"
#include "engine/config/values/enum_lookup.h"
#include "engine/config/values/text_copy.h"
#include "engine/renderer/background_image.h"
#include "engine/runtime/app.h"
#include "engine/runtime/io_derived_config.h"
#include "engine/runtime/renderer_derived_config.h"
#include "engine/surface/surface_new.h"
#include "engine/surface/surface_record.h"
#include "engine/surface/surface_renderer_hooks.h"
#include "engine/surface/surface_resize.h"
#include "engine/surface/surface_scale.h"
#include "engine/surface/surface_threads.h"
#include "engine/terminal/page/page_memory.h"
#include "engine/termio/termio_config_change.h"
#include "engine/termio/termio_history_feed.h"
#include "engine/termio/termio_stream.h"
#include "platform/appkit/View.h"
#include "platform/quartzcore/Layer.h"

extern char** environ;

namespace plinket::runtime {

namespace {

Result<void> font_init(SurfaceRecord& record, const config::Config& config) {
  Surface& surface = record.surface();
  uint16_t xdpi = surface_scale_dpi(surface.content_scale.x);
  uint16_t ydpi = surface_scale_dpi(surface.content_scale.y);
  font::DesiredSize size{config.font_size, xdpi, ydpi};
  App& app = *surface.app->app;
  auto ref = font::shared_grid_set_ref(app.font_grid_set, surface_font_config(record.derived), size);
  if (!ref) return fail(ref.error());
  record.built.font_grid = true;
  record.grid_key = ref->key;
  surface.font_grid = ref->grid;
  surface.font_metrics = ref->grid->metrics;
  surface.font_size = FontSize{size.points, xdpi, ydpi};
  surface.size.cell_width = surface.font_metrics.cell_width;
  surface.size.cell_height = surface.font_metrics.cell_height;
  surface_scale_paddings(surface);
  return {};
}

Result<void> renderer_init(SurfaceRecord& record, const config::Config& config) {
  Surface& surface = record.surface();
  auto derived = renderer_derived_config_init(surface.allocator, config);
  if (!derived) return fail(derived.error());
  record.cells.rebuild.grid_allocator = surface.app->app->font_grid_set.allocator;
  record.cells.rebuild.allocator = surface.allocator;
  renderer::RendererOptions options{.allocator = surface.allocator,
                                    .config = *derived,
                                    .font_grid = surface.font_grid,
                                    .size = surface.size,
                                    .app = surface.app_route,
                                    .hooks = surface_renderer_hooks(record.cells)};
  if (auto made = renderer::renderer_init(&record.renderer, options); !made) return made;
  record.built.renderer = true;
  surface.renderer = &record.renderer;
  return renderer::background_image_setup(record.renderer);
}

// The view's display link, before the renderer thread first asks for it.
void display_link_init(SurfaceRecord& record, orvane::platform::View& view) {
  using orvane::platform::ViewDisplayLink;
  record.display_link_view = std::make_unique<ViewDisplayLink>(view.weak_from_this());
  record.display_link_backend = renderer::DisplayLinkBackend{.ctx = record.display_link_view.get(),
                                                             .create = ViewDisplayLink::create,
                                                             .set_output = ViewDisplayLink::setOutput,
                                                             .release = ViewDisplayLink::release,
                                                             .is_running = ViewDisplayLink::isRunning,
                                                             .start = ViewDisplayLink::start,
                                                             .stop = ViewDisplayLink::stop,
                                                             .set_display = ViewDisplayLink::setDisplay,
                                                             .dispatch_main = ViewDisplayLink::dispatchMain};
  record.cells.gpu.link.backend = &record.display_link_backend;
}

// The view's layer, which frames become the contents of, and the frame
// clock that paces them: the surface's view is the host's platform::View.
void layer_init(SurfaceRecord& record) {
  Surface& surface = record.surface();
  if (surface.nsview == nullptr) return;
  auto* view = static_cast<orvane::platform::View*>(surface.nsview);
  auto layer = std::make_shared<orvane::platform::Layer>();
  layer->contentsScale = surface.content_scale.x;
  view->setLayer(layer);
  view->setClipsToBounds(true);
  record.cells.gpu.draw.layer.host = std::move(layer);
  record.cells.gpu.draw.layer.signpost_id = &surface.renderer_state;
  display_link_init(record, *view);
}

Result<void> renderer_thread_init(SurfaceRecord& record, const config::Config& config) {
  Surface& surface = record.surface();
  auto thread = renderer::renderer_thread_init({.allocator = surface.allocator,
                                                .renderer = &record.renderer,
                                                .state = &surface.renderer_state,
                                                .mailbox = &record.renderer_mailbox,
                                                .crash_size = &surface.size,
                                                .scrollback_compression = config.scrollback_compression});
  if (!thread) return fail(thread.error());
  surface.renderer_thread = *thread;
  surface.renderer_mailbox = &record.renderer_mailbox;
  surface.renderer_wakeup = &(*thread)->wakeup;
  return {};
}

uint64_t random_id() {
  uint64_t id = 0;
  while (id == 0) {
    if (getrandom(&id, sizeof(id), 0) != static_cast<ssize_t>(sizeof(id))) id = 0;
  }
  return id;
}

EnvMap child_environment(uint64_t id) {
  size_t count = 0;
  while (environ[count] != nullptr) ++count;
  EnvMap env = env_map_from(std::span<char* const>(environ, count));
  if (const std::string* built = env.get("__XCODE_BUILT_PRODUCTS_DIR_PATHS");
      built != nullptr && !built->empty()) {
    for (std::string_view name : {"__XCODE_BUILT_PRODUCTS_DIR_PATHS", "__XPC_DYLD_LIBRARY_PATH",
                                  "DYLD_FRAMEWORK_PATH", "DYLD_INSERT_LIBRARIES", "DYLD_LIBRARY_PATH",
                                  "LD_LIBRARY_PATH", "SECURITYSESSIONID", "XPC_SERVICE_NAME"}) {
      env_map_remove(env, name);
    }
  }
  const std::string* source = env.get("PLINKET_MAC_LAUNCH_SOURCE");
  bool from_app = source != nullptr && *source == "app";
  env_map_remove(env, "PLINKET_MAC_LAUNCH_SOURCE");
  if (from_app || getppid() == 1) env_map_remove(env, "LANGUAGE");
  env_map_remove(env, "PLINKET_LOG");
  env.set("PLINKET_SURFACE_ID", fmt::format("0x{:016x}", id));
  return env;
}

std::optional<std::string_view> working_directory(const config::Config& config) {
  if (!config.working_directory || config.working_directory->kind != config::WorkingDirectoryKind::path) {
    return std::nullopt;
  }
  return config.working_directory->path;
}

Result<void> exec_init(SurfaceRecord& record, const config::Config& config) {
  Surface& surface = record.surface();
  App& app = *surface.app->app;
  termio::ExecOptions options;
  options.command =
      config.initial_command && app.first_surface_pending ? config.initial_command : config.command;
  options.environment = child_environment(surface.id);
  options.extra_environment = config.env.entries.span();
  options.working_directory = working_directory(config);
  if (const auto& resources = global_state().resources_dir) options.resources_dir = *resources;
  options.term = config.term;
  options.integration = static_cast<termio::ShellIntegrationMode>(config.shell_integration);
  options.features = termio::ShellIntegrationFeatures{config.shell_integration_features};
  options.cursor_blink = config.cursor_style_blink;
  auto exec = termio::exec_init(surface.allocator, std::move(options));
  if (!exec) return fail(exec.error());
  record.termio.exec = std::move(*exec);
  record.built.exec = true;
  surface.command = record.termio.exec.args;
  return {};
}

// The io thread's first message applies the configuration; the caller
// queues it once the terminal exists.
Result<termio::ConfigChange> io_init(SurfaceRecord& record, const config::Config& config) {
  Surface& surface = record.surface();
  if (auto made = termio::io_thread_init(&record.io); !made) return fail(made.error());
  record.built.io_thread_state = true;
  surface.io_thread = &record.io;
  surface.io = IoMailboxRoute{&record.io.mailbox, &record.io.wakeup, &surface.closing};
  return io_derived_config_init(surface.allocator, config);
}

// The configured input, copied: the io thread sends it after creation returns.
Result<std::span<const config::InputEntry>> input_copy(SurfaceRecord& record, const config::Config& config) {
  Allocator arena = config::arena_allocator(record.input_arena);
  std::span<const config::InputEntry> input = config.input.span();
  std::span<config::InputEntry> copy = arena.alloc_array<config::InputEntry>(input.size());
  if (copy.size() != input.size()) return fail(Error::OutOfMemory);
  for (size_t i = 0; i < input.size(); ++i) {
    auto text = config::text_copy(arena, input[i].text);
    if (!text) return fail(text.error());
    copy[i] = config::InputEntry{input[i].kind, *text};
  }
  return std::span<const config::InputEntry>(copy);
}

Result<void> terminal_init(SurfaceRecord& record, const config::Config& config) {
  Surface& surface = record.surface();
  SurfaceGridEstimate grid = surface_grid_estimate(surface.size);
  terminal::TerminalOptions options;
  options.cols = static_cast<uint16_t>(std::clamp<uint32_t>(grid.columns, 1, UINT16_MAX));
  options.rows = static_cast<uint16_t>(std::clamp<uint32_t>(grid.rows, 1, UINT16_MAX));
  if (config.scrollback_limit_bytes != config::kUnlimited)
    options.history_max_bytes = config.scrollback_limit_bytes;
  if (config.scrollback_limit_lines != config::kUnlimited)
    options.history_max_rows = config.scrollback_limit_lines;
  // Grapheme clustering (mode 2027) starts as the width method says, and a
  // reset goes back to it.
  const terminal::ModePacked clusters = terminal::mode_bit(terminal::Mode::grapheme_cluster);
  if (config.grapheme_width_method == *config::enum_lookup(config::EnumKind::grapheme_width_method, "unicode")) {
    options.default_modes |= clusters;
  } else {
    options.default_modes &= ~clusters;
  }
  auto made =
      terminal::terminal_init_from_options(terminal::page_block_allocator(), surface.allocator, options);
  if (!made) return fail(made.error());
  record.terminal = std::move(*made);
  record.built.terminal = true;
  surface.terminal = &record.terminal;
  surface.grid_size = GridSize{options.cols, options.rows};
  record.terminal.flags.focused = surface.focused;
  record.terminal.flags.visible = surface.visible;
  surface.renderer_state.mutex = &surface.mutex;
  surface.renderer_state.terminal = &record.terminal;
  if (!record.terminal.pwd.data && record.termio.exec.working_directory) {
    if (auto set = terminal::terminal_set_pwd(record.terminal, *record.termio.exec.working_directory); !set) {
      log_warn("io_exec", "io_exec: error setting initial pwd err={}", set.error());
    }
  }
  auto input = input_copy(record, config);
  if (!input) return fail(input.error());
  termio::Termio& termio = record.termio;
  termio.allocator = surface.allocator;
  termio.input = *input;
  termio.size = surface.size;
  termio.exec.size = termio::ExecSize{.width_px = std::max(surface.size.screen_width, 1u),
                                      .height_px = std::max(surface.size.screen_height, 1u),
                                      .columns = options.cols,
                                      .rows = options.rows};
  auto pty = termio::pty_open(termio.exec.size);
  if (!pty) return fail(pty.error());
  termio.exec.pty = *pty;
  surface.pty.master_fd = pty->master;
  termio.renderer_state = &surface.renderer_state;
  termio.renderer_mailbox = surface.renderer_mailbox;
  termio.renderer_wakeup = surface.renderer_wakeup;
  termio.io = surface.io;
  termio.app = surface.app_route;
  termio::termio_stream_init(termio, &record.terminal);
  // A paste event's password is granted where the stream checks a read.
  surface.paste_grants = &termio.stream.handler.kitty_clipboard_grants.entries;
  surface.paste_grant_allocator = termio.stream.handler.alloc;
  record.built.termio = true;
  return {};
}

void report_size_limit(Surface& surface) {
  surface_report_cell_size(surface);
  Action action(PLINKET_ACTION_SIZE_LIMIT);
  action.plain.size_limit =
      plinket_action_size_limit_s{surface.size.cell_width * 10, surface.size.cell_height * 4, 0, 0};
  surface_perform_action(surface, action);
}

// Only a direct command names the surface; a shell line does not.
void set_initial_title(Surface& surface, const config::Config& config) {
  std::optional<std::string_view> title = config.title;
  if (!title && config.command && config.command->kind == config::CommandKind::direct &&
      !config.command->direct.empty() && !config.command->direct.front().empty()) {
    title = config.command->direct.front();
  }
  if (title) (void)surface_set_title(surface, *title);
}

Result<void> core_steps(SurfaceRecord& record, const config::Config& config, SurfaceHistory* history) {
  Surface& surface = record.surface();
  App& app = *surface.app->app;
  surface.app_route = SurfaceMailboxRoute{&surface, &surface.app->wakeup, &app.mailbox, &surface.closing};
  auto derived = surface_derived_config_init(surface.allocator, config);
  if (!derived) return fail(derived.error());
  record.derived = std::move(*derived);
  record.built.derived_config = true;
  surface.config = &record.derived;
  if (auto fonts = font_init(record, config); !fonts) return fonts;
  layer_init(record);
  if (auto made = renderer_init(record, config); !made) return made;
  if (auto made = renderer_thread_init(record, config); !made) return made;
  surface.id = random_id();
  if (auto made = exec_init(record, config); !made) return made;
  auto change = io_init(record, config);
  if (!change) return fail(change.error());
  if (auto made = terminal_init(record, config); !made) {
    termio::termio_config_free(*change);
    return made;
  }
  // The renderer may draw and the program's output be read before the io
  // thread runs: the terminal has its configured colours from the start,
  // not black, and its images their configured limits.
  termio::termio_apply_colors(record.terminal, *change->config);
  termio::termio_apply_images(record.terminal, *change->config);
  termio_queue_write(surface.io, termio::termio_message(termio::TermioMessageTag::config_change, *change), nullptr);
  surface.search.allocator = surface.allocator;
  surface.search.mutex = &surface.mutex;
  surface.search.terminal = &record.terminal;
  surface.search.app = surface.app_route;
  surface.search.renderer = surface.renderer_mailbox;
  surface.search.renderer_wakeup = surface.renderer_wakeup;
  report_size_limit(surface);
  surface_resize(surface, surface.size.screen_width, surface.size.screen_height);
  if (history != nullptr) {
    futex_mutex_lock(&surface.mutex);
    history->shown = termio::termio_feed_history(record.termio, history->bytes);
    futex_mutex_unlock(&surface.mutex);
  }
  if (auto started = surface_threads_start(record); !started) return started;
  surface_report_initial_size(surface);
  set_initial_title(surface, config);
  app.first_surface_pending = false;
  return {};
}

}  // namespace

Result<void> surface_core_init(SurfaceRecord& record, const config::Config& config, SurfaceHistory* history) {
  Result<void> made = core_steps(record, config, history);
  if (!made) surface_core_deinit(record);
  return made;
}

}  // namespace plinket::runtime
