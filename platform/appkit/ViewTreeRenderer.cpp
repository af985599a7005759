#include "platform/appkit/ViewTreeRenderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <utility>

#include "platform/appkit/GpuDisplay.h"
#include "platform/appkit/View.h"
#include "platform/appkit/ViewSnapshot.h"
#include "platform/iosurface/frame.h"

namespace orvane::platform {

namespace {

// Large, as GTK's cairo renderer draws every node of a window at each
// frame, however little of it changed: a small change (a cursor's blink)
// is a patch of its own over its tile, whatever the tile's size, and a
// tile made again is only as much as a few lines of output.
constexpr int kTileWidth = 256;
constexpr int kTileHeight = 128;

// Tiles, drawn in their view's coordinates, at the view's place.
void appendTiles(GtkSnapshot* snapshot, GskRenderNode* tiles, const graphene_rect_t& rect) {
  gtk_snapshot_save(snapshot);
  const graphene_point_t origin = GRAPHENE_POINT_INIT(rect.origin.x, rect.origin.y);
  gtk_snapshot_translate(snapshot, &origin);
  gtk_snapshot_append_node(snapshot, tiles);
  gtk_snapshot_restore(snapshot);
}

}  // namespace

ViewTreeRenderer::PixelBox ViewTreeRenderer::PixelBox::unionWith(const PixelBox& other) const {
  if (isEmpty()) return other;
  if (other.isEmpty()) return *this;
  return {std::min(x0, other.x0), std::min(y0, other.y0), std::max(x1, other.x1), std::max(y1, other.y1)};
}

ViewTreeRenderer::~ViewTreeRenderer() {
  scope_.reset();
  if (context_ != nullptr) cairo_destroy(context_);
  for (auto& [view, image] : images_) release(image);
  for (auto& [view, frames] : frames_) {
    release(frames.shown);
    release(frames.previous);
  }
  for (auto& [view, tiles] : tiles_) release(tiles);
  for (auto& [view, tiles] : imageTiles_) release(tiles);
}

void ViewTreeRenderer::release(FrameImage& image) { g_clear_object(&image.texture); }

void ViewTreeRenderer::release(Tiles& tiles) {
  for (Tile& tile : tiles.tiles) {
    // The patch goes to the spare, then the spare with nothing after it.
    dropPatch(tile);
    dropPatch(tile);
    if (tile.node != nullptr) gsk_render_node_unref(tile.node);
    if (tile.spareNode != nullptr) gsk_render_node_unref(tile.spareNode);
    if (tile.pixels != nullptr) cairo_surface_destroy(tile.pixels);
    if (tile.spare != nullptr) cairo_surface_destroy(tile.spare);
  }
  if (tiles.node != nullptr) gsk_render_node_unref(tiles.node);
  tiles = Tiles{};
}

void ViewTreeRenderer::dropShown(Image& image) { g_clear_object(&image.texture); }

void ViewTreeRenderer::release(Image& image) {
  dropShown(image);
  if (image.surface != nullptr) cairo_surface_destroy(image.surface);
  image.surface = nullptr;
}

bool ViewTreeRenderer::setScale(int scale) {
  scale = std::max(scale, 1);
  if (scale == scale_) return false;
  scale_ = scale;
  for (auto& [view, image] : images_) release(image);
  images_.clear();
  return true;
}

void ViewTreeRenderer::willDrawView(View& view, Rect dirtyRect) {
  drawing_ = &view;
  dirty_ = dirtyRect;
  scope_ = std::make_unique<GraphicsContext::Scope>(this);
}

cairo_t* ViewTreeRenderer::graphicsContext() {
  if (context_ != nullptr || drawing_ == nullptr) return context_;
  const Rect bounds = drawing_->bounds();
  const int width = int(std::ceil(bounds.size.width * scale_));
  const int height = int(std::ceil(bounds.size.height * scale_));
  if (width <= 0 || height <= 0) return nullptr;
  Image& image = images_[drawing_];
  if (image.surface == nullptr || image.width != width || image.height != height) {
    release(image);
    image.surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    if (cairo_surface_status(image.surface) != CAIRO_STATUS_SUCCESS) {
      release(image);
      images_.erase(drawing_);
      return nullptr;
    }
    cairo_surface_set_device_scale(image.surface, scale_, scale_);
    image.width = width;
    image.height = height;
  }
  context_ = cairo_create(image.surface);
  // Bounds coordinates to the image's top-left origin.
  cairo_matrix_t matrix;
  if (drawing_->isFlipped()) {
    cairo_matrix_init(&matrix, 1, 0, 0, 1, -bounds.minX(), -bounds.minY());
  } else {
    cairo_matrix_init(&matrix, 1, 0, 0, -1, -bounds.minX(), bounds.size.height + bounds.minY());
  }
  cairo_transform(context_, &matrix);
  cairo_rectangle(context_, dirty_.minX(), dirty_.minY(), dirty_.size.width, dirty_.size.height);
  cairo_clip(context_);
  if (!drawing_->drawsOverItsImage()) {
    cairo_save(context_);
    cairo_set_operator(context_, CAIRO_OPERATOR_CLEAR);
    cairo_paint(context_);
    cairo_restore(context_);
  }
  return context_;
}

void ViewTreeRenderer::didDrawView(View& view) {
  scope_.reset();
  auto found = images_.find(&view);
  if (context_ != nullptr) {
    cairo_destroy(context_);
    context_ = nullptr;
    if (found != images_.end()) {
      cairo_surface_flush(found->second.surface);
      dropShown(found->second);
      found->second.painted = found->second.painted.unionWith(dirtyPixels());
      if (auto tiles = imageTiles_.find(&view); tiles != imageTiles_.end()) tiles->second.serial = 0;
    }
  } else if (found != images_.end() && dirty_ == view.bounds()) {
    // Redrawn whole without painting: it draws nothing now.
    release(found->second);
    images_.erase(found);
  } else if (found != images_.end()) {
    // Redrawn in part without painting: that part is clear now, as a
    // context asked for would have been, not what it showed before.
    Image& image = found->second;
    const PixelBox box = dirtyPixels();
    const int x0 = std::clamp(box.x0, 0, image.width), x1 = std::clamp(box.x1, 0, image.width);
    const int y0 = std::clamp(box.y0, 0, image.height), y1 = std::clamp(box.y1, 0, image.height);
    if (x0 < x1 && y0 < y1) {
      cairo_surface_flush(image.surface);
      uint8_t* data = cairo_image_surface_get_data(image.surface);
      const int stride = cairo_image_surface_get_stride(image.surface);
      for (int y = y0; y < y1; ++y) std::memset(data + size_t(y) * stride + size_t(x0) * 4, 0, size_t(x1 - x0) * 4);
      cairo_surface_mark_dirty(image.surface);
      dropShown(image);
      image.painted = image.painted.unionWith({x0, y0, x1, y1});
      if (auto tiles = imageTiles_.find(&view); tiles != imageTiles_.end()) tiles->second.serial = 0;
    }
  }
  drawing_ = nullptr;
}

ViewTreeRenderer::PixelBox ViewTreeRenderer::dirtyPixels() const {
  const Rect bounds = drawing_->bounds();
  const Rect dirty = dirty_.intersection(bounds);
  if (dirty.isEmpty()) return {};
  // The image's rows run down from the top of its bounds.
  const double top = drawing_->isFlipped() ? dirty.minY() - bounds.minY() : bounds.maxY() - dirty.maxY();
  const double left = dirty.minX() - bounds.minX();
  // A clip's edge pixels are partly painted.
  return {int(std::floor(left * scale_)), int(std::floor(top * scale_)),
          int(std::ceil((left + dirty.size.width) * scale_)), int(std::ceil((top + dirty.size.height) * scale_))};
}

GdkTexture* ViewTreeRenderer::imageTexture(Image& image) {
  if (image.texture != nullptr) return image.texture;
  const int stride = cairo_image_surface_get_stride(image.surface);
  GBytes* bytes = g_bytes_new(cairo_image_surface_get_data(image.surface), size_t(stride) * size_t(image.height));
  // Cairo's ARGB32 is premultiplied BGRA in memory on this machine.
  image.texture = gdk_memory_texture_new(image.width, image.height, GDK_MEMORY_DEFAULT, bytes, size_t(stride));
  g_bytes_unref(bytes);
  return image.texture;
}

ViewTreeRenderer::FrameImage ViewTreeRenderer::frameImage(const View& view) {
  iosurface::Frame* frame = view.displayedFrame();
  FrameImages& frames = frames_[&view];
  FrameImage& cached = frames.shown;
  const uint64_t serial = iosurface::frame_serial(frame);
  const auto holds = [&](const FrameImage& image) {
    return image.texture != nullptr && image.frame == frame && image.serial == serial;
  };
  if (holds(cached)) return cached;
  if (holds(frames.previous)) {
    std::swap(frames.shown, frames.previous);
    return cached;
  }
  // A texture of the frame's earlier pixels is stale.
  if (cached.frame == frame) release(cached);
  release(frames.previous);
  frames.previous = std::exchange(cached, FrameImage{});
  std::span<uint8_t> pixels = iosurface::frame_pixels(frame);
  const uint32_t width = iosurface::frame_width(frame);
  const uint32_t height = iosurface::frame_height(frame);
  const auto releaseFrame = [](gpointer held) { iosurface::frame_release(static_cast<iosurface::Frame*>(held)); };
  // GTK draws the renderer's texture itself and lets the frame go when it
  // no longer needs it.
  if (const uint32_t shared = iosurface::frame_shared_texture(frame); shared != 0) {
    GdkGLContext* context = gpuFrameContext();
    if (context == nullptr) return {};
    cached = {frame, serial,
              gdk_gl_texture_new(context, shared, int(width), int(height), releaseFrame, iosurface::frame_retain(frame))};
    return cached;
  }
  // A purged frame shows nothing.
  if (pixels.size() < size_t(width) * height * 4) return {};
  // The bytes hold a reference to the frame for as long as GTK keeps the
  // texture.
  GBytes* bytes = g_bytes_new_with_free_func(pixels.data(), pixels.size(), releaseFrame, iosurface::frame_retain(frame));
  cached = {frame, serial,
            gdk_memory_texture_new(int(width), int(height), GDK_MEMORY_B8G8R8A8_PREMULTIPLIED, bytes, size_t(width) * 4)};
  g_bytes_unref(bytes);
  return cached;
}

const ViewTreeRenderer::Tiles& ViewTreeRenderer::frameTiles(const View& view, Size size) {
  iosurface::Frame* frame = view.displayedFrame();
  Tiles& tiles = tiles_[&view];
  std::span<const uint8_t> pixels = iosurface::frame_pixels(frame);
  const uint32_t width = iosurface::frame_width(frame);
  const uint32_t height = iosurface::frame_height(frame);
  // A purged frame shows nothing.
  if (width == 0 || height == 0 || pixels.size() < size_t(width) * height * 4) {
    release(tiles);
    return tiles;
  }
  // Serials are unique in the process. Where the renderer says which rows
  // differ from the frame the tiles hold, only the tiles on them are looked at.
  const iosurface::FrameDamage damage = iosurface::frame_damage(frame);
  PixelBox changed;
  const bool known = damage.base != 0 && damage.base == tiles.serial && tiles.width == width &&
                     tiles.height == height && tiles.size == size;
  if (known) changed = {0, int(damage.top), int(width), int(std::min(damage.bottom, height))};
  updateTiles(tiles,
              {pixels.data(), width, height, size_t(width) * 4, iosurface::frame_serial(frame),
               known ? &changed : nullptr},
              size, scale_);
  return tiles;
}

const ViewTreeRenderer::Tiles& ViewTreeRenderer::imageTiles(const View& view, Image& image, Size size) {
  Tiles& tiles = imageTiles_[&view];
  // Each drawing of the view sets the serial back to 0 and adds its dirty
  // area to what the image painted.
  updateTiles(tiles,
              {cairo_image_surface_get_data(image.surface), uint32_t(image.width), uint32_t(image.height),
               size_t(cairo_image_surface_get_stride(image.surface)), 1, &image.painted},
              size, scale_);
  image.painted = {};
  return tiles;
}

void ViewTreeRenderer::dropPatch(Tile& tile) {
  if (tile.sparePatch != nullptr) gsk_render_node_unref(tile.sparePatch);
  if (tile.sparePatchPixels != nullptr) cairo_surface_destroy(tile.sparePatchPixels);
  tile.sparePatch = std::exchange(tile.patch, nullptr);
  tile.sparePatchPixels = std::exchange(tile.patchPixels, nullptr);
  tile.sparePatchBox = std::exchange(tile.patchBox, PixelBox{});
}

void ViewTreeRenderer::updateTiles(Tiles& tiles, const TileSource& source, Size size, int scale) {
  if (tiles.serial == source.serial && tiles.size == size && tiles.node != nullptr) return;
  const uint32_t width = source.width, height = source.height;
  if (tiles.width != width || tiles.height != height || tiles.size != size) {
    release(tiles);
    for (uint32_t y = 0; y < height; y += kTileHeight) {
      for (uint32_t x = 0; x < width; x += kTileWidth) {
        tiles.tiles.push_back({int(x), int(y), int(std::min<uint32_t>(kTileWidth, width - x)),
                               int(std::min<uint32_t>(kTileHeight, height - y))});
      }
    }
  }
  const auto from = [&](const Tile& tile, int row) {
    return source.data + size_t(tile.y + row) * source.stride + size_t(tile.x) * 4;
  };
  const double sx = size.width / double(width), sy = size.height / double(height);
  bool replaced = tiles.node == nullptr;
  const auto unchanged = [&](const Tile& tile) {
    const PixelBox* c = source.changed;
    return c != nullptr && (c->isEmpty() || tile.x >= c->x1 || tile.x + tile.width <= c->x0 || tile.y >= c->y1 ||
                            tile.y + tile.height <= c->y0);
  };
  // A copy's rows: a solid tile's is one row of its colour for every row.
  std::array<uint32_t, kTileWidth> solidRow;
  struct CopyRows {
    const uint8_t* pixels;
    size_t stride;
  };
  const auto rowsOf = [&](cairo_surface_t* copy, std::optional<uint32_t> solid) {
    if (!solid) return CopyRows{cairo_image_surface_get_data(copy), size_t(cairo_image_surface_get_stride(copy))};
    solidRow.fill(*solid);
    return CopyRows{reinterpret_cast<const uint8_t*>(solidRow.data()), 0};
  };
  // Whether a copy of the pixels from `at` on (in the tile's own pixels)
  // holds the source's within `box`.
  const auto holdsFrom = [&](const Tile& tile, CopyRows copy, PixelBox at, PixelBox box) {
    const auto [pixels, stride] = copy;
    const size_t bytes = size_t(box.x1 - box.x0) * 4;
    for (int row = box.y0; row < box.y1; ++row) {
      if (std::memcmp(pixels + size_t(row - at.y0) * stride + size_t(box.x0 - at.x0) * 4,
                      from(tile, row) + size_t(box.x0) * 4, bytes) != 0) {
        return false;
      }
    }
    return true;
  };
  const auto holds = [&](const Tile& tile, CopyRows copy, PixelBox box) { return holdsFrom(tile, copy, PixelBox{}, box); };
  // The box of the pixels within `box` where the source differs from the
  // tile's copy.
  const auto differing = [&](const Tile& tile, PixelBox box) {
    const auto [pixels, stride] = rowsOf(tile.pixels, tile.solid);
    PixelBox found;
    for (int row = box.y0; row < box.y1; ++row) {
      const auto* copy = reinterpret_cast<const uint32_t*>(pixels + size_t(row) * stride);
      const auto* now = reinterpret_cast<const uint32_t*>(from(tile, row));
      if (std::memcmp(copy + box.x0, now + box.x0, size_t(box.x1 - box.x0) * 4) == 0) continue;
      // Past the first changed row only the pixels outside the columns
      // found so far can widen them, and mostly they are as they were.
      const bool first = found.isEmpty();
      const auto same = [&](int x0, int x1) {
        return x0 >= x1 || std::memcmp(copy + x0, now + x0, size_t(x1 - x0) * 4) == 0;
      };
      if (first || !same(box.x0, found.x0)) {
        int left = box.x0;
        while (copy[left] == now[left]) ++left;
        found.x0 = left;
      }
      if (first || !same(found.x1, box.x1)) {
        int right = box.x1;
        while (copy[right - 1] == now[right - 1]) --right;
        found.x1 = right;
      }
      if (first) found.y0 = row;
      found.y1 = row + 1;
    }
    return found;
  };
  // Only where a source pixel is a whole number of device pixels does a
  // patch paint exactly what its tile would.
  const bool patches = scale > 0 && size.width * scale == double(source.width) &&
                       size.height * scale == double(source.height);
  // Whether the source is opaque within `box`: over the tile's pixels, a
  // patch then shows its own alone.
  const auto opaque = [&](const Tile& tile, PixelBox box) {
    for (int row = box.y0; row < box.y1; ++row) {
      const auto* p = reinterpret_cast<const uint32_t*>(from(tile, row));
      // A row at a time: the alpha bytes of all its pixels together.
      uint32_t all = 0xffffffff;
      for (int x = box.x0; x < box.x1; ++x) all &= p[x];
      if ((all >> 24) != 0xff) return false;
    }
    return true;
  };
  // What a node of `box` in the tile covers, in the source's pixels (`w`
  // by `h` from the box's corner) and in the tiles' size.
  struct NodeArea {
    double w, h;
    graphene_rect_t bounds;
  };
  const auto areaOf = [&](const Tile& tile, PixelBox box) {
    // Scaled, two tiles meet inside a pixel that each covers only in part,
    // and what lies beneath shows through as a line between them: an
    // opaque edge reaches two points on under its right and lower
    // neighbours, in its own edge pixels, which they paint over. (A
    // translucent one would show there as a denser line.)
    const double right =
        !patches && tile.x + box.x1 < int(width) && opaque(tile, {box.x1 - 1, box.y0, box.x1, box.y1}) ? 2 / sx : 0;
    const double below =
        !patches && tile.y + box.y1 < int(height) && opaque(tile, {box.x0, box.y1 - 1, box.x1, box.y1}) ? 2 / sy : 0;
    const double w = box.x1 - box.x0 + right, h = box.y1 - box.y0 + below;
    return NodeArea{w, h,
                    GRAPHENE_RECT_INIT(float((tile.x + box.x0) * sx), float((tile.y + box.y0) * sy), float(w * sx),
                                       float(h * sy))};
  };
  // A node that paints `box` of the tile from `pixels`: the source's copy of
  // that box, or of the whole tile where `ofTile`.
  const auto paint = [&](const Tile& tile, cairo_surface_t* pixels, PixelBox box, bool ofTile = false) {
    const NodeArea area = areaOf(tile, box);
    GskRenderNode* node = gsk_cairo_node_new(&area.bounds);
    cairo_t* context = gsk_cairo_node_get_draw_context(node);
    cairo_scale(context, sx, sy);
    cairo_set_source_surface(context, pixels, tile.x + (ofTile ? 0 : box.x0), tile.y + (ofTile ? 0 : box.y0));
    // Scaled, a tile's edge samples its own pixels, not transparency.
    cairo_pattern_set_extend(cairo_get_source(context), CAIRO_EXTEND_PAD);
    cairo_rectangle(context, tile.x + box.x0, tile.y + box.y0, area.w, area.h);
    cairo_fill(context);
    cairo_destroy(context);
    return node;
  };
  // A node of the copy's pixels that leaves out its transparent ones where
  // they make up whole bands: each frame's damage that meets only those (a
  // window's middle that a view above covers) composites nothing of the
  // tile there. Rows are grouped by the span of their visible pixels; past
  // a few groups, one node covers the tile.
  const auto paintBands = [&](const Tile& tile, cairo_surface_t* pixels) {
    constexpr size_t kMostBands = 4;
    const uint8_t* data = cairo_image_surface_get_data(pixels);
    const int stride = cairo_image_surface_get_stride(pixels);
    std::vector<PixelBox> bands;
    for (int row = 0; row < tile.height; ++row) {
      const auto* p = reinterpret_cast<const uint32_t*>(data + size_t(row) * stride);
      int left = 0, right = tile.width;
      while (left < right && p[left] == 0) ++left;
      while (right > left && p[right - 1] == 0) --right;
      if (left == right) continue;
      if (!bands.empty() && bands.back().y1 == row && bands.back().x0 == left && bands.back().x1 == right) {
        bands.back().y1 = row + 1;
        continue;
      }
      bands.push_back({left, row, right, row + 1});
      if (bands.size() > kMostBands) break;
    }
    const PixelBox whole{0, 0, tile.width, tile.height};
    if (bands.empty() || bands.size() > kMostBands) return paint(tile, pixels, whole);
    if (bands.size() == 1) return paint(tile, pixels, bands.front(), true);
    std::vector<GskRenderNode*> nodes;
    for (const PixelBox& band : bands) nodes.push_back(paint(tile, pixels, band, true));
    GskRenderNode* node = gsk_container_node_new(nodes.data(), guint(nodes.size()));
    for (GskRenderNode* band : nodes) gsk_render_node_unref(band);
    return node;
  };
  // Lays a patch of `box` over the tile; false when it cannot.
  const auto patch = [&](Tile& tile, PixelBox box) {
    if (!opaque(tile, box)) return false;
    if (tile.patch != nullptr && tile.patchBox == box && holdsFrom(tile, rowsOf(tile.patchPixels, {}), box, box)) {
      return true;
    }
    if (tile.sparePatch != nullptr && tile.sparePatchBox == box &&
        holdsFrom(tile, rowsOf(tile.sparePatchPixels, {}), box, box)) {
      std::swap(tile.patch, tile.sparePatch);
      std::swap(tile.patchPixels, tile.sparePatchPixels);
      std::swap(tile.patchBox, tile.sparePatchBox);
      return true;
    }
    cairo_surface_t* copy = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, box.x1 - box.x0, box.y1 - box.y0);
    if (cairo_surface_status(copy) != CAIRO_STATUS_SUCCESS) {
      cairo_surface_destroy(copy);
      return false;
    }
    cairo_surface_flush(copy);
    uint8_t* into = cairo_image_surface_get_data(copy);
    const int stride = cairo_image_surface_get_stride(copy);
    for (int row = box.y0; row < box.y1; ++row) {
      std::memcpy(into + size_t(row - box.y0) * stride, from(tile, row) + size_t(box.x0) * 4,
                  size_t(box.x1 - box.x0) * 4);
    }
    cairo_surface_mark_dirty(copy);
    dropPatch(tile);
    tile.patchPixels = copy;
    tile.patchBox = box;
    tile.patch = paint(tile, copy, box);
    return true;
  };
  // The one colour of every pixel of the tile, where it has one that is
  // opaque or transparent.
  const auto solidOf = [&](const Tile& tile) -> std::optional<uint32_t> {
    const auto* first = reinterpret_cast<const uint32_t*>(from(tile, 0));
    if (first[0] != 0 && (first[0] >> 24) != 0xff) return std::nullopt;
    for (int x = 1; x < tile.width; ++x) {
      if (first[x] != first[0]) return std::nullopt;
    }
    for (int row = 1; row < tile.height; ++row) {
      if (std::memcmp(from(tile, row), first, size_t(tile.width) * 4) != 0) return std::nullopt;
    }
    return first[0];
  };
  const auto colourNode = [&](const Tile& tile, uint32_t bgra) {
    const GdkRGBA colour{float((bgra >> 16) & 0xff) / 255.f, float((bgra >> 8) & 0xff) / 255.f,
                         float(bgra & 0xff) / 255.f, float(bgra >> 24) / 255.f};
    const NodeArea area = areaOf(tile, {0, 0, tile.width, tile.height});
    return gsk_color_node_new(&colour, &area.bounds);
  };
  for (Tile& tile : tiles.tiles) {
    const size_t rowBytes = size_t(tile.width) * 4;
    const bool copied = tile.pixels != nullptr || tile.solid;
    if (copied && unchanged(tile)) continue;
    const PixelBox whole{0, 0, tile.width, tile.height};
    // Outside what changed the source holds the copy's pixels still.
    PixelBox changed = whole;
    if (const PixelBox* c = source.changed; c != nullptr) {
      changed = {std::max(c->x0 - tile.x, 0), std::max(c->y0 - tile.y, 0), std::min(c->x1 - tile.x, tile.width),
                 std::min(c->y1 - tile.y, tile.height)};
    }
    // Under a patch the source differs from the copy where the patch is too.
    if (tile.patch != nullptr) changed = changed.unionWith(tile.patchBox);
    if (copied) {
      const PixelBox differs = changed.isEmpty() ? PixelBox{} : differing(tile, changed);
      if (differs.isEmpty()) {
        if (tile.patch != nullptr) {
          dropPatch(tile);
          replaced = true;
        }
        continue;
      }
      const GskRenderNode* was = tile.patch;
      // A blink's cell, not a screen scrolled.
      if (patches && (differs.x1 - differs.x0) * (differs.y1 - differs.y0) * 4 <= tile.width * tile.height &&
          patch(tile, differs)) {
        replaced |= tile.patch != was;
        continue;
      }
    }
    if (tile.patch != nullptr) {
      dropPatch(tile);
      replaced = true;
    }
    // A blinking cursor's tile goes back to the pixels before: the copy and
    // node before then show it again.
    if ((tile.spare != nullptr || tile.spareSolid) && tile.spareNode != nullptr &&
        holds(tile, rowsOf(tile.spare, tile.spareSolid), whole)) {
      std::swap(tile.pixels, tile.spare);
      std::swap(tile.node, tile.spareNode);
      std::swap(tile.solid, tile.spareSolid);
      replaced = true;
      continue;
    }
    if (tile.spareNode != nullptr) gsk_render_node_unref(std::exchange(tile.spareNode, nullptr));
    // A node GTK may still draw keeps its own copy: a changed tile gets a
    // new one, the copy before last when nothing of GTK's holds it now.
    cairo_surface_t* copy = std::exchange(tile.spare, nullptr);
    const std::optional<uint32_t> solid = solidOf(tile);
    if (copy != nullptr && (solid || cairo_surface_get_reference_count(copy) != 1)) {
      cairo_surface_destroy(copy);
      copy = nullptr;
    }
    if (solid) {
      tile.spareSolid = std::exchange(tile.solid, solid);
      tile.spare = std::exchange(tile.pixels, nullptr);
      tile.spareNode = std::exchange(tile.node, colourNode(tile, *solid));
      replaced = true;
      continue;
    }
    if (copy == nullptr) copy = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, tile.width, tile.height);
    if (cairo_surface_status(copy) != CAIRO_STATUS_SUCCESS) {
      cairo_surface_destroy(copy);
      release(tiles);
      return;
    }
    cairo_surface_flush(copy);
    uint8_t* into = cairo_image_surface_get_data(copy);
    const int stride = cairo_image_surface_get_stride(copy);
    // Premultiplied BGRA in memory is cairo's ARGB32 on this machine.
    for (int row = 0; row < tile.height; ++row) std::memcpy(into + size_t(row) * stride, from(tile, row), rowBytes);
    cairo_surface_mark_dirty(copy);
    GskRenderNode* node = patches ? paintBands(tile, copy) : paint(tile, copy, whole);
    tile.spareSolid = std::exchange(tile.solid, std::nullopt);
    tile.spare = std::exchange(tile.pixels, copy);
    tile.spareNode = std::exchange(tile.node, node);
    replaced = true;
  }
  if (replaced) {
    std::vector<GskRenderNode*> nodes;
    for (const Tile& tile : tiles.tiles) {
      const bool transparent = tile.solid == 0u;
      if (!transparent) nodes.push_back(tile.node);
      if (tile.patch != nullptr) nodes.push_back(tile.patch);
    }
    if (tiles.node != nullptr) gsk_render_node_unref(tiles.node);
    tiles.node = gsk_container_node_new(nodes.data(), guint(nodes.size()));
  }
  tiles.serial = source.serial;
  tiles.width = width;
  tiles.height = height;
  tiles.size = size;
}

