/*
 * Imports a file or restores the defaults through the settings model and, only once the model has
 * changed, hands the stored scrollback limit to the caller's callback.
 */
#include "OrvaneApp/settings/panes/SettingsTransferActions.h"

#include <algorithm>
#include <cmath>

#include "OrvaneApp/base/DisplayText.h"
#include "OrvaneApp/settings/model/SettingsModel.h"

namespace orvane {

namespace {

void discardDraft(const SettingsModel& model,
                  const SettingsTransferActions::DiscardScrollbackDraft& discard) {
  if (!discard) return;
  // Looked up after the change, so the field gets the new limit, or "0" when none is stored. The
  // view may point into the model's map, so a callback that keeps the text must copy it.
  const auto found = model.values().find("scrollback-limit");
  discard(found == model.values().end() ? std::string_view("0") : std::string_view(found->second));
}

}  // namespace

std::string SettingsTransferActions::confirmTitle(const std::filesystem::path& file) {
  return "Import protected settings from " + DisplayText::commandPreview(file.filename().string()) + "?";
}

// Frame 240, content 238 and text 52.3 give 240 + 53 - 238 = 55.
double SettingsTransferActions::previewHeight(double frameHeight, double contentHeight, double textHeight) {
  return std::min(previewMaximumHeight, frameHeight + std::ceil(textHeight) - contentHeight);
}

bool SettingsTransferActions::importSettings(const std::filesystem::path& file, SettingsModel& model,
                                             const Confirm& confirm, const DiscardScrollbackDraft& discard) {
  // An empty Confirm counts as a no.
  const bool applied = model.importSettings(
      file, [&](const std::string& changes) { return confirm && confirm(file, changes); });
  // A refused or failed import leaves the half-typed scrollback text alone.
  if (!applied) return false;
  discardDraft(model, discard);
  return true;
}

void SettingsTransferActions::reset(SettingsModel& model, const DiscardScrollbackDraft& discard) {
  model.resetToDefaults();
  discardDraft(model, discard);
}

}  // namespace orvane
