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
#include <string_view>
#include <vector>

namespace orvane {

struct WindowRequest {
  // What `orvane --help` says of the application's own command line, before
  // the engine's actions.
  static constexpr std::string_view usage =
      "Usage: orvane [options] [folder ...]\n"
      "\n"
      "Opens a terminal window, or a new window of the Orvane that is already\n"
      "running.\n"
      "\n"
      "Options:\n"
      "  --working-directory=<folder>  start the terminal in <folder> (\"home\": the\n"
      "                                home folder, \"inherit\": the front terminal's)\n"
      "  --command=<command>           run <command> with the shell, in place of the\n"
      "                                shell itself\n"
      "  -e <program> [<argument> ...] run <program> with every argument after it\n"
      "  --title=<title>               give the window <title>\n"
      "  <folder>                      open a new workspace in <folder> (a path or a\n"
      "                                file:// address)\n"
      "  --version                     print the version (+version: the engine's, and\n"
      "                                how it was built)\n"
      "  --help                        print this help\n"
      "\n";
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
