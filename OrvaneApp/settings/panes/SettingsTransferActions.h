// What the settings-files pane's buttons do: import a ".orvane" file with
// the one question about protected settings (also asked for files the
// desktop hands to the application), restore every default, and after
// either put the scrollback-size field back to the stored limit. The open
// and save panels and the alert are the caller's; this holds their texts.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace orvane {

class SettingsModel;

struct SettingsTransferActions {
  // Runs the protected-settings question for a file with the changes text;
  // true only when the user chose "Import".
  using Confirm = std::function<bool(const std::filesystem::path& file, const std::string& changes)>;
  // Replaces the scrollback field's half-typed text with a byte count.
  using DiscardScrollbackDraft = std::function<void(std::string_view bytes)>;

  static constexpr std::string_view settingsFilesTitle = "Settings files";
  static constexpr std::string_view settingsFilesText = "Import or export settings with .orvane files.";
  static constexpr std::string_view howItWorks =
      "Importing applies only the values in the file. Export Settings includes all supported preferences and "
      "the "
      "theme: an included theme by name, an imported one as its colors. Export Theme includes only colors.";
  static constexpr std::string_view importTitle = "Import Settings…";
  static constexpr std::string_view exportTitle = "Export Settings…";
  static constexpr std::string_view resetTitle = "Reset settings";
  static constexpr std::string_view resetText =
      "Restore all settings to their defaults. Saved windows, working directories, kept terminal output, and "
      "imported theme files are kept.";
  static constexpr std::string_view restoreTitle = "Restore Defaults";
  static constexpr std::string_view openPanelMessage =
      "Choose a .orvane file. Only settings present in the file will change.";
  static constexpr std::string_view proposedFileName = "Orvane.orvane";

  static constexpr std::string_view confirmInformative =
      "These settings run commands when you open a terminal or use a launcher, protect password entry, or "
      "decide "
      "what terminal output is written to disk. Review them before applying this file.";
  // "Cancel" first: the default button, answering Return and Escape.
  static constexpr std::string_view cancelButton = "Cancel";
  static constexpr std::string_view importButton = "Import";
  static constexpr double previewWidth = 440;
  static constexpr double previewMaximumHeight = 240;

  // The file's name made printable, so a break or control character shows
  // as a visible mark.
  static std::string confirmTitle(const std::filesystem::path& file);
  // The preview's height: the scroll view grows or shrinks by what its
  // text needs beyond its content area, never past 240 points.
  static double previewHeight(double frameHeight, double contentHeight, double textHeight);

  // True when the file was applied.
  static bool importSettings(const std::filesystem::path& file, SettingsModel& model, const Confirm& confirm,
                             const DiscardScrollbackDraft& discard);
  static void reset(SettingsModel& model, const DiscardScrollbackDraft& discard);
};

}  // namespace orvane
