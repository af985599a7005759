/*
 * Checks a launcher's fields and keeps a fixed number of launchers in the user defaults. The check
 * returns the first problem it meets as a sentence for the user, or nothing when the launcher is
 * acceptable. Loading and saving share one storage key and go by position, so a launcher's place
 * in the list is its slot.
 */
#include "OrvaneApp/TerminalLauncher.h"

#include <cstdlib>
#include <string_view>
#include <system_error>
#include <variant>

#include "platform/foundation/UserDefaults.h"

namespace orvane {

namespace {

bool blank(std::string_view text) { return text.find_first_not_of(" \t\n\r\v\f") == std::string_view::npos; }

// The launch request's check of a working directory given without a base.
std::optional<std::string> directoryProblem(const std::string& directory, const std::filesystem::path& home) {
  // The tilde is expanded in a copy, so the launcher keeps the text as typed. With home /home/u,
  // ~/src becomes /home/u/src, while ~other/src is left as it is and refused as not absolute.
  std::string path = directory;
  if (path == "~") {
    path = home.string();
  } else if (path.starts_with("~/")) {
    path = home.string() + path.substr(1);
  }
  if (!path.starts_with("/")) return "Working directory must be absolute or start with ~/.";
  std::string standard = std::filesystem::path(path).lexically_normal().string();
  while (standard.size() > 1 && standard.ends_with("/")) standard.pop_back();
  std::error_code error;
  // The error_code overload returns false for a path that cannot be examined instead of throwing.
  if (!std::filesystem::is_directory(standard, error))
    return "Working directory does not exist or is not a directory: " + standard;
  return std::nullopt;
}

std::string field(const platform::DefaultsDictionary& record, std::string_view key) {
  const auto found = record.find(key);
  if (found == record.end()) return {};
  const auto* text = std::get_if<std::string>(&found->second.value);
  return text ? *text : std::string();
}

}  // namespace

std::optional<std::string> TerminalLauncher::problem(const std::filesystem::path& home) const {
  // An empty launcher is acceptable and has to leave here, because the name check below would
  // refuse it.
  if (isEmpty()) return std::nullopt;
  if (blank(name)) return "Enter a name.";
  if (blank(command)) return "Enter a command.";
  // This comes before the directory check because a path handed to the system as a C string would
  // end at the NUL.
  for (const auto* text : {&name, &command, &directory})
    if (text->find('\0') != std::string::npos) return "Fields cannot contain NUL.";
  if (!directory.empty()) return directoryProblem(directory, home);
  return std::nullopt;
}

std::optional<std::string> TerminalLauncher::problem() const {
  const char* home = std::getenv("HOME");
  return problem(home != nullptr ? std::filesystem::path(home) : std::filesystem::path("/"));
}

std::vector<TerminalLauncher> TerminalLauncher::load(const platform::UserDefaults* defaults) {
  std::vector<TerminalLauncher> launchers;
  if (defaults != nullptr) {
    if (const auto stored = defaults->array(storageKey)) {
      for (const auto& element : *stored) {
        if (launchers.size() == slotCount) break;
        const auto* record = std::get_if<platform::DefaultsDictionary>(&element.value);
        if (record == nullptr) {
          // An element of the wrong type still takes up its slot, so the launchers after it do not
          // move up.
          launchers.emplace_back();
          continue;
        }
        launchers.push_back({field(*record, "name"), field(*record, "command"), field(*record, "directory")});
      }
    }
  }
  launchers.resize(slotCount);
  return launchers;
}

void TerminalLauncher::save(const std::vector<TerminalLauncher>& launchers,
                            platform::UserDefaults* defaults) {
  if (defaults == nullptr) return;
  platform::DefaultsArray stored;
  for (const auto& launcher : launchers) {
    if (stored.size() == slotCount) break;
    stored.emplace_back(platform::DefaultsDictionary{
        {"name", launcher.name}, {"command", launcher.command}, {"directory", launcher.directory}});
  }
  defaults->set(storageKey, std::move(stored));
}

}  // namespace orvane
