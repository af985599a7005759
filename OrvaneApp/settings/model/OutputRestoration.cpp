/*
 * Stores the output restoration choice in user defaults and reads it back, tolerating absent or
 * unknown values. One table links each mode to its stored name and title, and rawValue, title and
 * modeNamed all search it. load starts from the default values and replaces only what it
 * recognises.
 */
#include "OrvaneApp/settings/model/OutputRestoration.h"

#include <algorithm>

#include "platform/foundation/UserDefaults.h"

namespace orvane {

namespace {
struct ModeRow {
  OutputRestoration::Mode mode;
  std::string_view rawValue;
  std::string_view title;
};
// The second column is what save stores, so changing a name there makes choices saved under the
// old one load as ask.
constexpr ModeRow kModes[] = {
    {OutputRestoration::Mode::never, "never", "Never"},
    {OutputRestoration::Mode::untilQuit, "until-quit", "Until Orvane Quits"},
    {OutputRestoration::Mode::ask, "ask", "Ask When Quitting"},
    {OutputRestoration::Mode::always, "always", "Always"},
};

// Relies on kModes having a row for each Mode, so a new mode needs its row too.
const ModeRow& row(OutputRestoration::Mode mode) {
  return *std::find_if(std::begin(kModes), std::end(kModes), [&](const ModeRow& r) { return r.mode == mode; });
}
}  // namespace

std::string_view OutputRestoration::rawValue(Mode mode) { return row(mode).rawValue; }
std::string_view OutputRestoration::title(Mode mode) { return row(mode).title; }

// The match is exact: "Always" finds nothing.
std::optional<OutputRestoration::Mode> OutputRestoration::modeNamed(std::string_view raw) {
  for (const auto& r : kModes)
    if (r.rawValue == raw) return r.mode;
  return std::nullopt;
}

OutputRestoration OutputRestoration::load(const platform::UserDefaults* defaults) {
  OutputRestoration value;
  if (!defaults) return value;
  if (auto stored = defaults->object(linesKey)) {
    // A stored 5000 needs no case, being the default already. Other numbers, such as 2500, and
    // values of another type keep 5000.
    if (const auto* n = std::get_if<int64_t>(&stored->value); n && (*n == 1000 || *n == 10000)) value.lines = *n;
  }
  if (auto raw = defaults->string(modeKey)) value.mode = modeNamed(*raw).value_or(Mode::ask);
  return value;
}

void OutputRestoration::save(platform::UserDefaults* defaults) const {
  if (!defaults) return;
  defaults->set(modeKey, std::string(rawValue(mode)));
  defaults->set(linesKey, lines);
}

void OutputRestoration::reset(platform::UserDefaults* defaults) {
  if (!defaults) return;
  // Removing the keys, not writing defaults, makes later loads fall back.
  for (auto key : {modeKey, linesKey, quitChoiceKey}) defaults->remove(key);
}

bool OutputRestoration::quitChoice(const platform::UserDefaults* defaults) {
  if (!defaults) return true;
  auto stored = defaults->object(quitChoiceKey);
  // Only a stored bool counts; an integer 0 still gives true.
  const bool* answer = stored ? std::get_if<bool>(&stored->value) : nullptr;
  return answer ? *answer : true;
}

}  // namespace orvane
