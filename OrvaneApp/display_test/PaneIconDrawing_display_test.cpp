// Program tiles and symbols drawn with the desktop's icon theme: every
// program the icon table knows shows a glyph on its tile, also where the
// theme or the logo set lacks its picture.
#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "OrvaneApp/jobs/TerminalProcessIdentity.h"
#include "OrvaneApp/ui/PaneIconDrawing.h"
#include "OrvaneApp/ui/ProgramIconRenderer.h"
#include "platform/appkit/Application.h"

namespace orvane {
namespace {

constexpr int kSide = 36;

struct Drawn {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kSide, kSide);
  ~Drawn() { cairo_surface_destroy(surface); }
  Drawn(const PaneImage& image, std::optional<PaneIcon::Colour> tint) {
    cairo_t* cr = cairo_create(surface);
    PaneIconDrawing::draw(cr, image, platform::makeRect(0, 0, kSide, kSide), tint, 1);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
  }
  std::vector<unsigned char> bytes() const {
    const unsigned char* data = cairo_image_surface_get_data(surface);
    return {data, data + cairo_image_surface_get_stride(surface) * kSide};
  }
  // Pixels of the tile's middle that stand out from its fill.
  int glyphPixels(const PaneIcon::Colour& fill) const {
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    int count = 0;
    for (int y = kSide / 4; y < kSide * 3 / 4; ++y) {
      for (int x = kSide / 4; x < kSide * 3 / 4; ++x) {
        const unsigned char* p = data + y * stride + x * 4;  // BGRA, premultiplied and opaque here
        const double distance = std::abs(p[2] / 255.0 - fill[0]) + std::abs(p[1] / 255.0 - fill[1]) +
                                std::abs(p[0] / 255.0 - fill[2]);
        if (distance > 0.3) ++count;
      }
    }
    return count;
  }
};

class PaneIconDrawingDisplay : public ::testing::Test {
 protected:
  void SetUp() override {
    if (auto opened = platform::Application::openDisplay(); !opened) GTEST_SKIP() << opened.error();
    ProgramIconRenderer::setResourceDirectory(std::nullopt);  // no logo files: every tile falls to its symbol
  }
  void TearDown() override { ProgramIconRenderer::setResourceDirectory(std::nullopt); }
};

TEST_F(PaneIconDrawingDisplay, EveryKindOfProgramTileShowsAGlyph) {
  // One program per symbol of the table, some of which the theme has no icon for.
  for (const char* program : {"make", "npm", "psql", "ffmpeg", "pandoc", "pm2", "jest", "node", "git", "gcloud",
                              "tmux", "vim", "myscript2"}) {
    for (bool dark : {false, true}) {
      const auto tile = ProgramIconRenderer::tile(TerminalProcessIdentity::icon(std::string(program)), dark);
      const Drawn drawn(PaneImage{tile}, std::nullopt);
      EXPECT_GT(drawn.glyphPixels(tile->fill), 8) << program << (dark ? " on dark" : " on light");
    }
  }
}

TEST_F(PaneIconDrawingDisplay, ASymbolTheDesktopLacksShowsTheTerminals) {
  const PaneIcon::Colour tint{0.9, 0.2, 0.2};
  const Drawn missing(PaneImage{PaneImage::Symbol{"no.such.symbol"}}, tint);
  const Drawn terminal(PaneImage{PaneImage::Symbol{"terminal.fill"}}, tint);
  EXPECT_EQ(missing.bytes(), terminal.bytes());
  EXPECT_NE(terminal.bytes(), std::vector<unsigned char>(terminal.bytes().size(), 0));
}

}  // namespace
}  // namespace orvane
