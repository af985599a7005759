#include "platform/appkit/ViewTreeRenderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <span>
#include <utility>
#include <vector>

#include "platform/appkit/FilledFrame_test_util.h"
#include "platform/appkit/GraphicsContext.h"
#include "platform/appkit/RendererWindowBackend_test_util.h"
#include "platform/appkit/Window.h"
#include "platform/iosurface/frame.h"
#include "platform/quartzcore/Layer.h"

namespace orvane::platform {
namespace {

constexpr uint32_t kRed = 0xffff0000;
constexpr uint32_t kGreen = 0xff00ff00;
constexpr uint32_t kBlue = 0xff0000ff;
constexpr uint32_t kClear = 0;

// Fills a rectangle of its bounds with one colour, as far as the dirty
// part lets it.
class PaintView : public View {
 public:
  PaintView(Rect frame, bool flipped) : View(frame), flipped_(flipped) {}
  bool isFlipped() const override { return flipped_; }
  void draw(const Rect&) override {
    if (!paints) return;
    cairo_t* cr = GraphicsContext::current();
    ASSERT_NE(cr, nullptr);
    cairo_set_source_rgba(cr, ((color >> 16) & 0xff) / 255.0, ((color >> 8) & 0xff) / 255.0, (color & 0xff) / 255.0, 1);
    cairo_rectangle(cr, fill.minX(), fill.minY(), fill.size.width, fill.size.height);
    cairo_fill(cr);
  }
  uint32_t color = kRed;
  Rect fill;
  bool paints = true;

 private:
  bool flipped_;
};

class FrameView : public View {
 public:
  using View::View;
  iosurface::Frame* displayedFrame() const override { return shown; }
  iosurface::Frame* shown = nullptr;
};

// A window drawn through the renderer and read back as pixels, top row
// first.
struct Scene {
  int width = 40;
  int height = 20;
  ViewTreeRenderer renderer;
  std::unique_ptr<Window> window;

  explicit Scene(int w = 40, int h = 20) : width(w), height(h) {
    // GTK registers its render node types on first use of one of them.
    g_type_ensure(GSK_TYPE_TEXTURE_NODE);
    windowBackendSetFactory([this](Window&) { return std::make_unique<RendererWindowBackend>(renderer); });
    window = std::make_unique<Window>(makeRect(0, 0, width, height));
    window->orderFront();
    windowBackendSetFactory({});
  }

  // The nodes that draw, in drawing order.
  std::vector<GskRenderNode*> leaves() {
    window->displayIfNeeded();
    GtkSnapshot* snapshot = gtk_snapshot_new();
    renderer.snapshot(snapshot, *window->contentView(), height, {}, window->treeChanges());
    GskRenderNode* root = gtk_snapshot_free_to_node(snapshot);
    std::vector<GskRenderNode*> found;
    const std::function<void(GskRenderNode*)> walk = [&](GskRenderNode* node) {
      switch (gsk_render_node_get_node_type(node)) {
        case GSK_CONTAINER_NODE:
          for (guint i = 0; i < gsk_container_node_get_n_children(node); ++i)
            walk(gsk_container_node_get_child(node, i));
          break;
        case GSK_TRANSFORM_NODE: walk(gsk_transform_node_get_child(node)); break;
        default: found.push_back(node);
      }
    };
    if (root != nullptr) walk(root);
    if (root != nullptr) gsk_render_node_unref(root);
    return found;
  }

