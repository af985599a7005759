// Helpers shared by the crash-capture tests.
#pragma once

#include <string>
#include <string_view>

namespace plinket {

// "<version-4 uuid>.plinketcrash", checked by hand: gtest's regular
// expressions go through regcomp, which Oniguruma's POSIX symbols replace in
// this binary.
inline bool is_crash_report_name(const std::string& name) {
  constexpr std::string_view kExtension = ".plinketcrash";
  if (name.size() != 36 + kExtension.size() || !std::string_view(name).ends_with(kExtension)) return false;
  for (size_t i = 0; i < 36; ++i) {
    char c = name[i];
    bool dash = i == 8 || i == 13 || i == 18 || i == 23;
    if (dash != (c == '-')) return false;
    if (!dash && !((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return name[14] == '4' && std::string_view("89ab").find(name[19]) != std::string_view::npos;
}

}  // namespace plinket
