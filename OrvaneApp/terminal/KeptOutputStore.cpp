/*
 * Turns terminal ids from text into the SessionUUIDs that ScrollbackStore files go by, and
 * forwards each call. For text that is no id, save and remove do nothing and prepared returns
 * none.
 */
#include "OrvaneApp/terminal/KeptOutputStore.h"

#include "OrvaneApp/base/TerminalID.h"
#include "OrvaneApp/session/ScrollbackStore.h"
#include "OrvaneApp/terminal/TerminalSurfaceReads.h"

namespace orvane {

namespace {

std::optional<SessionUUID> fileID(std::string_view terminalID) {
  auto id = TerminalID::uuid(terminalID);
  if (!id) return std::nullopt;
  return SessionUUID{id->bytes};
}

}  // namespace

void ScrollbackKeptOutputStore::save(const std::string& history, const std::string& terminalID,
                                     std::chrono::system_clock::time_point at, bool unchanged) {
  if (auto id = fileID(terminalID)) files_->save(history, *id, at, unchanged);
}

void ScrollbackKeptOutputStore::remove(const std::string& terminalID) {
  if (auto id = fileID(terminalID)) files_->remove(*id);
}

// Text that is no id is left out and so protects no file; if no id can be read, the store is told
// to keep an empty set.
void ScrollbackKeptOutputStore::purge(const std::set<std::string>& keeping) {
  std::set<SessionUUID> ids;
  for (const std::string& terminalID : keeping) {
    if (auto id = fileID(terminalID)) ids.insert(*id);
  }
  files_->purge(ids);
}

std::optional<std::string> ScrollbackKeptOutputStore::prepared(const std::string& terminalID) {
  auto id = fileID(terminalID);
  return id ? terminalPreparedOutputHistory(*files_, *id) : std::nullopt;
}

}  // namespace orvane
