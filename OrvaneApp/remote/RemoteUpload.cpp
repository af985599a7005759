#include "OrvaneApp/remote/RemoteUpload.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>

namespace orvane {

namespace {

namespace fs = std::filesystem;

constexpr size_t kDirectoryLimit = 1024;
constexpr size_t kDestinationLimit = 4096;

constexpr std::string_view kDropScript =
    "umask 077\n"
    "d=$(mktemp -d \"$1/drop.XXXXXXXX\") || exit 1\n"
    "cd \"$d\" && tar -xf - || { cd /; rm -rf \"$d\"; exit 1; }\n"
    "printf '%s\\n' \"$d\"";

// The names go out through printf: the host's echo may read backslashes in
// them as escapes.
constexpr std::string_view kDestinationScript =
    "cd \"$1\" 2>/dev/null || cd || exit 1\n"
    "d=$2; force=$3; shift 3\n"
    "case $d in \"~\") d=$HOME ;; \"~/\"*) d=$HOME/${d#\"~/\"} ;; esac\n"
    "case $d in /*) ;; *) d=./$d ;; esac\n"
    "[ -d \"$d\" ] || { echo \"The destination is not an existing directory.\" >&2; exit 64; }\n"
    "cd \"$d\" || { echo \"The destination cannot be entered.\" >&2; exit 64; }\n"
    "[ -w . ] || { echo \"The destination is not writable.\" >&2; exit 64; }\n"
    "if [ \"$force\" != 1 ]; then\n"
    "  for n; do\n"
    "    if [ -e \"./$n\" ] || [ -L \"./$n\" ]; then printf '%s already exists there; use --force to replace it.\\n' \"$n\" >&2; "
    "exit 64; fi\n"
    "  done\n"
    "fi\n"
    "tar -xf - || exit 1\n"
    "pwd -P";

RemoteTransferFailure fail(std::string message) { return {std::move(message)}; }

bool usableDirectory(const std::string& path) {
  return RemoteTransfer::isRemotePath(path) && path.size() < kDirectoryLimit;
}

int64_t fileSize(const fs::path& path) {
  std::error_code error;
  const auto size = fs::file_size(path, error);
  return error ? 0 : static_cast<int64_t>(size);
}

}  // namespace

std::expected<RemoteUpload, RemoteTransferFailure> RemoteUpload::make(std::string socket, std::string directory,
                                                                      const std::vector<std::string>& files,
                                                                      std::optional<std::string> destination,
                                                                      std::string workingDirectory, bool force) {
  if (!usableDirectory(directory)) return std::unexpected(fail("The remote session reported an unusable temporary directory."));
  if (destination && (destination->empty() || destination->size() >= kDestinationLimit ||
                      RemoteTransfer::hasControls(*destination) || !usableDirectory(workingDirectory))) {
    return std::unexpected(fail("The remote destination is not a usable path."));
  }
  RemoteUpload upload{std::move(socket), std::move(directory), std::move(destination), std::move(workingDirectory),
                      force, {}};
  for (const auto& file : files) {
    std::error_code error;
    const fs::path given(file);
    const fs::path resolved = given.is_absolute() ? fs::canonical(given, error) : fs::path();
    if (!given.is_absolute() || error) return std::unexpected(fail(file + " does not exist."));
    if (::access(resolved.c_str(), R_OK) != 0) return std::unexpected(fail(file + " is not readable."));
    const std::string name = resolved.filename().string();
    if (resolved == "/" || name.empty() || name.find('\n') != std::string::npos) {
      return std::unexpected(fail(file + " cannot be uploaded."));
    }
    // Names compare as bytes: two spellings of one name are two files here.
    if (std::any_of(upload.items.begin(), upload.items.end(), [&](const Item& i) { return i.name == name; })) {
      return std::unexpected(fail("Two uploaded items are named " + name + "; upload them separately."));
    }
    upload.items.push_back({resolved.parent_path().string(), name});
  }
  if (upload.items.empty()) return std::unexpected(fail("Nothing to upload."));
  return upload;
}

int64_t RemoteUpload::totalBytes() const {
  int64_t total = 0;
  for (const auto& item : items) {
    const fs::path path = fs::path(item.parent) / item.name;
    std::error_code error;
    if (!fs::is_directory(path, error)) {
      total += error ? 0 : fileSize(path);
      continue;
    }
    fs::recursive_directory_iterator walk(path, fs::directory_options::skip_permission_denied, error);
    for (auto end = fs::recursive_directory_iterator(); !error && walk != end; walk.increment(error)) {
      std::error_code statError;
      const auto status = walk->symlink_status(statError);
      if (!statError && fs::is_regular_file(status)) total += fileSize(walk->path());
    }
  }
  return total;
}

std::vector<std::string> RemoteUpload::tarArguments() const {
  std::vector<std::string> arguments{"-c", "-f", "-", "--no-mac-metadata", "--no-xattrs", "--no-acls", "--no-fflags"};
  for (const auto& item : items) arguments.insert(arguments.end(), {"-C", item.parent, "./" + item.name});
  return arguments;
}

std::string RemoteUpload::remoteCommand() const {
  if (!destination) return RemoteTransfer::shellCommand(kDropScript, {directory});
  std::vector<std::string> arguments{workingDirectory, *destination, force ? "1" : "0"};
  for (const auto& item : items) arguments.push_back(item.name);
  return RemoteTransfer::shellCommand(kDestinationScript, arguments);
}

std::vector<std::string> RemoteUpload::sshArguments() const {
  return RemoteTransfer::sshArguments(socket, remoteCommand());
}

std::expected<std::vector<std::string>, RemoteTransferFailure> RemoteUpload::paths(std::string_view output) const {
  std::string_view line;
  size_t start = 0;
  while (start < output.size()) {
    const size_t end = std::min(output.find('\n', start), output.size());
    if (end > start) line = output.substr(start, end - start);
    start = end + 1;
  }
  const bool placed = destination.has_value() || line.starts_with(directory + "/");
  if (!placed || !RemoteTransfer::isRemotePath(line)) {
    return std::unexpected(fail("The remote host did not report where the upload went."));
  }
  const std::string base = line == "/" ? "" : std::string(line);
  std::vector<std::string> result;
  for (const auto& item : items) result.push_back(base + "/" + item.name);
  return result;
}

std::string RemoteUpload::pasteText(const std::vector<std::string>& paths) {
  std::string text;
  for (const auto& path : paths) {
    if (!text.empty()) text += " ";
    text += RemoteTransfer::shellQuote(path);
  }
  return text + " ";
}

}  // namespace orvane