void ViewTreeRenderer::snapshot(GtkSnapshot* snapshot, const View& root, double height,
                                const std::function<void(GtkSnapshot*, const View&)>& over, uint64_t treeChanges) {
  // Views come and go, move, hide and change their clips only with a
  // change the window counts: otherwise the tree is as it was walked, and
  // nothing in it is to be swept.
  const bool walked = treeChanges != 0 && walk_.treeChanges == treeChanges && walk_.root == &root &&
                      walk_.height == height && walk_.cairo == cairo_;
  if (!walked) walk_ = {&root, height, treeChanges, cairo_, viewSnapshotSteps(root, height)};
  std::unordered_set<const View*> shown;
  for (const SnapshotStep& step : walk_.steps) {
    if (!walked && (step.kind == SnapshotStep::Kind::drawing || step.kind == SnapshotStep::Kind::frame)) {
      shown.insert(step.view);
    }
    const graphene_rect_t rect = GRAPHENE_RECT_INIT(float(step.rect.minX()), float(step.rect.minY()),
                                                    float(step.rect.size.width), float(step.rect.size.height));
    switch (step.kind) {
      case SnapshotStep::Kind::pushClip:
        if (step.radius > 0) {
          GskRoundedRect rounded;
          gsk_rounded_rect_init_from_rect(&rounded, &rect, float(step.radius));
          gtk_snapshot_push_rounded_clip(snapshot, &rounded);
        } else {
          gtk_snapshot_push_clip(snapshot, &rect);
        }
        break;
      case SnapshotStep::Kind::pushOpacity: gtk_snapshot_push_opacity(snapshot, step.opacity); break;
      case SnapshotStep::Kind::pop: gtk_snapshot_pop(snapshot); break;
      case SnapshotStep::Kind::drawing: {
        for (const std::array<double, 4>& fill : step.view->fillColors()) {
          const GdkRGBA color{float(fill[0]), float(fill[1]), float(fill[2]), float(fill[3])};
          gtk_snapshot_append_color(snapshot, &color, &rect);
        }
        auto found = images_.find(step.view);
        if (found != images_.end() && cairo_) {
          const Tiles& tiles = imageTiles(*step.view, found->second, step.rect.size);
          if (tiles.node != nullptr) appendTiles(snapshot, tiles.node, rect);
        } else if (found != images_.end()) {
          gtk_snapshot_append_texture(snapshot, imageTexture(found->second), &rect);
        }
        if (over) over(snapshot, *step.view);
        break;
      }
      case SnapshotStep::Kind::frame: {
        if (!cairo_) {
          const FrameImage shown = frameImage(*step.view);
          if (shown.texture != nullptr) gtk_snapshot_append_texture(snapshot, shown.texture, &rect);
          break;
        }
        const Tiles& tiles = frameTiles(*step.view, step.rect.size);
        if (tiles.node != nullptr) appendTiles(snapshot, tiles.node, rect);
        break;
      }
    }
  }
  if (!walked) sweep(root, shown);
}

