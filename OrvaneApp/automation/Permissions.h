// What the user decided about automation programs: which of six
// permissions a program may use, answers remembered under a program's key
// across launches, answers that last until one run of a program exits, and
// the panes each run opened. Stored answers survive restarts as JSON in the
// user default "automationPrograms", running answers in "automationRuns"
// under their run (process ID and start time), so that a client still
// running keeps its answers when the application restarts while a new
// process of the same program is asked again; opened panes are never
// written. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "OrvaneApp/automation/CallerIdentity.h"
#include "OrvaneApp/automation/TerminalQuery.h"
#include "platform/foundation/UserDefaults.h"

namespace orvane {

class Permissions {
 public:
  enum class Permission {
    readPanes,
    typeIntoPanes,
    openAndArrange,
    runCommands,
    changeSettings,
    changeProtectedSettings
  };
  static constexpr std::array<Permission, 6> allCases = {
      Permission::readPanes,   Permission::typeIntoPanes,  Permission::openAndArrange,
      Permission::runCommands, Permission::changeSettings, Permission::changeProtectedSettings};
  static std::string_view rawValue(Permission permission);
  static std::string_view title(Permission permission);
  static std::string_view phrase(Permission permission);
  static std::optional<Permission> named(std::string_view raw);

  enum class Duration { once, untilExit, always, never };
  static std::string_view rawValue(Duration duration);
  static std::string_view title(Duration duration);

  enum class Decision { allowed, refused, ask };

  using PaneKey = std::string;  // a pane's stable UUID in text form
  using Run = CallerIdentity::Run;
  using Program = CallerIdentity::Program;

  struct Stored {
    std::string name;
    std::set<Permission> allowed;
    std::set<Permission> refused;
    bool operator==(const Stored&) const = default;
  };
  struct RunningEntry {
    std::string name;
    std::set<Permission> allowed;
    std::set<Permission> refused;
    std::optional<std::string> host;
    bool operator==(const RunningEntry&) const = default;
  };
  struct Standing {
    Permission permission;
    Decision decision;
    std::optional<Duration> until;
    bool operator==(const Standing&) const = default;
  };
  struct Listing {
    std::string id;  // "key:" + key, or "run:" + pid + ":" + start
    std::string name;
    std::vector<Permission> allowed;
    std::vector<Permission> refused;
    Duration until;
    std::optional<std::string> host;
    bool operator==(const Listing&) const = default;
  };

  static constexpr std::string_view storageKey = "automationPrograms";
  static constexpr std::string_view runsStorageKey = "automationRuns";

  explicit Permissions(std::map<std::string, Stored> stored = {}) : stored(std::move(stored)) {}

  // Lenient: what cannot be read is dropped without a word.
  static std::map<std::string, Stored> load(const platform::UserDefaults* defaults);
  // The running answers as written, whether or not their runs still run.
  static std::map<Run, RunningEntry> loadRunning(const platform::UserDefaults* defaults);
  void save(platform::UserDefaults* defaults) const;

  Decision decision(const Program& program, Permission permission) const;
  std::vector<Standing> standing(const Program& program) const;
  void answer(const Program& program, Permission permission, Duration duration);
  static std::vector<Duration> durations(const Program& program, Permission permission);
  static std::optional<Permission> needed(TerminalQuery::Verb verb);

  std::vector<Listing> listings() const;
  void remove(std::string_view listingID);
  void removeKey(const std::string& key);
  void removeRun(const Run& run);
  void exited(const Run& run);
  std::vector<Run> runs() const;
  void own(const PaneKey& pane, const Run& openedBy);
  bool owns(const Run& run, const PaneKey& pane) const;
  void closed(const PaneKey& pane);

  static std::string runID(const Run& run);
  static std::optional<Run> parseRunID(std::string_view id);

  std::map<std::string, Stored> stored;
  std::map<Run, RunningEntry> running;
  std::map<Run, std::set<PaneKey>> opened;
  std::function<void()> onChange;

 private:
  void changed() const {
    if (onChange) onChange();
  }
  void allowRunning(const Program& program, Permission permission, bool allow);
};

}  // namespace orvane
