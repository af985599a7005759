#include "engine/config/values/background_blur.h"

#include "engine/base/parse_bool.h"
#include "engine/config/values/parse_int.h"

namespace plinket::config {

Result<BackgroundBlur> parse_background_blur(ValueText text) {
  if (!text) return BackgroundBlur{BackgroundBlurKind::true_};
  if (auto on = parse_bool(*text)) {
    return BackgroundBlur{*on ? BackgroundBlurKind::true_ : BackgroundBlurKind::false_};
  }
  if (*text == "macos-glass-regular") return BackgroundBlur{BackgroundBlurKind::macos_glass_regular};
  if (*text == "macos-glass-clear") return BackgroundBlur{BackgroundBlurKind::macos_glass_clear};
  auto radius = parse_int<uint8_t>(*text);
  if (!radius) return fail(Error::InvalidValue);
  return BackgroundBlur{BackgroundBlurKind::radius, *radius};
}

}  // namespace plinket::config
