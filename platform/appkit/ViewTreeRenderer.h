// Turns a window's view tree into GTK render nodes. Each view that draws
// keeps an image of its bounds at the window's scale, repainted only where
// it is dirty, and shown as a texture that is made again only after a
// repaint; a view that shows a terminal frame is shown by a texture that
// holds the frame (so the renderer never draws over it while GTK shows it),
// made again when the frame's serial changes. Under cairo both are shown as
// tiles copied from their pixels instead, and a repaint or a new frame
// replaces only the tiles whose pixels changed: GTK then repaints only
// those (a pointer moving over a picture, not the picture). Where few
// opaque pixels of a tile changed (a blinking cursor's cell), a patch of
// just those lies over the tile, which GTK repaints alone. Only the pixels
// a repaint's dirty area or a frame's changed rows cover are compared with
// the tiles' copies, and a tile or patch whose pixels go back to those
// before (a blink) shows its node before again rather than a new copy.
#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/appkit/GraphicsContext.h"
#include "platform/appkit/Geometry.h"
#include "platform/appkit/ViewSnapshot.h"

namespace orvane::iosurface {
struct Frame;
}

namespace orvane::platform {

class View;

class ViewTreeRenderer final : public GraphicsContextSource {
 public:
  ViewTreeRenderer() = default;
  ~ViewTreeRenderer() override;
  ViewTreeRenderer(const ViewTreeRenderer&) = delete;
  ViewTreeRenderer& operator=(const ViewTreeRenderer&) = delete;

  // Integer, as GTK 4.8 scales. A change drops every image: the caller
  // redraws the whole tree.
  bool setScale(int scale);
  int scale() const { return scale_; }

  // Around a view's draw() in the window's display pass.
  void willDrawView(View& view, Rect dirtyRect);
  void didDrawView(View& view);
  cairo_t* graphicsContext() override;

  // Appends the tree to `snapshot`; `height` is the content height. Images
  // of views no longer in the tree are dropped. `over`, when given, is
  // called after each view's own drawing, inside its ancestors' clips and
  // opacity and below its subviews and later siblings. `treeChanges` is
  // the window's count (0: unknown): while it stays the same, the walk of
  // the tree before is used again (a blink shows a new frame alone).
  void snapshot(GtkSnapshot* snapshot, const View& root, double height,
                const std::function<void(GtkSnapshot*, const View&)>& over = {}, uint64_t treeChanges = 0);

  size_t imageCount() const { return images_.size(); }

  // Views' images and frames are painted by cairo nodes rather than shown
  // as textures: for a window GTK composites with cairo.
  void setComposedByCairo(bool cairo) { cairo_ = cairo; }

