/*
 * Converts window preferences to JSON and back, and keeps the last used set as bytes under one
 * defaults key. Saving goes through json() and dump(); loading parses the bytes and hands them to
 * decode(), which passes each section to its own decoder. Bad input costs as little as possible: a
 * bad field falls back alone, a bad section falls back whole, and unreadable data gives default
 * preferences. The texts from rawValue are the stored format, so changing one makes saved values
 * fall back.
 */
#include "OrvaneApp/settings/model/WindowPreferences.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/foundation/UserDefaults.h"

namespace orvane {
namespace {

using json = nlohmann::json;

// Matches the stored text against rawValue of each listed case, so a case missing from the array
// is written but reads back as the fallback.
template <typename E, size_t N>
E enumField(const json& object, const char* key, const std::array<E, N>& cases, E fallback) {
  auto it = object.find(key);
  // The type check has to come first, since get<std::string>() throws on other JSON types.
  if (it == object.end() || !it->is_string()) return fallback;
  for (E value : cases)
    if (it->get<std::string>() == NavigationBarSettings::rawValue(value)) return value;
  return fallback;
}

// Accepts JSON booleans only; 1 or "true" gives the fallback.
bool boolField(const json& object, const char* key, bool fallback) {
  auto it = object.find(key);
  return it != object.end() && it->is_boolean() ? it->get<bool>() : fallback;
}

std::optional<NavigationBarSettings> decodeNavigation(const json& value) {
  if (!value.is_object()) return std::nullopt;
  using N = NavigationBarSettings;
  N out;
  out.isVisible = boolField(value, "visible", true);
  out.position = enumField(value, "position", std::array{N::Position::top, N::Position::bottom}, N::Position::top);
  out.icons = enumField(value, "icons", std::array{N::Icons::none, N::Icons::remote, N::Icons::all}, N::Icons::remote);
  out.style = enumField(value, "style", std::array{N::Style::labels, N::Style::line}, N::Style::labels);
  return out;
}

std::optional<JobsSidebarSettings> decodeSidebar(const json& value) {
  if (!value.is_object()) return std::nullopt;
  using J = JobsSidebarSettings;
  J out;
  out.isVisible = boolField(value, "visible", true);
  auto width = value.find("width");
  // Stays in effect for a missing, non-numeric or fractional width: "wide" and 300.5 both give
  // 260, while 300.0 gives 300.
  int64_t w = J::defaultWidth;
  if (width != value.end() && width->is_number_integer()) w = width->get<int64_t>();
  else if (width != value.end() && width->is_number_float()) {
    double real = width->get<double>();
    // A whole number written as a real still counts; a fraction does not.
    if (std::trunc(real) == real && std::fabs(real) < 9e18) w = static_cast<int64_t>(real);
  }
  // Clamping comes after the fallback and keeps the width within its range: 90 becomes 180.
  out.width = J::clamp(w);
  auto style = value.find("style");
  out.style = J::Style::minimal;
  if (style != value.end() && style->is_string() && style->get<std::string>() == "full") out.style = J::Style::full;
  return out;
}

}  // namespace

std::string_view NavigationBarSettings::rawValue(Position value) { return value == Position::top ? "top" : "bottom"; }
std::string_view NavigationBarSettings::rawValue(Icons value) {
  return value == Icons::none ? "none" : value == Icons::remote ? "remote" : "all";
}
std::string_view NavigationBarSettings::rawValue(Style value) { return value == Style::labels ? "labels" : "line"; }
std::string_view JobsSidebarSettings::rawValue(Style value) { return value == Style::full ? "full" : "minimal"; }

// Writes every field, defaults included. Nested lists of pairs that start with a string become
// JSON objects.
json WindowPreferences::json() const {
  return {
      {"navigation",
       {{"visible", navigation.isVisible},
        {"position", NavigationBarSettings::rawValue(navigation.position)},
        {"icons", NavigationBarSettings::rawValue(navigation.icons)},
        {"style", NavigationBarSettings::rawValue(navigation.style)}}},
      {"sidebar",
       {{"visible", sidebar.isVisible}, {"width", sidebar.width}, {"style", JobsSidebarSettings::rawValue(sidebar.style)}}},
  };
}

// A missing section and one of the wrong type both end as defaults. The parameter type is spelled
// out because inside the class the name json means the method, not the alias.
std::optional<WindowPreferences> WindowPreferences::decode(const nlohmann::json& value) {
  if (!value.is_object()) return std::nullopt;
  WindowPreferences out;
  if (auto it = value.find("navigation"); it != value.end())
    out.navigation = decodeNavigation(*it).value_or(NavigationBarSettings{});
  if (auto it = value.find("sidebar"); it != value.end()) out.sidebar = decodeSidebar(*it).value_or(JobsSidebarSettings{});
  return out;
}

WindowPreferences WindowPreferences::lastUsed(const platform::UserDefaults* defaults) {
  if (!defaults) return {};
  auto stored = defaults->object(lastUsedKey);
  if (!stored) return {};
  const auto* data = std::get_if<platform::DefaultsData>(&stored->value);
  // Only a data value is read; JSON stored as a plain string is ignored.
  if (!data) return {};
  // The last argument turns off exceptions, so malformed bytes give a discarded value to test for.
  auto parsed = nlohmann::json::parse(data->begin(), data->end(), nullptr, false);
  if (parsed.is_discarded()) return {};
  return decode(parsed).value_or(WindowPreferences{});
}

void WindowPreferences::saveAsLastUsed(platform::UserDefaults* defaults) const {
  std::string text = json().dump();
  // A null store makes saving a no-op.
  if (defaults) defaults->set(lastUsedKey, platform::DefaultsData(text.begin(), text.end()));
}

}  // namespace orvane
