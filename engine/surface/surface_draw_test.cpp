// What a real surface draws, read from the frames the host's draw call
// shows: kitty images at their cells and layers, the configured background
// image behind the text, custom shaders over the frame, and the content
// scale; and the frames the renderer thread hands the view on the main
// queue. Each test skips where EGL gives no OpenGL device.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/global_state.h"
#include "engine/configuration/capi/config_handle.h"
#include "engine/font/fontconfig_test_util.h"
#include "engine/plinket.h"
#include "engine/runtime/app.h"
#include "engine/surface/surface_new.h"
#include "engine/surface/surface_record.h"
#include "platform/appkit/View.h"
#include "platform/dispatch/MainLoop.h"
#include "platform/iosurface/frame.h"
#include "platform/metal/device_test_util.h"
#include "platform/quartzcore/Layer.h"

namespace plinket::runtime {
namespace {

namespace fs = std::filesystem;

constexpr auto kLimit = std::chrono::seconds(20);

// A 2x1 PNG: red, then blue.
constexpr std::string_view kRedBluePng =
    "iVBORw0KGgoAAAANSUhEUgAAAAIAAAABCAIAAAB7QOjdAAAADUlEQVR42mP4zwAE/wEHAAH/PX2MSQAAAABJRU5ErkJggg==";
// A 1x1 PNG: green.
constexpr std::string_view kGreenPng =
    "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAIAAACQd1PeAAAADElEQVR42mNg+M8AAAICAQBF9FLUAAAAAElFTkSuQmCC";
constexpr char kGreenPngBytes[] =
    "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x01\x00\x00\x00\x01\x08\x02"
    "\x00\x00\x00\x90\x77\x53\xde\x00\x00\x00\x0c\x49\x44\x41\x54\x78\xda\x63\x60\xf8\xcf\x00\x00\x02\x02\x01"
    "\x00\x45\xf4\x52\xd4\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82";

struct Rgb {
  uint8_t r, g, b;
};

bool near(Rgb c, Rgb want) {
  return std::abs(c.r - want.r) < 40 && std::abs(c.g - want.g) < 40 && std::abs(c.b - want.b) < 40;
}

constexpr Rgb kRed{255, 0, 0};
constexpr Rgb kGreen{0, 255, 0};
constexpr Rgb kBlue{0, 0, 255};

// One shown frame, copied out of the layer.
struct Shot {
  std::vector<uint8_t> bgra;
  uint32_t width = 0;
  uint32_t height = 0;

  Rgb at(uint32_t x, uint32_t y) const {
    if (x >= width || y >= height) return {};
    const size_t i = (size_t{y} * width + x) * 4;
    return {bgra[i + 2], bgra[i + 1], bgra[i]};
  }
};

struct NullHost {
  static bool action(plinket_app_t, plinket_target_s, plinket_action_s) { return false; }
  static void wakeup(void*) {}
};

class SurfaceDrawTest : public ::testing::Test {
 protected:
  void SetUp() override {
    orvane::metal::device_test_environment();
    (void)font::testing::kHermeticFontconfig;
    saved_log_ = global_state().log_destinations;
    global_state().log_destinations = LogDestinations{0};
    signal(SIGPIPE, SIG_IGN);
    std::string pattern = (fs::temp_directory_path() / "plinket-draw-XXXXXX").string();
    dir_ = mkdtemp(pattern.data());
  }
  void TearDown() override {
    stop();
    global_state().log_destinations = saved_log_;
    signal(SIGPIPE, SIG_DFL);
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }

  void stop() {
    if (surface_ != nullptr) plinket_surface_free(surface_);
    if (app_ != nullptr) plinket_app_free(app_);
    if (config_ != nullptr) plinket_config_free(config_);
    surface_ = nullptr;
    app_ = nullptr;
    config_ = nullptr;
  }

  std::string file(std::string_view name, std::string_view bytes) {
    const fs::path path = dir_ / name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path.string();
  }

