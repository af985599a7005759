/*
 * Saves and loads the terminal session as bytes under one key of the user defaults, or in memory
 * when there are none. Loading first decodes strictly; if that fails, the stored bytes are kept
 * aside and the JSON is read again piece by piece. recovered() then builds a session from the
 * usable pieces, and save() sends an invalid session through the same function. When bytes could
 * not be kept aside, save() refuses to write over them.
 */
#include "OrvaneApp/session/SessionStore.h"

#include <cmath>
#include <cstdio>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/foundation/UserDefaults.h"

namespace orvane {

namespace {

using nlohmann::json;
constexpr const char* kCouldNotSave = "Orvane: could not save an invalid terminal session\n";
constexpr const char* kSavedWithoutParts = "Orvane: saved the terminal session without its invalid parts\n";

std::optional<int64_t> wholeNumber(const json& object, std::string_view key) {
  auto it = object.find(key);
  return it == object.end() ? std::nullopt : session_json::integerValue(*it);
}

// A null value counts as absent, so "frame": null reads like no frame at all. The pointer leads
// into `object` and is valid only as long as that lives.
const json* present(const json& object, std::string_view key) {
  auto it = object.find(key);
  return it == object.end() || it->is_null() ? nullptr : &*it;
}

// One window in the lenient form: its own fields strict, each workspace on
// its own.
std::optional<SessionStore::RecoveredGroup> recoverableGroup(const json& value) {
  if (!value.is_object()) return std::nullopt;
  SessionStore::RecoveredGroup group;
  auto selected = wholeNumber(value, "selectedWorkspace");
  const json* workspaces = present(value, "workspaces");
  if (!selected || !workspaces || !workspaces->is_array()) return std::nullopt;
  group.selectedWorkspace = *selected;
  if (const json* frame = present(value, "frame")) {
    // A frame or preferences that are there but unreadable cost the whole window, whereas a name
    // that is not a string is simply left out.
    auto read = session_json::readFrame(*frame);
    if (!read) return std::nullopt;
    group.frame = *read;
  }
  if (const json* preferences = present(value, "preferences")) {
    auto read = session_json::readPreferences(*preferences);
    if (!read) return std::nullopt;
    group.preferences = std::move(*read);
  }
  if (const json* name = present(value, "name"); name && name->is_string()) group.name = name->get<std::string>();
  for (const json& item : *workspaces) {
    auto read = session_json::readWorkspace(item);
    // An unreadable workspace keeps its place as an empty entry, because selectedWorkspace counts
    // positions in the stored list. The list of groups is treated the same way for activeGroup.
    group.workspaces.push_back(read ? std::optional(std::move(*read)) : std::nullopt);
  }
  return group;
}

std::optional<TerminalSession> recoverFrom(std::string_view bytes) {
  // With exceptions turned off, malformed text gives a discarded value instead of throwing.
  json value = json::parse(bytes, nullptr, false);
  if (value.is_discarded() || !value.is_object()) return std::nullopt;
  auto version = wholeNumber(value, "version");
  auto active = wholeNumber(value, "activeGroup");
  const json* groups = present(value, "groups");
  if (!version || !active || !groups || !groups->is_array()) return std::nullopt;
  if (*version != TerminalSession::currentVersion) return std::nullopt;
  std::vector<std::optional<SessionStore::RecoveredGroup>> input;
  for (const json& item : *groups) input.push_back(recoverableGroup(item));
  return SessionStore::recovered(input, *active);
}

// The checks of a canvas that recovery drops a workspace for.
bool keepsWorkspace(const TerminalSession::Workspace& workspace) {
  if (workspace.title && TerminalSession::characterCount(*workspace.title) > TerminalSession::titleLimit) return false;
  return workspace.canvas.isValid();
}

}  // namespace

SessionStore::SessionStore(std::shared_ptr<platform::UserDefaults> defaults) : defaults_(std::move(defaults)) {}

std::optional<std::string> SessionStore::storedBytes() const {
  if (!defaults_) return memory_;
  auto value = defaults_->object(storageKey);
  if (!value) return std::nullopt;
  if (const auto* data = std::get_if<platform::DefaultsData>(&value->value)) return std::string(data->begin(), data->end());
  // A value of another type is no session, but it is what was stored.
  return platform::defaultsEncode({{std::string(storageKey), *value}});
}

// Remembers the last bytes and reason, so that loading the same data again neither makes another
// copy nor repeats the message. The same bytes with a new reason are reported again under the copy
// already made: a damaged session that also holds too many terminals gives two messages and one
// file.
void SessionStore::keepAside(std::string_view bytes, const std::string& why) {
  if (!defaults_ || (keptAside_ == bytes && keptWhy_ == why)) return;
  keptWhy_ = why;
  if (keptAside_ != bytes) {
    keptAside_ = std::string(bytes);
    const auto aside = defaults_->keepAside(storageKey, bytes);
    keptAs_ = aside ? std::optional(aside->string()) : std::nullopt;
  }
  if (keptAs_) {
    std::fprintf(stderr, "Orvane: %s; kept it as %s\n", why.c_str(), keptAs_->c_str());
  } else {
    std::fprintf(stderr, "Orvane: %s, nor kept aside; it is not replaced\n", why.c_str());
    // No copy exists, so the stored value is the last one. From here save() returns false rather
    // than replace it.
    replaceable_ = false;
  }
}

std::optional<TerminalSession> SessionStore::load() {
  auto bytes = storedBytes();
  if (!bytes) return std::nullopt;
  std::optional<TerminalSession> session;
  if (auto strict = TerminalSession::decode(*bytes); strict && strict->isValid()) {
    session = std::move(*strict);
  } else {
    keepAside(*bytes, "the saved terminal session could not be read in full");
    // What was recovered is still returned when the copy could not be made; only saving is
    // blocked.
    session = recoverFrom(*bytes);
  }
  if (!session) return std::nullopt;
  // The limit applies to strictly read and recovered sessions alike, and one above it opens
  // nothing.
  if (const int64_t terminals = session->terminalCount(); terminals > terminalLimit) {
    keepAside(*bytes, "the saved terminal session holds " + std::to_string(terminals) + " terminals, more than the " +
                          std::to_string(terminalLimit) + " a start opens");
    return std::nullopt;
  }
  return session;
}

// Drops what cannot be used and carries the selections over. Of workspaces 0, 1 and 2 with 1
// unreadable, keptWorkspaces becomes {0, 2}: its positions are the new indexes and its values the
// old ones, which is what selection() needs to place the old choice. A group left without
// workspaces goes too, and without groups there is no session.
std::optional<TerminalSession> SessionStore::recovered(const std::vector<std::optional<RecoveredGroup>>& groups,
                                                       int64_t activeGroup) {
  TerminalSession out{TerminalSession::currentVersion, {}, 0};
  std::vector<int64_t> keptGroups;
  for (size_t g = 0; g < groups.size(); ++g) {
    if (!groups[g]) continue;
    const RecoveredGroup& source = *groups[g];
    TerminalSession::Group group;
    std::vector<int64_t> keptWorkspaces;
    for (size_t w = 0; w < source.workspaces.size(); ++w) {
      const auto& workspace = source.workspaces[w];
      if (!workspace || !keepsWorkspace(*workspace)) continue;
      TerminalSession::Workspace kept = *workspace;
      // Brings the focus into range: with 3 panes, 5 becomes 2 and -1 becomes 0.
      kept.focusedPane = std::max<int64_t>(std::min(kept.focusedPane, kept.canvas.paneCount() - 1), 0);
      group.workspaces.push_back(std::move(kept));
      keptWorkspaces.push_back(static_cast<int64_t>(w));
    }
    if (group.workspaces.empty()) continue;
    group.selectedWorkspace = TerminalSession::selection(source.selectedWorkspace, keptWorkspaces);
    // A bad frame or an overlong name is dropped alone and the group stays, unlike an overlong
    // workspace title, which costs its workspace.
    if (source.frame && source.frame->isValid()) group.frame = source.frame;
    if (source.name && TerminalSession::characterCount(*source.name) <= TerminalSession::titleLimit)
      group.name = source.name;
    group.preferences = source.preferences;
    out.groups.push_back(std::move(group));
    keptGroups.push_back(static_cast<int64_t>(g));
  }
  if (out.groups.empty()) return std::nullopt;
  out.activeGroup = TerminalSession::selection(activeGroup, keptGroups);
  return out;
}

bool SessionStore::save(const TerminalSession& session) {
  std::optional<TerminalSession> toStore;
  if (session.isValid()) {
    toStore = session;
  } else {
    std::vector<std::optional<RecoveredGroup>> groups;
    for (const auto& group : session.groups) {
      RecoveredGroup input{{}, group.selectedWorkspace, group.frame, group.preferences, group.name};
      for (const auto& workspace : group.workspaces) input.workspaces.emplace_back(workspace);
      groups.emplace_back(std::move(input));
    }
    toStore = recovered(groups, session.activeGroup);
  }
  // The recovered session is checked again, so nothing invalid is ever encoded.
  if (!toStore || !toStore->isValid()) {
    std::fputs(kCouldNotSave, stderr);
    return false;
  }
  if (!replaceable_) return false;
  std::string bytes = toStore->encode();
  if (*toStore != session) std::fputs(kSavedWithoutParts, stderr);
  // memory_ holds the bytes of the last save, also when there are defaults. load() does not fill
  // it, so the first save after a load is written even if nothing changed. Equal bytes still count
  // as success, and SessionSaver then calls onSave.
  if (memory_ == bytes) return true;
  if (defaults_) defaults_->set(storageKey, platform::DefaultsData(bytes.begin(), bytes.end()));
  memory_ = std::move(bytes);
  return true;
}

}  // namespace orvane
