/*
 * Binds the two librsvg calls through sharedLibraryLoad once; the static keeps the outcome, so
 * later calls repeat no loading, even after failure.
 */
#include "platform/appkit/SvgLibrary.h"

#include "platform/foundation/SharedLibrary.h"

namespace orvane::platform {

const SvgLibrary* svgLibrary() {
  using R = SvgLibrary;
  static const SvgLibrary* const svg =
      sharedLibraryLoad<R>("librsvg-2.so.2", std::pair{"rsvg_handle_new_from_data", &R::handle_new_from_data},
                           std::pair{"rsvg_handle_render_document", &R::handle_render_document});
  return svg;
}

}  // namespace orvane::platform
