// The extension reads through the C interface on real surfaces: programs
// and shells on a pty, the kept history written and fed back, styled reads,
// command reads by shell integration's marks, the input state, the faces
// the renderer draws with, and bad handles and records.
#include <gtest/gtest.h>
#include <linux/input-event-codes.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/global_state.h"
#include "engine/configuration/capi/config_handle.h"
#include "engine/font/collection.h"
#include "engine/font/fontconfig_test_util.h"
#include "engine/font/shared_grid.h"
#include "engine/plinket.h"
#include "engine/runtime/app.h"
#include "engine/surface/surface_record.h"
#include "engine/terminal/screen/selection_order.h"
#include "engine/terminal/terminal.h"
#include "engine/terminal/terminal_probe_test_util.h"
#include "engine/termio/termio_test_util.h"
#include "platform/appkit/View.h"
#include "platform/coretext/font.h"
#include "surface_test_paths.h"

namespace plinket::runtime {
namespace {

// Upper bound for a single wait. wait_until returns as soon as its condition holds, so only a wait
// that fails takes the full 30 seconds.
constexpr auto kLimit = std::chrono::seconds(30);

// Receives the app's callbacks. It is passed as the runtime's userdata, and action gets back to it
// through the app handle. The callback and the tests both touch exit_codes, so each side takes
// lock first.
struct Host {
  std::mutex lock;
  std::vector<int16_t> exit_codes;

  // Nothing to do here, because wait_until ticks the app on every pass without being woken.
  static void wakeup(void*) {}
  static bool action(plinket_app_t app, plinket_target_s, plinket_action_s action) {
    auto* host = static_cast<Host*>(plinket_app_userdata(app));
    std::lock_guard guard(host->lock);
    // Other actions are dropped but still answered with true. Codes are appended in the order the
    // actions arrive, which the shell test compares.
    if (action.tag == PLINKET_ACTION_COMMAND_FINISHED)
      host->exit_codes.push_back(action.action.command_finished.exit_code);
    return true;
  }
};

// Copies a returned string and frees the original. The copy goes by length, so NUL bytes inside
// the text survive, which inputs depends on. A null pointer gives an empty string. Resetting the
// record keeps a reused variable from holding the freed pointer.
std::string take(plinket_string_s& text) {
  EXPECT_FALSE(text.sentinel);
  std::string out(text.ptr == nullptr ? "" : text.ptr, text.len);
  plinket_string_free(text);
  text = {};
  return out;
}

class SurfaceExtensionReadsTest : public ::testing::Test {
 protected:
  // Global settings are saved before they are replaced, since they belong to the whole process and
  // would otherwise carry over into later tests. The config is written, loaded and finalized
  // before the app is created from it.
  void SetUp() override {
    (void)font::testing::kHermeticFontconfig;
    saved_log_ = global_state().log_destinations;
    saved_resources_ = global_state().resources_dir;
    global_state().log_destinations = LogDestinations{0};
    global_state().resources_dir = PLINKET_TEST_RESOURCES_DIR;
    // A write to a closed pipe then returns an error instead of ending the whole test process.
    signal(SIGPIPE, SIG_IGN);
    home_.write("config", "term = xterm-256color\n");
    config_ = plinket_config_new();
    plinket_config_load_file(config_, (home_.path / "config").c_str());
    plinket_config_finalize(config_);
    plinket_host_runtime_s runtime{};
    runtime.userdata = &host_;
    runtime.wakeup_cb = Host::wakeup;
    runtime.action_cb = Host::action;
    app_ = app_new(runtime, config::config_from_handle(config_), AppWarmup::skip);
    ASSERT_NE(app_, nullptr);
  }
  // Undoes SetUp with the app going before the config it was made from. Tests free their surfaces
  // at the end of their own bodies, so a passing test reaches this point with none left.
  void TearDown() override {
    plinket_app_free(app_);
    plinket_config_free(config_);
    global_state().log_destinations = saved_log_;
    global_state().resources_dir = saved_resources_;
    signal(SIGPIPE, SIG_DFL);
  }

