// The application's own command line, read before anything of the desktop
// opens: terminal options for the first window (or for a window of the
// Orvane already running), and folders and settings files to open. What it
// cannot take is refused here with a sentence, so that the command ends
// with status 1 and the reason on standard error, whether or not Orvane
// runs, and no window is left to say it.
#pragma once

#include <expected>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace orvane {

struct CommandLine {
  // Terminal options with their working directories absolute; -e and the
  // command's words last.
  std::vector<std::string> options;
  // File URIs, in the order given: folders to open as workspaces and
  // settings files to import. A file:// address is passed on as the
  // desktop hands it over, for the Orvane that opens it to answer.
  std::vector<std::string> files;

  // `arguments` come after the program's path; a relative folder is the
  // one below `currentDirectory`.
  static std::expected<CommandLine, std::string> read(std::span<char* const> arguments,
                                                      const std::string& currentDirectory,
                                                      const std::string& home);

  // "--version" where the engine would take it for its own version: the
  // application answers it with its version, the one About shows.
  static bool asksForVersion(std::span<char* const> arguments);
  static std::string versionText(std::string_view version);

  // A settings file of Orvane's, which opening imports.
  static bool isSettingsFile(const std::string& path);
};

}  // namespace orvane
