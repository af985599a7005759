// The cairo context a view paints into from draw(), current only while the
// display pass draws that view. Its transformation maps the view's bounds
// coordinates, so y grows up unless the view is flipped (text drawn
// straight through cairo in an unflipped view needs its own flip), and it
// is clipped to the dirty rectangle, which starts out transparent.
#pragma once

#include "platform/appkit/Geometry.h"

typedef struct _cairo cairo_t;

namespace orvane::platform {

// What makes the context: asked for it on the first use in a draw(), so a
// view that draws nothing costs nothing.
class GraphicsContextSource {
 public:
  virtual ~GraphicsContextSource() = default;
  virtual cairo_t* graphicsContext() = 0;
};

class GraphicsContext {
 public:
  // Null outside drawing, or when the context cannot be made.
  static cairo_t* current();

  // Adds a rounded rectangle to the path; the radius is limited to half
  // the shorter side. Circular corners stand in for continuous ones.
  static void addRoundedRect(cairo_t* cr, const Rect& rect, double radius);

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
