/*
 * Sorts the words after the program's path into files to open and terminal options, and refuses
 * the whole line at the first folder word it cannot take. Words without a leading dash go through
 * fileToOpen and become file URIs, the others are kept as options, and -e ends the sorting. The
 * options are parsed once as a trial at the end, so a bad option is reported only when the folder
 * words have passed.
 */
#include "OrvaneApp/app/CommandLine.h"

#include <cctype>
#include <filesystem>
#include <system_error>

#include "OrvaneApp/app/WindowRequest.h"
#include "OrvaneApp/launch/TerminalLaunchRequest.h"
#include "platform/foundation/URL.h"

namespace orvane {

namespace {

// A word with no folder of that name, such as the command of another
// program ("orvane ssh host"), says so rather than only that no such
// folder exists.
std::string missing(std::string_view argument, const std::string& path, const std::string& reason) {
  std::error_code error;
  // A bare name that exists, such as a plain file, keeps the folder reason. The error_code form
  // makes a failed check count as absent instead of throwing.
  if (argument.find('/') != std::string_view::npos || std::filesystem::exists(path, error)) return reason;
  return "\"" + std::string(argument) +
         "\" is neither a folder here nor a command of orvane: orvane --help says "
         "what it takes.";
}

std::expected<std::string, std::string> fileToOpen(std::string_view argument,
                                                   const std::string& currentDirectory,
                                                   const std::string& home) {
  if (argument.starts_with("file://")) return std::string(argument);
  // A quoted "~/project" reaches us as typed, as --working-directory's does.
  std::filesystem::path typed;
  // Joining paths discards the left side when the right side is absolute. An absolute argument
  // therefore ignores the current directory, and "~/" is cut off whole because "/project" would
  // discard the home.
  if (argument == "~")
    typed = home;
  else if (argument.starts_with("~/"))
    typed = std::filesystem::path(home) / argument.substr(2);
  else
    typed = std::filesystem::path(currentDirectory) / argument;
  // This works on the text alone, without following links: "../b" typed in /home/a becomes
  // /home/b.
  const std::string path = typed.lexically_normal().string();
  // Tested before the folder check, which takes directories and would refuse a settings file.
  if (CommandLine::isSettingsFile(path)) return platform::URL::fileURL(path).absoluteString();
  auto folder = TerminalLaunchRequest{.directory = path}.validated(std::nullopt, home);
  if (!folder) return std::unexpected(missing(argument, path, folder.error().message));
  return platform::URL::fileURL(*folder->directory).absoluteString();
}

}  // namespace

std::expected<CommandLine, std::string> CommandLine::read(std::span<char* const> arguments,
                                                          const std::string& currentDirectory,
                                                          const std::string& home) {
  CommandLine line;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string_view argument = arguments[i];
    // What follows -e is the command's, whatever it looks like.
    if (argument == "-e") {
      line.options.insert(line.options.end(), arguments.begin() + static_cast<std::ptrdiff_t>(i),
                          arguments.end());
      break;
    }
    if (argument.empty() || argument.starts_with('-')) {
      line.options.emplace_back(argument);
      continue;
    }
    auto file = fileToOpen(argument, currentDirectory, home);
    if (!file) return std::unexpected(file.error());
    line.files.push_back(std::move(*file));
  }
  line.options = WindowRequest::absoluteDirectories(std::move(line.options), currentDirectory, home);
  // The parsed request is not kept; only its refusal matters here.
  if (auto request = WindowRequest::parse(false, line.options, std::nullopt, home); !request)
    return std::unexpected(request.error());
  return line;
}

bool CommandLine::asksForVersion(std::span<char* const> arguments) {
  bool action = false;
  for (const char* raw : arguments) {
    const std::string_view argument = raw;
    if (argument == "--version") return true;
    // An -e ends the search unless a word starting with "+" came before it.
    if (argument == "-e" && !action) return false;
    action = action || argument.starts_with('+');
  }
  return false;
}

std::string CommandLine::versionText(std::string_view version) {
  return "Orvane " + std::string(version) + "\n";
}

bool CommandLine::isSettingsFile(const std::string& path) {
  // The import takes the extension in any case, so ".ORVANE" is one too.
  std::string extension = std::filesystem::path(path).extension().string();
  // std::tolower is undefined for negative values, which a plain char can hold for bytes above
  // 127.
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  std::error_code error;
  // A folder named x.orvane fails this test and is opened as a folder instead.
  return extension == ".orvane" && std::filesystem::is_regular_file(path, error);
}

}  // namespace orvane
