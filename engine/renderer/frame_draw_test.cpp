#include "engine/renderer/frame_draw.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/configuration/record/config_test_util.h"
#include "engine/renderer/atlas.h"
#include "engine/renderer/cell_rebuild_test_util.h"
#include "engine/renderer/frame_image_draw.h"
#include "engine/renderer/metal_test_util.h"
#include "engine/runtime/renderer_derived_config.h"
#include "platform/metal/device_test_util.h"

namespace plinket::renderer {
namespace {

namespace iosurface = orvane::iosurface;

struct Bgra {
  uint8_t b, g, r, a;
};

// Real text through the rebuild and a renderer record around it, drawn on
// the test's device.
class FrameDrawTest : public testing::CellRebuildTest {
 protected:
  void SetUp() override {
    orvane::metal::device_test_environment();
    CellRebuildTest::SetUp();
    std::string failure;
    orvane::metal::Device* device = orvane::metal::device_create(&failure);
    if (device == nullptr) GTEST_SKIP() << "no OpenGL device through EGL: " << failure;
    frame_draw_init(draw_, c_allocator(), device);
    draw_.cells = &rebuild_;
  }

  void TearDown() override {
    if (renderer_.config != nullptr) {
      renderer_.active = false;
      frame_draw_release_frame_resources(draw_, renderer_);
      runtime::renderer_derived_config_deinit(renderer_.config);
    }
    frame_draw_deinit(draw_);
    for (const std::string& path : files_) std::filesystem::remove(path);
    CellRebuildTest::TearDown();
  }

  void start(uint16_t cols, uint16_t rows,
             std::initializer_list<std::pair<std::string_view, std::string_view>> values = {}) {
    open(cols, rows);
    config::TestConfig config;
    config.load(values);
    renderer_.config = *runtime::renderer_derived_config_init(c_allocator(), config.config);
    renderer_.allocator = c_allocator();
    renderer_.font_grid = grid_;
    renderer_take_grid_metrics(renderer_);
    renderer_apply_config_uniforms(renderer_);
    renderer_.uniforms.bg_color = {0, 0, 0, 255};
    renderer_.size.screen_width = cols * renderer_.size.cell_width;
    renderer_.size.screen_height = rows * renderer_.size.cell_height;
    renderer_.marks.custom_shaders_present = renderer_.config->custom_shaders.count > 0;
  }

  // Program output, then a frame update's rebuild.
  void update(std::string_view bytes) {
    feed(bytes);
    frame();
    renderer_.marks.cells_rebuilt = true;
  }

  Result<DrawResult> draw(bool synchronous) {
    futex_mutex_lock(&renderer_.draw_mutex);
    Result<DrawResult> result = renderer_draw_frame(draw_, renderer_, synchronous);
    futex_mutex_unlock(&renderer_.draw_mutex);
    return result;
  }

  // The frame the layer shows, retained for the caller.
  iosurface::Frame* shown() { return frame_layer_copy_contents(draw_.layer); }

  // Output drawn, its frames completed: the frame shown then, not retained.
  iosurface::Frame* draw_and_show(std::string_view bytes) {
    update(bytes);
    EXPECT_TRUE(draw(false));
    frame_draw_complete_in_flight(draw_, renderer_);
    iosurface::Frame* frame = shown();
    iosurface::frame_release(frame);
    return frame;
  }

  static Bgra pixel(const iosurface::Frame* frame, uint32_t x, uint32_t y) {
    std::span<const uint8_t> p = iosurface::frame_pixels(frame);
    const size_t i = (size_t(y) * iosurface::frame_width(frame) + x) * 4;
    return {p[i], p[i + 1], p[i + 2], p[i + 3]};
  }

  // Pixels of cell (x, y) that are mostly red.
  size_t red_pixels(const iosurface::Frame* frame, uint16_t x, uint16_t y) {
    size_t count = 0;
    const uint32_t cw = renderer_.size.cell_width, ch = renderer_.size.cell_height;
    for (uint32_t py = y * ch; py < (y + 1u) * ch; ++py) {
      for (uint32_t px = x * cw; px < (x + 1u) * cw; ++px) {
        Bgra c = pixel(frame, px, py);
        if (c.r > 160 && c.g < 60 && c.b < 60) count++;
      }
    }
    return count;
  }

  std::string shader_file(std::string_view name, std::string_view body) {
    std::string path = std::filesystem::temp_directory_path() / (std::string(name) + "-" +
                                                                 std::to_string(getpid()) + ".glsl");
    std::ofstream(path) << body;
    files_.push_back(path);
    return path;
  }

