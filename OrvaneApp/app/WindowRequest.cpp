#include "OrvaneApp/app/WindowRequest.h"

#include <sys/stat.h>

#include <filesystem>
#include <string_view>

#include "OrvaneApp/base/DisplayText.h"
#include "OrvaneApp/base/Shell.h"
#include "OrvaneApp/launch/TerminalLaunchRequest.h"

namespace orvane {

namespace {

std::optional<std::string_view> valueOf(std::string_view argument, std::string_view option) {
  if (!argument.starts_with(option) || argument.size() == option.size() || argument[option.size()] != '=')
    return std::nullopt;
  return argument.substr(option.size() + 1);
}

// The command line trims these off a working directory before it looks
// for "home" and "inherit", and passes those on as typed.
std::string_view trimmed(std::string_view text) {
  constexpr std::string_view kBlanks = " \t\n\v\f\r";
  const size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

bool isFolder(const std::string& path) {
  struct stat info {};
  return path.starts_with('/') && ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

std::expected<WindowRequest, std::string> WindowRequest::parse(bool tab,
                                                               const std::vector<std::string>& arguments,
                                                               std::optional<uint64_t> surface,
                                                               const std::string& home) {
  WindowRequest request;
  request.tab = tab;
  request.surface = surface;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string_view argument = arguments[i];
    if (argument == "-e") {
      if (i + 1 == arguments.size()) return std::unexpected("-e needs the command to run after it.");
      request.program.emplace(arguments.begin() + static_cast<std::ptrdiff_t>(i) + 1, arguments.end());
      break;
    }
    if (auto typed = valueOf(argument, "--working-directory")) {
      const std::string_view word = trimmed(*typed);
      const std::string_view directory = word == "home" || word == "inherit" ? word : *typed;
      if (directory == "inherit") {
        request.directory.reset();
      } else {
        const std::string path(directory == "home" ? std::string_view(home) : directory);
        if (!isFolder(path)) return std::unexpected("The working directory " + path + " is not a folder.");
        request.directory = path;
      }
    } else if (auto command = valueOf(argument, "--command")) {
      request.command = command->empty() ? std::nullopt : std::optional<std::string>(*command);
    } else if (auto title = valueOf(argument, "--title")) {
      request.title = std::string(*title);
    } else {
      return std::unexpected(std::string("A new ") + (tab ? "tab" : "window") +
                             " takes --working-directory, --command, --title and -e, not " +
                             DisplayText::commandPreview(std::string(argument)) + ".");
    }
  }
  return request;
}

std::vector<std::string> WindowRequest::absoluteDirectories(std::vector<std::string> arguments,
                                                           const std::string& currentDirectory,
                                                           const std::string& home) {
  for (std::string& argument : arguments) {
    if (argument == "-e") break;
    const auto typed = valueOf(argument, "--working-directory");
    if (!typed) continue;
    const std::string_view word = trimmed(*typed);
    if (typed->empty() || typed->starts_with('/') || word == "home" || word == "inherit") continue;
    std::filesystem::path path;
    if (*typed == "~")
      path = home;
    else if (typed->starts_with("~/"))
      path = std::filesystem::path(home) / typed->substr(2);
    else
      path = std::filesystem::path(currentDirectory) / *typed;
    std::string absolute = path.lexically_normal().string();
    if (absolute.size() > 1 && absolute.ends_with('/')) absolute.pop_back();
    argument = "--working-directory=" + absolute;
  }
  return arguments;
}

std::optional<std::string> WindowRequest::launchCommand() const {
  if (program) return TerminalLaunchRequest{.arguments = program}.surfaceCommand();
  return command;
}

std::optional<std::string> WindowRequest::commandPreview() const {
  if (program) {
    std::string words;
    for (const std::string& word : *program) words += (words.empty() ? "" : " ") + Shell::quote(word);
    return DisplayText::commandPreview(words);
  }
  if (command) return DisplayText::commandPreview(*command);
  return std::nullopt;
}

}  // namespace orvane
