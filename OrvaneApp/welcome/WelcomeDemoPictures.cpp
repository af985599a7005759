#include "OrvaneApp/welcome/WelcomeDemoPictures.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "OrvaneApp/welcome/WelcomeDemoText.h"

namespace orvane::welcome_drawing {

namespace {

// The overview's seven miniatures, seven badges and two rows of boxes, and some to spare.
constexpr size_t kPictures = 24;

struct PictureSurfaceDeleter {
  void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};

// Where a picture lands on the device at its largest: the scale, and the
// fraction of a pixel its origin is offset by.
struct PicturePlacement {
  double xScale = 1, yScale = 1;
  double xOffset = 0, yOffset = 0;
  int width = 0, height = 0;
  friend bool operator==(const PicturePlacement&, const PicturePlacement&) = default;

  static PicturePlacement of(const cairo_matrix_t& m, platform::Size size) {
    PicturePlacement p;
    p.xScale = m.xx;
    p.yScale = m.yy;
    p.xOffset = m.x0 - std::floor(m.x0);
    p.yOffset = m.y0 - std::floor(m.y0);
    p.width = static_cast<int>(std::ceil(p.xOffset + size.width * std::abs(m.xx)));
    p.height = static_cast<int>(std::ceil(p.yOffset + size.height * std::abs(m.yy)));
    return p;
  }
};

struct Picture {
  std::string key;
  PicturePlacement placement;
  cairo_font_options_t* options = cairo_font_options_create();
  // Each half the size of the one before: a drawing scales the smallest at
  // least as large as it draws, by no less than half, which a bilinear
  // filter does well and cheaply.
  std::vector<std::unique_ptr<cairo_surface_t, PictureSurfaceDeleter>> levels;
  uint64_t lastUse = 0;
  bool opaque = false;  // every pixel of its largest