  // The result only borrows: it points at the command text, the fixture's directory path and the
  // elements of env. All of these must outlive its use, and env must not grow afterwards, since
  // that could move its elements. This is why env is taken by reference and not by value.
  plinket_surface_config_s request(const char* command, std::vector<plinket_env_var_s>& env) {
    plinket_surface_config_s request = plinket_surface_config_new();
    request.platform_tag = PLINKET_PLATFORM_MACOS;
    request.nsview = &view_;
    request.command = command;
    request.working_directory = home_.path.c_str();
    request.env_vars = env.data();
    request.env_var_count = env.size();
    return request;
  }
  // Taking env by value keeps the array alive until plinket_surface_new returns. The strings its
  // entries point at still belong to the caller.
  plinket_surface_t make(const char* command, std::vector<plinket_env_var_s> env = {}) {
    const plinket_surface_config_s made = request(command, env);
    return plinket_surface_new(app_, &made);
  }

  // Ticks the app, so that actions reach the host, until `done`.
  bool wait_until(const std::function<bool()>& done) {
    // A steady clock keeps the limit right when the system time is changed. The condition is
    // tested before the deadline, so it is evaluated at least once and a late success still
    // counts.
    auto deadline = std::chrono::steady_clock::now() + kLimit;
    while (!done()) {
      if (std::chrono::steady_clock::now() >= deadline) return false;
      plinket_app_tick(app_);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
  }

  // Reads the text with no row limit. Plain reads separate rows with \n and styled reads with
  // \r\n, so expected strings differ in more than their escapes.
  static std::string screen(plinket_surface_t surface, bool styled = false) {
    plinket_string_s out{};
    EXPECT_TRUE(zindle_surface_read_styled_screen(surface, false, styled, 0, &out));
    return take(out);
  }
  // A lines value of 0 asks for everything; 1 gives just the last row.
  static std::string history(plinket_surface_t surface, uintptr_t lines = 0) {
    plinket_string_s out{};
    EXPECT_TRUE(zindle_surface_write_history(surface, lines, &out));
    return take(out);
  }
  // Every row of the terminal with its cells' flags and widths.
  static std::vector<std::string> cells(plinket_surface_t handle) {
    Surface& surface = *surface_from_handle(handle);
    // The mutex is held for the whole probe, because program output can change the terminal at any
    // moment. The rows are copied out, so they can be compared after the unlock.
    futex_mutex_lock(&surface.mutex);
    std::vector<std::string> rows = terminal::probe_state(*surface.terminal).rows;
    futex_mutex_unlock(&surface.mutex);
    return rows;
  }

  Host host_;
  orvane::platform::View view_;
  // Only its address matters. It stands in a face record as a font pointer that a refused call
  // must leave as it was, and it is never used as a font.
  int marker_ = 0;
  // Working directory of the surfaces made through request, so a test writes a file called out
  // here and its program can simply run cat out.
  termio::TempDir home_;
  plinket_config_t config_ = nullptr;
  EmbeddedApp* app_ = nullptr;
  LogDestinations saved_log_;
  std::optional<std::string> saved_resources_;
};

// What the program prints: styles, a link, a row wrapped at the grid's
// width, a coloured blank run and a line of its own at the end.
constexpr std::string_view kStyledOutput =
    "\x1b[1;31mbold red\x1b[0m plain \x1b[3;38;2;10;20;30mrgb italic\x1b[0m\r\n"
    "\x1b]8;;http://example.test/a\x1b\\link\x1b]8;;\x1b\\ after\r\n"
    "\x1b[4mlong\x1b[0m 0123456789012345678901234567890123456789012345678901234567890123456789"
    "0123456789012345678901234567890123456789\r\n"
    "\x1b[44m   \x1b[0m|end\r\n";

TEST_F(SurfaceExtensionReadsTest, KeptHistoryRoundTripsThroughAFreshSurface) {
  home_.write("out", std::string(kStyledOutput));
  // Once the file is printed, exec cat replaces the shell and waits for input, so the program
  // stays alive and adds nothing more to the screen.
  plinket_surface_t shown = make("sh -c 'cat out; exec cat'");
  ASSERT_NE(shown, nullptr);
  // The marker is the last thing printed, so once it shows, everything before it has been
  // processed too.
  ASSERT_TRUE(wait_until([&] { return screen(shown).find("|end") != std::string::npos; }));
  const std::string kept = history(shown);
  // History is equivalent to the input, not byte for byte the same. Palette colours stay palette
  // indexes but take the long form: 31 becomes 38;5;1 and 44 becomes 48;5;4. Each styled run opens
  // with a reset, the wrapped row comes back as one line, and no line break follows the last row.
  EXPECT_EQ(
      kept,
      "\x1b[0m\x1b[1m\x1b[38;5;1mbold red\x1b[0m plain \x1b[0m\x1b[3m\x1b[38;2;10;20;30mrgb italic\x1b[0m\r\n"
      "\x1b]8;;http://example.test/a\x1b\\link\x1b]8;;\x1b\\ after\r\n"
      "\x1b[0m\x1b[4mlong\x1b[0m 0123456789012345678901234567890123456789012345678901234567890123456789"
      "0123456789012345678901234567890123456789\r\n"
      "\x1b[0m\x1b[48;5;4m   \x1b[0m|end");
  EXPECT_EQ(history(shown, 1), "\x1b[0m\x1b[48;5;4m   \x1b[0m|end");

  // A bare cat prints nothing by itself, so this surface is still unwritten when the history is
  // fed to it.
  plinket_surface_t restored = make("cat");
  ASSERT_NE(restored, nullptr);
  ASSERT_TRUE(zindle_surface_feed_history(restored, kept.data(), kept.size()));
  EXPECT_EQ(history(restored), kept);
  std::vector<std::string> before = cells(shown);
  std::vector<std::string> after = cells(restored);
  // The output is four lines, and the long one wraps onto a second row, which makes five. Rows
  // below the output are not compared.
  before.resize(5);
  after.resize(5);
  EXPECT_EQ(after, before);
  // Guards against a comparison that passes because both sides are blank.
  EXPECT_NE(after[1].find("link"), std::string::npos) << after[1];

  // Only a surface nothing has written to takes history.
  EXPECT_FALSE(zindle_surface_feed_history(shown, kept.data(), kept.size()));
  // Even zero bytes are refused once a surface has content, while a fresh one accepts them below.
  // The answer depends on the state of the surface, not on the length.
  EXPECT_FALSE(zindle_surface_feed_history(restored, "", 0));
  plinket_surface_t empty = make("cat");
  EXPECT_TRUE(zindle_surface_feed_history(empty, nullptr, 0));
  plinket_surface_free(empty);
  plinket_surface_free(restored);
  plinket_surface_free(shown);
}

// A surface made with its history takes it before its program runs: a
// program that prints at once comes after it, never in its way.
TEST_F(SurfaceExtensionReadsTest, ASurfaceMadeWithItsHistoryShowsItBeforeItsProgramsOutput) {
  const std::string kept = "kept line\r\nsecond kept";
  // Empty, but it must stay in scope as long as config, which holds its data pointer and is used
  // for three surfaces here.
  std::vector<plinket_env_var_s> env;
  const plinket_surface_config_s config = request("printf 'new output'; exec cat", env);
  bool shown = false;
  plinket_surface_t surface = zindle_surface_new_with_history(app_, &config, kept.data(), kept.size(), &shown);
  ASSERT_NE(surface, nullptr);
  EXPECT_TRUE(shown);
  ASSERT_TRUE(wait_until([&] { return screen(surface).find("new output") != std::string::npos; }));
  const std::string text = screen(surface);
  // If the kept text were missing, find would return npos, the largest value, so this comparison
  // fails for absent history as well as for wrong order.
  EXPECT_LT(text.find("second kept"), text.find("new output")) << text;
  plinket_surface_free(surface);

  // A null pointer with a length of 3 is an error: no surface is made, and shown, left true by the
  // first call, is cleared. A null pointer with length 0 is simply no history, and the shown
  // pointer may itself be null.
  EXPECT_EQ(zindle_surface_new_with_history(app_, &config, nullptr, 3, &shown), nullptr);
  EXPECT_FALSE(shown);
  plinket_surface_t empty = zindle_surface_new_with_history(app_, &config, nullptr, 0, nullptr);
  EXPECT_NE(empty, nullptr);
  plinket_surface_free(empty);
}

TEST_F(SurfaceExtensionReadsTest, StyledReadsGiveTheRunsTheTerminalHolds) {
  home_.write("out", "\x1b[31mred\x1b[0m \x1b[1;38;2;1;2;3mrgb\x1b[0m\r\nsecond\r\n");
  plinket_surface_t surface = make("sh -c 'cat out; exec cat'");
  ASSERT_NE(surface, nullptr);
  ASSERT_TRUE(wait_until([&] { return screen(surface).find("second") != std::string::npos; }));
  Surface& s = *surface_from_handle(surface);
  futex_mutex_lock(&s.mutex);
  // Styled reads resolve palette colours to RGB, unlike the history, which keeps the index. The
  // expected red is therefore taken from the terminal's current palette, copied under the mutex,
  // and not written in as a constant.
  const config::Rgb red = s.terminal->colors.palette.current[1];
  futex_mutex_unlock(&s.mutex);
  const std::string red_sgr =
      "\x1b[38;2;" + std::to_string(red.r) + ";" + std::to_string(red.g) + ";" + std::to_string(red.b) + "m";
  EXPECT_EQ(screen(surface, true),
            "\x1b[0m" + red_sgr + "red\x1b[0m \x1b[0m\x1b[1m\x1b[38;2;1;2;3mrgb\x1b[0m\r\nsecond");
  EXPECT_EQ(screen(surface), "red rgb\nsecond");

  bool limited = false;
  plinket_string_s rows{};
  // A limit of 1 keeps the bottom row of the text, and limited reports that rows above it were
  // left out. A limit of 0, as below, means no limit.
  ASSERT_TRUE(zindle_surface_read_styled_rows(surface, false, 1, &limited, &rows));
  EXPECT_EQ(take(rows), "second");
  EXPECT_TRUE(limited);
  ASSERT_TRUE(zindle_surface_read_styled_rows(surface, true, 0, &limited, &rows));
  std::string viewport = take(rows);
  EXPECT_FALSE(limited);
  EXPECT_EQ(viewport.substr(0, viewport.find("second")),
            "\x1b[0m" + red_sgr + "red\x1b[0m \x1b[0m\x1b[1m\x1b[38;2;1;2;3mrgb\x1b[0m\r\n");
  // A viewport read keeps the blank rows under the text, which a screen read drops. Newlines only
  // separate rows, so 24 rows would give 23 of them.
  EXPECT_EQ(std::count(viewport.begin(), viewport.end(), '\n'), s.grid_size.rows - 1);

  // Filled with junk so that clearing shows. The pointer is a literal, so it must not reach take
  // unless a successful call has replaced it.
  plinket_string_s selected{"x", 1, true};
  EXPECT_FALSE(zindle_surface_read_styled_selection(surface, &selected));
  EXPECT_EQ(selected.ptr, nullptr);
  futex_mutex_lock(&s.mutex);
  terminal::Screen& active = *s.terminal->active;
  // Both ends are inclusive: columns 0 to 6 cover the seven cells of "red rgb". The pins are found
  // and the selection is set under one hold of the mutex, so the pages cannot change in between.
  terminal::Pin first =
      *terminal::page_list_pin(active.pages, {.x = 0, .y = 0, .tag = terminal::PointTag::active});
  terminal::Pin last =
      *terminal::page_list_pin(active.pages, {.x = 6, .y = 0, .tag = terminal::PointTag::active});
  active.selection = terminal::selection_untracked(first, last, false);
  futex_mutex_unlock(&s.mutex);
  ASSERT_TRUE(zindle_surface_read_styled_selection(surface, &selected));
  EXPECT_EQ(take(selected), "\x1b[0m" + red_sgr + "red\x1b[0m \x1b[0m\x1b[1m\x1b[38;2;1;2;3mrgb\x1b[0m");
  futex_mutex_lock(&s.mutex);
  active.selection.reset();
  futex_mutex_unlock(&s.mutex);
  plinket_surface_free(surface);
}

// The faces handed out are the ones the renderer's glyphs came from, and a
// cluster's measured width is where the renderer put the glyph after it.
TEST_F(SurfaceExtensionReadsTest, FacesAndWidthsAreWhatTheRendererDrew) {
  // One ideograph, a letter with a combining accent, a heart with the emoji variation selector and
  // a flag made of two regional indicators. All but the first take two code points, so adding up
  // widths per code point could give a wrong column.
  const std::vector<std::u32string> clusters = {U"\u4E2D", U"e\u0301", U"\u2764\uFE0F",
                                                U"\U0001F1E9\U0001F1EA"};
  // Mode 2027 turns on grapheme clustering. The plain A and bold B make the renderer draw with
  // both faces that are checked further down.
  std::string out = "\x1b[?2027hA\x1b[1mB\x1b[0m";
  // Each cluster starts a row of its own, from row 1 on, with an x right behind it. The column of
  // that x is the width the cluster was given: a cluster filling columns 0 and 1 puts it at 2.
  for (const std::u32string& cluster : clusters) {
    out += "\r\n";
    for (char32_t cp : cluster) terminal::probe_append_utf8(out, cp);
    out += "x";
  }
  home_.write("out", out + "\r\n|end");
  plinket_surface_t surface = make("sh -c 'cat out; exec cat'");
  ASSERT_NE(surface, nullptr);
  SurfaceRecord& record = surface_record(*surface_from_handle(surface));
  std::vector<uint16_t> glyph_after;
  // Text can be on the screen before the renderer has built its cells, so this polls for both. The
  // list is cleared on each pass, or results of an unfinished pass would add up with later ones.
  ASSERT_TRUE(wait_until([&] {
    if (screen(surface).find("|end") == std::string::npos) return false;
    glyph_after.clear();
    renderer::renderer_with_draw_mutex(record.renderer, [&] {
      const renderer::CellContents& contents = record.cells.rebuild.contents;
      // The cell contents may not be allocated yet, or may still be too small. With four clusters
      // the check needs at least six rows: the letters, the clusters and the end marker.
      if (contents.text == nullptr || contents.rows <= clusters.size() + 1) return;
      for (size_t y = 1; y <= clusters.size(); ++y) {
        const auto& row = contents.text[renderer::cell_contents_row_list(static_cast<uint16_t>(y))];
        // The last glyph in a row is the x, and grid_pos[0] is its column. A row not drawn yet
        // adds nothing, which leaves the list short and keeps the wait going.
        if (row.count != 0) glyph_after.push_back(row.items[row.count - 1].grid_pos[0]);
      }
    });
    return glyph_after.size() == clusters.size();
  }));
  for (size_t i = 0; i < clusters.size(); ++i) {
    std::vector<uint32_t> cps(clusters[i].begin(), clusters[i].end());
    uint8_t width = 0;
    // The call returns how many code points it consumed. Equality with the full count shows that
    // the sequence was taken as a single cluster.
    EXPECT_EQ(zindle_grapheme_width(cps.data(), cps.size(), &width), cps.size());
    EXPECT_EQ(glyph_after[i], width) << i;
  }

  zindle_font_face_s regular{};
  zindle_font_face_s bold{};
  ASSERT_TRUE(zindle_surface_font_face(surface, 0, &regular));
  ASSERT_TRUE(zindle_surface_font_face(surface, 1, &bold));
  EXPECT_FALSE(regular.shares_regular);
  // Index 4 is refused, and the record must keep what it held.
  zindle_font_face_s untouched{&marker_, true, true, true};
  EXPECT_FALSE(zindle_surface_font_face(surface, 4, &untouched));
  EXPECT_EQ(untouched.font, &marker_);
  {
    font::SharedGrid& grid = *record.font_grid;
    // Held exclusively while the glyph cache and the collection are walked, since the renderer
    // works with the same grid.
    std::unique_lock write(grid.lock);
    font::Collection& collection = grid.resolver.collection;
    std::vector<const orvane::coretext::Font*> drawn;
    for (size_t i = 0; i < grid.glyph_cache.capacity; ++i) {
      const font::GlyphCacheSlot& slot = grid.glyph_cache.slots[i];
      if (!slot.used) continue;
      // Bits 32 to 47 of a cache key hold the font index, so a key of 0x0000000100000041 gives
      // index 1. Several glyphs can share a face, so drawn may hold duplicates, which does not
      // affect the searches.
      auto face =
          font::collection_get_face(collection, static_cast<font::FontIndex>((slot.key >> 32) & 0xFFFF));
      if (face) drawn.push_back((*face)->font);
    }
    // Compares pointers, so a second font object with the same name and size would not pass.
    EXPECT_NE(std::find(drawn.begin(), drawn.end(), regular.font), drawn.end());
    EXPECT_NE(std::find(drawn.begin(), drawn.end(), bold.font), drawn.end());
    const auto& first = font::collection_entry_list_at(collection.faces[0], 0);
    EXPECT_EQ(regular.builtin, first.builtin);
    EXPECT_DOUBLE_EQ(orvane::coretext::font_size(static_cast<orvane::coretext::Font*>(regular.font)),
                     font::desired_size_pixels(collection.load_options->size));
  }
  // Each successful face call hands its caller a reference, which has to be released here, one for
  // each of the two faces.
  orvane::coretext::font_release(static_cast<orvane::coretext::Font*>(regular.font));
  orvane::coretext::font_release(static_cast<orvane::coretext::Font*>(bold.font));
  plinket_surface_free(surface);
}

// A null or freed handle and missing records get false with what can be
// cleared cleared; nothing reads the freed surface.
TEST_F(SurfaceExtensionReadsTest, BadHandlesAndRecordsGetFalse) {
  plinket_surface_t freed = make("cat");
  ASSERT_NE(freed, nullptr);
  plinket_surface_free(freed);
  // Both kinds of bad handle go through the same calls. Outputs are refilled before each check,
  // because the preceding call has cleared them and a later one that cleared nothing would go
  // unnoticed.
  for (plinket_surface_t handle : {plinket_surface_t{nullptr}, freed}) {
    plinket_string_s text{"x", 1, true};
    plinket_string_s other{"y", 1, true};
    bool a = true;
    bool b = true;
    EXPECT_FALSE(zindle_surface_write_history(handle, 0, &text));
    EXPECT_EQ(text.ptr, nullptr);
    EXPECT_FALSE(zindle_surface_feed_history(handle, "x", 1));
    text = {"x", 1, true};
    EXPECT_FALSE(zindle_surface_read_styled_screen(handle, false, true, 0, &text));
    EXPECT_EQ(text.ptr, nullptr);
    text = {"x", 1, true};
    EXPECT_FALSE(zindle_surface_read_styled_rows(handle, false, 0, &a, &text));
    EXPECT_FALSE(a);
    EXPECT_EQ(text.ptr, nullptr);
    text = {"x", 1, true};
    EXPECT_FALSE(zindle_surface_read_styled_selection(handle, &text));
    EXPECT_EQ(text.ptr, nullptr);
    text = {"x", 1, true};
    EXPECT_FALSE(zindle_surface_read_command_inputs(handle, 10, &text));
    EXPECT_EQ(text.ptr, nullptr);
    text = {"x", 1, true};
    a = b = true;
    EXPECT_FALSE(zindle_surface_read_last_command(handle, true, 0, 1, &a, &b, &text, &other));
    EXPECT_FALSE(a || b);
    EXPECT_EQ(text.ptr, nullptr);
    EXPECT_EQ(other.ptr, nullptr);
    a = b = true;
    EXPECT_FALSE(zindle_surface_input_state(handle, &a, &b));
    EXPECT_FALSE(a || b);
    zindle_font_face_s face{&marker_, true, true, true};
    EXPECT_FALSE(zindle_surface_font_face(handle, 0, &face));
    // Strings and flags are cleared on failure, but a face record is left alone.
    EXPECT_EQ(face.font, &marker_);
  }

  // From here the handle is good, so each false below comes from the missing pointer, or from the
  // null data with a length of 3.
  plinket_surface_t live = make("cat");
  ASSERT_NE(live, nullptr);
  bool flag = false;
  plinket_string_s text{};
  EXPECT_FALSE(zindle_surface_write_history(live, 0, nullptr));
  EXPECT_FALSE(zindle_surface_feed_history(live, nullptr, 3));
  EXPECT_FALSE(zindle_surface_read_styled_screen(live, false, false, 0, nullptr));
  EXPECT_FALSE(zindle_surface_read_styled_rows(live, false, 0, nullptr, &text));
  EXPECT_FALSE(zindle_surface_read_styled_rows(live, false, 0, &flag, nullptr));
  EXPECT_FALSE(zindle_surface_read_styled_selection(live, nullptr));
  EXPECT_FALSE(zindle_surface_read_command_inputs(live, 1, nullptr));
  EXPECT_FALSE(zindle_surface_read_last_command(live, false, 0, 1, &flag, nullptr, &text, &text));
  EXPECT_FALSE(zindle_surface_input_state(live, nullptr, &flag));
  EXPECT_FALSE(zindle_surface_font_face(live, 0, nullptr));
  // Counts beyond what the screen holds read what there is.
  bool found = true;
  bool truncated = true;
  plinket_string_s command{};
  // The largest possible counts would overflow if anything were added to them. The call still
  // succeeds, because having no command to report is told through found, and false is kept for bad
  // arguments. A cat session has no shell marks, so nothing is found.
  EXPECT_TRUE(zindle_surface_read_last_command(live, false, UINTPTR_MAX, UINTPTR_MAX, &found, &truncated,
                                               &command, &text));
  EXPECT_FALSE(found);
  EXPECT_TRUE(zindle_surface_read_styled_rows(live, false, UINTPTR_MAX, &flag, &text));
  // A blank screen succeeds with a null pointer, so there is nothing to free.
  EXPECT_EQ(text.ptr, nullptr);
  plinket_surface_free(live);
}

// ---- Real shells with shell integration ----

struct ShellCase {
  // Used as the binary's name under /usr/bin, as the suffix of the test's name and in failure
  // messages. It must therefore be unique and made of characters that gtest accepts in names.
  std::string name;
  std::string command;
};

// gtest finds this by argument-dependent lookup and prints the shell's name instead of the raw
// bytes of the struct.
void PrintTo(const ShellCase& shell, std::ostream* out) { *out << shell.name; }

class SurfaceShellReadsTest : public SurfaceExtensionReadsTest,
                              public testing::WithParamInterface<ShellCase> {
 protected:
  // Enter is sent as a key press of its own, after the text. With empty text only the key goes
  // out, which runs whatever is already on the line. The key code is the evdev number plus 8, the
  // XKB convention: 28 becomes 36.
  static void type(plinket_surface_t surface, std::string_view text) {
    if (!text.empty()) plinket_surface_text(surface, text.data(), text.size());
    plinket_input_key_s enter{PLINKET_INPUT_ACTION_PRESS, 0, 0, KEY_ENTER + 8, "\r", '\r', false};
    plinket_surface_key(surface, enter);
  }
  static void type_only(plinket_surface_t surface, std::string_view text) {
    plinket_surface_text(surface, text.data(), text.size());
  }
  // Splits the reply, in which each entry, including the last, ends with a NUL. For "\0ls\0" the
  // loop yields "" and then "ls", and stops at the end of the text. Entries run from newest to
  // oldest, and entry 0 is the line at the current prompt, even when empty.
  static std::vector<std::string> inputs(plinket_surface_t surface, uintptr_t max = 10) {
    plinket_string_s out{};
    EXPECT_TRUE(zindle_surface_read_command_inputs(surface, max, &out));
    std::string text = take(out);
    std::vector<std::string> entries;
    for (size_t at = 0; at < text.size();) {
      size_t end = text.find('\0', at);
      entries.push_back(text.substr(at, end - at));
      at = end + 1;
    }
    return entries;
  }
  // Position counts back over finished commands, with 1 the newest. A line count of 0 sets no
  // limit, hence the check that nothing was truncated. Command and output are joined into one
  // string, so a single comparison covers both.
  static std::string last(plinket_surface_t surface, uintptr_t position) {
    bool found = false;
    bool truncated = true;
    plinket_string_s command{};
    plinket_string_s output{};
    EXPECT_TRUE(
        zindle_surface_read_last_command(surface, false, 0, position, &found, &truncated, &command, &output));
    EXPECT_FALSE(truncated);
    if (!found) return "none";
    std::string read = take(command);
    return read + " => " + take(output);
  }
  static std::pair<bool, bool> state(plinket_surface_t surface) {
    bool at_prompt = false;
    bool bracketed = false;
    EXPECT_TRUE(zindle_surface_input_state(surface, &at_prompt, &bracketed));
    return {at_prompt, bracketed};
  }
  // Waits for the shell to be back at a fresh prompt with `count` entries.
  bool at_prompt_with(plinket_surface_t surface, size_t count) {
    return wait_until([&] {
      std::vector<std::string> entries = inputs(surface);
      return state(surface).first && entries.size() == count && entries[0].empty();
    });
  }
};

TEST_P(SurfaceShellReadsTest, CommandsOutputsExitCodesAndTheTypedLine) {
  const ShellCase& shell = GetParam();
  if (access(("/usr/bin/" + shell.name).c_str(), X_OK) != 0)
    GTEST_SKIP() << shell.name << " is not installed";
  home_.write(".zshrc", "PS1='%% '\n");
  // The greeting is emptied, and autosuggestions are off because they would draw text on the
  // command line that was never typed. The prompts are fixed for the same reason: the output must
  // be predictable.
  home_.write(".config/fish/config.fish",
              "function fish_prompt; echo -n '> '; end\n"
              "set -g fish_greeting ''\n"
              "set -g fish_autosuggestion_enabled 0\n");
  // Named variables, because the environment entries keep only pointers into these strings. The
  // home and XDG directories all lie in the temporary directory, which keeps the user's own shell
  // files and history out of the test.
  const std::string home = home_.str();
  const std::string config_home = home + "/.config";
  const std::string data_home = home + "/.local/share";
  plinket_surface_t surface = make(shell.command.c_str(), {{"HOME", home.c_str()},
                                                           {"XDG_CONFIG_HOME", config_home.c_str()},
                                                           {"XDG_DATA_HOME", data_home.c_str()},
                                                           {"PS1", "$ "},
                                                           {"LANG", "C.UTF-8"}});
  ASSERT_NE(surface, nullptr);
  ASSERT_TRUE(at_prompt_with(surface, 1)) << screen(surface);
  // The line editor turns bracketed paste on just after it draws the prompt.
  EXPECT_TRUE(wait_until([&] { return state(surface) == std::make_pair(true, true); })) << screen(surface);

  type(surface, "echo one");
  ASSERT_TRUE(at_prompt_with(surface, 2)) << screen(surface);
  type(surface, "false");
  ASSERT_TRUE(at_prompt_with(surface, 3)) << screen(surface);
  // The doubled backslashes are for C++ only. The shell receives \n literally, and printf turns it
  // into three lines.
  type(surface, "printf 'a\\nb\\nc\\n'");
  ASSERT_TRUE(at_prompt_with(surface, 4)) << screen(surface);

  EXPECT_EQ(inputs(surface), (std::vector<std::string>{"", "printf 'a\\nb\\nc\\n'", "false", "echo one"}));
  // The limit counts the line at the prompt as well, so 2 leaves room for one finished command.
  EXPECT_EQ(inputs(surface, 2), (std::vector<std::string>{"", "printf 'a\\nb\\nc\\n'"}));
  EXPECT_EQ(last(surface, 1), "printf 'a\\nb\\nc\\n' => a\nb\nc");
  // A command without output is still found, with empty text. Position 4 is past the three
  // commands that ran, so nothing is found there.
  EXPECT_EQ(last(surface, 2), "false => ");
  EXPECT_EQ(last(surface, 3), "echo one => one");
  EXPECT_EQ(last(surface, 4), "none");
  // Exit codes arrive as app actions during a tick, possibly after the screen shows the new
  // prompt. The guard lives only inside the condition: held across the tick, it would deadlock
  // with Host::action, which takes the same mutex.
  ASSERT_TRUE(wait_until([&] {
    std::lock_guard guard(host_.lock);
    return host_.exit_codes.size() >= 3;
  }));
  {
    std::lock_guard guard(host_.lock);
    // Only false ends with 1. The exact match also shows that drawing a prompt does not report a
    // finished command.
    EXPECT_EQ(host_.exit_codes, (std::vector<int16_t>{0, 1, 0}));
  }
  // The kept history ends above the prompt the shell waits at.
  std::string kept = history(surface);
  EXPECT_TRUE(kept.ends_with("\r\nc")) << testing::PrintToString(kept);

  // What is typed at the prompt, before it runs.
  type_only(surface, "echo typed");
  ASSERT_TRUE(wait_until([&] { return inputs(surface, 1) == std::vector<std::string>{"echo typed"}; }))
      << screen(surface);
  EXPECT_TRUE(state(surface).first);
  // A line that has been typed but not run does not count as the last command.
  EXPECT_EQ(last(surface, 1), "printf 'a\\nb\\nc\\n' => a\nb\nc");
  type(surface, "");
  ASSERT_TRUE(at_prompt_with(surface, 5)) << screen(surface);

  // While a command runs the shell is not at its prompt, and has bracketed
  // paste off.
  type(surface, "sleep 1");
  // The shell leaves its prompt and turns bracketed paste off in two
  // writes, which may arrive in two reads.
  EXPECT_TRUE(wait_until([&] { return state(surface) == std::make_pair(false, false); }))
      << testing::PrintToString(state(surface));
  // Five commands have run by now, and the sixth entry is the empty line at the prompt.
  ASSERT_TRUE(at_prompt_with(surface, 6)) << screen(surface);
  plinket_surface_free(surface);
}

// Runs the test once per shell, and a shell that is not installed is skipped on its own. Bash is
// started without its startup files, so its prompt comes from the PS1 variable, while zsh and fish
// read the files written into the temporary home.
INSTANTIATE_TEST_SUITE_P(Shells, SurfaceShellReadsTest,
                         testing::Values(ShellCase{"bash", "bash --norc --noprofile"},
                                         ShellCase{"zsh", "zsh"}, ShellCase{"fish", "fish"}),
                         [](const testing::TestParamInfo<ShellCase>& info) { return info.param.name; });

}  // namespace
}  // namespace plinket::runtime
