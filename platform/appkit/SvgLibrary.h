// librsvg, loaded when the first SVG document is read (the welcome window's
// program logos) rather than with the program, which then binds none of its
// symbols at start.
#pragma once

#include <librsvg/rsvg.h>

namespace orvane::platform {

// The calls the application makes. All of them are bound, or the library
// counts as missing.
struct SvgLibrary {
  decltype(&rsvg_handle_new_from_data) handle_new_from_data;
  decltype(&rsvg_handle_render_document) handle_render_document;
};

// Loaded by the first call, from any thread; null when it cannot be.
const SvgLibrary* svgLibrary();

}  // namespace orvane::platform