  // ARGB at a point of the widget (top-left origin).
  uint32_t pixel(int x, int y) {
    window->displayIfNeeded();
    GtkSnapshot* snapshot = gtk_snapshot_new();
    renderer.snapshot(snapshot, *window->contentView(), height, {}, window->treeChanges());
    GskRenderNode* node = gtk_snapshot_free_to_node(snapshot);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(surface);
    if (node != nullptr) gsk_render_node_draw(node, cr);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    const auto* row = cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface);
    const uint32_t value = reinterpret_cast<const uint32_t*>(row)[x];
    cairo_surface_destroy(surface);
    if (node != nullptr) gsk_render_node_unref(node);
    return value;
  }
};

// Each drawing test runs with images shown as textures and as cairo nodes.
class ViewTreeRendererDrawing : public ::testing::TestWithParam<bool> {};
INSTANTIATE_TEST_SUITE_P(TexturesAndCairo, ViewTreeRendererDrawing, ::testing::Bool());

TEST_P(ViewTreeRendererDrawing, DrawingFollowsEachViewsFlipping) {
  Scene scene;
  scene.renderer.setComposedByCairo(GetParam());
  auto up = std::make_shared<PaintView>(makeRect(0, 0, 20, 20), false);
  auto down = std::make_shared<PaintView>(makeRect(20, 0, 20, 20), true);
  up->fill = down->fill = makeRect(0, 0, 20, 10);
  down->color = kBlue;
  scene.window->contentView()->addSubview(up);
  scene.window->contentView()->addSubview(down);
  EXPECT_EQ(scene.pixel(5, 15), kRed) << "y up: the lower half";
  EXPECT_EQ(scene.pixel(5, 5), kClear);
  EXPECT_EQ(scene.pixel(25, 5), kBlue) << "flipped: the upper half";
  EXPECT_EQ(scene.pixel(25, 15), kClear);
}

TEST_P(ViewTreeRendererDrawing, APartialRedrawKeepsTheRestAndOpacityApplies) {
  Scene scene;
  scene.renderer.setComposedByCairo(GetParam());
  auto view = std::make_shared<PaintView>(makeRect(0, 0, 40, 20), true);
  view->fill = makeRect(0, 0, 40, 20);
  scene.window->contentView()->addSubview(view);
  ASSERT_EQ(scene.pixel(30, 10), kRed);
  view->color = kGreen;
  view->setNeedsDisplayInRect(makeRect(0, 0, 10, 20));
  EXPECT_EQ(scene.pixel(5, 10), kGreen);
  EXPECT_EQ(scene.pixel(30, 10), kRed);
  view->setAlphaValue(0.5);
  const uint32_t half = scene.pixel(30, 10);
  EXPECT_NEAR(double(half >> 24), 128, 1);
  EXPECT_NEAR(double((half >> 8) & 0xff), 128, 1);  // premultiplied green, the view redrawn whole
  // A partial redraw that paints nothing clears that part only.
  view->paints = false;
  view->setNeedsDisplayInRect(makeRect(0, 0, 10, 20));
  EXPECT_EQ(scene.pixel(5, 10), kClear);
  EXPECT_NE(scene.pixel(30, 10), kClear);
  // A whole redraw that paints nothing leaves no image behind.
  const size_t images = scene.renderer.imageCount();
  view->setNeedsDisplay();
  EXPECT_EQ(scene.pixel(30, 10), kClear);
  EXPECT_EQ(scene.renderer.imageCount(), images - 1);
}

// A view that draws over its image keeps, inside its dirty rect, what it
// does not paint again; any other has that part cleared first.
TEST_P(ViewTreeRendererDrawing, AViewThatDrawsOverItsImageKeepsWhatItLeavesInTheDirtyRect) {
  for (const bool over : {false, true}) {
    SCOPED_TRACE(over);
    Scene scene;
    scene.renderer.setComposedByCairo(GetParam());
    auto view = std::make_shared<PaintView>(makeRect(0, 0, 40, 20), true);
    view->fill = makeRect(0, 0, 40, 20);
    view->setDrawsOverItsImage(over);
    scene.window->contentView()->addSubview(view);
    ASSERT_EQ(scene.pixel(30, 10), kRed);
    view->color = kGreen;
    view->fill = makeRect(0, 0, 10, 20);
    view->setNeedsDisplayInRect(makeRect(0, 0, 40, 20));
    EXPECT_EQ(scene.pixel(5, 10), kGreen);
    EXPECT_EQ(scene.pixel(30, 10), over ? kRed : kClear);
  }
}

// A view's fill colours show over its whole bounds, lowest first and under
// what it draws, without an image of its own.
TEST_P(ViewTreeRendererDrawing, FillColoursShowWithoutAnImage) {
  Scene scene;
  scene.renderer.setComposedByCairo(GetParam());
  auto view = std::make_shared<PaintView>(makeRect(0, 0, 40, 20), true);
  view->paints = false;
  view->setFillColors({{1, 0, 0, 1}, {0, 0, 1, 0.5}});
  scene.window->contentView()->addSubview(view);
  const uint32_t blended = scene.pixel(30, 10);
  EXPECT_EQ(blended >> 24, 0xffu);
  EXPECT_NEAR(double((blended >> 16) & 0xff), 128, 1);
  EXPECT_NEAR(double(blended & 0xff), 128, 1);
  EXPECT_EQ(scene.renderer.imageCount(), 0u);
  // What it draws lies over them.
  view->paints = true;
  view->fill = makeRect(0, 0, 10, 20);
  view->color = kGreen;
  view->setNeedsDisplay();
  EXPECT_EQ(scene.pixel(5, 10), kGreen);
  EXPECT_EQ(scene.pixel(30, 10), blended);
  view->setFillColors({});
  EXPECT_EQ(scene.pixel(30, 10), kClear);
}

// Each frame test runs with frames shown as textures and as cairo images.
class ViewTreeRendererFrames : public ::testing::TestWithParam<bool> {};
INSTANTIATE_TEST_SUITE_P(TexturesAndImages, ViewTreeRendererFrames, ::testing::Bool());

// A texture holds the frame it shows; cairo's tiles hold copies of its
// pixels, so the renderer may draw into it again at once.
TEST_P(ViewTreeRendererFrames, AFrameIsHeldWhileShownAndFollowsItsSerial) {
  Scene scene;
  scene.renderer.setComposedByCairo(GetParam());
  const uint32_t held = GetParam() ? 1 : 2;
  iosurface::Frame* frame = iosurface::frame_create(4, 2);
  ASSERT_NE(frame, nullptr);
  auto fill = [&](uint32_t bgra) {
    auto pixels = iosurface::frame_pixels(frame);
    for (size_t i = 0; i < pixels.size(); i += 4) std::memcpy(&pixels[i], &bgra, 4);
    iosurface::frame_pixels_changed(frame);
  };
  fill(kBlue);
  auto view = std::make_shared<FrameView>(makeRect(0, 0, 40, 20));
  view->shown = frame;
  scene.window->contentView()->addSubview(view);
  EXPECT_EQ(scene.pixel(20, 10), kBlue);
  EXPECT_EQ(iosurface::frame_retain_count(frame), held);
  fill(kGreen);
  view->setNeedsDisplay();
  EXPECT_EQ(scene.pixel(20, 10), kGreen);
  EXPECT_EQ(iosurface::frame_retain_count(frame), held) << "the stale texture let go";
  view->removeFromSuperview();
  EXPECT_EQ(scene.pixel(20, 10), kClear);
  EXPECT_EQ(iosurface::frame_retain_count(frame), 1u);
  iosurface::frame_release(frame);
}

// The nodes of `after` that `before` does not hold, with their bounds.
std::vector<graphene_rect_t> added(const std::vector<GskRenderNode*>& before, const std::vector<GskRenderNode*>& after) {
  std::vector<graphene_rect_t> found;
  for (GskRenderNode* node : after) {
    if (std::find(before.begin(), before.end(), node) != before.end()) continue;
    graphene_rect_t bounds;
    gsk_render_node_get_bounds(node, &bounds);
    found.push_back(bounds);
  }
  return found;
}

// A blue frame with green pixels at `points`.
iosurface::Frame* frameGreenAt(uint32_t width, uint32_t height, std::span<const std::pair<int, int>> points) {
  iosurface::Frame* frame = filledFrame(width, height, kBlue);
  auto pixels = iosurface::frame_pixels(frame);
  for (auto [x, y] : points) std::memcpy(&pixels[(size_t(y) * width + x) * 4], &kGreen, 4);
  iosurface::frame_pixels_changed(frame);
  return frame;
}

bool boundsAre(const graphene_rect_t& bounds, float x, float y, float width, float height) {
  return bounds.origin.x == x && bounds.origin.y == y && bounds.size.width == width && bounds.size.height == height;
}

// A cursor's blink changes a cell: under cairo every tile keeps its node and
// a node of the changed pixels alone lies over them, so that GTK repaints
// the cell and not its tile or the pane.
TEST(ViewTreeRenderer, UnderCairoANewFrameReplacesOnlyTheTilesThatChanged) {
  Scene scene(320, 160);
  scene.renderer.setComposedByCairo(true);
  iosurface::Frame* first = filledFrame(320, 160, kBlue);
  iosurface::Frame* second = filledFrame(320, 160, kBlue);
  auto pixels = iosurface::frame_pixels(second);
  for (int y = 40; y < 44; ++y)
    for (int x = 70; x < 74; ++x) std::memcpy(&pixels[(size_t(y) * 320 + x) * 4], &kGreen, 4);
  iosurface::frame_pixels_changed(second);
  auto view = std::make_shared<FrameView>(makeRect(0, 0, 320, 160));
  view->shown = first;
  scene.window->contentView()->addSubview(view);
  const std::vector<GskRenderNode*> before = scene.leaves();
  ASSERT_GT(before.size(), 1u);
  EXPECT_EQ(scene.leaves(), before) << "an unchanged frame keeps every node";
  view->shown = second;
  view->setNeedsDisplay();
  const std::vector<GskRenderNode*> after = scene.leaves();
  ASSERT_EQ(after.size(), before.size() + 1);
  const std::vector<graphene_rect_t> patch = added(before, after);
  ASSERT_EQ(patch.size(), 1u);
  EXPECT_TRUE(boundsAre(patch[0], 70, 40, 4, 4));
  EXPECT_EQ(scene.pixel(71, 41), kGreen);
  EXPECT_EQ(scene.pixel(69, 41), kBlue);
  EXPECT_EQ(scene.pixel(300, 150), kBlue);
  // The cursor blinks back: the tile's node before shows it again.
  view->shown = first;
  view->setNeedsDisplay();
  EXPECT_EQ(scene.leaves(), before);
  EXPECT_EQ(scene.pixel(71, 41), kBlue);
  view->shown = second;
  view->setNeedsDisplay();
  EXPECT_EQ(scene.leaves(), after);
  EXPECT_EQ(scene.pixel(71, 41), kGreen);
  // A cell that shows what lies under it is no patch: its tile is made again.
  iosurface::Frame* translucent = filledFrame(320, 160, kBlue);
  const uint32_t halfGreen = 0x80008000;
  pixels = iosurface::frame_pixels(translucent);
  for (int x = 70; x < 74; ++x) std::memcpy(&pixels[(size_t(41) * 320 + x) * 4], &halfGreen, 4);
  iosurface::frame_pixels_changed(translucent);
  view->shown = translucent;
  view->setNeedsDisplay();
  EXPECT_EQ(scene.leaves().size(), before.size());
  EXPECT_EQ(scene.pixel(71, 41), halfGreen);
  EXPECT_EQ(scene.pixel(71, 42), kBlue);
  // At twice the view's size (a scale of 2) the tiles meet without seams.
  iosurface::Frame* doubled = filledFrame(640, 320, kBlue);
  view->shown = doubled;
  view->setNeedsDisplay();
  for (auto [x, y] : {std::pair{127, 10}, {128, 10}, {20, 63}, {20, 64}, {319, 159}})
    EXPECT_EQ(scene.pixel(x, y), kBlue) << x << "," << y;
  for (iosurface::Frame* frame : {first, second, translucent, doubled}) {
    EXPECT_EQ(iosurface::frame_retain_count(frame), 1u);
    iosurface::frame_release(frame);
  }
}

// A layer's new frame alone (a blink) is shown through the walk of the
// tree before; a view hidden or taken out after it is gone from the next
// picture all the same, one outside its superview's bounds too.
TEST(ViewTreeRenderer, UnderCairoANewFrameAloneShowsWithTheTreeAsItLastChanged) {
  Scene scene(320, 160);
  scene.renderer.setComposedByCairo(true);
  iosurface::Frame* blue = filledFrame(320, 160, kBlue);
  iosurface::Frame* green = filledFrame(320, 160, kGreen);
  auto terminal = std::make_shared<View>(makeRect(0, 0, 320, 160));
  auto layer = std::make_shared<Layer>();
  terminal->setLayer(layer);
  layer->setContents(blue);
  scene.window->contentView()->addSubview(terminal);
  auto overlay = std::make_shared<PaintView>(makeRect(10, 10, 20, 20), false);
  overlay->fill = makeRect(0, 0, 20, 20);
  terminal->addSubview(overlay);
  auto holder = std::make_shared<View>(makeRect(200, 50, 0, 0));
  holder->setClipsToBounds(false);
  auto stray = std::make_shared<PaintView>(makeRect(0, 0, 20, 20), false);
  stray->fill = makeRect(0, 0, 20, 20);
  holder->addSubview(stray);
  terminal->addSubview(holder);
  // Widget coordinates: the overlay at (20, 140), the stray at (210, 100).
  EXPECT_EQ(scene.pixel(20, 140), kRed);
  EXPECT_EQ(scene.pixel(210, 100), kRed);
  EXPECT_EQ(scene.pixel(300, 20), kBlue);
  for (iosurface::Frame* frame : {green, blue, green}) {
    layer->setContents(frame);
    EXPECT_EQ(scene.pixel(300, 20), frame == green ? kGreen : kBlue);
    EXPECT_EQ(scene.pixel(20, 140), kRed);
  }
  overlay->setHidden(true);
  EXPECT_EQ(scene.pixel(20, 140), kGreen) << "a hidden view still shows";
  layer->setContents(blue);
  stray->removeFromSuperview();
  stray.reset();
  EXPECT_EQ(scene.pixel(210, 100), kBlue) << "a view taken out from outside its superview's bounds still shows";
  EXPECT_EQ(scene.pixel(300, 20), kBlue);
  layer->setContents(nullptr);
  for (iosurface::Frame* frame : {blue, green}) iosurface::frame_release(frame);
}

// A patch covers every pixel that changed, where the rows below the first
// changed one reach further left or right than it, or less far.
TEST(ViewTreeRenderer, UnderCairoAPatchCoversTheChangedPixelsOfEveryRow) {
  Scene scene(320, 160);
  scene.renderer.setComposedByCairo(true);
  const std::pair<int, int> changed[] = {{70, 40}, {73, 40}, {60, 41}, {80, 42}, {75, 44}, {71, 45}};
  iosurface::Frame* first = filledFrame(320, 160, kBlue);
  iosurface::Frame* second = frameGreenAt(320, 160, changed);
  auto view = std::make_shared<FrameView>(makeRect(0, 0, 320, 160));
  view->shown = first;
  scene.window->contentView()->addSubview(view);
  const std::vector<GskRenderNode*> before = scene.leaves();
  view->shown = second;
  view->setNeedsDisplay();
  const std::vector<graphene_rect_t> patch = added(before, scene.leaves());
  ASSERT_EQ(patch.size(), 1u);
  EXPECT_TRUE(boundsAre(patch[0], 60, 40, 21, 6));
  for (auto [x, y] : changed) EXPECT_EQ(scene.pixel(x, y), kGreen) << x << "," << y;
  EXPECT_EQ(scene.pixel(61, 41), kBlue);
  for (iosurface::Frame* frame : {first, second}) iosurface::frame_release(frame);
}

// Under cairo a tile of one opaque colour (most of an idle terminal) is a
// node of that colour and keeps no copy of its pixels; a tile of one
// translucent colour, or of more than one, is a copy. Going from one to
// the other and back shows the node before again.
TEST(ViewTreeRenderer, UnderCairoATileOfOneOpaqueColourIsAColourNode) {
  Scene scene(320, 160);
  scene.renderer.setComposedByCairo(true);
  const auto types = [&] {
    std::vector<GskRenderNodeType> found;
    for (GskRenderNode* node : scene.leaves()) found.push_back(gsk_render_node_get_node_type(node));
    return found;
  };
  const std::vector<GskRenderNodeType> colours(4, GSK_COLOR_NODE);
  const uint32_t translucent = 0x80000080;
  const uint32_t grey = 0xff7f8081;
  iosurface::Frame* blue = filledFrame(320, 160, kBlue);
  iosurface::Frame* halfBlue = filledFrame(320, 160, translucent);
  iosurface::Frame* greyFrame = filledFrame(320, 160, grey);
  std::vector<std::pair<int, int>> block;
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x <= 200; ++x) block.emplace_back(x, y);
  iosurface::Frame* blocked = frameGreenAt(320, 160, block);
  // Scaled by half: a colour node's edges meet as the copies' do.
  iosurface::Frame* doubled = filledFrame(640, 320, grey);
  auto view = std::make_shared<FrameView>(makeRect(0, 0, 320, 160));
  view->shown = blue;
  scene.window->contentView()->addSubview(view);
  const auto show = [&](iosurface::Frame* frame) {
    view->shown = frame;
    view->setNeedsDisplay();
  };
  EXPECT_EQ(types(), colours);
  EXPECT_EQ(scene.pixel(300, 150), kBlue);
  show(halfBlue);
  EXPECT_EQ(types(), std::vector<GskRenderNodeType>(4, GSK_CAIRO_NODE));
  EXPECT_EQ(scene.pixel(300, 150), translucent);
  show(greyFrame);
  EXPECT_EQ(types(), colours);
  for (auto [x, y] : {std::pair{0, 0}, {255, 127}, {256, 128}, {319, 159}})
    EXPECT_EQ(scene.pixel(x, y), grey) << x << "," << y;
  show(blue);
  const std::vector<GskRenderNode*> blueLeaves = scene.leaves();
  // More than a cell: the tile is made again, as a copy.
  show(blocked);
  EXPECT_EQ(types(), (std::vector<GskRenderNodeType>{GSK_CAIRO_NODE, GSK_COLOR_NODE, GSK_COLOR_NODE, GSK_COLOR_NODE}));
  EXPECT_EQ(scene.pixel(200, 50), kGreen);
  EXPECT_EQ(scene.pixel(201, 50), kBlue);
  show(blue);
  EXPECT_EQ(scene.leaves(), blueLeaves);
  EXPECT_EQ(scene.pixel(200, 50), kBlue);
  show(doubled);
  EXPECT_EQ(types(), std::vector<GskRenderNodeType>(9, GSK_COLOR_NODE));
  for (auto [x, y] : {std::pair{127, 10}, {128, 10}, {20, 63}, {20, 64}, {319, 159}})
    EXPECT_EQ(scene.pixel(x, y), grey) << x << "," << y;
  for (iosurface::Frame* frame : {blue, halfBlue, greyFrame, blocked, doubled}) iosurface::frame_release(frame);
}

