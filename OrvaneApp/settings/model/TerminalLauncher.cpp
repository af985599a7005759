/*
 * Checks the command launchers and moves them between user defaults and a list with a fixed number
 * of slots. Reading is all or nothing: decoded rejects the whole array for one malformed record,
 * and load then answers with empty slots. Saving does not run problem, so a caller that wants only
 * valid launchers stored has to ask it first.
 */
#include "OrvaneApp/settings/model/TerminalLauncher.h"

#include <string_view>
#include <variant>

#include "OrvaneApp/base/LaunchDirectory.h"
#include "OrvaneApp/base/WorkingDirectoryStore.h"
#include "platform/foundation/UserDefaults.h"

namespace orvane {

namespace {

bool blank(std::string_view text) { return text.find_first_not_of(" \t\n\r\v\f") == std::string_view::npos; }

// The pointer leads into the record and is valid only as long as the record is. A value that is
// not text gives null, just like a missing key.
const std::string* field(const platform::DefaultsDictionary& record, std::string_view key) {
  const auto found = record.find(key);
  return found == record.end() ? nullptr : std::get_if<std::string>(&found->second.value);
}

// The stored list as written, or none when any slot lacks one of its texts.
std::optional<std::vector<TerminalLauncher>> decoded(const platform::DefaultsArray& stored) {
  std::vector<TerminalLauncher> launchers;
  for (const auto& element : stored) {
    const auto* record = std::get_if<platform::DefaultsDictionary>(&element.value);
    if (record == nullptr) return std::nullopt;
    const std::string* name = field(*record, "name");
    const std::string* command = field(*record, "command");
    const std::string* directory = field(*record, "directory");
    if (name == nullptr || command == nullptr || directory == nullptr) return std::nullopt;
    launchers.push_back({*name, *command, *directory});
  }
  return launchers;
}

}  // namespace

// A slot whose three texts are empty is valid, as it is merely unused. A slot holding only blanks
// is not empty and is asked for a name. The directory comes last because it is the one check that
// needs more than the text itself.
std::optional<std::string> TerminalLauncher::problem(const std::filesystem::path& home) const {
  if (isEmpty()) return std::nullopt;
  if (blank(name)) return "Enter a name.";
  if (blank(command)) return "Enter a command.";
  for (const auto* text : {&name, &command, &directory})
    if (text->find('\0') != std::string::npos) return "Fields cannot contain NUL.";
  // The directory is optional, so an empty one ends the checks without a lookup.
  if (directory.empty()) return std::nullopt;
  if (auto checked = launchDirectory(directory, std::nullopt, home.string()); !checked)
    return checked.error().message;
  return std::nullopt;
}

std::optional<std::string> TerminalLauncher::problem() const {
  return problem(WorkingDirectoryStore::homeFolder());
}

std::vector<TerminalLauncher> TerminalLauncher::load(const platform::UserDefaults* defaults) {
  const auto stored = defaults != nullptr ? defaults->array(storageKey) : std::nullopt;
  auto launchers = stored ? decoded(*stored) : std::nullopt;
  if (!launchers) return emptySlots();
  // Resizing does both jobs: three stored launchers gain seven empty ones, and twelve lose the
  // last two.
  launchers->resize(slotCount);
  return std::move(*launchers);
}

void TerminalLauncher::save(const std::vector<TerminalLauncher>& launchers,
                            platform::UserDefaults* defaults) {
  if (defaults == nullptr) return;
  platform::DefaultsArray stored;
  for (const auto& launcher : launchers) {
    // Launchers past the last slot are dropped. A shorter list is stored as short as it is, and
    // load pads it again.
    if (stored.size() == slotCount) break;
    stored.emplace_back(platform::DefaultsDictionary{
        {"name", launcher.name}, {"command", launcher.command}, {"directory", launcher.directory}});
  }
  defaults->set(storageKey, std::move(stored));
}

}  // namespace orvane
