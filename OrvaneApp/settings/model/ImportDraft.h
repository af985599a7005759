// The all-or-nothing plan of a settings import: the fields of a settings
// file read over the current settings, then checked against the engine,
// with the protected changes the user must confirm. Nothing changes until
// the settings model applies the draft.
#pragma once

#include <expected>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "OrvaneApp/settings/model/HostSetting.h"
#include "OrvaneApp/settings/model/OrvaneFile.h"

namespace orvane {

struct ImportDraftChange {
  std::vector<std::string> keys;
  std::string text;  // one paragraph for the user
  friend bool operator==(const ImportDraftChange&, const ImportDraftChange&) = default;
};

// The application settings an import reads that other modules own:
// shortcuts, notifications, the startup shell, the folder of new
// workspaces, launchers and output restoration, and the theme catalogue.
// One instance holds the draft's copy of those settings.
class ImportDraftApplication {
 public:
  virtual ~ImportDraftApplication() = default;
  // Reads one field into the draft's settings; none when the key is not
  // one of these settings.
  virtual std::optional<std::expected<void, OrvaneFile::Failure>> readField(std::string_view key,
                                                                            std::string_view value) = 0;
  // The checks after the last field, given every key of the file.
  virtual std::expected<void, OrvaneFile::Failure> finish(const std::set<std::string, std::less<>>& keys) = 0;
  // Protected changes of the startup shell and launchers, in that order.
  virtual std::vector<ImportDraftChange> leadingChanges() const = 0;
  // Protected changes of output restoration (mode, then lines).
  virtual std::vector<ImportDraftChange> trailingChanges() const = 0;
  virtual bool isKnownTheme(std::string_view value) const = 0;
  // Stores and applies the draft's settings for the file's keys (startup
  // shell, folder, launchers, notifications, shortcuts, then output
  // restoration when it changed), once the user has confirmed.
  virtual void commit(const std::set<std::string, std::less<>>& keys) = 0;
};

struct ImportDraft {
  using Failure = OrvaneFile::Failure;
  using Change = ImportDraftChange;

  HostSettingValues current;
  HostSettingValues settings;
  std::shared_ptr<ImportDraftApplication> application;
  std::set<std::string, std::less<>> keys;
  std::vector<std::pair<std::string, std::string>> terminal;  // file order, repeats kept
  std::set<std::string, std::less<>> automaticTargets;
  bool automaticLigatures = false;
  bool automaticWeight = false;
  std::string snapshot = "[]";
  std::vector<Change> protectedChanges;

  static std::expected<ImportDraft, Failure> read(const OrvaneFile::Fields& fields, const HostSettingValues& base,
                                                  std::shared_ptr<ImportDraftApplication> application);
  std::expected<void, Failure> validate(std::string_view currentSnapshot);
  std::optional<std::string> confirmation() const;
  static Failure invalidSetting(std::string_view key);

 private:
  std::expected<void, Failure> readField(const OrvaneFile::Field& field);
  std::expected<void, Failure> readAutomatic(std::string_view value);
  std::expected<void, Failure> checkConflicts(const OrvaneFile::Fields& fields) const;
  std::vector<std::string> mergedSnapshot(std::vector<std::string> list) const;
};

}  // namespace orvane