// A frame that says in which rows it differs from the frame the tiles hold
// has only those rows looked at; one that names another frame, all of them.
// The second frame here differs in a tile beyond the rows it names too,
// which shows what was looked at.
TEST(ViewTreeRenderer, UnderCairoAFramesDamageNamesTheRowsLookedAt) {
  Scene scene(160, 200);
  scene.renderer.setComposedByCairo(true);
  iosurface::Frame* first = filledFrame(160, 200, kBlue);
  const auto second = [&](uint64_t base) {
    iosurface::Frame* frame = filledFrame(160, 200, kBlue);
    auto pixels = iosurface::frame_pixels(frame);
    for (int y : {41, 150}) std::memcpy(&pixels[(size_t(y) * 160 + 20) * 4], &kGreen, 4);
    iosurface::frame_pixels_changed(frame);
    iosurface::frame_set_damage(frame, {base, 40, 44});
    return frame;
  };
  auto view = std::make_shared<FrameView>(makeRect(0, 0, 160, 200));
  view->shown = first;
  scene.window->contentView()->addSubview(view);
  EXPECT_EQ(scene.pixel(20, 41), kBlue);
  iosurface::Frame* named = second(iosurface::frame_serial(first));
  view->shown = named;
  view->setNeedsDisplay();
  EXPECT_EQ(scene.pixel(20, 41), kGreen);
  EXPECT_EQ(scene.pixel(20, 150), kBlue) << "a tile of rows the frame did not name was looked at";
  iosurface::Frame* other = second(iosurface::frame_serial(first));
  view->shown = other;
  view->setNeedsDisplay();
  EXPECT_EQ(scene.pixel(20, 41), kGreen);
  EXPECT_EQ(scene.pixel(20, 150), kGreen);
  for (iosurface::Frame* frame : {first, named, other}) iosurface::frame_release(frame);
}

