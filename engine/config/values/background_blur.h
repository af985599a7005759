// `background-blur`: off, on, one of the system's glass materials, or a
// blur radius.
#pragma once

#include <cstdint>

#include "engine/base/error.h"
#include "engine/config/values/value_text.h"

namespace plinket::config {

// `false` and `true` are C++ keywords: the kinds are false_ and true_.
enum class BackgroundBlurKind : uint8_t {
  false_ = 0,
  true_ = 1,
  macos_glass_regular = 2,
  macos_glass_clear = 3,
  radius = 4,
};

// `radius` for the radius kind.
struct BackgroundBlur {
  BackgroundBlurKind kind = BackgroundBlurKind::false_;
  uint8_t radius = 0;

  friend bool operator==(BackgroundBlur, BackgroundBlur) = default;
};

// Absent: true_; a boolean word; "macos-glass-regular", "macos-glass-clear";
// else an unsigned 8-bit integer in any base (InvalidValue otherwise).
Result<BackgroundBlur> parse_background_blur(ValueText text);

}  // namespace plinket::config
