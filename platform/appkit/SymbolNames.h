// The desktop's icons for the symbol images the interface names: each
// symbol the application shows maps to a symbolic icon of the freedesktop
// naming (which Adwaita and the other themes provide); a symbol the table
// lacks shows nothing rather than an icon that means something else.
#pragma once

#include <optional>
#include <string_view>

namespace orvane::platform {

std::optional<std::string_view> symbolIconName(std::string_view symbol);

}  // namespace orvane::platform
