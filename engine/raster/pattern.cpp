#include "engine/raster/pattern.h"

namespace plinket::raster {

PatternKind pattern_kind(const Pattern& pattern) {
  const uint8_t v = uint8_t(pattern.kind) & 3;
  return v == 3 ? PatternKind::dither : PatternKind(v);
}

}  // namespace plinket::raster
