// A real surface through the C interface: an app with a recording host, a
// program on a pty, the renderer's cell rebuilds, resizes seen by the pty
// and the grid, and a teardown that ends every thread.
#include "engine/surface/surface_new.h"

#include <glib.h>
#include <gtest/gtest.h>
#include <linux/input-event-codes.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <chrono>
#include <cmath>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/failing_allocator.h"
#include "engine/base/global_state.h"
#include "engine/configuration/capi/config_handle.h"
#include "engine/font/fontconfig_test_util.h"
#include "engine/input/key.h"
#include "engine/input/trigger.h"
#include "engine/plinket.h"
#include "engine/runtime/app.h"
#include "engine/runtime/clipboard/kitty_paste_event.h"
#include "engine/runtime/key_event.h"
#include "engine/surface/surface_record.h"
#include "engine/surface/surface_test_util.h"
#include "engine/terminal/terminal.h"
#include "engine/terminal/terminal_probe_test_util.h"
#include "platform/appkit/View.h"
#include "platform/iosurface/frame.h"
#include "platform/metal/device_test_util.h"
#include "platform/quartzcore/Layer.h"

namespace plinket::runtime {
namespace {

constexpr auto kLimit = std::chrono::seconds(20);
// How long a held program waits for the host's word.
constexpr auto kStartHold = std::chrono::seconds(1);

// The host: actions recorded by tag, wake-ups counted.
struct Host {
  std::mutex lock;
  std::vector<plinket_action_s> actions;
  std::atomic<uint32_t> wakeups{0};

  static void wakeup(void* userdata) { static_cast<Host*>(userdata)->wakeups++; }
  static bool action(plinket_app_t app, plinket_target_s, plinket_action_s action) {
    auto* host = static_cast<Host*>(plinket_app_userdata(app));
    std::lock_guard guard(host->lock);
    host->actions.push_back(action);
    return true;
  }
  std::vector<plinket_action_s> of(plinket_action_tag_e tag) {
    std::lock_guard guard(lock);
    std::vector<plinket_action_s> found;
    for (const plinket_action_s& a : actions) {
      if (a.tag == tag) found.push_back(a);
    }
    return found;
  }
};

class SurfaceNewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    (void)font::testing::kHermeticFontconfig;
    saved_log_ = global_state().log_destinations;
    global_state().log_destinations = LogDestinations{0};
    signal(SIGPIPE, SIG_IGN);
    config_ = plinket_config_new();
    plinket_config_finalize(config_);
    plinket_host_runtime_s runtime{};
    runtime.userdata = &host_;
    runtime.wakeup_cb = Host::wakeup;
    runtime.action_cb = Host::action;
    embedded_ = app_new(runtime, config::config_from_handle(config_), AppWarmup::skip);
    ASSERT_NE(embedded_, nullptr);
  }
  void TearDown() override {
    plinket_app_free(embedded_);
    plinket_config_free(config_);
    global_state().log_destinations = saved_log_;
    signal(SIGPIPE, SIG_DFL);
  }

  plinket_surface_config_s request(const char* command) {
    plinket_surface_config_s request = plinket_surface_config_new();
    request.platform_tag = PLINKET_PLATFORM_MACOS;
    request.nsview = &view_;
    request.command = command;
    return request;
  }
  plinket_surface_t make(const char* command) {
    plinket_surface_config_s made = request(command);
    return plinket_surface_new(embedded_, &made);
  }

  static bool wait_until(const std::function<bool()>& done) {
    auto deadline = std::chrono::steady_clock::now() + kLimit;
    while (!done()) {
      if (std::chrono::steady_clock::now() >= deadline) return false;
      std::this_thread::yield();
    }
    return true;
  }

  static std::string screen(plinket_surface_t handle) {
    Surface& surface = *surface_from_handle(handle);
    futex_mutex_lock(&surface.mutex);
    terminal::ProbeState state = terminal::probe_state(*surface.terminal);
    futex_mutex_unlock(&surface.mutex);
    std::string text;
    for (const std::string& row : state.rows) text += row.substr(0, row.find('|')) + "\n";
    return text;
  }

  Host host_;
  orvane::platform::View view_;
  plinket_config_t config_ = nullptr;
  EmbeddedApp* embedded_ = nullptr;
  LogDestinations saved_log_;
};

TEST_F(SurfaceNewTest, ConfigNewIsZeroButTheScale) {
  plinket_surface_config_s config = plinket_surface_config_new();
  EXPECT_EQ(config.scale_factor, 1.0);
  EXPECT_EQ(config.font_size, 0.0f);
  EXPECT_EQ(config.context, PLINKET_SURFACE_CONTEXT_WINDOW);
  EXPECT_EQ(config.nsview, nullptr);
  EXPECT_EQ(config.command, nullptr);
  EXPECT_EQ(config.env_vars, nullptr);
}

TEST_F(SurfaceNewTest, BadPlatformOrViewFailsBeforeRegistering) {
  struct Case {
    plinket_platform_e tag;
    bool view;
  };
  for (Case c : {Case{PLINKET_PLATFORM_INVALID, true}, Case{static_cast<plinket_platform_e>(3), true},
                 Case{PLINKET_PLATFORM_MACOS, false}, Case{PLINKET_PLATFORM_IOS, false}}) {
    plinket_surface_config_s request = plinket_surface_config_new();
    request.platform_tag = c.tag;
    request.nsview = c.view ? &view_ : nullptr;
    EXPECT_EQ(plinket_surface_new(embedded_, &request), nullptr);
  }
  EXPECT_EQ(embedded_->app->surfaces.len, 0u);
  EXPECT_TRUE(host_.of(PLINKET_ACTION_QUIT_TIMER).empty());
}