 private:
  // A box of whole pixels, [x0, x1) × [y0, y1).
  struct PixelBox {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool isEmpty() const { return x0 >= x1 || y0 >= y1; }
    friend bool operator==(const PixelBox&, const PixelBox&) = default;
    PixelBox unionWith(const PixelBox& other) const;
  };
  struct Image {
    cairo_surface_t* surface = nullptr;
    GdkTexture* texture = nullptr;  // made from the surface on demand
    int width = 0;
    int height = 0;
    PixelBox painted;  // since its tiles last looked at its pixels
  };
  // A frame's texture, which holds a reference to the frame.
  struct FrameImage {
    const iosurface::Frame* frame = nullptr;
    uint64_t serial = 0;
    GdkTexture* texture = nullptr;
  };
  // The texture of the frame a view shows and of the one before it: a
  // blinking cursor alternates between two frames, whose textures GTK then
  // keeps uploaded.
  struct FrameImages {
    FrameImage shown;
    FrameImage previous;
  };
  // Where GTK composites with cairo (which would convert a texture's every
  // pixel at each draw): a copy of a frame's or an image's pixels in tiles,
  // each shown by a render node of its own that stays the same while its
  // pixels do. A tile of one opaque colour (most of an idle terminal's) or
  // of transparency alone keeps that colour in place of a copy, and is
  // shown by a node of the colour; a transparent one is left out of the
  // nodes: GTK would still draw it at every frame whose damage it meets.
  struct Tile {
    int x = 0, y = 0, width = 0, height = 0;  // in the pixels copied
    cairo_surface_t* pixels = nullptr;
    GskRenderNode* node = nullptr;
    std::optional<uint32_t> solid;  // premultiplied BGRA, as the pixels are
    // The copy before and its node: shown again when the pixels go back to
    // it (a blink), else written into once no node of GTK's holds it.
    cairo_surface_t* spare = nullptr;
    GskRenderNode* spareNode = nullptr;
    std::optional<uint32_t> spareSolid;
    // Where the pixels differ from the copy's in a small box alone (a
    // cursor's blink, a key's echo): a node of that box over the tile's,
    // so that GTK repaints the box and not the tile. The one dropped last
    // is kept, for the blink's next phase.
    PixelBox patchBox;  // in the tile's pixels
    cairo_surface_t* patchPixels = nullptr;
    GskRenderNode* patch = nullptr;
    PixelBox sparePatchBox;
    cairo_surface_t* sparePatchPixels = nullptr;
    GskRenderNode* sparePatch = nullptr;
  };
  struct Tiles {
    uint64_t serial = 0;             // of the pixels the tiles copy
    uint32_t width = 0, height = 0;  // of those pixels
    Size size;                       // the tiles are drawn at
    std::vector<Tile> tiles;
    GskRenderNode* node = nullptr;  // all of them
  };
  // Premultiplied BGRA pixels; the same serial is the same pixels.
  struct TileSource {
    const uint8_t* data = nullptr;
    uint32_t width = 0, height = 0;
    size_t stride = 0;
    uint64_t serial = 0;
    const PixelBox* changed = nullptr;  // where they can differ from the tiles' copies; none: anywhere
  };
  GdkTexture* imageTexture(Image& image);
  // The image's tiles, brought up to its pixels after each drawing.
  const Tiles& imageTiles(const View& view, Image& image, Size size);
  // The dirty area of the view being drawn, in its image's pixels.
  PixelBox dirtyPixels() const;
  static void dropShown(Image& image);
  // The shown frame's texture, made again when it changed; empty for a
  // frame with nothing to show.
  FrameImage frameImage(const View& view);
  // The shown frame's tiles, brought up to its pixels; none for a frame
  // with nothing to show.
  const Tiles& frameTiles(const View& view, Size size);
  // Replaces the tiles whose pixels changed, or lays a patch over those
  // where few did when a source pixel is a whole device pixel at `scale`;
  // none when it cannot.
  static void updateTiles(Tiles& tiles, const TileSource& source, Size size, int scale);
  static void dropPatch(Tile& tile);
  static void release(FrameImage& image);
  static void release(Tiles& tiles);
  // `shown`: the views this snapshot drew or showed a frame of.
  void sweep(const View& root, const std::unordered_set<const View*>& shown);
  static void release(Image& image);

  int scale_ = 1;
  bool cairo_ = false;
  std::unordered_map<const View*, Image> images_;
  std::unordered_map<const View*, FrameImages> frames_;
  std::unordered_map<const View*, Tiles> tiles_;
  std::unordered_map<const View*, Tiles> imageTiles_;
  std::vector<const View*> present_;  // the tree's views, at the last sweep
  // The last walk of the tree, for the window's count of changes.
  struct Walk {
    const View* root = nullptr;
    double height = 0;
    uint64_t treeChanges = 0;
    bool cairo = false;
    std::vector<SnapshotStep> steps;
  };
  Walk walk_;
  View* drawing_ = nullptr;
  Rect dirty_;
  cairo_t* context_ = nullptr;
  std::unique_ptr<GraphicsContext::Scope> scope_;
};

}  // namespace orvane::platform