  // Makes the levels down to `k`, as far as they go; returns the last.
  size_t reach(size_t k) {
    while (levels.size() <= k) {
      cairo_surface_t* above = levels.back().get();
      const int width = (cairo_image_surface_get_width(above) + 1) / 2;
      const int height = (cairo_image_surface_get_height(above) + 1) / 2;
      if (width < 2 || height < 2) break;
      levels.emplace_back(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
      cairo_t* lcr = cairo_create(levels.back().get());
      cairo_scale(lcr, 0.5, 0.5);
      cairo_set_source_surface(lcr, above, 0, 0);
      cairo_pattern_set_filter(cairo_get_source(lcr), CAIRO_FILTER_GOOD);
      cairo_paint(lcr);
      cairo_destroy(lcr);
      cairo_surface_flush(levels.back().get());
    }
    return std::min(k, levels.size() - 1);
  }

  Picture() = default;
  Picture(const Picture&) = delete;
  Picture& operator=(const Picture&) = delete;
  ~Picture() { cairo_font_options_destroy(options); }
};

struct PictureCache {
  std::vector<std::unique_ptr<Picture>> pictures;
  uint64_t uses = 0;
};

PictureCache& pictureCache() {
  static PictureCache cache;
  return cache;
}

// The text options a drawing through `cr` renders with.
void readPictureTextOptions(cairo_t* cr, cairo_font_options_t* options) {
  cairo_surface_get_font_options(cairo_get_target(cr), options);
  cairo_font_options_t* drawing = cairo_font_options_create();
  cairo_get_font_options(cr, drawing);
  cairo_font_options_merge(options, drawing);
  cairo_font_options_destroy(drawing);
}

// Whether every pixel of an image is opaque.
bool opaque(cairo_surface_t* surface) {
  const int width = cairo_image_surface_get_width(surface), height = cairo_image_surface_get_height(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  const uint8_t* data = cairo_image_surface_get_data(surface);
  for (int row = 0; row < height; ++row) {
    const auto* p = reinterpret_cast<const uint32_t*>(data + size_t(row) * size_t(stride));
    uint32_t all = 0xffffffff;
    for (int x = 0; x < width; ++x) all &= p[x];
    if ((all >> 24) != 0xff) return false;
  }
  return true;
}

std::unique_ptr<Picture> paintPicture(std::string_view key, const PicturePlacement& placement,
                                      const cairo_font_options_t* options,
                                      const std::function<void(cairo_t*)>& paint) {
  // What the caller measures next is measured as before the picture.
  const TextMeasuring measuring = textMeasuring();
  auto picture = std::make_unique<Picture>();
  picture->key = key;
  picture->placement = placement;
  cairo_font_options_merge(picture->options, options);
  picture->levels.emplace_back(
      cairo_image_surface_create(CAIRO_FORMAT_ARGB32, std::max(placement.width, 1), std::max(placement.height, 1)));
  cairo_surface_t* surface = picture->levels.back().get();
  cairo_t* pcr = cairo_create(surface);
  cairo_set_font_options(pcr, options);
  cairo_translate(pcr, placement.xOffset, placement.yOffset);
  cairo_scale(pcr, placement.xScale, placement.yScale);
  paint(pcr);
  cairo_destroy(pcr);
  cairo_surface_flush(surface);
  restoreTextMeasuring(measuring);
  return picture;
}

}  // namespace

namespace {

// Where a picture painted through `largest` lands on `cr`'s device.
PicturePlacement placementOn(cairo_t* cr, platform::Size size, const cairo_matrix_t& largest) {
  // On the device's pixels: a window's image counts in points.
  double xDevice = 1, yDevice = 1;
  cairo_surface_get_device_scale(cairo_get_target(cr), &xDevice, &yDevice);
  cairo_matrix_t device = largest;
  cairo_matrix_t toDevice;
  cairo_matrix_init_scale(&toDevice, xDevice, yDevice);
  cairo_matrix_multiply(&device, &largest, &toDevice);
  return PicturePlacement::of(device, size);
}

// Draws `picture` through `cr`'s current transformation, from the level
// that scales it by no less than half.
void show(cairo_t* cr, Picture& picture, double opacity = 1) {
  const PicturePlacement& placement = picture.placement;
  double xDevice = 1, yDevice = 1;
  cairo_surface_get_device_scale(cairo_get_target(cr), &xDevice, &yDevice);
  cairo_save(cr);
  cairo_scale(cr, 1 / placement.xScale, 1 / placement.yScale);
  cairo_translate(cr, -placement.xOffset, -placement.yOffset);
  // How much smaller than at its largest it is drawn, in device pixels.
  double across = 1, down = 0;
  cairo_user_to_device_distance(cr, &across, &down);
  const double shrink = std::hypot(across * xDevice, down * yDevice);
  size_t k = 0;
  while (shrink > 0 && shrink * double(size_t{1} << (k + 1)) <= 1 + 1e-9 && k < 16) ++k;
  k = picture.reach(k);
  cairo_scale(cr, double(size_t{1} << k), double(size_t{1} << k));
  // An opaque picture on whole device pixels is copied over what lies
  // under it, inside its own bounds, rather than blended with it: the same
  // pixels for less work.
  cairo_matrix_t m;
  cairo_get_matrix(cr, &m);
  const auto whole = [](double v) { return std::abs(v - std::round(v)) < 1e-9; };
  if (picture.opaque && opacity >= 1 && k == 0 && m.xy == 0 && m.yx == 0 && m.xx * xDevice == 1 &&
      m.yy * yDevice == 1 && whole(m.x0 * xDevice) && whole(m.y0 * yDevice)) {
    cairo_rectangle(cr, 0, 0, placement.width, placement.height);
    cairo_clip(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  }
  cairo_set_source_surface(cr, picture.levels[k].get(), 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BILINEAR);
  if (opacity < 1) {
    cairo_paint_with_alpha(cr, opacity);
  } else {
    cairo_paint(cr);
  }
  cairo_restore(cr);
}

}  // namespace

void drawPicture(cairo_t* cr, std::string_view key, platform::Size size, const cairo_matrix_t& largest,
                 const std::function<void(cairo_t*)>& paint, double opacity) {
  if (opacity <= 0) return;
  PictureCache& c = pictureCache();
  const PicturePlacement placement = placementOn(cr, size, largest);
  if (placement.width <= 0 || placement.height <= 0 || largest.xx == 0 || largest.yy == 0) return;
  cairo_font_options_t* options = cairo_font_options_create();
  readPictureTextOptions(cr, options);
  auto found = std::ranges::find_if(c.pictures, [&](const auto& p) {
    return p->key == key && p->placement == placement && cairo_font_options_equal(p->options, options);
  });
  if (found == c.pictures.end()) {
    if (c.pictures.size() == kPictures) {
      c.pictures.erase(std::ranges::min_element(c.pictures, {}, [](const auto& p) { return p->lastUse; }));
    }
    c.pictures.push_back(paintPicture(key, placement, options, paint));
    found = c.pictures.end() - 1;
    // Looked over once for as long as it is kept.
    (*found)->opaque = opaque((*found)->levels[0].get());
  }
  cairo_font_options_destroy(options);
  (*found)->lastUse = ++c.uses;
  show(cr, **found, opacity);
}

void drawSquarePicture(cairo_t* cr, std::string_view key, const platform::Rect& square, double side,
                       const std::function<void(cairo_t*)>& paint, double opacity) {
  cairo_matrix_t largest;
  cairo_get_matrix(cr, &largest);
  largest.x0 = largest.y0 = 0;
  cairo_save(cr);
  cairo_translate(cr, square.minX(), square.minY());
  cairo_scale(cr, square.size.width / side, square.size.height / side);
  drawPicture(cr, key, {side, side}, largest, paint, opacity);
  cairo_restore(cr);
}

void drawScaled(cairo_t* cr, std::string_view key, const platform::Rect& bounds, double scale,
                platform::Point about, const std::function<void(cairo_t*)>& paint) {
  cairo_save(cr);
  if (scale == 1) {
    // As a drawing scaled about a point straight would, to the last bit.
    cairo_translate(cr, about.x, about.y);
    cairo_scale(cr, scale, scale);
    cairo_translate(cr, -about.x, -about.y);
    paint(cr);
    cairo_restore(cr);
    return;
  }
  cairo_translate(cr, bounds.minX(), bounds.minY());
  cairo_matrix_t largest;
  cairo_get_matrix(cr, &largest);
  // About `about`, from where the picture is at full size.
  cairo_translate(cr, about.x - bounds.minX(), about.y - bounds.minY());
  cairo_scale(cr, scale, scale);
  cairo_translate(cr, bounds.minX() - about.x, bounds.minY() - about.y);
  const auto inBounds = [&](cairo_t* pcr) {
    cairo_translate(pcr, -bounds.minX(), -bounds.minY());
    paint(pcr);
  };
  if (!key.empty()) {
    drawPicture(cr, key, bounds.size, largest, inBounds);
  } else if (const PicturePlacement placement = placementOn(cr, bounds.size, largest);
             placement.width > 0 && placement.height > 0 && largest.xx != 0 && largest.yy != 0) {
    cairo_font_options_t* options = cairo_font_options_create();
    readPictureTextOptions(cr, options);
    show(cr, *paintPicture(key, placement, options, inBounds));
    cairo_font_options_destroy(options);
  }
  cairo_restore(cr);
}

void releasePictures() { pictureCache().pictures.clear(); }

}  // namespace orvane::welcome_drawing