TEST_F(SurfaceNewTest, RunsAProgramRebuildsItsCellsAndTearsDown) {
  plinket_surface_t surface = make("sh -c 'printf hello; exec cat'");
  ASSERT_NE(surface, nullptr);
  EXPECT_EQ(plinket_surface_app(surface), embedded_);
  SurfaceRecord& record = surface_record(*surface_from_handle(surface));
  ASSERT_TRUE(wait_until([&] { return screen(surface).find("hello") != std::string::npos; }));
  // The rebuild runs under the renderer's draw mutex.
  ASSERT_TRUE(wait_until([&] {
    size_t glyphs = 0;
    renderer::renderer_with_draw_mutex(record.renderer, [&] {
      const renderer::CellContents& contents = record.cells.rebuild.contents;
      if (contents.text != nullptr && contents.rows > 0)
        glyphs = contents.text[renderer::cell_contents_row_list(0)].count;
    });
    return glyphs == 5;
  }));
  EXPECT_GT(record.cells.rebuilds.load(std::memory_order_acquire), 0u);

  auto timers = host_.of(PLINKET_ACTION_QUIT_TIMER);
  ASSERT_EQ(timers.size(), 1u);
  EXPECT_EQ(timers[0].action.quit_timer, 1u);
  auto cells = host_.of(PLINKET_ACTION_CELL_SIZE);
  ASSERT_FALSE(cells.empty());
  EXPECT_GT(cells[0].action.cell_size.width, 0u);
  auto limits = host_.of(PLINKET_ACTION_SIZE_LIMIT);
  ASSERT_EQ(limits.size(), 1u);
  EXPECT_EQ(limits[0].action.size_limit.min_width, cells[0].action.cell_size.width * 10);

  plinket_string_s tty = plinket_surface_tty_name(surface);
  ASSERT_NE(tty.ptr, nullptr);
  EXPECT_TRUE(std::string_view(tty.ptr, tty.len).starts_with("/dev/pts/"));
  plinket_string_free(tty);
  EXPECT_GT(plinket_surface_foreground_pid(surface), 0u);
  EXPECT_NE(plinket_surface_id(surface), 0u);
  EXPECT_EQ(plinket_surface_id(surface), surface_from_handle(surface)->id);

  plinket_surface_free(surface);
  EXPECT_EQ(embedded_->app->surfaces.len, 0u);
  timers = host_.of(PLINKET_ACTION_QUIT_TIMER);
  ASSERT_EQ(timers.size(), 2u);
  EXPECT_EQ(timers[1].action.quit_timer, 0u);
}

namespace {

size_t redPixels(const orvane::iosurface::Frame* frame) {
  if (frame == nullptr) return 0;
  size_t red = 0;
  std::span<const uint8_t> p = orvane::iosurface::frame_pixels(frame);
  for (size_t i = 0; i + 3 < p.size(); i += 4) red += p[i + 2] > 160 && p[i + 1] < 60 && p[i] < 60;
  return red;
}

}  // namespace

// The host's draw call shows the program's output in the view: the frame
// becomes the contents of the layer the surface gave the view.
TEST_F(SurfaceNewTest, ADrawnFrameShowsTheProgramsOutputInTheView) {
  orvane::metal::device_test_environment();
  plinket_surface_t surface = make("sh -c 'printf \"\\033[38;2;255;0;0mXXXX\"; exec cat'");
  ASSERT_NE(surface, nullptr);
  ASSERT_NE(view_.layer(), nullptr);
  Surface& s = *surface_from_handle(surface);
  SurfaceRecord& record = surface_record(s);
  plinket_surface_metrics_s metrics = plinket_surface_size(surface);
  plinket_surface_set_size(surface, metrics.cell_width_px * 20 + s.size.padding_left + s.size.padding_right,
                           metrics.cell_height_px * 5 + s.size.padding_top + s.size.padding_bottom);
  ASSERT_TRUE(wait_until([&] { return screen(surface).find("XXXX") != std::string::npos; }));
  auto red_pixels = [&] {
    plinket_surface_draw(surface);
    return redPixels(view_.displayedFrame());
  };
  size_t red = red_pixels();
  if (record.cells.gpu.draw.device.device == nullptr) {
    plinket_surface_free(surface);
    GTEST_SKIP() << "no OpenGL device through EGL";
  }
  EXPECT_TRUE(wait_until([&] {
    red = red_pixels();
    return red > 20;
  })) << red;
  plinket_surface_free(surface);
}

