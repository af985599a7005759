/*
 * Reduces the known appearance names to a light or a dark standard name and matches them against a
 * caller's list.
 */
#include "OrvaneApp/base/SystemAppearance.h"

#include <array>

namespace orvane {

namespace {

// The standard appearance each known name stands with.
std::optional<std::string_view> family(std::string_view name) {
  using A = SystemAppearance;
  if (name == A::aqua || name == A::vibrantLight || name == A::highContrastAqua) return A::aqua;
  if (name == A::darkAqua || name == A::vibrantDark || name == A::highContrastDarkAqua) return A::darkAqua;
  return std::nullopt;
}

}  // namespace

SystemAppearance SystemAppearance::desktop(bool dark, bool highContrast) {
  if (highContrast) return {std::string(dark ? highContrastDarkAqua : highContrastAqua)};
  return {std::string(dark ? darkAqua : aqua)};
}

std::optional<std::string_view> SystemAppearance::bestMatch(std::span<const std::string_view> names) const {
  // An exact match anywhere in the list wins over the family, whatever the order. The result views
  // the caller's characters, so those must outlive it.
  for (std::string_view candidate : names) {
    if (candidate == name) return candidate;
  }
  const auto side = family(name);
  if (!side) return std::nullopt;
  for (std::string_view candidate : names) {
    if (candidate == *side) return candidate;
  }
  return std::nullopt;
}

bool SystemAppearance::isDark() const {
  // With only the two standard names on offer, a known variant falls to its side; an unknown name
  // matches neither and counts as not dark.
  static constexpr std::array<std::string_view, 2> names{aqua, darkAqua};
  const auto match = bestMatch(names);
  return match && *match == darkAqua;
}

}  // namespace orvane