  // An app with `config_text` as its configuration file and a surface that
  // shows `output` and then runs cat, sized to `columns` x `rows` cells.
  void start(std::string_view config_text, std::string_view output, uint16_t columns = 20,
             uint16_t rows = 6) {
    config_ = plinket_config_new();
    plinket_config_load_file(config_, file("config", config_text).c_str());
    plinket_config_finalize(config_);
    plinket_host_runtime_s runtime{};
    runtime.wakeup_cb = NullHost::wakeup;
    runtime.action_cb = NullHost::action;
    app_ = app_new(runtime, config::config_from_handle(config_), AppWarmup::skip);
    ASSERT_NE(app_, nullptr);
    const std::string command = "sh -c 'cat " + file("output", output) + "; exec cat'";
    plinket_surface_config_s request = plinket_surface_config_new();
    request.platform_tag = PLINKET_PLATFORM_MACOS;
    request.nsview = &view_;
    request.command = command.c_str();
    surface_ = plinket_surface_new(app_, &request);
    ASSERT_NE(surface_, nullptr);
    resize(columns, rows);
  }

  Surface& surface() { return *surface_from_handle(surface_); }

  void resize(uint16_t columns, uint16_t rows) {
    const plinket_surface_metrics_s metrics = plinket_surface_size(surface_);
    const SurfaceSize& size = surface().size;
    plinket_surface_set_size(surface_,
                             metrics.cell_width_px * columns + size.padding_left + size.padding_right,
                             metrics.cell_height_px * rows + size.padding_top + size.padding_bottom);
  }

  bool has_device() { return surface_record(surface()).cells.gpu.draw.device.device != nullptr; }

  static Shot shot_of(const orvane::iosurface::Frame* frame) {
    Shot shot;
    if (frame == nullptr) return shot;
    std::span<const uint8_t> pixels = orvane::iosurface::frame_pixels(frame);
    shot.bgra.assign(pixels.begin(), pixels.end());
    shot.width = orvane::iosurface::frame_width(frame);
    shot.height = orvane::iosurface::frame_height(frame);
    return shot;
  }

  // The frame the renderer keeps now, whether or not the view shows it.
  Shot kept() {
    orvane::iosurface::Frame* frame =
        renderer::frame_layer_copy_contents(surface_record(surface()).cells.gpu.draw.layer);
    Shot shot = shot_of(frame);
    if (frame != nullptr) orvane::iosurface::frame_release(frame);
    return shot;
  }

  Shot draw() {
    plinket_surface_draw(surface_);
    return kept();
  }