// A frame the renderer thread finishes reaches the view on the main
// thread, and only while it fits the view's bounds at the layer's scale.
TEST_F(SurfaceNewTest, TheRenderersFramesReachTheViewOnTheMainThreadWhileTheyFit) {
  orvane::metal::device_test_environment();
  plinket_surface_t surface = make("sh -c 'printf \"\\033[38;2;255;0;0mXXXX\"; exec cat'");
  ASSERT_NE(surface, nullptr);
  Surface& s = *surface_from_handle(surface);
  SurfaceRecord& record = surface_record(s);
  plinket_surface_metrics_s metrics = plinket_surface_size(surface);
  const uint32_t width = metrics.cell_width_px * 20 + s.size.padding_left + s.size.padding_right;
  const uint32_t height = metrics.cell_height_px * 5 + s.size.padding_top + s.size.padding_bottom;
  plinket_surface_set_content_scale(surface, 2, 2);
  plinket_surface_set_size(surface, width, height);
  EXPECT_EQ(view_.layer()->contentsScale, 2);
  // The view still has its old size: the frame is stale there.
  view_.setFrameSize({width / 4.0, height / 4.0});
  ASSERT_TRUE(wait_until([&] { return screen(surface).find("XXXX") != std::string::npos; }));
  auto pump_until = [&](const std::function<bool()>& done) {
    return wait_until([&] {
      while (g_main_context_iteration(nullptr, FALSE)) {
      }
      return done();
    });
  };
  pump_until([&] {
    std::lock_guard lock(record.cells.gpu.draw.layer.mutex);
    return record.cells.gpu.draw.layer.presented > 0;
  });
  if (record.cells.gpu.draw.device.device == nullptr) {
    plinket_surface_free(surface);
    GTEST_SKIP() << "no OpenGL device through EGL";
  }
  for (int i = 0; i < 20; ++i) g_main_context_iteration(nullptr, FALSE);
  EXPECT_EQ(view_.displayedFrame(), nullptr);
  view_.setFrameSize({width / 2.0, height / 2.0});
  plinket_surface_refresh(surface);
  EXPECT_TRUE(pump_until([&] { return redPixels(view_.displayedFrame()) > 20; }));
  plinket_surface_free(surface);
}

// A paste event hands the program a one-time password for its read of the
// clipboard; the stream that checks that read holds the grant.
TEST_F(SurfaceNewTest, APasteEventsPasswordIsGrantedWhereTheStreamChecksTheRead) {
  plinket_surface_t handle = make("sh -c 'printf \"\\033[?5522h\"; exec sleep 600'");
  ASSERT_NE(handle, nullptr);
  Surface& surface = *surface_from_handle(handle);
  ASSERT_TRUE(wait_until([&] {
    futex_mutex_lock(&surface.mutex);
    const bool asked = terminal::modes_get(surface.terminal->modes, terminal::Mode::kitty_paste_events);
    futex_mutex_unlock(&surface.mutex);
    return asked;
  })) << "the program's mode never arrived";
  const terminal::KittyClipboardGrantList& grants =
      surface_record(surface).termio.stream.handler.kitty_clipboard_grants.entries;
  const std::string_view types[] = {"text/plain"};
  const bool sent = surface_kitty_paste_event(surface, terminal::ClipboardKind::standard, types).has_value();
  futex_mutex_lock(&surface.mutex);
  const uint32_t granted = grants.count;
  const bool once = granted == 1 && grants.items[0].once && grants.items[0].read;
  futex_mutex_unlock(&surface.mutex);
  EXPECT_TRUE(sent);
  EXPECT_EQ(granted, 1u);
  EXPECT_TRUE(once) << "a one-time read";
  plinket_surface_free(handle);
}

TEST_F(SurfaceNewTest, ResizeReachesThePtyAndTheGrid) {
  plinket_surface_t surface = make("exec cat");
  ASSERT_NE(surface, nullptr);
  Surface& s = *surface_from_handle(surface);
  plinket_surface_metrics_s before = plinket_surface_size(surface);
  ASSERT_GT(before.cell_width_px, 0u);
  uint32_t width = before.cell_width_px * 50 + s.size.padding_left + s.size.padding_right;
  uint32_t height = before.cell_height_px * 10 + s.size.padding_top + s.size.padding_bottom;
  plinket_surface_set_size(surface, width, height);
  plinket_surface_metrics_s after = plinket_surface_size(surface);
  EXPECT_EQ(after.columns, 50);
  EXPECT_EQ(after.rows, 10);
  EXPECT_EQ(after.width_px, width);

  ASSERT_TRUE(wait_until([&] {
    winsize size{};
    return ioctl(s.pty.master_fd, TIOCGWINSZ, &size) == 0 && size.ws_col == 50 && size.ws_row == 10;
  }));
  ASSERT_TRUE(wait_until([&] {
    futex_mutex_lock(&s.mutex);
    bool resized = s.terminal->cols == 50 && s.terminal->rows == 10;
    futex_mutex_unlock(&s.mutex);
    return resized;
  }));
  plinket_surface_free(surface);
}

