// Where new terminals start. WorkingDirectoryStore remembers the working
// directory a terminal last reported, across launches, and offers it as the
// starting directory; a reported directory is checked on a serial queue
// before it is kept, so a folder that vanished is never remembered.
// NewWorkspaceDirectory is the user's setting of where new workspaces and
// windows start: inherited, the home folder or a chosen folder.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace orvane {

namespace platform {
class DispatchQueue;
class UserDefaults;
}  // namespace platform

class WorkingDirectoryStore : public std::enable_shared_from_this<WorkingDirectoryStore> {
 public:
  static constexpr std::string_view storageKey = "lastWorkingDirectory";

  // Without a domain nothing is read or written.
  static std::shared_ptr<WorkingDirectoryStore> make(std::shared_ptr<platform::UserDefaults> defaults);

  // An absolute path without NUL naming an existing folder (links
  // followed) that the user may search.
  static bool isAvailable(std::string_view directory);
  static std::string homeFolder();
  // The directory when it is available, else the home folder.
  static std::string startingDirectory(std::string_view directory);

  std::string startingDirectory() const;
  const std::optional<std::string>& lastDirectory() const { return lastDirectory_; }
  // A directory a terminal reported; `checked` when the caller has just
  // found it available. Main thread only.
  void remember(const std::string& directory, bool checked);
  // Runs the main loop until no report waits for its check, for at most
  // 5 seconds.
  void settle();
  bool checking() const { return checking_; }

 private:
  explicit WorkingDirectoryStore(std::shared_ptr<platform::UserDefaults> defaults);
  void store(const std::string& directory);
  void startCheck();

  std::shared_ptr<platform::UserDefaults> defaults_;
  std::optional<std::string> lastDirectory_;
  std::optional<std::string> pending_;
  bool checking_ = false;
  std::shared_ptr<platform::DispatchQueue> checks_;
};

struct NewWorkspaceDirectory {
  enum class Mode { inherit, home, custom };
  static constexpr std::string_view modeKey = "newWorkspaceDirectoryMode";
  static constexpr std::string_view pathKey = "newWorkspaceDirectoryPath";

  Mode mode = Mode::inherit;
  std::string path;

  static std::string_view rawValue(Mode mode);
  static std::optional<Mode> modeNamed(std::string_view rawValue);

  static NewWorkspaceDirectory load(const platform::UserDefaults* defaults);
  void save(platform::UserDefaults& defaults) const;
  static void reset(platform::UserDefaults& defaults);
  // The sentence the shell settings show under the setting, if any.
  std::optional<std::string> problem() const;
  // Where a new workspace starts: an explicit directory wins, then the mode.
  std::string resolve(const std::optional<std::string>& explicitDirectory,
                      const std::optional<std::string>& inherited, const std::string& fallback) const;
  friend bool operator==(const NewWorkspaceDirectory&, const NewWorkspaceDirectory&) = default;
};

}  // namespace orvane