  // Runs the main queue, where the renderer thread's frames reach the view,
  // until `done`.
  bool main_until(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + kLimit;
    for (;;) {
      orvane::platform::MainLoop::runUntilIdle();
      if (done()) return true;
      if (std::chrono::steady_clock::now() >= deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }

  // Draws until a frame satisfies `done` (the program's output arrives on
  // the surface's own threads); the last frame drawn.
  Shot draw_until(const std::function<bool(const Shot&)>& done) {
    const auto deadline = std::chrono::steady_clock::now() + kLimit;
    Shot shot = draw();
    while (!done(shot) && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      shot = draw();
    }
    return shot;
  }

  // The pixel at a fraction of cell (column, row).
  Rgb cell(const Shot& shot, uint16_t column, uint16_t row, double fx = 0.5, double fy = 0.5) {
    const SurfaceSize& size = surface().size;
    return shot.at(size.padding_left + static_cast<uint32_t>((column + fx) * size.cell_width),
                   size.padding_top + static_cast<uint32_t>((row + fy) * size.cell_height));
  }

  // Pixels of cell (column, row) near `colour`.
  size_t count(const Shot& shot, uint16_t column, uint16_t row, Rgb colour) {
    const SurfaceSize& size = surface().size;
    size_t found = 0;
    for (uint32_t y = 0; y < size.cell_height; ++y) {
      for (uint32_t x = 0; x < size.cell_width; ++x) {
        found += near(shot.at(size.padding_left + column * size.cell_width + x,
                              size.padding_top + row * size.cell_height + y),
                      colour);
      }
    }
    return found;
  }

  fs::path dir_;
  plinket_config_t config_ = nullptr;
  EmbeddedApp* app_ = nullptr;
  plinket_surface_t surface_ = nullptr;
  orvane::platform::View view_;
  LogDestinations saved_log_;
};

#define SKIP_WITHOUT_DEVICE()                                          \
  do {                                                                 \
    draw();                                                            \
    if (!has_device()) GTEST_SKIP() << "no OpenGL device through EGL"; \
  } while (false)

// Transmitted and shown at the cursor, stretched over 4 x 2 cells.
TEST_F(SurfaceDrawTest, AKittyPngShowsItsColoursAtItsCells) {
  start("", "\x1b_Ga=T,f=100,c=4,r=2;" + std::string(kRedBluePng) + "\x1b\\");
  SKIP_WITHOUT_DEVICE();
  Shot shot = draw_until([&](const Shot& s) { return near(cell(s, 0, 0), kRed); });
  // Between the two pixels' centres the colours blend.
  for (uint16_t row : {0, 1}) {
    EXPECT_TRUE(near(cell(shot, 0, row), kRed)) << row;
    EXPECT_TRUE(near(cell(shot, 3, row), kBlue)) << row;
  }
  EXPECT_FALSE(near(cell(shot, 4, 0), kBlue));
  EXPECT_FALSE(near(cell(shot, 0, 2), kRed));
}

// Below text with a negative z (row 0), above it otherwise (row 1).
TEST_F(SurfaceDrawTest, KittyImagesLieBelowOrAboveTheTextByTheirZ) {
  const std::string green(kGreenPng);
  start("", "\x1b[38;2;255;0;0mXX\r\x1b_Ga=T,f=100,c=2,r=1,z=-1,C=1;" + green +
                "\x1b\\\r\nXX\r\x1b_Ga=T,f=100,c=2,r=1,C=1;" + green + "\x1b\\\r\n\n");
  SKIP_WITHOUT_DEVICE();
  Shot shot = draw_until(
      [&](const Shot& s) { return near(cell(s, 1, 1), kGreen) && near(cell(s, 1, 0, 0.05), kGreen); });
  for (uint16_t column : {0, 1}) {
    EXPECT_GT(count(shot, column, 0, kRed), 4u) << column;
    EXPECT_GT(count(shot, column, 0, kGreen), 4u) << column;
    EXPECT_EQ(count(shot, column, 1, kRed), 0u) << column;
  }
}

// A virtual placement shows through the placeholder cells that name its
// image (id 7 in the foreground colour); the cells count columns on.
TEST_F(SurfaceDrawTest, UnicodePlaceholderCellsShowTheirImage) {
  start("", "\x1b_Ga=t,f=100,i=7,q=2;" + std::string(kRedBluePng) +
                "\x1b\\\x1b_Ga=p,U=1,i=7,c=4,r=1,q=2\x1b\\\x1b[4;3H\x1b[38;5;7m"
                "\xf4\x8e\xbb\xae\xf4\x8e\xbb\xae\xf4\x8e\xbb\xae\xf4\x8e\xbb\xae\x1b[0m\r\n");
  SKIP_WITHOUT_DEVICE();
  Shot shot = draw_until([&](const Shot& s) { return near(cell(s, 2, 3), kRed); });
  EXPECT_TRUE(near(cell(shot, 2, 3), kRed));
  EXPECT_TRUE(near(cell(shot, 5, 3), kBlue));
  EXPECT_FALSE(near(cell(shot, 6, 3), kBlue));
  EXPECT_FALSE(near(cell(shot, 2, 2), kRed));
}

// A second frame (green over the left pixel, the rest transparent) made
// current replaces what the image shows.
TEST_F(SurfaceDrawTest, TheCurrentAnimationFrameIsShown) {
  start("", "\x1b_Ga=T,f=100,i=9,c=4,r=1,q=2;" + std::string(kRedBluePng) + "\x1b\\\x1b_Ga=f,f=100,i=9,q=2;" +
                std::string(kGreenPng) + "\x1b\\\x1b_Ga=a,i=9,c=2,q=2\x1b\\\r\n\n");
  SKIP_WITHOUT_DEVICE();
  Shot shot = draw_until([&](const Shot& s) { return near(cell(s, 0, 0), kGreen); });
  EXPECT_TRUE(near(cell(shot, 0, 0), kGreen));
  EXPECT_FALSE(near(cell(shot, 3, 0), kBlue));
}

TEST_F(SurfaceDrawTest, TheBackgroundImageShowsBehindTheText) {
  const std::string image = file("green.png", std::string_view(kGreenPngBytes, sizeof(kGreenPngBytes) - 1));
  start("background-image = " + image + "\nbackground-image-fit = stretch\n", "\x1b[38;2;255;0;0mXXXX");
  SKIP_WITHOUT_DEVICE();
  Shot shot = draw_until([&](const Shot& s) { return count(s, 0, 0, kRed) > 4; });
  EXPECT_GT(count(shot, 0, 0, kRed), 4u);
  EXPECT_GT(count(shot, 0, 0, kGreen), 4u) << "around the glyph";
  EXPECT_TRUE(near(cell(shot, 10, 3), kGreen));
  EXPECT_TRUE(near(shot.at(0, 0), kGreen)) << "the padding too";
}

// Black becomes white and red text cyan: the shader runs over the frame.
TEST_F(SurfaceDrawTest, AnInvertingCustomShaderInvertsTheFrame) {
  const std::string shader = file("invert.glsl", R"(
void mainImage(out vec4 fragColor, in vec2 fragCoord) {
  vec4 c = texture(iChannel0, fragCoord / iResolution.xy);
  fragColor = vec4(1.0 - c.rgb, 1.0);
})");
  start("background = #000000\ncustom-shader = " + shader + "\n", "\x1b[38;2;255;0;0mXXXX");
  SKIP_WITHOUT_DEVICE();
  Shot shot = draw_until([&](const Shot& s) { return count(s, 1, 0, Rgb{0, 255, 255}) > 4; });
  EXPECT_GT(count(shot, 1, 0, Rgb{0, 255, 255}), 4u);
  EXPECT_EQ(count(shot, 1, 0, kRed), 0u);
  EXPECT_TRUE(near(cell(shot, 10, 3), Rgb{255, 255, 255}));
  EXPECT_TRUE(near(shot.at(0, 0), Rgb{255, 255, 255}));
}

// The rows of cell (column, row) that hold a pixel near `colour`.
struct Extent {
  uint32_t first = UINT32_MAX;
  uint32_t last = 0;
  uint32_t rows() const { return first > last ? 0 : last - first + 1; }
};

// A change of scale rebuilds the grid and the atlas: the cells take twice
// the pixels, the glyph is rasterised twice as tall, and the block sprite
// fills its larger cell to the pixel.
TEST_F(SurfaceDrawTest, AtScaleTwoCellsAndGlyphsTakeTwiceThePixels) {
  start("", "\x1b[38;2;255;0;0mX\xe2\x96\x88", 10, 3);
  SKIP_WITHOUT_DEVICE();
  auto glyph_rows = [&](const Shot& shot) {
    Extent extent;
    const SurfaceSize& size = surface().size;
    for (uint32_t y = 0; y < size.cell_height; ++y) {
      for (uint32_t x = 0; x < size.cell_width; ++x) {
        // Any coverage at all, antialiased edges included.
        if (shot.at(size.padding_left + x, size.padding_top + y).r > 100) {
          extent.first = std::min(extent.first, y);
          extent.last = std::max(extent.last, y);
        }
      }
    }
    return extent.rows();
  };
  const SurfaceSize one = surface().size;
  const size_t block = size_t{one.cell_width} * one.cell_height;
  Shot shot = draw_until([&](const Shot& s) { return count(s, 1, 0, kRed) == block; });
  const uint32_t tall = glyph_rows(shot);
  ASSERT_GT(tall, 3u);

  plinket_surface_set_content_scale(surface_, 2, 2);
  resize(10, 3);
  const SurfaceSize two = surface().size;
  EXPECT_NEAR(two.cell_width, 2.0 * one.cell_width, 1.0);
  EXPECT_NEAR(two.cell_height, 2.0 * one.cell_height, 1.0);
  shot = draw_until([&](const Shot& s) {
    return s.width == two.screen_width && count(s, 1, 0, kRed) == size_t{two.cell_width} * two.cell_height;
  });
  EXPECT_EQ(shot.width, two.screen_width);
  EXPECT_EQ(count(shot, 1, 0, kRed), size_t{two.cell_width} * two.cell_height);
  EXPECT_NEAR(glyph_rows(shot), 2.0 * tall, 2.0);
}

// Pixels of cell (column, row) lit in a frame of white on black.
size_t lit(const Shot& shot, const SurfaceSize& size, uint16_t column, uint16_t row) {
  size_t found = 0;
  for (uint32_t y = 0; y < size.cell_height; ++y) {
    for (uint32_t x = 0; x < size.cell_width; ++x) {
      found += shot.at(size.padding_left + column * size.cell_width + x,
                       size.padding_top + row * size.cell_height + y).g > 128;
    }
  }
  return found;
}

// The renderer thread's frame of a selection reaches the view while the
// view is between sizes, so the view drops it. Once the view has its size
// back it shows the selection, though nothing in the terminal changed
// since: whether the view only asks for a frame, or the surface was resized
// away and back before the renderer drew at the other size.
TEST_F(SurfaceDrawTest, AFrameTheViewDroppedWhileBetweenSizesIsShownOnceItsSizeIsBack) {
  for (const bool resized : {false, true}) {
    SCOPED_TRACE(resized ? "resized away and back" : "the view asks for a frame");
    stop();
    start("background = #000000\nforeground = #ffffff\nselection-background = #ffffff\n"
          "selection-foreground = #000000\ncursor-style-blink = false\n",
          "\x1b[?25lhello");
    SKIP_WITHOUT_DEVICE();
    const SurfaceSize size = surface().size;
    orvane::platform::Layer& layer = *view_.layer();
    const auto fits = [&](const orvane::iosurface::Frame* frame) {
      return frame != nullptr && orvane::iosurface::frame_width(frame) == size.screen_width &&
             orvane::iosurface::frame_height(frame) == size.screen_height;
    };
    const orvane::platform::Size points{size.screen_width / layer.contentsScale,
                                        size.screen_height / layer.contentsScale};
    // A selected cell is lit all over, one of text only where its glyph is.
    const size_t half = size_t{size.cell_width} * size.cell_height / 2;
    const auto selected = [&](const Shot& shot) { return lit(shot, size, 0, 0) > half; };
    view_.setFrame({{}, points});
    ASSERT_TRUE(main_until([&] { return fits(layer.contents()) && lit(shot_of(layer.contents()), size, 4, 0) > 0; }))
        << "the view never showed the text";

    // A few pixels wider: the same cells, another frame size.
    view_.setFrame({{}, {points.width + 3, points.height}});
    ASSERT_TRUE(plinket_surface_binding_action(surface_, "select_all", 10));
    ASSERT_TRUE(main_until([&] { return selected(kept()); })) << "the selection was never drawn";
    orvane::platform::MainLoop::runUntilIdle();
    ASSERT_FALSE(selected(shot_of(layer.contents()))) << "the view took a frame of another size";

    view_.setFrame({{}, points});
    if (resized) {
      // Both sizes wait in the renderer's mailbox until it may draw again.
      renderer::Renderer& renderer = surface_record(surface()).renderer;
      futex_mutex_lock(&renderer.draw_mutex);
      plinket_surface_set_size(surface_, size.screen_width + 3, size.screen_height);
      plinket_surface_set_size(surface_, size.screen_width, size.screen_height);
      futex_mutex_unlock(&renderer.draw_mutex);
    } else {
      plinket_surface_refresh(surface_);
    }
    EXPECT_TRUE(main_until([&] { return fits(layer.contents()) && selected(shot_of(layer.contents())); }))
        << "the view still shows the screen before the selection";
  }
}

}  // namespace
}  // namespace plinket::runtime