// A host that sizes its view more than once as it lays it out holds the
// program until the last size: the program reads that one, not the first
// guess or the engine's own; so too when the host's word never comes and
// the program starts after a second.
TEST_F(SurfaceNewTest, AHeldProgramStartsAtTheSizeTheHostSettledOn) {
  for (bool told : {true, false}) {
    SCOPED_TRACE(told ? "told" : "never told");
    plinket_surface_config_s held = request("stty size; exec cat");
    held.hold_start = true;
    const auto made = std::chrono::steady_clock::now();
    plinket_surface_t surface = plinket_surface_new(embedded_, &held);
    ASSERT_NE(surface, nullptr);
    Surface& s = *surface_from_handle(surface);
    const uint32_t across = s.size.padding_left + s.size.padding_right;
    const uint32_t down = s.size.padding_top + s.size.padding_bottom;
    plinket_surface_set_size(surface, s.size.cell_width * 90 + across, s.size.cell_height * 30 + down);
    plinket_surface_set_size(surface, s.size.cell_width * 50 + across, s.size.cell_height * 10 + down);
    const bool sized_within_hold = std::chrono::steady_clock::now() - made < kStartHold;
    if (told) {
      zindle_surface_start(surface);
      zindle_surface_start(surface);
    }
    if (sized_within_hold) {
      EXPECT_TRUE(wait_until([&] { return screen(surface).starts_with("10 50\n"); })) << screen(surface);
    } else {
      // A starved test thread let the second run out between the sizes:
      // the program started at the first and hears of the last later.
      EXPECT_TRUE(wait_until([&] {
        winsize size{};
        return ioctl(s.pty.master_fd, TIOCGWINSZ, &size) == 0 && size.ws_col == 50 && size.ws_row == 10;
      }));
    }
    plinket_surface_free(surface);
  }
}

// Without the host's word the program still starts, after a second; a
// surface freed before that never starts it.
TEST_F(SurfaceNewTest, AHeldProgramStartsWithoutTheHostsWordButNotOnceFreed) {
  // Its own folder: another run of these tests at the same time makes the
  // same file.
  const std::filesystem::path folder = surface_test_folder("held-program");
  ASSERT_FALSE(folder.empty());
  const std::filesystem::path ran = folder / "ran";
  const std::string command = "echo started; touch " + ran.string() + "; exec cat";
  plinket_surface_config_s held = request(command.c_str());
  held.hold_start = true;
  const auto made = std::chrono::steady_clock::now();
  plinket_surface_t freed = plinket_surface_new(embedded_, &held);
  ASSERT_NE(freed, nullptr);
  plinket_surface_free(freed);
  // Only a surface freed within the second is sure to have stopped it; a
  // starved test thread may free it later.
  if (std::chrono::steady_clock::now() - made < kStartHold) {
    EXPECT_FALSE(std::filesystem::exists(ran));
  }

  plinket_surface_t forgotten = plinket_surface_new(embedded_, &held);
  ASSERT_NE(forgotten, nullptr);
  EXPECT_TRUE(wait_until([&] { return screen(forgotten).starts_with("started\n"); })) << screen(forgotten);
  plinket_surface_free(forgotten);
  std::filesystem::remove_all(folder);
}

TEST_F(SurfaceNewTest, ContentScaleClampsAndRescalesOnlyOnANewDpi) {
  plinket_surface_t surface = make("exec cat");
  ASSERT_NE(surface, nullptr);
  Surface& s = *surface_from_handle(surface);
  uint32_t cell = s.size.cell_height;
  plinket_surface_set_content_scale(surface, 0.5, std::nan(""));
  EXPECT_EQ(s.content_scale.x, 1.0f);
  EXPECT_EQ(s.content_scale.y, 1.0f);
  EXPECT_EQ(s.font_size.xdpi, 72);
  size_t cell_reports = host_.of(PLINKET_ACTION_CELL_SIZE).size();
  plinket_surface_set_content_scale(surface, 2.0, 2.0);
  EXPECT_EQ(s.font_size.ydpi, 144);
  EXPECT_GT(s.size.cell_height, cell);
  EXPECT_EQ(host_.of(PLINKET_ACTION_CELL_SIZE).size(), cell_reports + 1);
  plinket_surface_set_content_scale(surface, 2.001, 2.001);
  EXPECT_EQ(host_.of(PLINKET_ACTION_CELL_SIZE).size(), cell_reports + 1);
  plinket_surface_free(surface);
}

TEST_F(SurfaceNewTest, ARequestedFontSizeReplacesTheConfiguredOne) {
  plinket_surface_t configured = make("exec cat");
  ASSERT_NE(configured, nullptr);
  plinket_surface_config_s made = request("exec cat");
  made.font_size = 26;
  plinket_surface_t larger = plinket_surface_new(embedded_, &made);
  ASSERT_NE(larger, nullptr);
  EXPECT_EQ(surface_from_handle(larger)->font_size.points, 26.0f);
  EXPECT_GT(plinket_surface_size(larger).cell_height_px, plinket_surface_size(configured).cell_height_px);
  plinket_surface_free(larger);
  plinket_surface_free(configured);
}

// The renderer compresses an idle history only where the configuration
// in force when the surface was made allows it.
TEST_F(SurfaceNewTest, IdleHistoryIsCompressedOnlyWhereTheConfigurationAllows) {
  const auto compressed_pages = [](plinket_surface_t handle) {
    Surface& surface = *surface_from_handle(handle);
    futex_mutex_lock(&surface.mutex);
    size_t count = 0;
    for (terminal::PageNode* node = surface.terminal->screens.primary->pages.first; node != nullptr;
         node = node->next) {
      count += node->compressed ? 1 : 0;
    }
    futex_mutex_unlock(&surface.mutex);
    return count;
  };
  const char* command = "sh -c 'yes 0123456789012345678901234567890123456789 | head -n 20000; exec cat'";
  const Allocator arena = config::config_arena_allocator(embedded_->config);
  ASSERT_TRUE(config::config_parse_field(arena, embedded_->config, "scrollback-compression", "false"));
  plinket_surface_t off = make(command);
  ASSERT_TRUE(config::config_parse_field(arena, embedded_->config, "scrollback-compression", "true"));
  plinket_surface_t on = make(command);
  ASSERT_NE(off, nullptr);
  ASSERT_NE(on, nullptr);
  EXPECT_TRUE(wait_until([&] { return compressed_pages(on) >= 3; }));
  EXPECT_EQ(compressed_pages(off), 0u);
  plinket_surface_free(on);
  plinket_surface_free(off);
}