// A pointer moving over a picture: under cairo a redraw replaces only the
// tiles whose pixels changed, and one that paints the same pixels none.
TEST(ViewTreeRenderer, UnderCairoARedrawReplacesOnlyTheTilesThatChanged) {
  Scene scene(320, 160);
  scene.renderer.setComposedByCairo(true);
  auto background = std::make_shared<PaintView>(makeRect(0, 0, 320, 160), true);
  background->color = kBlue;
  background->fill = makeRect(0, 0, 320, 160);
  auto patch = std::make_shared<PaintView>(makeRect(0, 0, 320, 160), true);
  patch->color = kGreen;
  patch->fill = makeRect(70, 40, 4, 4);
  background->addSubview(patch);
  scene.window->contentView()->addSubview(background);
  const std::vector<GskRenderNode*> before = scene.leaves();
  ASSERT_GT(before.size(), 4u);
  const auto replaced = [&](const std::vector<GskRenderNode*>& after) {
    EXPECT_EQ(after.size(), before.size());
    size_t count = 0;
    for (size_t i = 0; i < std::min(after.size(), before.size()); ++i) count += after[i] != before[i];
    return count;
  };
  background->setNeedsDisplay();
  EXPECT_EQ(replaced(scene.leaves()), 0u) << "the same pixels painted again";
  patch->fill = makeRect(75, 40, 4, 4);
  patch->setNeedsDisplay();
  EXPECT_EQ(replaced(scene.leaves()), 1u) << "the patch moved inside one tile";
  EXPECT_EQ(scene.pixel(76, 41), kGreen);
  EXPECT_EQ(scene.pixel(71, 41), kBlue);
  EXPECT_EQ(scene.pixel(300, 150), kBlue);
}

