/*
 * Implements one width pane that works for both kinds through a pair of read and write functions.
 * The two factories bind those functions, the limits and the caption to the matching model
 * setting. Typed text and stepper clicks both end in the write function, and the width is read
 * back from the model each time.
 */
#include "OrvaneApp/settings/panes/NewPaneWidthSettingsView.h"

#include <utility>

#include "OrvaneApp/settings/model/SettingsModel.h"
#include "OrvaneApp/settings/model/Typography.h"

namespace orvane {

namespace {

// Takes the limits from the preference type itself, so the stepper's bounds stay the same as the
// constants declared there.
template <typename P>
NewPaneWidthSettingsView::Range rangeOf() {
  return {P::minimum, P::maximum};
}

}  // namespace

NewPaneWidthSettingsView::NewPaneWidthSettingsView(std::string pane, std::function<int64_t()> read,
                                                   std::function<void(int64_t)> write, Range range,
                                                   std::string caption)
    : pane_(std::move(pane)),
      read_(std::move(read)),
      write_(std::move(write)),
      range_(range),
      caption_(std::move(caption)) {}

NewPaneWidthSettingsView NewPaneWidthSettingsView::terminal(SettingsModel& model) {
  // The lambdas hold the model by reference, so it must outlive the view and any copies of it.
  return {"terminal", [&model] { return model.newTerminalColumns(); },
          [&model](int64_t columns) { model.setNewTerminalColumns(columns); }, rangeOf<NewTerminalWidth>(),
          "Width of newly added terminals. Default: " + std::to_string(NewTerminalWidth::defaultValue) +
              " characters."};
}

NewPaneWidthSettingsView NewPaneWidthSettingsView::preview(SettingsModel& model) {
  return {"preview", [&model] { return model.newPreviewColumns(); },
          [&model](int64_t columns) { model.setNewPreviewColumns(columns); }, rangeOf<NewPreviewWidth>(),
          "Width of newly added previews, in characters of the terminal font. Pages follow the font size. "
          "Default: " +
              std::to_string(NewPreviewWidth::defaultValue) + " characters."};
}

bool NewPaneWidthSettingsView::enter(std::string_view text) {
  // Spaces around the number are dropped before parsing, so " 120 " is accepted, while "12a" and
  // "1.5" are refused and leave the width as it was.
  const auto number = parseWholeNumber(Typography::trimmed(text));
  if (!number) return false;
  // The model pulls it into range and skips an unchanged value.
  write_(*number);
  return true;
}

void NewPaneWidthSettingsView::increase() {
  // At the maximum nothing is written at all, so no step beyond the bound is sent to the model.
  if (canIncrease()) write_(columns() + 1);
}

void NewPaneWidthSettingsView::decrease() {
  if (canDecrease()) write_(columns() - 1);
}

}  // namespace orvane