// The configured image storage limit and media hold from the terminal's
// creation, before the io thread first applies the configuration: output
// read before then is held to them too.
TEST_F(SurfaceNewTest, ANewTerminalTakesImagesAsConfiguredBeforeItsIoThreadRuns) {
  const Allocator arena = config::config_arena_allocator(embedded_->config);
  ASSERT_TRUE(config::config_parse_field(arena, embedded_->config, "image-storage-limit", "100"));
  plinket_surface_t handle = make("sh -c 'exec cat'");
  ASSERT_NE(handle, nullptr);
  Surface& surface = *surface_from_handle(handle);
  futex_mutex_lock(&surface.mutex);
  const uint64_t limit = surface.terminal->screens.primary->images.limit;
  const terminal::KittyLoadingLimits media = surface.terminal->screens.primary->images.loading_limits;
  futex_mutex_unlock(&surface.mutex);
  EXPECT_EQ(limit, 100u);
  EXPECT_TRUE(media.file && media.shared_memory) << "images from files and shared memory are refused";
  plinket_surface_free(handle);
}

TEST_F(SurfaceNewTest, FocusAndColorSchemeReachTheTerminalAndHost) {
  plinket_surface_t surface = make("exec cat");
  ASSERT_NE(surface, nullptr);
  Surface& s = *surface_from_handle(surface);
  // The io thread writes the flags' neighbours under the lock.
  const auto flags = [&] {
    futex_mutex_lock(&s.mutex);
    const auto read = s.terminal->flags;
    futex_mutex_unlock(&s.mutex);
    return read;
  };
  plinket_surface_set_focus(surface, false);
  EXPECT_EQ(flags().focused, 0u);
  plinket_surface_set_focus(surface, true);
  EXPECT_EQ(embedded_->app->focused_surface, &s);
  plinket_surface_set_occlusion(surface, false);
  EXPECT_EQ(flags().visible, 0u);
  plinket_surface_set_color_scheme(surface, 2);
  EXPECT_TRUE(host_.of(PLINKET_ACTION_RELOAD_CONFIG).empty());
  plinket_surface_set_color_scheme(surface, 1);
  plinket_surface_set_color_scheme(surface, 1);
  EXPECT_EQ(host_.of(PLINKET_ACTION_RELOAD_CONFIG).size(), 1u);
  plinket_surface_free(surface);
}

TEST_F(SurfaceNewTest, AppFreeTearsDownWhatTheHostLeft) {
  ASSERT_NE(make("exec cat"), nullptr);
  ASSERT_NE(make("exec cat"), nullptr);
  EXPECT_EQ(embedded_->app->surfaces.len, 2u);
}

TEST_F(SurfaceNewTest, TheChildGetsTheSurfaceIdAndTheInitialInput) {
  plinket_env_var_s env[] = {{"SURFACE_TEST", "one"}, {"SURFACE_TEST", "two"}};
  plinket_surface_config_s made =
      request("sh -c 'printf \"id=%s $SURFACE_TEST.\" \"$PLINKET_SURFACE_ID\"; exec cat'");
  made.env_vars = env;
  made.env_var_count = 2;
  made.initial_input = "typed\tin\n";
  plinket_surface_t surface = plinket_surface_new(embedded_, &made);
  ASSERT_NE(surface, nullptr);
  uint64_t id = surface_from_handle(surface)->id;
  EXPECT_NE(id, 0u);
  char expected[64];
  snprintf(expected, sizeof(expected), "id=0x%016llx two.", static_cast<unsigned long long>(id));
  EXPECT_TRUE(wait_until([&] { return screen(surface).find(expected) != std::string::npos; }))
      << screen(surface);
  // The pty echoes the input and cat writes it back.
  EXPECT_TRUE(wait_until([&] {
    std::string text = screen(surface);
    size_t first = text.find("typed");
    return first != std::string::npos && text.find("typed", first + 1) != std::string::npos;
  })) << screen(surface);
  plinket_surface_free(surface);
}

TEST_F(SurfaceNewTest, ATabInheritsTheFocusedSurfacesDirectory) {
  plinket_surface_t first = make("exec cat");
  ASSERT_NE(first, nullptr);
  Surface& focused = *surface_from_handle(first);
  futex_mutex_lock(&focused.mutex);
  ASSERT_TRUE(terminal::terminal_set_pwd(*focused.terminal, "/tmp"));
  futex_mutex_unlock(&focused.mutex);
  plinket_surface_set_focus(first, true);
  plinket_surface_config_s made = request("sh -c 'pwd; exec cat'");
  made.context = PLINKET_SURFACE_CONTEXT_TAB;
  plinket_surface_t tab = plinket_surface_new(embedded_, &made);
  ASSERT_NE(tab, nullptr);
  EXPECT_TRUE(wait_until([&] { return screen(tab).starts_with("/tmp\n"); })) << screen(tab);
  plinket_surface_set_display_id(tab, 7);
  plinket_surface_free(tab);
  plinket_surface_free(first);
}

