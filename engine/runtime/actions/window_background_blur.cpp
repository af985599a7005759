#include "engine/runtime/actions/window_background_blur.h"

#include "engine/configuration/record/config.h"
#include "engine/plinket.h"
#include "engine/runtime/app.h"
#include "platform/windowserver/window_blur.h"

namespace plinket::runtime {

std::optional<int32_t> window_background_blur_radius(const config::Config& config) {
  if (config.background_opacity >= 1.0) return std::nullopt;
  switch (config.background_blur.kind) {
    case config::BackgroundBlurKind::false_:
      return 0;
    case config::BackgroundBlurKind::true_:
      return 20;
    case config::BackgroundBlurKind::macos_glass_regular:
      return -1;
    case config::BackgroundBlurKind::macos_glass_clear:
      return -2;
    case config::BackgroundBlurKind::radius:
      return config.background_blur.radius;
  }
  return 0;
}

}  // namespace plinket::runtime

extern "C" void plinket_set_window_background_blur(plinket_app_t app, void* window) {
  using namespace plinket::runtime;
  std::optional<int32_t> radius = window_background_blur_radius(embedded_app_from_handle(app).config);
  if (!radius) return;
  std::optional<orvane::windowserver::X11Window> found = orvane::windowserver::window_blur_resolve(window);
  if (found) orvane::windowserver::window_blur_set(*found, *radius);
}
