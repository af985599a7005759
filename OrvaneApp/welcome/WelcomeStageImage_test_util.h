// The stage's image at a device scale, drawn where a dirty rectangle says
// over what it holds, as the window's renderer draws a view: for the tests
// that compare a partial drawing with a whole one and the benchmark that
// redraws each slide's loop so.
#pragma once

#include <cairo.h>

#include <cstring>

#include "OrvaneApp/welcome/WelcomeStageView.h"
#include "platform/appkit/GraphicsContext.h"

namespace orvane {

struct WelcomeStageImage {
  cairo_surface_t* surface;
  WelcomeStageImage(const platform::Rect& bounds, int scale)
      : surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(bounds.size.width) * scale,
                                           int(bounds.size.height) * scale)) {
    cairo_surface_set_device_scale(surface, scale, scale);
  }
  ~WelcomeStageImage() { cairo_surface_destroy(surface); }
  WelcomeStageImage(const WelcomeStageImage&) = delete;
  WelcomeStageImage& operator=(const WelcomeStageImage&) = delete;

  void draw(WelcomeStageView& view, const platform::Rect& dirty) {
    cairo_t* cr = cairo_create(surface);
    cairo_rectangle(cr, dirty.minX(), dirty.minY(), dirty.size.width, dirty.size.height);
    cairo_clip(cr);
    if (!view.drawsOverItsImage()) {
      cairo_save(cr);
      cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
      cairo_paint(cr);
      cairo_restore(cr);
    }
    {
      platform::CairoContextSource source(cr);
      platform::GraphicsContext::Scope scope(&source);
      view.draw(dirty);
    }
    cairo_destroy(cr);
    cairo_surface_flush(surface);
  }
  void copy(const WelcomeStageImage& other) {
    cairo_surface_flush(surface);
    std::memcpy(cairo_image_surface_get_data(surface), cairo_image_surface_get_data(other.surface),
                size_t(cairo_image_surface_get_stride(surface)) * cairo_image_surface_get_height(surface));
    cairo_surface_mark_dirty(surface);
  }
  bool operator==(const WelcomeStageImage& other) const {
    const int height = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    return stride == cairo_image_surface_get_stride(other.surface) &&
           std::memcmp(cairo_image_surface_get_data(surface), cairo_image_surface_get_data(other.surface),
                       size_t(stride) * height) == 0;
  }
};

}  // namespace orvane