// Under cairo a tile that holds nothing but transparency draws nothing:
// it has no node until the view paints into it.
TEST(ViewTreeRenderer, UnderCairoATransparentTileHasNoNode) {
  Scene scene(512, 128);
  scene.renderer.setComposedByCairo(true);
  auto view = std::make_shared<PaintView>(makeRect(0, 0, 512, 128), true);
  view->fill = makeRect(0, 0, 256, 128);
  scene.window->contentView()->addSubview(view);
  EXPECT_EQ(scene.leaves().size(), 1u);
  EXPECT_EQ(scene.pixel(20, 20), kRed);
  EXPECT_EQ(scene.pixel(400, 20), kClear);
  view->fill = makeRect(0, 0, 257, 128);
  view->setNeedsDisplay();
  EXPECT_EQ(scene.leaves().size(), 2u) << "a column of pixels in the second";
  EXPECT_EQ(scene.pixel(256, 20), kRed);
  view->fill = {};
  view->setNeedsDisplay();
  EXPECT_EQ(scene.leaves().size(), 0u);
  EXPECT_EQ(scene.pixel(20, 20), kClear);
}

// A view that paints all of itself but a hole, as a window's content does
// around a view above that covers the hole.
class FramingView : public View {
 public:
  FramingView(Rect frame, Rect hole) : View(frame), hole_(hole) {}
  bool isFlipped() const override { return true; }
  void draw(const Rect&) override {
    cairo_t* cr = GraphicsContext::current();
    ASSERT_NE(cr, nullptr);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_set_source_rgba(cr, 1, 0, 0, 1);
    cairo_rectangle(cr, 0, 0, bounds().size.width, bounds().size.height);
    cairo_rectangle(cr, hole_.minX(), hole_.minY(), hole_.size.width, hole_.size.height);
    cairo_fill(cr);
  }