  FrameDraw draw_;
  Renderer renderer_;
  std::vector<std::string> files_;
};

TEST_F(FrameDrawTest, TheTerminalsTextReachesTheShownPixels) {
  start(4, 2);
  update("\x1b[38;2;255;0;0mX\x1b[0m");
  auto drawn = draw(true);
  ASSERT_TRUE(drawn) << error_name(drawn.error());
  EXPECT_FALSE(drawn->skipped);
  iosurface::Frame* frame = shown();
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(iosurface::frame_width(frame), renderer_.size.screen_width);
  EXPECT_GT(red_pixels(frame, 0, 0), 4u);
  EXPECT_EQ(red_pixels(frame, 2, 0), 0u);
  EXPECT_EQ(red_pixels(frame, 0, 1), 0u);
  Bgra blank = pixel(frame, 3 * renderer_.size.cell_width + 1, renderer_.size.cell_height + 1);
  EXPECT_EQ(blank.a, 255);
  EXPECT_LT(blank.r + blank.g + blank.b, 30);
  iosurface::frame_release(frame);
}

// A synchronous frame gives up the context while its GPU work runs; drawn
// inside a drawing of the same thread, that drawing goes on around it.
TEST_F(FrameDrawTest, ASynchronousFrameInsideAnOuterDrawingShowsItsTextAndLeavesTheContextCurrent) {
  start(4, 2);
  update("\x1b[38;2;255;0;0mX\x1b[0m");
  orvane::metal::DrawingScope outer(draw_.device.device);
  ASSERT_TRUE(outer.current());
  auto drawn = draw(true);
  ASSERT_TRUE(drawn) << error_name(drawn.error());
  EXPECT_NE(orvane::metal::device_current_context().context, nullptr);
  iosurface::Frame* frame = shown();
  ASSERT_NE(frame, nullptr);
  EXPECT_GT(red_pixels(frame, 0, 0), 4u);
  EXPECT_EQ(red_pixels(frame, 1, 0), 0u);
  iosurface::frame_release(frame);
}

// The slots draw with one copy of each atlas. The colour atlas of a screen
// without colour glyphs is all zero, and keeps its 1 x 1 texture until
// something is written there; a glyph first drawn in one slot's frame is
// there in each slot's frame after it.
TEST_F(FrameDrawTest, TheSlotsShareTheAtlasesCopiedOnceWrittenTo) {
  start(4, 2);
  update("\x1b[38;2;255;0;0mX");
  ASSERT_TRUE(draw(true));
  EXPECT_EQ(draw_.chain.color.width, 1u);
  EXPECT_EQ(draw_.chain.grayscale.width, grid_->atlas_grayscale.size);

  const std::array<uint8_t, 4> pixel{0, 0, 255, 255};
  atlas_write(grid_->atlas_color, AtlasRegion{1, 1, 1, 1}, pixel.data(), pixel.size());
  update("Y");
  ASSERT_TRUE(draw(true));
  EXPECT_EQ(draw_.chain.color.width, grid_->atlas_color.size);

  // Each new glyph goes into the atlas just before its frame, in each of
  // the three slots (the cursor stays clear of them, in the last column).
  update("\r\n");
  const std::string_view glyphs = "Zkw";
  for (uint16_t x = 0; x < glyphs.size(); ++x) {
    update(glyphs.substr(x, 1));
    ASSERT_TRUE(draw(true));
    iosurface::Frame* frame = shown();
    ASSERT_NE(frame, nullptr);
    for (uint16_t before = 0; before <= x; ++before) {
      EXPECT_GT(red_pixels(frame, before, 1), 4u) << "glyph " << glyphs[before] << " in frame " << x;
    }
    iosurface::frame_release(frame);
  }
}

// The window's background, translucent here, and a cell's own background
// over it; once no cell has one, the whole screen is the background.
TEST_F(FrameDrawTest, TheBackgroundAndCellBackgroundsReachThePixels) {
  start(4, 2);
  renderer_.uniforms.bg_color = {40, 80, 120, 200};
  update("\x1b[48;2;0;0;255m \x1b[0m");
  ASSERT_TRUE(draw(true));
  const uint32_t cw = renderer_.size.cell_width, ch = renderer_.size.cell_height;
  iosurface::Frame* frame = shown();
  ASSERT_NE(frame, nullptr);
  const Bgra blank = pixel(frame, 2 * cw + 1, ch + 1);
  // Premultiplied: 40, 80 and 120 at 200 / 255.
  EXPECT_EQ((std::array<int, 4>{blank.r, blank.g, blank.b, blank.a}), (std::array<int, 4>{31, 63, 94, 200}));
  const Bgra blue = pixel(frame, 1, 1);
  EXPECT_EQ((std::array<int, 4>{blue.r, blue.g, blue.b, blue.a}), (std::array<int, 4>{0, 0, 255, 255}));
  iosurface::frame_release(frame);
  update("\x1b[2J");
  ASSERT_TRUE(draw(true));
  frame = shown();
  ASSERT_NE(frame, nullptr);
  const Bgra cleared = pixel(frame, 1, 1);
  EXPECT_EQ((std::array<int, 4>{cleared.r, cleared.g, cleared.b, cleared.a}),
            (std::array<int, 4>{31, 63, 94, 200}));
  iosurface::frame_release(frame);
}

// A host that asks for a frame before the renderer has built any cells gets
// none: it would show only the clear colour, at a size the view may not have.
TEST_F(FrameDrawTest, NoFrameIsShownBeforeTheFirstRebuild) {
  start(4, 2);
  auto drawn = draw(true);
  ASSERT_TRUE(drawn) << error_name(drawn.error());
  EXPECT_TRUE(drawn->skipped);
  EXPECT_EQ(shown(), nullptr);
  update("a");
  drawn = draw(true);
  ASSERT_TRUE(drawn) << error_name(drawn.error());
  EXPECT_FALSE(drawn->skipped);
  iosurface::Frame* frame = shown();
  EXPECT_NE(frame, nullptr);
  if (frame != nullptr) iosurface::frame_release(frame);
}

// Nothing changed: an asynchronous draw is skipped; a synchronous one is
// drawn and shown all the same; a new size is drawn.
TEST_F(FrameDrawTest, OnlyChangesOrSynchronousCallsDrawAFrame) {
  start(4, 2);
  update("a");
  ASSERT_TRUE(draw(false));
  frame_draw_complete_in_flight(draw_, renderer_);
  const uint64_t presented = draw_.layer.presented;
  auto skipped = draw(false);
  ASSERT_TRUE(skipped);
  EXPECT_TRUE(skipped->skipped);
  EXPECT_EQ(draw_.layer.presented, presented);

  auto forced = draw(true);
  ASSERT_TRUE(forced);
  EXPECT_FALSE(forced->skipped);
  EXPECT_EQ(draw_.layer.presented, presented + 1);

  renderer_.size.screen_width += renderer_.size.cell_width;
  auto resized = draw(false);
  ASSERT_TRUE(resized);
  EXPECT_FALSE(resized->skipped);
  frame_draw_complete_in_flight(draw_, renderer_);
  iosurface::Frame* frame = shown();
  EXPECT_EQ(iosurface::frame_width(frame), renderer_.size.screen_width);
  iosurface::frame_release(frame);
}

// Three frames may be in flight; the fourth waits for the oldest, which is
// then shown.
TEST_F(FrameDrawTest, FramesInFlightAreBoundedToThree) {
  start(4, 2);
  auto in_flight = [&] {
    size_t n = 0;
    for (const FrameState& slot : draw_.chain.slots) n += slot.in_flight.has_value();
    return n;
  };
  for (int i = 0; i < 3; ++i) {
    update("x");
    ASSERT_TRUE(draw(false));
  }
  EXPECT_EQ(in_flight(), 3u);
  EXPECT_FALSE(frame_semaphore_try_wait(draw_.chain));
  EXPECT_EQ(draw_.layer.presented, 0u);
  update("y");
  ASSERT_TRUE(draw(false));
  EXPECT_EQ(in_flight(), 3u);
  EXPECT_EQ(draw_.layer.presented, 1u);
  frame_draw_complete_in_flight(draw_, renderer_);
  EXPECT_EQ(in_flight(), 0u);
  EXPECT_EQ(draw_.layer.presented, 4u);
  EXPECT_EQ(draw_.chain.semaphore.permits, kSwapChainSlots);
}

// Frames read back are drawn into one texture in turn: no slot keeps one
// once its frame is read back, and each frame still shows its own screen.
TEST_F(FrameDrawTest, FramesReadBackAreDrawnIntoOneTexture) {
  start(4, 2);
  for (std::string_view screen : {"\x1b[H\x1b[38;2;255;0;0mX\x1b[0m", "\x1b[H ", "\x1b[H\x1b[38;2;255;0;0mX\x1b[0mY"}) {
    update(screen);
    ASSERT_TRUE(draw(true));
    iosurface::Frame* now = shown();
    EXPECT_EQ(red_pixels(now, 0, 0) > 4u, screen != "\x1b[H ") << screen;
    iosurface::frame_release(now);
  }
  if (draw_.device.frames_shared) GTEST_SKIP() << "frames are the toolkit's textures here";
  for (const FrameState& slot : draw_.chain.slots) EXPECT_EQ(slot.target.texture.texture.name, 0u);
  EXPECT_NE(draw_.chain.spare.texture.name, 0u);
}

// The view keeps the frame it shows; the slot gets a new one rather than
// drawing over it.
TEST_F(FrameDrawTest, AFrameTheViewStillHoldsIsNeverDrawnInto) {
  start(4, 2);
  update("\x1b[38;2;255;0;0mX\x1b[0m");
  ASSERT_TRUE(draw(true));
  iosurface::Frame* held = shown();
  const uint64_t serial = iosurface::frame_serial(held);
  for (int i = 0; i < 4; ++i) {
    update("\r ");
    ASSERT_TRUE(draw(true));
  }
  EXPECT_EQ(iosurface::frame_serial(held), serial);
  EXPECT_GT(red_pixels(held, 0, 0), 4u);
  iosurface::Frame* now = shown();
  EXPECT_NE(now, held);
  EXPECT_EQ(red_pixels(now, 0, 0), 0u);
  iosurface::frame_release(now);
  iosurface::frame_release(held);
}

// A screen that comes back as it was drawn before (a cursor blinking on a
// still screen) shows that frame again without drawing; any other change
// draws. Each frame the view did not show already counts as a new frame
// for the display link's pace; cells rebuilt to the screen shown do not.
TEST_F(FrameDrawTest, AScreenDrawnBeforeShowsItsFrameAgainWithoutDrawing) {
  start(4, 2);
  const auto draw_and_show = [&](std::string_view bytes) {
    update(bytes);
    EXPECT_TRUE(draw(false));
    frame_draw_complete_in_flight(draw_, renderer_);
    iosurface::Frame* frame = shown();
    iosurface::frame_release(frame);
    return std::pair{frame, iosurface::frame_serial(frame)};
  };
  const auto [first, first_serial] = draw_and_show("\x1b[38;2;255;0;0mX\x1b[0m");
  const auto [moved, moved_serial] = draw_and_show("\x1b[C");
  EXPECT_NE(moved, first);
  const uint64_t submitted = draw_.chain.submitted;
  const uint64_t presented = draw_.layer.presented;

  renderer_.last_frame_ns = 1;
  const auto [back, back_serial] = draw_and_show("\x1b[D");
  EXPECT_EQ(back, first);
  EXPECT_EQ(back_serial, first_serial) << "the frame was drawn again";
  EXPECT_EQ(draw_.chain.submitted, submitted);
  EXPECT_EQ(draw_.layer.presented, presented + 1);
  EXPECT_GT(renderer_.last_frame_ns.load(), 1);

  renderer_.last_frame_ns = 1;
  const auto [same, same_serial] = draw_and_show("\r\x1b[38;2;255;0;0mX\x1b[0m");
  EXPECT_EQ(same, first);
  EXPECT_EQ(renderer_.last_frame_ns.load(), 1) << "the frame shown counted as new";

  const auto [changed, changed_serial] = draw_and_show("\x1b[38;2;255;0;0mY");
  EXPECT_GT(renderer_.last_frame_ns.load(), 1);
  EXPECT_EQ(draw_.chain.submitted, submitted + 1);
  EXPECT_NE(changed_serial, first_serial);
  iosurface::Frame* frame = shown();
  EXPECT_GT(red_pixels(frame, 1, 0), 4u) << "the new text is not shown";
  iosurface::frame_release(frame);
}

// Shown again (a cursor's blink, an erased echo) or settled, a frame and
// the one shown before it are all the screen goes back and forth between:
// a third slot's frame goes, unless someone holds it, and its slot is drawn
// into again only when no other slot is free, with a target of its own.
TEST_F(FrameDrawTest, TheSlotsOfScreensGoneReleaseTheirFramesOnceOneIsShownAgainOrDrawingSettles) {
  start(6, 1);
  const auto slot_of = [&](const iosurface::Frame* frame) -> const FrameState* {
    for (const FrameState& slot : draw_.chain.slots) {
      if (slot.target.surface == frame) return &slot;
    }
    return nullptr;
  };
  const auto emptied = [&] {
    return std::count_if(std::begin(draw_.chain.slots), std::end(draw_.chain.slots),
                         [](const FrameState& slot) { return slot.target.surface == nullptr; });
  };
  iosurface::Frame* gone = draw_and_show("\x1b[38;2;255;0;0mX\x1b[0m");
  iosurface::Frame* on = draw_and_show("\x1b[C");
  iosurface::Frame* off = draw_and_show("\x1b[C");
  ASSERT_EQ(emptied(), 0);
  // Held by someone (a miniature), the first screen's frame stays, settled
  // or not.
  iosurface::frame_retain(gone);
  EXPECT_FALSE(frame_draw_release_unshown_frames(draw_));
  EXPECT_EQ(draw_and_show("\x1b[D"), on);
  EXPECT_EQ(emptied(), 0);
  iosurface::frame_release(gone);
  EXPECT_EQ(draw_and_show("\x1b[C"), off);
  EXPECT_EQ(emptied(), 1);
  EXPECT_EQ(slot_of(gone), nullptr);
  EXPECT_NE(slot_of(on), nullptr);
  EXPECT_FALSE(frame_draw_release_unshown_frames(draw_)) << "the blink's other frame went";

  // A new screen draws into a slot that kept its target: the blinking pair's.
  const uint64_t submitted = draw_.chain.submitted;
  iosurface::Frame* typed = draw_and_show("\x1b[38;2;255;0;0mY");
  EXPECT_EQ(draw_.chain.submitted, submitted + 1);
  EXPECT_EQ(emptied(), 1);
  EXPECT_EQ(typed, on);
  EXPECT_GT(red_pixels(typed, 3, 0), 4u);
  // With the other two held, the emptied slot draws the next screen whole.
  iosurface::Frame* held = shown();
  iosurface::Frame* before = iosurface::frame_retain(off);
  iosurface::Frame* next = draw_and_show("\x1b[38;2;255;0;0mZ");
  EXPECT_EQ(emptied(), 0);
  EXPECT_NE(next, typed);
  EXPECT_NE(next, off);
  EXPECT_GT(red_pixels(next, 0, 0), 4u) << "the emptied slot's frame is not whole";
  EXPECT_GT(red_pixels(next, 4, 0), 4u);
  iosurface::frame_release(before);
  iosurface::frame_release(held);
  // Settled with no blink (an unfocused window): the frame before the last
  // two goes.
  EXPECT_TRUE(frame_draw_release_unshown_frames(draw_));
  EXPECT_EQ(slot_of(off), nullptr);
  EXPECT_NE(slot_of(typed), nullptr);
  EXPECT_NE(slot_of(next), nullptr);
}

// A letter typed and erased again and again: the empty screen's frame is
// shown again each time and stays as it was drawn, and once each slot has
// a target of the screen's size every letter's frame draws and reads back
// only its row, in a target that was there, never in a whole new one.
TEST_F(FrameDrawTest, ALetterTypedAndErasedOverAndOverDrawsOnlyItsRow) {
  start(6, 3);
  const uint32_t ch = renderer_.size.cell_height;
  draw_and_show("");
  iosurface::Frame* empty = shown();
  const uint64_t serial = iosurface::frame_serial(empty);
  for (int i = 0; i < 8; ++i) {
    const char letter = char('a' + i);
    iosurface::Frame* echo = draw_and_show(std::string(1, letter));
    const FrameState* slot = nullptr;
    for (const FrameState& each : draw_.chain.slots) {
      if (each.target.surface == echo) slot = &each;
    }
    ASSERT_NE(slot, nullptr) << letter;
    if (i >= 2) {
      EXPECT_TRUE(slot->drawn_rows && slot->drawn_rows->bottom <= ch + 2) << letter << " was drawn whole";
      EXPECT_TRUE(slot->read_rows && slot->read_rows->bottom <= ch + 2) << letter << " was read back whole";
    }
    EXPECT_EQ(draw_and_show("\b \b"), empty) << letter;
  }
  EXPECT_EQ(iosurface::frame_serial(empty), serial) << "the empty screen was drawn again";
  iosurface::frame_release(empty);
}

// A slot that holds an earlier screen draws only the rows where the new
// one differs, and the frame it shows paints what a whole frame drawn from
// the same screen paints; each frame says where it differs from the one
// shown before it. The cursor stays at the top left.
TEST_F(FrameDrawTest, AFrameDrawnOnlyWhereItsRowsChangedPaintsTheWholeFramesPixels) {
  start(6, 5);
  const auto draw_and_show = [&](std::string_view bytes) {
    update(std::string(bytes) + "\x1b[H");
    EXPECT_TRUE(draw(false));
    frame_draw_complete_in_flight(draw_, renderer_);
    iosurface::Frame* frame = shown();
    iosurface::frame_release(frame);
    return frame;
  };
  const uint32_t ch = renderer_.size.cell_height;
  draw_and_show("\x1b[38;2;255;0;0maaaaa\r\n\x1b[44mbbbbb\x1b[0m\r\ncc\x1b[4mccc\x1b[0m\r\nddddd\r\neeeee");
  draw_and_show("\x1b[3;3HX");
  const uint64_t before = iosurface::frame_serial(draw_and_show("\x1b[2;1HY"));
  // The first slot holds the first screen: rows 1 to 3 differ from it, and
  // row 3 alone from the screen shown last.
  iosurface::Frame* partial = draw_and_show("\x1b[4;2H\x1b[38;2;0;255;0mZ");
  const std::optional<orvane::metal::TargetRows> rows = draw_.chain.slots[0].drawn_rows;
  ASSERT_TRUE(rows);
  EXPECT_GE(rows->top + 2, ch);
  EXPECT_LE(rows->bottom, 4 * ch + 2);
  const iosurface::FrameDamage damage = iosurface::frame_damage(partial);
  EXPECT_EQ(damage.base, before);
  EXPECT_GE(damage.top + 2, 3 * ch);
  EXPECT_LE(damage.bottom, 4 * ch + 2);
  const std::span<const uint8_t> drawn = iosurface::frame_pixels(partial);
  const std::vector<uint8_t> pixels(drawn.begin(), drawn.end());

  ASSERT_TRUE(draw(true));
  iosurface::Frame* whole = shown();
  const std::span<const uint8_t> expected = iosurface::frame_pixels(whole);
  EXPECT_TRUE(std::equal(pixels.begin(), pixels.end(), expected.begin(), expected.end()));
  EXPECT_EQ(iosurface::frame_damage(whole).base, iosurface::frame_serial(partial));
  EXPECT_EQ(iosurface::frame_damage(whole).top, iosurface::frame_damage(whole).bottom) << "the same screen";
  EXPECT_GT(red_pixels(whole, 1, 0), 4u);
  iosurface::frame_release(whole);
}

// Where frames are read back, the one texture lent from slot to slot holds
// the frame drawn last, whichever slot drew it: a slot draws only where that
// frame differs from the new one, and reads back where its own last frame
// does, so that its frame shows what a whole frame of the screen shows.
TEST_F(FrameDrawTest, ALentTextureIsDrawnWhereTheLastFrameDiffersAndReadWhereTheSlotsOwnDoes) {
  if (draw_.device.frames_shared) GTEST_SKIP() << "frames are the toolkit's textures here";
  start(6, 5);
  const auto pixels_of = [&](iosurface::Frame* frame) {
    const std::span<const uint8_t> p = iosurface::frame_pixels(frame);
    std::vector<uint8_t> pixels(p.begin(), p.end());
    iosurface::frame_release(frame);
    return pixels;
  };
  const auto draw_and_show = [&](std::string_view bytes) {
    update(std::string(bytes) + "\x1b[H");
    EXPECT_TRUE(draw(false));
    frame_draw_complete_in_flight(draw_, renderer_);
    return pixels_of(shown());
  };
  // With every row forgotten, nothing is taken from an earlier frame.
  const auto whole = [&](std::string_view bytes) {
    update(std::string(bytes) + "\x1b[H");
    frame_draw_font_grid_changed(draw_);
    EXPECT_TRUE(draw(true));
    return pixels_of(shown());
  };
  const uint32_t ch = renderer_.size.cell_height;
  draw_and_show("\x1b[38;2;255;0;0maaaaa\r\nbbbbb\r\nccccc\r\nddddd\r\neeeee\x1b[0m");
  draw_and_show("\x1b[2;1HY");
  draw_and_show("\x1b[3;1HX");
  // Slot 0's frame holds the first screen (rows 1 to 4 differ), the texture
  // the third (row 4 alone).
  const std::vector<uint8_t> fourth = draw_and_show("\x1b[5;1HZ");
  const FrameState& first = draw_.chain.slots[0];
  ASSERT_TRUE(first.drawn_rows && first.read_rows);
  EXPECT_GE(first.drawn_rows->top + 2, 4 * ch);
  EXPECT_LE(first.drawn_rows->bottom, 5 * ch + 2);
  EXPECT_LT(first.read_rows->top, 2 * ch);
  EXPECT_GT(first.read_rows->bottom, 4 * ch);
  // Slot 1's frame holds the second screen (rows 0, 2 and 4 differ), the
  // texture the fourth (row 0 alone).
  const std::vector<uint8_t> fifth = draw_and_show("\x1b[1;1HW");
  const FrameState& second = draw_.chain.slots[1];
  ASSERT_TRUE(second.drawn_rows && second.read_rows);
  EXPECT_LE(second.drawn_rows->bottom, ch + 2);
  EXPECT_LT(second.read_rows->top, ch);
  EXPECT_GT(second.read_rows->bottom, 4 * ch);

  EXPECT_TRUE(fifth == whole("")) << "the fifth screen";
  EXPECT_TRUE(fourth == whole("\x1b[1;1H\x1b[38;2;255;0;0ma\x1b[0m")) << "the fourth screen";
}

// A frame whose GPU work failed shows nothing; each change of health is
// reported to the app once.
TEST_F(FrameDrawTest, AFailedFrameShowsNothingAndHealthIsReportedOnChange) {
  start(4, 2);
  runtime::HostRuntime host;
  runtime::AppMailbox mailbox;
  std::atomic<bool> closing{false};
  renderer_.app = runtime::SurfaceMailboxRoute{nullptr, &host, &mailbox, &closing};
  update("a");
  ASSERT_TRUE(draw(true));
  const uint64_t presented = draw_.layer.presented;
  std::vector<uint32_t> reports;
  for (bool failed : {true, true, false}) {
    ASSERT_TRUE(frame_semaphore_try_wait(draw_.chain));
    orvane::metal::DrawingScope scope(draw_.device.device);
    frame_completed(draw_, renderer_, draw_.chain.slots[1], true, failed);  // not the shown one
    while (auto message = mailbox_pop(&mailbox)) {
      if (message->message.tag == runtime::SurfaceMessageTag::renderer_health)
        reports.push_back(message->message.health);
    }
  }
  EXPECT_EQ(reports, (std::vector<uint32_t>{1, 0}));
  EXPECT_EQ(draw_.layer.presented, presented + 1);
  EXPECT_EQ(draw_.chain.semaphore.permits, kSwapChainSlots);
}

// The first shader turns black into white; the second keeps only red. Red
// is shown only when the second read the first's output.
TEST_F(FrameDrawTest, CustomShadersRunInOrderEachReadingItsPredecessor) {
  const std::string invert = shader_file("invert", R"(
void mainImage(out vec4 fragColor, in vec2 fragCoord) {
  vec3 c = texture(iChannel0, fragCoord / iResolution.xy).rgb;
  fragColor = vec4(1.0 - c, 1.0);
})");
  const std::string red = shader_file("red", R"(
void mainImage(out vec4 fragColor, in vec2 fragCoord) {
  fragColor = vec4(texture(iChannel0, fragCoord / iResolution.xy).r, 0.0, 0.0, 1.0);
})");
  LogCapture log;
  start(4, 2, {{"custom-shader", invert}, {"custom-shader", red}});
  update("");
  ASSERT_TRUE(draw(true));
  ASSERT_TRUE(draw_.pipelines);
  EXPECT_EQ(draw_.pipelines->custom.size(), 2u);
  EXPECT_TRUE(renderer_.marks.custom_shaders_present);
  iosurface::Frame* frame = shown();
  // Away from the cursor's cell.
  Bgra c = pixel(frame, renderer_.size.cell_width * 5 / 2, renderer_.size.cell_height * 3 / 2);
  EXPECT_GT(c.r, 240);
  EXPECT_LT(c.g + c.b, 10);
  iosurface::frame_release(frame);
  EXPECT_EQ(draw_.globals.frame, 1);
  EXPECT_EQ(draw_.globals.time_delta, 0.0f);
  for (const auto& line : log.lines) {
    EXPECT_TRUE(line.message.starts_with("shadertoy: loaded custom shader path=")) << line.message;
  }
}

TEST_F(FrameDrawTest, AShaderThatDoesNotCompileLeavesTheTerminalDrawnWithoutShaders) {
  const std::string broken = shader_file("broken", "void mainImage(out vec4 c, in vec2 p) { c = nope; }\n");
  LogCapture log;
  start(4, 2, {{"custom-shader", broken}});
  update("\x1b[38;2;255;0;0mX\x1b[0m");
  ASSERT_TRUE(draw(true));
  EXPECT_FALSE(renderer_.marks.custom_shaders_present);
  iosurface::Frame* frame = shown();
  EXPECT_GT(red_pixels(frame, 0, 0), 4u);
  iosurface::frame_release(frame);
  ASSERT_EQ(log.lines.size(), 2u);
  EXPECT_TRUE(log.lines[0].message.starts_with("shadertoy: spirv error path=" + broken + " info=ERROR:"))
      << log.lines[0].message;
  EXPECT_EQ(log.lines[1].message, "generic_renderer: error loading custom shaders err=error.GlslangFailed");
}

// An image marked for unloading is freed by the next frame, and a placement
// whose image is gone is logged and skipped while the frame still draws.
TEST_F(FrameDrawTest, UnloadedImagesAreFreedAndMissingOnesSkipped) {
  start(4, 2);
  draw_.images = frame_image_draw_hooks();
  const uint8_t blue[] = {0, 0, 255, 255};
  FrameImages& images = renderer_.images;
  ASSERT_TRUE(renderer_image_prepare(images.table, c_allocator(), image_key_kitty(3), 1,
                                     SourceImage{.pixels = blue, .width = 1, .height = 1}));
  images.placements.storage = c_allocator().alloc_array<ImagePlacement>(1);
  images.placements.storage[0] = ImagePlacement{.image = 3,
                                                .column = 1,
                                                .width = renderer_.size.cell_width,
                                                .height = renderer_.size.cell_height,
                                                .source_width = 1,
                                                .source_height = 1,
                                                .layer = 2};
  images.placements.count = 1;
  images.first_layer1 = images.first_layer2 = 0;
  update("");
  ASSERT_TRUE(draw(true));
  iosurface::Frame* frame = shown();
  Bgra c = pixel(frame, renderer_.size.cell_width * 3 / 2, renderer_.size.cell_height / 2);
  EXPECT_GT(c.b, 240);
  EXPECT_LT(c.r, 10);
  iosurface::frame_release(frame);

  image_slot_mark_unload(terminal::indexed_map_values(images.table)[0].slot);
  LogCapture log;
  ASSERT_TRUE(draw(true));
  EXPECT_EQ(images.table.count, 0u);
  ASSERT_TRUE(draw(true));
  ASSERT_FALSE(log.lines.empty());
  EXPECT_EQ(log.lines[0].message, "renderer_image: image not found for placement image_id=.{ .kitty = 3 }");
  frame = shown();
  EXPECT_LT(pixel(frame, renderer_.size.cell_width * 3 / 2, renderer_.size.cell_height / 2).b, 100);
  iosurface::frame_release(frame);
  frame_images_deinit(images, c_allocator(), false);
}

// Rows drawn over the frame drawn last, in every way of blending and with
// a translucent background: a letter typed then erased there paints what a
// whole frame of the same screen paints, nothing of the letter left.
class FrameDrawBlendingTest : public FrameDrawTest,
                              public ::testing::WithParamInterface<std::pair<const char*, const char*>> {};

TEST_P(FrameDrawBlendingTest, ARowDrawnOverTheLastFramePaintsWhatAWholeFrameDoes) {
  if (draw_.device.frames_shared) GTEST_SKIP() << "frames are the toolkit's textures here";
  start(6, 3, {{"alpha-blending", GetParam().first}, {"background-opacity", GetParam().second}});
  renderer_.uniforms.bg_color = {20, 40, 60, 255};
  draw_and_show("\x1b[38;2;255;0;0maaaaa\r\nbbbbb\x1b[0m\x1b[H");
  draw_and_show("\x1b[3;1Hccccc\x1b[H");
  draw_and_show("\x1b[2;2H\x1b[38;2;0;255;0mWWW\x1b[0m\x1b[H");
  iosurface::Frame* erased = draw_and_show("\x1b[2;2H   \x1b[H");
  const auto slot = std::find_if(std::begin(draw_.chain.slots), std::end(draw_.chain.slots),
                                 [&](const FrameState& each) { return each.target.surface == erased; });
  ASSERT_NE(slot, std::end(draw_.chain.slots));
  ASSERT_TRUE(slot->drawn_rows) << "drawn whole";
  const std::span<const uint8_t> drawn = iosurface::frame_pixels(erased);
  const std::vector<uint8_t> pixels(drawn.begin(), drawn.end());
  frame_draw_font_grid_changed(draw_);
  ASSERT_TRUE(draw(true));
  iosurface::Frame* whole = shown();
  const std::span<const uint8_t> expected = iosurface::frame_pixels(whole);
  EXPECT_TRUE(std::equal(pixels.begin(), pixels.end(), expected.begin(), expected.end()));
  iosurface::frame_release(whole);
}

INSTANTIATE_TEST_SUITE_P(Blendings, FrameDrawBlendingTest,
                         ::testing::Values(std::pair{"native", "1"}, std::pair{"linear", "1"},
                                           std::pair{"linear-corrected", "1"}, std::pair{"native", "0.5"},
                                           std::pair{"linear", "0.5"}));

}  // namespace
}  // namespace plinket::renderer
