// Paints a layer tree with cairo as it looks now: layers hold no pixels
// of their own, so the view that hosts one paints it in its draw(), at
// the presentation values of the animations running at that moment.
#pragma once

#include "platform/appkit/Geometry.h"
#include "platform/quartzcore/Layer.h"

typedef struct _cairo cairo_t;

namespace orvane::platform {

// The layer fills `rect` (its own frame's origin is not used); its
// sublayers lie at their frames within it. Its background fills the
// rounded rectangle of its corner radius and its border runs inside that
// edge; a masking layer clips its sublayers to it; its opacity and an
// animated "transform.scale" about its middle apply to all of it.
void drawLayer(cairo_t* cr, const Layer& layer, Rect rect);

// Whether drawLayer paints anything now: a layer faded out does not, and
// the view that hosts it then asks for no graphics context, whose image
// would take as many pixels as the view.
bool layerPaints(const Layer& layer);

}  // namespace orvane::platform
