/*
 * Turns the model's program listings into display text: what is allowed, what is refused and how
 * long the answers last. programs() rebuilds the rows on each call, and remove() only forwards the
 * id, so a row goes away once the model's list changes.
 */
#include "OrvaneApp/settings/panes/AutomationSettingsPane.h"

namespace orvane {

namespace {

std::optional<std::string> joined(std::string_view prefix, const std::vector<std::string>& titles) {
  // An empty list gives no line at all instead of a bare prefix.
  if (titles.empty()) return std::nullopt;
  std::string out(prefix);
  for (size_t i = 0; i < titles.size(); ++i) {
    if (i > 0) out += ", ";
    out += titles[i];
  }
  return out;
}

}  // namespace

std::string AutomationSettingsPane::bullet(const Bullet& bullet) {
  return "• " + std::string(bullet.title) + " — " + std::string(bullet.detail);
}

std::string_view AutomationSettingsPane::duration(const AutomationProgramListing& listing) {
  // Tested before the host, so a remote program with a lasting answer reads "Always"; the other
  // values go by the host alone.
  if (listing.until == AutomationProgramListing::Until::always) return "Always";
  if (listing.host) return "Until disconnected";
  return "Until it exits";
}

AutomationSettingsPane::ProgramLines AutomationSettingsPane::lines(const AutomationProgramListing& listing) {
  return {listing.id, listing.name, joined("Allowed: ", listing.allowed),
          joined("Refused: ", listing.refused), std::string(duration(listing))};
}

std::vector<AutomationSettingsPane::ProgramLines> AutomationSettingsPane::programs() const {
  std::vector<ProgramLines> rows;
  for (const auto& listing : model_.automationPrograms()) rows.push_back(lines(listing));
  return rows;
}

void AutomationSettingsPane::remove(const std::string& id) const {
  if (model_.removeAutomationProgram) model_.removeAutomationProgram(id);
}

}  // namespace orvane
