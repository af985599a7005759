// A window or a workspace (the engine's tab) that another process asks for
// through the engine's command line, +new-window and +new-tab, read from
// the arguments the command line passes on: the working directory (a
// folder, "home" or "inherit"), the command (--command, or every argument
// after -e) and the title. Any other argument is refused with a sentence
// that names it, so that nothing the caller asked for is quietly lost.
#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <vector>

namespace orvane {

struct WindowRequest {
  bool tab = false;
  std::optional<std::string> directory;             // none: inherited from the front terminal
  std::optional<std::string> command;               // a line for the shell
  std::optional<std::vector<std::string>> program;  // after -e: the program, then its arguments
  std::optional<std::string> title;
  std::optional<uint64_t> surface;  // the terminal whose window takes the tab

  static std::expected<WindowRequest, std::string> parse(bool tab, const std::vector<std::string>& arguments,
                                                         std::optional<uint64_t> surface,
                                                         const std::string& home);

  // The arguments with each working directory that only means something
  // where the command was typed ("~/src", "..") made absolute, from
  // `currentDirectory` and `home`; the rest as given.
  static std::vector<std::string> absoluteDirectories(std::vector<std::string> arguments,
                                                      const std::string& currentDirectory,
                                                      const std::string& home);

  // What the new terminal runs: the program, each word quoted, else the
  // command line; none runs the shell.
  std::optional<std::string> launchCommand() const;
  // The command as the permission question shows it, one line.
  std::optional<std::string> commandPreview() const;

  bool operator==(const WindowRequest&) const = default;
};

}  // namespace orvane
