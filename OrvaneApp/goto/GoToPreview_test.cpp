// The switcher's preview of a row, its live miniature of a pane, and the
// pane frames.
#include "OrvaneApp/goto/GoToPreview.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <set>

#include "OrvaneApp/ui/GoToPaneFrame.h"
#include "platform/appkit/GraphicsContext.h"
#include "platform/iosurface/frame.h"

namespace orvane {
namespace {

using Block = GoToPreview::Block;
using ItemKind = GoToItem::Kind;

// A pane that shows a frame, as a terminal view does.
class FramedPane : public platform::View {
 public:
  ~FramedPane() override {
    if (frame != nullptr) iosurface::frame_release(frame);
  }
  iosurface::Frame* displayedFrame() const override { return frame; }
  iosurface::Frame* frame = nullptr;
};

GoToMiniature::Panes panes(std::set<const platform::View*>* terminals) {
  return {[terminals](const platform::View& v) { return terminals->contains(&v); },
          [terminals](const platform::View& v) { return !terminals->contains(&v); },
          [](const platform::View&) { return std::string("build"); }};
}

std::vector<Block::Kind> kinds(const GoToPreview& preview) {
  std::vector<Block::Kind> out;
  for (const Block& block : preview.blocks()) out.push_back(block.kind);
  return out;
}

TEST(GoToMiniature, HeightFollowsThePanesProportions) {
  struct Case {
    platform::Size pane;
    double height;
  } cases[] = {{{1000, 400}, 101}, {{1000, 2000}, 170}, {{1000, 100}, 80}, {{0, 300}, 140}, {{-5, 300}, 140}};
  for (const Case& c : cases) EXPECT_EQ(GoToMiniature::heightFor(c.pane), c.height) << c.pane.width;
}

TEST(GoToMiniature, MirrorsTheLastFrameAndTouchesNothingWhileItIsUnchanged) {
  std::set<const platform::View*> terminals;
  GoToMiniature miniature(panes(&terminals));
  auto first = std::make_shared<FramedPane>();
  auto second = std::make_shared<FramedPane>();
  terminals = {first.get(), second.get()};
  first->setFrame(platform::makeRect(0, 0, 1000, 400));
  first->frame = iosurface::frame_create(4, 4);
  miniature.show(first);
  EXPECT_TRUE(miniature.showsFrame());
  EXPECT_EQ(miniature.shownFrame(), first->frame);
  EXPECT_EQ(miniature.height(), 101);
  EXPECT_EQ(miniature.accessibilityLabel(), "Miniature of build");
  EXPECT_FALSE(miniature.hasDisplayLink()) << "outside a window there is no link";

  const uint64_t serial = iosurface::frame_serial(first->frame);
  miniature.refresh();
  EXPECT_EQ(iosurface::frame_serial(first->frame), serial);
  iosurface::frame_pixels_changed(first->frame);
  miniature.refresh();
  EXPECT_EQ(miniature.shownFrame(), first->frame) << "the same surface drawn again";

  miniature.show(second);
  EXPECT_FALSE(miniature.showsFrame()) << "the previous pane's picture never shows for the next";
  miniature.show(nullptr);
  EXPECT_EQ(miniature.pane(), nullptr);
  miniature.show(std::make_shared<platform::View>());
  EXPECT_EQ(miniature.mirrorsTerminal(), false);
}

TEST(GoToPreview, BlocksFollowTheRow) {
  std::set<const platform::View*> terminals;
  GoToPreview preview(panes(&terminals));
  const GoToItem pane({.id = "p",
                       .kind = ItemKind::pane,
                       .title = "zsh",
                       .subtitle = "vim",
                       .path = "~/src",
                       .details = {{"Folder", "~/src"}}});
  auto view = std::make_shared<FramedPane>();
  terminals.insert(view.get());
  preview.show(pane, std::nullopt, view);
  EXPECT_EQ(kinds(preview), (std::vector<Block::Kind>{Block::Kind::heading, Block::Kind::summary,
                                                      Block::Kind::miniature, Block::Kind::details}));
  EXPECT_EQ(preview.blocks()[1].text.plain(), "vim \u00b7 ~/src");
  EXPECT_EQ(preview.titleText(), "zsh");

  const GoToItem command(
      {.id = "c", .kind = ItemKind::command, .title = "Zoom In", .details = {{"Shortcut", "\u2318+"}}});
  preview.show(command, "Runs on build, the pane that had the focus.");
  EXPECT_EQ(kinds(preview),
            (std::vector<Block::Kind>{Block::Kind::heading, Block::Kind::details, Block::Kind::note}));
  EXPECT_EQ(preview.miniature().pane(), nullptr);

  preview.show(std::nullopt);
  EXPECT_TRUE(preview.blocks().empty());
  EXPECT_EQ(preview.titleText(), "");
}

TEST(GoToPreview, ATextMatchShowsItsContextWithTheQueryMarked) {
  GoToPreview preview;
  const GoToItem match(
      {.id = "1-4", .kind = ItemKind::text, .title = "error: error", .subtitle = "build \u00b7 line 5"});
  preview.show(match, std::nullopt, nullptr, GoToPreview::Context{{"make", ""}, "error: error", {"done"}},
               "Error");
  ASSERT_EQ(kinds(preview), (std::vector<Block::Kind>{Block::Kind::heading, Block::Kind::context}));
  EXPECT_EQ(preview.blocks()[0].text.plain(), "build \u00b7 line 5");
  const GoToText& context = preview.blocks()[1].text;
  EXPECT_EQ(context.plain(), "make\n \nerror: error\ndone");
  int marked = 0;
  for (const GoToText::Run& run : context.runs) marked += run.findHighlight ? 1 : 0;
  EXPECT_EQ(marked, 2);

  preview.show(match, std::nullopt, nullptr, GoToPreview::Context{{}, "", {}}, "absent");
  EXPECT_EQ(preview.blocks()[1].text.plain(), " ") << "an empty matched line shows as a space";
}

// How many lines of text the preview draws: bands of rows with ink, top
// to bottom.
int drawnLines(GoToPreview& preview) {
  const int width = 280, height = 800;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  cairo_t* cr = cairo_create(surface);
  {
    platform::CairoContextSource source(cr);
    platform::GraphicsContext::Scope scope(&source);
    preview.draw(preview.bounds());
  }
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  int lines = 0;
  bool inked = false;
  for (int y = 0; y < height; ++y) {
    bool row = false;
    for (int x = 0; x < width && !row; ++x) row = reinterpret_cast<const uint32_t*>(data + y * stride)[x] != 0;
    if (row && !inked) ++lines;
    inked = row;
  }
  cairo_surface_destroy(surface);
  return lines;
}

// Capitals only: no line's ink reaches the next.
std::string words(int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += (out.empty() ? "" : " ") + std::string("ZOOM");
  return out;
}

TEST(GoToPreview, LongTextsTakeSeveralLinesUpToTheirBlocksLimit) {
  GoToPreview preview;
  preview.setFrame(platform::makeRect(0, 0, 280, 800));
  const GoToItem command({.id = "c", .kind = ItemKind::command, .title = "ZOOM", .details = {{"KEY", "F"}}});
  preview.show(command, words(3));
  EXPECT_EQ(drawnLines(preview), 3) << "heading, a fact and a short note";
  preview.show(command, words(80));
  EXPECT_EQ(drawnLines(preview), 5) << "a long note stops at three lines";
  const GoToItem match({.id = "1-4", .kind = ItemKind::text, .title = "M", .subtitle = "ZOOM"});
  preview.show(match, std::nullopt, nullptr, GoToPreview::Context{{}, std::string(200, 'M'), {}}, "");
  EXPECT_GE(drawnLines(preview), 5) << "the matched line breaks wherever it must, on as many lines as it takes";
}

TEST(GoToPaneFrame, BrightBackgroundsTakeTheLightAppearance) {
  EXPECT_FALSE(GoToPaneFrame(WindowColor{1, 1, 1}).isDark());
  EXPECT_TRUE(GoToPaneFrame(WindowColor{0.1, 0.1, 0.12}).isDark());
  EXPECT_TRUE(GoToPaneFrame(WindowColor{0.5, 0.5, 0.5}).isDark()) << "mid grey's luminance is 0.21";
  EXPECT_EQ(GoToPaneFrame::kCornerRadius, 8);
}

}  // namespace
}  // namespace orvane
