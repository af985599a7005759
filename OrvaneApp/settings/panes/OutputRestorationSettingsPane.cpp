/*
 * Serves the kept-output pickers straight from the model and holds no setting of its own. Mode and
 * line count are stored as one value, so each setter reads the other half back and writes the
 * pair.
 */
#include "OrvaneApp/settings/panes/OutputRestorationSettingsPane.h"

#include "OrvaneApp/base/LocaleNumberFormat.h"
#include "OrvaneApp/settings/model/SettingsPanesModel.h"

namespace orvane {

std::string_view OutputRestorationSettingsPane::summary(OutputRestoration::Mode mode) {
  using Mode = OutputRestoration::Mode;
  // There is no default case, so a compiler that checks enum switches can point out a mode added
  // without a summary. The empty return below serves values outside the enumerators.
  switch (mode) {
    case Mode::never:
      return "Closed terminals, workspaces and windows come back empty when you undo closing them.";
    case Mode::untilQuit:
      return "Closed terminals, workspaces and windows come back with their output when you undo closing "
             "them.";
    case Mode::ask:
      return "Closed terminals come back with their output when you undo closing them. When Orvane quits, "
             "the "
             "quit dialog asks whether to show it again when Orvane reopens.";
    case Mode::always:
      return "Closed terminals come back with their output when you undo closing them, and every terminal's "
             "output is shown again when Orvane reopens.";
  }
  return "";
}

std::string OutputRestorationSettingsPane::linesLabel(int64_t lines, std::string_view locale) {
  // No fraction digits, with grouping on: 5000 reads "5,000" in en_US.
  const LocaleNumberFormat grouped{0, 0, true};
  return grouped.format(double(lines), locale).value_or(std::to_string(lines));
}

OutputRestoration::Mode OutputRestorationSettingsPane::mode() const {
  return model_.outputRestoration().mode;
}

int64_t OutputRestorationSettingsPane::lines() const { return model_.outputRestoration().lines; }

void OutputRestorationSettingsPane::setMode(OutputRestoration::Mode mode) {
  // With 10000 lines stored, choosing never writes {never, 10000}, so the count is still there
  // when another mode is chosen.
  model_.setOutputRestoration({mode, lines()});
}

void OutputRestorationSettingsPane::setLines(int64_t lines) { model_.setOutputRestoration({mode(), lines}); }

}  // namespace orvane