TEST_F(SurfaceNewTest, OnlyTheFirstSurfaceRunsTheInitialCommand) {
  Allocator arena = config::config_arena_allocator(embedded_->config);
  ASSERT_TRUE(config::config_parse_field(arena, embedded_->config, "initial-command",
                                         "direct:sh -c \"printf first; exec cat\""));
  ASSERT_TRUE(config::config_parse_field(arena, embedded_->config, "command",
                                         "direct:sh -c \"printf later; exec cat\""));
  plinket_surface_t first = make(nullptr);
  plinket_surface_t second = make(nullptr);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_TRUE(wait_until([&] { return screen(first).starts_with("first"); })) << screen(first);
  EXPECT_TRUE(wait_until([&] { return screen(second).starts_with("later"); })) << screen(second);
  plinket_surface_free(second);
  plinket_surface_free(first);
}

// A failing allocator the surface's threads may share with the test.
struct LockedFailingAllocator {
  FailingAllocator failing;
  std::mutex lock;

  Allocator allocator();
  template <typename F>
  auto read(F&& get) {
    std::lock_guard guard(lock);
    return get(failing);
  }
};

LockedFailingAllocator& locked(void* ctx) { return *static_cast<LockedFailingAllocator*>(ctx); }

void* locked_alloc(void* ctx, size_t size, size_t align) {
  std::lock_guard guard(locked(ctx).lock);
  return locked(ctx).failing.allocator().alloc(size, align);
}
bool locked_resize(void* ctx, void* ptr, size_t old_size, size_t align, size_t new_size) {
  std::lock_guard guard(locked(ctx).lock);
  return locked(ctx).failing.allocator().resize(ptr, old_size, align, new_size);
}
void locked_free(void* ctx, void* ptr, size_t size, size_t align) {
  std::lock_guard guard(locked(ctx).lock);
  locked(ctx).failing.allocator().free(ptr, size, align);
}
constexpr AllocatorVTable kLockedVTable = {locked_alloc, locked_resize, locked_free};

Allocator LockedFailingAllocator::allocator() { return Allocator{this, &kLockedVTable}; }

// Each allocation of the creation fails once in turn: the creation fails
// cleanly (nothing left registered, nothing leaked) or succeeds.
TEST_F(SurfaceNewTest, EveryFailedAllocationUndoesTheCreation) {
  plinket_surface_free(make("exec cat"));  // the app's surface list exists
  App& app = *embedded_->app;
  const Allocator normal = app.allocator;
  for (size_t index = 0;; ++index) {
    LockedFailingAllocator failing;
    failing.failing = FailingAllocator{.fail_index = index, .fail_all_after = false};
    app.allocator = failing.allocator();
    plinket_surface_t surface = make("exec cat");
    bool reached = failing.read([&](FailingAllocator& f) { return f.allocations > index; });
    if (surface != nullptr) plinket_surface_free(surface);
    // A display link with a main-thread task still queued is freed by it.
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
    app.allocator = normal;
    EXPECT_EQ(app.surfaces.len, 0u) << index;
    EXPECT_EQ(failing.read([](FailingAllocator& f) { return f.live_bytes; }), 0u) << index;
    if (!reached) break;
  }
}

// What the user left unfinished goes with the surface: the keys a sequence
// held back (and the room kept for them once it ended), the stack of
// active key tables, and the text being composed.
TEST_F(SurfaceNewTest, ASurfaceFreedWithInputUnderWayLeavesNothingAllocated) {
  plinket_surface_free(make("exec cat"));  // the app's surface list exists
  for (const char* binding : {"ctrl+a>n=clear_screen", "ctrl+t=activate_key_table:nav", "nav/h=clear_screen"}) {
    ASSERT_TRUE(config::config_parse_field(config::config_arena_allocator(embedded_->config), embedded_->config,
                                           "keybind", binding))
        << binding;
  }
  const auto press = [](uint32_t keycode, const char* text, uint32_t mods) {
    return plinket_input_key_s{PLINKET_INPUT_ACTION_PRESS, mods, 0, keycode + 8, text, uint32_t(text[0]), false};
  };
  const auto keys = [](std::vector<plinket_input_key_s> pressed) {
    return [pressed](plinket_surface_t surface) {
      for (const plinket_input_key_s& key : pressed) EXPECT_TRUE(plinket_surface_key(surface, key));
    };
  };
  const plinket_input_key_s ctrl_a = press(KEY_A, "a", PLINKET_INPUT_MODS_CTRL);
  struct Case {
    const char* name;
    std::function<void(plinket_surface_t)> act;
  };
  const Case cases[] = {
      {"a sequence still pending", keys({ctrl_a})},
      {"a sequence completed", keys({ctrl_a, press(KEY_N, "n", 0)})},
      {"a sequence broken by another key", keys({ctrl_a, press(KEY_X, "x", 0)})},
      {"a key table active", keys({press(KEY_T, "t", PLINKET_INPUT_MODS_CTRL)})},
      {"text being composed", [](plinket_surface_t surface) { plinket_surface_preedit(surface, "\xe3\x81\x8b", 3); }},
  };
  App& app = *embedded_->app;
  const Allocator normal = app.allocator;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LockedFailingAllocator tracked;
    app.allocator = tracked.allocator();
    plinket_surface_t surface = make("exec cat");
    ASSERT_NE(surface, nullptr);
    c.act(surface);
    plinket_surface_free(surface);
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
    app.allocator = normal;
    EXPECT_EQ(tracked.read([](FailingAllocator& f) { return f.live_bytes; }), 0u);
  }
}