 private:
  Rect hole_;
};

// Under cairo no node reaches into a hole's transparent pixels, whether it
// cuts a tile's side, its corner or its middle: GTK composites none of the
// view's tiles for a change drawn above the hole alone.
TEST(ViewTreeRenderer, UnderCairoNoNodeCoversATilesTransparentBands) {
  Scene scene(512, 256);
  scene.renderer.setComposedByCairo(true);
  const Rect hole = makeRect(100, 40, 300, 150);
  scene.window->contentView()->addSubview(std::make_shared<FramingView>(makeRect(0, 0, 512, 256), hole));
  const std::vector<GskRenderNode*> leaves = scene.leaves();
  ASSERT_FALSE(leaves.empty());
  const graphene_rect_t inside = GRAPHENE_RECT_INIT(float(hole.minX()), float(hole.minY()), float(hole.size.width),
                                                    float(hole.size.height));
  for (GskRenderNode* leaf : leaves) {
    graphene_rect_t bounds;
    gsk_render_node_get_bounds(leaf, &bounds);
    graphene_rect_t shared;
    EXPECT_FALSE(graphene_rect_intersection(&bounds, &inside, &shared))
        << bounds.origin.x << "," << bounds.origin.y << " " << bounds.size.width << "x" << bounds.size.height;
  }
  for (const auto& [x, y] : std::vector<std::pair<int, int>>{{99, 100}, {100, 39}, {400, 100}, {200, 190}, {5, 250}}) {
    EXPECT_EQ(scene.pixel(x, y), kRed) << x << "," << y;
  }
  for (const auto& [x, y] : std::vector<std::pair<int, int>>{{100, 40}, {399, 189}, {250, 100}}) {
    EXPECT_EQ(scene.pixel(x, y), kClear) << x << "," << y;
  }
}

