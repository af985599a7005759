// Tests and benchmarks of the fonts see only the fonts linked into the
// build's test folder, through a Fontconfig configuration of their own.
#pragma once

#include <cstdlib>

#include "font_test_paths.h"

namespace plinket::font::testing {

// Set before any test or benchmark makes a Fontconfig call.
inline const bool kHermeticFontconfig = [] {
  setenv("FONTCONFIG_FILE", PLINKET_TEST_FONTS_CONF, 1);
  return true;
}();

}  // namespace plinket::font::testing