// A font size change the renderer never took (its thread had stopped)
// gives back the grid the renderer still drew with; the surface gives
// back the new one, so a grid shared with another surface keeps its count.
TEST_F(SurfaceNewTest, AFontSizeChangeLeftInTheRenderersMailboxKeepsTheGridCountsRight) {
  plinket_surface_t kept = make("exec cat");
  plinket_surface_t closed = make("exec cat");
  ASSERT_NE(kept, nullptr);
  ASSERT_NE(closed, nullptr);
  font::SharedGridSet& set = embedded_->app->font_grid_set;
  const auto refs = [&](const font::SharedGrid* grid) {
    futex_mutex_lock(&set.lock);
    uint32_t count = 0;
    for (const font::SharedGridEntry& entry : set.map.span()) {
      if (entry.grid == grid) count = entry.refs;
    }
    futex_mutex_unlock(&set.lock);
    return count;
  };
  const font::SharedGrid* shared = surface_from_handle(kept)->font_grid;
  ASSERT_EQ(surface_from_handle(closed)->font_grid, shared);
  ASSERT_EQ(refs(shared), 2u);

  SurfaceRecord& record = surface_record(*surface_from_handle(closed));
  renderer::renderer_thread_stop(record.renderer_thread);
  record.built.renderer_thread_running = false;
  ASSERT_TRUE(plinket_surface_binding_action(closed, "increase_font_size:10", 21));
  const font::SharedGrid* larger = surface_from_handle(closed)->font_grid;
  ASSERT_NE(larger, shared);
  plinket_surface_free(closed);
  EXPECT_EQ(refs(shared), 1u) << "the renderer's grid was not given back";
  EXPECT_EQ(refs(larger), 0u);
  EXPECT_EQ(set.map.span().size(), 1u);
  plinket_surface_free(kept);
  EXPECT_EQ(set.map.span().size(), 0u);
}

TEST_F(SurfaceNewTest, ABackgroundImageThatIsMissingOrDoesNotDecodeLeavesTheSurfaceWithoutOne) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                    ("surface-background-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string missing = (dir / "missing.png").string();
  const std::string corrupt = (dir / "corrupt.jpg").string();
  std::ofstream(corrupt, std::ios::binary) << "\xFF\xD8\xFF\xE0 not really a picture";

  embedded_->config.background_image = config::Path{.text = missing};
  plinket_surface_t surface = make("exec cat");
  ASSERT_NE(surface, nullptr) << "a missing file only leaves the surface without an image";
  EXPECT_FALSE(surface_record(*surface_from_handle(surface)).renderer.images.background_present);
  plinket_surface_free(surface);

  embedded_->config.background_image = config::Path{.text = corrupt};
  surface = make("exec cat");
  ASSERT_NE(surface, nullptr) << "a damaged picture keeps no terminal from opening";
  EXPECT_FALSE(surface_record(*surface_from_handle(surface)).renderer.images.background_present);
  plinket_surface_free(surface);
  embedded_->config.background_image.reset();
  std::filesystem::remove_all(dir);
}

// With every key reported (kitty flags 11), a focus loss after ctrl+shift+a
// releases the key and then each modifier, right before left.
TEST_F(SurfaceNewTest, LosingFocusReleasesTheHeldKeys) {
  plinket_surface_t surface = make("sh -c 'stty raw -echo; printf \"\\033[>11uready\"; exec cat -v'");
  ASSERT_NE(surface, nullptr);
  Surface& s = *surface_from_handle(surface);
  ASSERT_TRUE(wait_until([&] { return screen(surface).starts_with("ready"); })) << screen(surface);
  s.keys.last_key = KeyEvent{.action = KeyAction::press,
                             .key = input::Key::key_a,
                             .unshifted_codepoint = 'a',
                             .mods = input::kModCtrl | input::kModShift};
  plinket_surface_set_focus(surface, false);
  EXPECT_FALSE(s.keys.last_key);
  // key_a with ctrl+shift, shift_right and shift_left with ctrl,
  // control_right and control_left with nothing.
  EXPECT_TRUE(wait_until([&] {
    return screen(surface).starts_with(
        "ready^[[97;6:3u^[[57447;5:3u^[[57441;5:3u^[[57448;1:3u^[[57442;1:3u\n");
  })) << screen(surface);
  plinket_surface_free(surface);
}

TEST_F(SurfaceNewTest, AChildThatHasEndedStillTearsDown) {
  plinket_surface_t surface = make("true");
  ASSERT_NE(surface, nullptr);
  Surface& s = *surface_from_handle(surface);
  ASSERT_TRUE(wait_until([&] {
    plinket_app_tick(embedded_);
    return s.child_exited;
  }));
  plinket_surface_free(surface);
  EXPECT_EQ(embedded_->app->surfaces.len, 0u);
}

