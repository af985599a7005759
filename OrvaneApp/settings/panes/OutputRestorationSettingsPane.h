// The kept-output block's logic: the mode picker with each mode's summary,
// the lines picker (disabled while the mode is never) with the counts in
// the locale's grouping, and what each choice stores.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "OrvaneApp/settings/model/OutputRestoration.h"

namespace orvane {

class SettingsPanesModel;

class OutputRestorationSettingsPane {
 public:
  static constexpr std::string_view heading = "Output of closed terminals";
  static constexpr std::string_view modeTitle = "Keep terminal output";
  static constexpr std::string_view linesTitle = "Lines kept for each terminal";
  // The privacy note stands closed under this title.
  static constexpr std::string_view howItWorksTitle = "How it works";
  static constexpr std::string_view privacyNote =
      "Kept output is stored on this computer, in files only your account can read, and can include anything "
      "a "
      "terminal showed, also from ssh sessions. Edit › Undo Close brings back the last closed terminals, "
      "workspaces and windows whatever the setting; with Never they come back empty. Until Orvane Quits "
      "removes "
      "what was kept when Orvane quits. Ask When Quitting adds a checkbox to the quit dialog; Always also "
      "saves "
      "every few minutes, so a crash loses little. A terminal with secure input on is never kept, and Never "
      "removes all that was. Programs are not restored: the output is history above a new shell.";

  static std::string_view summary(OutputRestoration::Mode mode);
  // Grouped in the locale (empty: the user's); plain digits when ICU
  // gives nothing.
  static std::string linesLabel(int64_t lines, std::string_view locale = {});

  explicit OutputRestorationSettingsPane(SettingsPanesModel& model) : model_(model) {}

  OutputRestoration::Mode mode() const;
  int64_t lines() const;
  bool linesEnabled() const { return mode() != OutputRestoration::Mode::never; }
  void setMode(OutputRestoration::Mode mode);
  void setLines(int64_t lines);

 private:
  SettingsPanesModel& model_;
};

}  // namespace orvane