void ViewTreeRenderer::sweep(const View& root, const std::unordered_set<const View*>& shown) {
  // Kept between snapshots: a snapshot allocates nothing for the walk.
  std::vector<const View*>& present = present_;
  present.assign(1, &root);
  for (size_t i = 0; i < present.size(); ++i) {
    for (const auto& child : present[i]->subviews()) present.push_back(child.get());
  }
  std::sort(present.begin(), present.end());
  const auto contains = [&](const View* view) { return std::binary_search(present.begin(), present.end(), view); };
  for (auto it = images_.begin(); it != images_.end();) {
    if (contains(it->first)) {
      ++it;
      continue;
    }
    release(it->second);
    it = images_.erase(it);
  }
  for (auto it = frames_.begin(); it != frames_.end();) {
    if (contains(it->first) && it->first->displayedFrame() != nullptr && !cairo_) {
      ++it;
      continue;
    }
    release(it->second.shown);
    release(it->second.previous);
    it = frames_.erase(it);
  }
  // Tiles are copies of pixels the frame or the image still holds: a view
  // hidden now (a workspace in the background) makes them again when shown.
  for (auto it = tiles_.begin(); it != tiles_.end();) {
    if (shown.contains(it->first) && it->first->displayedFrame() != nullptr && cairo_) {
      ++it;
      continue;
    }
    release(it->second);
    it = tiles_.erase(it);
  }
  for (auto it = imageTiles_.begin(); it != imageTiles_.end();) {
    if (images_.contains(it->first) && shown.contains(it->first) && cairo_) {
      ++it;
      continue;
    }
    release(it->second);
    it = imageTiles_.erase(it);
  }
}

}  // namespace orvane::platform