// A redraw of part of a view: the pixels it changed take its pixels, as a
// patch over their tile, in either direction of the view's y axis, and the
// rest stays as it was.
TEST(ViewTreeRenderer, UnderCairoAPartialRedrawReplacesTheTilesItReaches) {
  for (const bool flipped : {true, false}) {
    SCOPED_TRACE(flipped ? "flipped" : "y up");
    Scene scene(160, 80);
    scene.renderer.setComposedByCairo(true);
    auto view = std::make_shared<PaintView>(makeRect(0, 0, 160, 80), flipped);
    view->color = kBlue;
    view->fill = makeRect(0, 0, 160, 80);
    scene.window->contentView()->addSubview(view);
    const std::vector<GskRenderNode*> before = scene.leaves();
    view->color = kGreen;
    // In the view's coordinates; on the widget, rows 10 to 14 or 66 to 70.
    view->setNeedsDisplayInRect(makeRect(70, 10, 4, 4));
    const std::vector<GskRenderNode*> after = scene.leaves();
    ASSERT_EQ(after.size(), before.size() + 1);
    const std::vector<graphene_rect_t> patch = added(before, after);
    ASSERT_EQ(patch.size(), 1u);
    EXPECT_TRUE(boundsAre(patch[0], 70, flipped ? 10 : 66, 4, 4));
    const int row = flipped ? 11 : 68;
    EXPECT_EQ(scene.pixel(71, row), kGreen);
    EXPECT_EQ(scene.pixel(71, flipped ? 68 : 11), kBlue);
    EXPECT_EQ(scene.pixel(60, row), kBlue);
  }
}

