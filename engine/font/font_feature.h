// Font feature settings: the "font-feature" strings read one OpenType
// setting at a time ("-calt", "ss01=2", "liga off"), and a list of them made
// into the feature list the shaper's fonts carry.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "engine/base/error.h"
#include "platform/coretext/shaping.h"

namespace plinket::font {

namespace coretext = ::orvane::coretext;

// Any 4 tag bytes; 1 switches the feature on, 0 off, others pick an
// alternate. The font layer's own record, so a list passes through uncopied.
using FontFeature = coretext::FeatureSetting;

// A byte reader over one setting string.
struct FeatureReader {
  std::string_view text;
  size_t position = 0;

  bool at_end() const { return position >= text.size(); }
};

// One setting; none for one that cannot be parsed. Either way the reader is
// left just past the comma that ended it, or at the end.
std::optional<FontFeature> font_feature_list_parse(FeatureReader& reader);

// The features over the whole text. Errors: OutOfMemory.
Result<coretext::FeatureList*> coretext_attributes_dictionary(std::span<const FontFeature> features);

}  // namespace plinket::font
