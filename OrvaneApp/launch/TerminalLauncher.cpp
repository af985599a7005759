/*
 * Checks launcher slots, stores them in user defaults and turns one into a launch request. The
 * command is wrapped twice: the chosen shell runs it as an interactive login shell, and a bash
 * script around that shell waits for it and prints an escape sequence telling success from
 * failure. The same completion ID goes into the script and into the request, which ties the
 * printed sequence to the launch.
 */
#include "OrvaneApp/launch/TerminalLauncher.h"

#include <string_view>
#include <variant>

#include "OrvaneApp/base/Shell.h"
#include "OrvaneApp/base/WorkingDirectoryStore.h"
#include "OrvaneApp/launch/TerminalLaunchRequest.h"
#include "OrvaneApp/session/TerminalSession.h"
#include "OrvaneApp/settings/model/StartupShell.h"
#include "platform/foundation/UserDefaults.h"

namespace orvane {

namespace {

bool blank(std::string_view text) { return text.find_first_not_of(" \t\n\r\v\f") == std::string_view::npos; }

const std::string* field(const platform::DefaultsDictionary& record, std::string_view key) {
  const auto found = record.find(key);
  // Null stands both for a missing key and for a value that is not text.
  return found == record.end() ? nullptr : std::get_if<std::string>(&found->second.value);
}

// The stored list as written, or none when any slot lacks one of its texts.
std::optional<std::vector<TerminalLauncher>> decoded(const platform::DefaultsArray& stored) {
  std::vector<TerminalLauncher> launchers;
  for (const auto& element : stored) {
    const auto* record = std::get_if<platform::DefaultsDictionary>(&element.value);
    // One bad record discards the whole list, and load() then gives ten empty slots.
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

std::optional<std::string> TerminalLauncher::problem(const std::filesystem::path& home) const {
  // An empty slot is no fault here, so request() has to refuse it separately.
  if (isEmpty()) return std::nullopt;
  if (blank(name)) return "Enter a name.";
  if (blank(command)) return "Enter a command.";
  for (const auto* text : {&name, &command, &directory})
    if (text->find('\0') != std::string::npos) return "Fields cannot contain NUL.";
  if (directory.empty()) return std::nullopt;
  TerminalLaunchRequest request;
  request.directory = directory;
  if (auto checked = request.validated(std::nullopt, home.string()); !checked) return checked.error().message;
  return std::nullopt;
}

std::optional<std::string> TerminalLauncher::problem() const {
  return problem(WorkingDirectoryStore::homeFolder());
}

std::string TerminalLauncher::script(const std::string& runLine, const std::string& completionID) {
  // The trap keeps bash alive through Ctrl-C so that it can still report; a caught signal, unlike
  // an ignored one, goes back to its default in the command that bash starts. The status is saved
  // at once because the next test would overwrite $?. completionID lands inside a quoted printf
  // format, so it must hold no quote, percent sign or backslash.
  const std::string lines[] = {
      "trap ':' INT QUIT",
      runLine,
      "orvane_launcher_status=$?",
      "if [ \"$orvane_launcher_status\" -eq 0 ]; then",
      "    printf '\\033]7501;state=done:id=" + completionID + "\\007'",
      "else",
      "    printf '\\r\\nLauncher exited with status %s.\\r\\n' \"$orvane_launcher_status\"",
      "    printf '\\033]7501;state=error:id=" + completionID + "\\007'",
      "fi",
      "exit \"$orvane_launcher_status\"",
  };
  std::string out;
  for (const std::string& line : lines) out += (out.empty() ? "" : "\n") + line;
  return out;
}

std::expected<TerminalLaunchRequest, TerminalLaunchFailure> TerminalLauncher::request(
    const StartupShell& shell, const std::optional<std::string>& inheritedDirectory) const {
  return request(shell, inheritedDirectory, StartupShell::accountShell(),
                 WorkingDirectoryStore::homeFolder());
}

std::expected<TerminalLaunchRequest, TerminalLaunchFailure> TerminalLauncher::request(
    const StartupShell& shell, const std::optional<std::string>& inheritedDirectory,
    const std::string& accountShell, const std::filesystem::path& home) const {
  if (auto fault = problem(home)) return std::unexpected(TerminalLaunchFailure(std::move(*fault)));
  if (isEmpty()) return std::unexpected(TerminalLaunchFailure("This launcher is empty."));
  if (auto fault = shell.problem()) return std::unexpected(TerminalLaunchFailure(std::move(*fault)));
  std::string completionID = "launcher/";
  for (char c : SessionUUID::random().text())
    if (c != '-') completionID.push_back(c);
  // shell.arguments goes in as written, so bash splits it into words, while command is quoted to
  // reach the shell as one text. With /bin/zsh, no arguments and `make test`, the line ends in -l
  // -i -c 'make test'.
  const std::string runLine = StartupShell::quote(shell.path.value_or(accountShell)) + " " + shell.arguments +
                              " -l -i -c " + Shell::quote(command);
  TerminalLaunchRequest request;
  // A launcher's own directory has passed problem() by now. An inherited one that is unavailable
  // is left out instead of failing the launch.
  if (!directory.empty()) {
    request.directory = directory;
  } else if (inheritedDirectory && WorkingDirectoryStore::isAvailable(*inheritedDirectory)) {
    request.directory = inheritedDirectory;
  }
  request.arguments =
      std::vector<std::string>{"/bin/bash", "--noprofile", "--norc", "-c", script(runLine, completionID)};
  request.launcherCompletionID = std::move(completionID);
  return request.validated(std::nullopt, home.string());
}

std::vector<TerminalLauncher> TerminalLauncher::load(const platform::UserDefaults* defaults) {
  const auto stored = defaults != nullptr ? defaults->array(storageKey) : std::nullopt;
  auto launchers = stored ? decoded(*stored) : std::nullopt;
  if (!launchers) return emptySlots();
  // Three stored records are padded with seven empty slots; of twelve, the last two are dropped.
  launchers->resize(slotCount);
  return std::move(*launchers);
}

void TerminalLauncher::save(const std::vector<TerminalLauncher>& launchers,
                            platform::UserDefaults* defaults) {
  if (defaults == nullptr) return;
  platform::DefaultsArray stored;
  for (const auto& launcher : launchers) {
    // A shorter list is stored as it is; load() fills it up.
    if (stored.size() == slotCount) break;
    stored.emplace_back(platform::DefaultsDictionary{
        {"name", launcher.name}, {"command", launcher.command}, {"directory", launcher.directory}});
  }
  defaults->set(storageKey, std::move(stored));
}

}  // namespace orvane
