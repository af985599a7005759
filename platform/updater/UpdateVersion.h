// Version strings compared as people read them: runs of decimal digits by
// their value, every other character as it stands, no locale. "1.10" is
// newer than "1.9".
#pragma once

#include <compare>
#include <string_view>

namespace orvane::platform {

std::strong_ordering compareVersions(std::string_view a, std::string_view b);

}  // namespace orvane::platform