// Two frames shown by turns, as a blinking cursor's are, both keep their
// textures; a third lets the older go.
TEST(ViewTreeRenderer, TheFrameShownBeforeKeepsItsTextureUntilAThirdIsShown) {
  Scene scene;
  auto filled = [](uint32_t bgra) {
    iosurface::Frame* frame = iosurface::frame_create(4, 2);
    auto pixels = iosurface::frame_pixels(frame);
    for (size_t i = 0; i < pixels.size(); i += 4) std::memcpy(&pixels[i], &bgra, 4);
    iosurface::frame_pixels_changed(frame);
    return frame;
  };
  iosurface::Frame* blue = filled(kBlue);
  iosurface::Frame* green = filled(kGreen);
  auto view = std::make_shared<FrameView>(makeRect(0, 0, 40, 20));
  scene.window->contentView()->addSubview(view);
  const auto show = [&](iosurface::Frame* frame) {
    view->shown = frame;
    view->setNeedsDisplay();
    return scene.pixel(20, 10);
  };
  EXPECT_EQ(show(blue), kBlue);
  EXPECT_EQ(show(green), kGreen);
  EXPECT_EQ(show(blue), kBlue);
  EXPECT_EQ(iosurface::frame_retain_count(blue), 2u);
  EXPECT_EQ(iosurface::frame_retain_count(green), 2u);
  iosurface::Frame* third = filled(kBlue);
  EXPECT_EQ(show(third), kBlue);
  EXPECT_EQ(iosurface::frame_retain_count(green), 1u) << "more than two frames held";
  EXPECT_EQ(iosurface::frame_retain_count(blue), 2u);
  view->removeFromSuperview();
  scene.pixel(20, 10);
  for (iosurface::Frame* frame : {blue, green, third}) {
    EXPECT_EQ(iosurface::frame_retain_count(frame), 1u);
    iosurface::frame_release(frame);
  }
}

}  // namespace
}  // namespace orvane::platform
