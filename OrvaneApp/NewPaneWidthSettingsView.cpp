/*
 * Backs the width field and stepper for new terminals or new previews with one class. The two
 * factories supply the model's getter and setter, the range and the caption; typed text and steps
 * then go through the same write function.
 */
#include "OrvaneApp/NewPaneWidthSettingsView.h"

#include <utility>

#include "OrvaneApp/SettingsModel.h"

namespace orvane {

namespace {

std::string_view trimmed(std::string_view text) {
  constexpr std::string_view blanks = " \t\r\n\v\f";
  const size_t start = text.find_first_not_of(blanks);
  // Blank text must return here, because substr() throws when the start is npos.
  if (start == std::string_view::npos) return {};
  // Both positions are inclusive, hence the + 1: for " 80 " they are 1 and 2, which gives a length
  // of 2.
  return text.substr(start, text.find_last_not_of(blanks) - start + 1);
}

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

// The callbacks hold the model by reference, so it must outlive the returned view.
NewPaneWidthSettingsView NewPaneWidthSettingsView::terminal(SettingsModel& model) {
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
  const auto number = parseWholeNumber(trimmed(text));
  if (!number) return false;
  // The model pulls it into range and skips an unchanged value.
  write_(*number);
  // True means the text was a whole number, even if the stored width differs from it after
  // clamping.
  return true;
}

void NewPaneWidthSettingsView::increase() {
  // At the upper bound nothing is written, so a blocked step causes no change in the model.
  if (canIncrease()) write_(columns() + 1);
}

void NewPaneWidthSettingsView::decrease() {
  if (canDecrease()) write_(columns() - 1);
}

}  // namespace orvane
