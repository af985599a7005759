// Keeps the saved session in user defaults under "terminalSession", as the
// UTF-8 JSON of a TerminalSession in a data value. Loading a damaged
// session recovers the windows and workspaces that are still sound;
// saving writes only valid sessions, cutting invalid parts away first, and
// skips the write when the bytes have not changed since the last save.
// Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "OrvaneApp/session/TerminalSession.h"

namespace orvane {

namespace platform {
class UserDefaults;
}

class SessionStore {
 public:
  static constexpr std::string_view storageKey = "terminalSession";
  // The most terminals a restored session starts, over all its windows and
  // workspaces: one canvas's worth. Each costs its engine surface (some
  // 7 MB and five threads) and its shell, and a restore starts them all at
  // once, so a larger session is kept aside like a damaged one.
  static constexpr int64_t terminalLimit = TerminalSession::maximumPanes;

  // One window as recovery sees it: each workspace either read or not.
  struct RecoveredGroup {
    std::vector<std::optional<TerminalSession::Workspace>> workspaces;
    int64_t selectedWorkspace = 0;
    std::optional<TerminalSession::Frame> frame;
    std::optional<std::string> preferences;
    std::optional<std::string> name;
  };

  // Without a domain the session lives in memory only.
  explicit SessionStore(std::shared_ptr<platform::UserDefaults> defaults);

  // The stored session, valid, or none when nothing usable is stored.
  // Stored bytes that do not read as a valid session, or that would start
  // more terminals than the limit, are kept aside first, and standard error
  // names where, since the next save replaces them.
  std::optional<TerminalSession> load();
  // True when a valid session now stands in the store (written now or
  // already there); false leaves the stored session as it was, as do all
  // saves after damaged bytes could not be kept aside.
  bool save(const TerminalSession& session);

  // The sound parts of a damaged session, with repaired indices; none when
  // no window survives.
  static std::optional<TerminalSession> recovered(const std::vector<std::optional<RecoveredGroup>>& groups,
                                                  int64_t activeGroup);

 private:
  std::optional<std::string> storedBytes() const;
  // `why` begins the line on standard error, which goes on to name the copy.
  void keepAside(std::string_view bytes, const std::string& why);

  std::shared_ptr<platform::UserDefaults> defaults_;
  std::optional<std::string> memory_;
  std::optional<std::string> keptAside_;  // the damaged bytes last kept
  std::optional<std::string> keptAs_;     // where they were kept
  std::string keptWhy_;                   // what was said of them
  bool replaceable_ = true;               // false once damaged bytes could not be kept
};

}  // namespace orvane