TEST_F(SurfaceNewTest, InitialSizeIsForAtLeastTenColumnsAndFourRows) {
  ASSERT_TRUE(config::config_parse_field(config::config_arena_allocator(embedded_->config), embedded_->config,
                                         "window-width", "5"));
  ASSERT_TRUE(config::config_parse_field(config::config_arena_allocator(embedded_->config), embedded_->config,
                                         "window-height", "2"));
  plinket_surface_t surface = make("exec cat");
  ASSERT_NE(surface, nullptr);
  const SurfaceSize& size = surface_from_handle(surface)->size;
  auto initial = host_.of(PLINKET_ACTION_INITIAL_SIZE);
  ASSERT_EQ(initial.size(), 1u);
  EXPECT_EQ(initial[0].action.initial_size.width,
            size.cell_width * 10 + size.padding_left + size.padding_right);
  EXPECT_EQ(initial[0].action.initial_size.height,
            size.cell_height * 4 + size.padding_top + size.padding_bottom);

  // A window sized in cells grows with its font.
  const uint32_t cell_height = size.cell_height;
  ASSERT_TRUE(plinket_surface_binding_action(surface, "increase_font_size:10", 21));
  ASSERT_GT(size.cell_height, cell_height);
  initial = host_.of(PLINKET_ACTION_INITIAL_SIZE);
  ASSERT_EQ(initial.size(), 2u);
  EXPECT_EQ(initial[1].action.initial_size.width,
            size.cell_width * 10 + size.padding_left + size.padding_right);
  EXPECT_EQ(initial[1].action.initial_size.height,
            size.cell_height * 4 + size.padding_top + size.padding_bottom);
  plinket_surface_free(surface);
}

// The balance set while the surface runs spreads the pixels the grid
// leaves at once, and setting it off again gives the configured padding
// back, without waiting for the next resize.
TEST_F(SurfaceNewTest, APaddingBalanceSetWhileRunningTakesEffectAtOnce) {
  const auto configured = [](config::Config& config, const char* balance) {
    const Allocator arena = config::config_arena_allocator(config);
    for (auto [key, value] : {std::pair{"window-padding-x", "2"}, {"window-padding-y", "0"},
                              {"window-padding-balance", balance}}) {
      EXPECT_TRUE(config::config_parse_field(arena, config, key, value)) << key;
    }
  };
  configured(embedded_->config, "false");
  plinket_surface_t surface = make("exec cat");
  ASSERT_NE(surface, nullptr);
  const SurfaceSize& size = surface_from_handle(surface)->size;
  // Five pixels across and three down that no cell fills.
  plinket_surface_set_size(surface, size.cell_width * 50 + 2 * 2 + 5, size.cell_height * 10 + 3);
  EXPECT_EQ(size.padding_left, 2u);
  EXPECT_EQ(size.padding_top, 0u);

  plinket_config_t balanced = plinket_config_new();
  configured(config::config_from_handle(balanced), "equal");
  plinket_config_finalize(balanced);
  plinket_surface_update_config(surface, balanced);
  EXPECT_EQ(size.padding_left, 4u);
  EXPECT_EQ(size.padding_right, 4u);
  EXPECT_EQ(size.padding_top, 1u);
  EXPECT_EQ(size.padding_bottom, 1u);
  EXPECT_EQ(plinket_surface_size(surface).columns, 50);

  plinket_config_t unbalanced = plinket_config_new();
  configured(config::config_from_handle(unbalanced), "false");
  plinket_config_finalize(unbalanced);
  plinket_surface_update_config(surface, unbalanced);
  EXPECT_EQ(size.padding_left, 2u);
  EXPECT_EQ(size.padding_top, 0u);
  plinket_surface_free(surface);
  plinket_config_free(balanced);
  plinket_config_free(unbalanced);
}

TEST_F(SurfaceNewTest, BindingActionsChangeTheFontSizeAndRunASearch) {
  plinket_surface_t surface = make("exec cat");
  ASSERT_NE(surface, nullptr);
  Surface& s = *surface_from_handle(surface);
  const uint32_t cell_height = s.size.cell_height;
  const size_t reported = host_.of(PLINKET_ACTION_CELL_SIZE).size();
  auto perform = [&](std::string_view text) {
    return plinket_surface_binding_action(surface, text.data(), text.size());
  };

  EXPECT_TRUE(perform("increase_font_size:10"));
  EXPECT_GT(s.size.cell_height, cell_height);
  EXPECT_TRUE(s.font_size_adjusted);
  auto cells = host_.of(PLINKET_ACTION_CELL_SIZE);
  ASSERT_EQ(cells.size(), reported + 1);
  EXPECT_EQ(cells.back().action.cell_size.height, s.size.cell_height);
  EXPECT_TRUE(perform("reset_font_size"));
  EXPECT_EQ(s.size.cell_height, cell_height);
  EXPECT_FALSE(s.font_size_adjusted);

  EXPECT_TRUE(perform("search:cat"));
  EXPECT_NE(s.search.thread, nullptr);
  EXPECT_TRUE(perform("navigate_search:next"));
  EXPECT_TRUE(perform("search:other"));
  EXPECT_TRUE(perform("end_search"));
  EXPECT_EQ(s.search.thread, nullptr);
  EXPECT_FALSE(perform("end_search"));
  // A search left running goes with the surface.
  EXPECT_TRUE(perform("search:cat"));
  plinket_surface_free(surface);
}

}  // namespace
}  // namespace plinket::runtime
