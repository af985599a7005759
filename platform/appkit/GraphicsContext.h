// The cairo context a view paints into from draw(), current only while the
// display pass draws that view. Its transformation maps the view's bounds
// coordinates, so y grows up unless the view is flipped (text drawn
// straight through cairo in an unflipped view needs its own flip), and it
// is clipped to the dirty rectangle, which starts out transparent.
#pragma once

#include "platform/appkit/Geometry.h"

typedef struct _cairo cairo_t;
typedef struct _PangoLayout PangoLayout;

namespace orvane::platform {

// What makes the context: asked for it on the first use in a draw(), so a
// view that draws nothing costs nothing.
class GraphicsContextSource {
 public:
  virtual ~GraphicsContextSource() = default;
  virtual cairo_t* graphicsContext() = 0;
};

// A context that already exists, such as one painting into an image.
class CairoContextSource final : public GraphicsContextSource {
 public:
  explicit CairoContextSource(cairo_t* cr) : cr_(cr) {}
  cairo_t* graphicsContext() override { return cr_; }

 private:
  cairo_t* cr_;
};

class GraphicsContext {
 public:
  // Null outside drawing, or when the context cannot be made.
  static cairo_t* current();

  // Adds a rounded rectangle to the path; the radius is limited to half
  // the shorter side. Circular corners stand in for continuous ones.
  static void addRoundedRect(cairo_t* cr, const Rect& rect, double radius);

  // Draws `layout` at the current point, as pango_cairo_show_layout does,
  // and leaves Pango's shared renderer without the last run's foreground
  // alpha: else the toolkit's cairo renderer draws every text after it
  // (a menu's, in its own window) at that alpha instead of its colour's.
  static void showLayout(cairo_t* cr, PangoLayout* layout);

  // Makes `source` current until destroyed, restoring what was current.
  class Scope {
   public:
    explicit Scope(GraphicsContextSource* source);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    GraphicsContextSource* previous_;
  };
};

}  // namespace orvane::platform
