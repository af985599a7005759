/*
 * Turns a setting's text into a set of log destinations. An absent value keeps the current set, a
 * boolean switches both on or off, and anything else is read as a comma-separated list applied to
 * the default set.
 */
#include "engine/base/log_destinations.h"

#include "engine/base/parse_bool.h"

namespace plinket {

LogDestinations log_destinations_parse(std::optional<std::string_view> value,
                                       LogDestinations current) {
  if (!value) return current;
  if (auto flag = parse_bool(*value)) {
    return LogDestinations{*flag ? uint8_t(LogDestinations::kStderr | LogDestinations::kMacos) : uint8_t(0)};
  }
  LogDestinations result;  // the default, not the current value
  std::string_view rest = *value;
  while (true) {
    // With no comma left, substr takes the whole rest and the loop ends after this part. A
    // trailing comma leads to one more pass with an empty part.
    size_t comma = rest.find(',');
    std::string_view part = rest.substr(0, comma);
    while (!part.empty() && (part.front() == ' ' || part.front() == '\t')) part.remove_prefix(1);
    while (!part.empty() && (part.back() == ' ' || part.back() == '\t')) part.remove_suffix(1);
    // From the default of 2, "stderr,no-macos" goes to 3 and then to 1.
    bool on = !part.starts_with("no-");
    if (!on) part.remove_prefix(3);
    uint8_t bit = part == "stderr" ? LogDestinations::kStderr
                  : part == "macos" ? LogDestinations::kMacos
                                    : 0;
    // One unknown or empty part voids the entire list, including the parts already applied:
    // "stderr,bogus" gives the plain default.
    if (bit == 0) return LogDestinations{};
    if (on) result.bits |= bit;
    else result.bits &= static_cast<uint8_t>(~bit);
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  return result;
}

}  // namespace plinket
