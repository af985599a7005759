#include "OrvaneApp/terminal/TerminalOutputFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "OrvaneApp/base/Uuid.h"

namespace orvane {

namespace {

std::string systemError(std::string_view what, int error) {
  return std::string(what) + ": " + std::strerror(error) + ".";
}

bool writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(written));
  }
  return true;
}

// The process's file-creation mask, read without setting it: umask(2) can
// only be read by changing it, which races every other thread making files.
mode_t creationMask() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (!line.starts_with("Umask:")) continue;
    const size_t digits = line.find_first_not_of(" \t", 6);
    unsigned mask = 0;
    if (digits != std::string::npos &&
        std::from_chars(line.data() + digits, line.data() + line.size(), mask, 8).ec == std::errc())
      return static_cast<mode_t>(mask & 0777);
    break;
  }
  return 022;
}

// The mode a saved file is given: a file it replaces keeps its permissions
// (never a set-id bit, which new contents must not inherit), a new one gets
// what any program's new file would. The temporary file it is written to
// starts as the owner's alone.
mode_t savedMode(const std::filesystem::path& destination) {
  struct stat existing {};
  if (::lstat(destination.c_str(), &existing) == 0 && S_ISREG(existing.st_mode)) return existing.st_mode & 0777;
  return 0666 & ~creationMask();
}

}  // namespace

std::expected<std::filesystem::path, std::string> TerminalOutputFiles::makeEditorFile(
    std::string_view bytes) {
  if (!directory_) {
    std::string pattern = (temporaryParent_ / "orvane-output-XXXXXX").string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!::mkdtemp(buffer.data()))
      return std::unexpected(systemError("Could not create a temporary folder", errno));
    directory_ = std::filesystem::path(buffer.data());
  }
  std::filesystem::path file = *directory_ / (Uuid::random().text() + ".txt");
  int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) {
    int error = errno;
    removeEmptyDirectory();
    return std::unexpected(systemError("Could not create a temporary file", error));
  }
  files_.insert(file);
  bool written = writeAll(fd, bytes);
  int error = errno;
  ::close(fd);
  if (!written) {
    removeFile(file);
    return std::unexpected(systemError("Could not write a temporary file", error));
  }
  return file;
}

// A file that cannot be deleted stays listed, and its folder stays known,
// so that clean-up tries both again.
void TerminalOutputFiles::removeFile(const std::filesystem::path& file) {
  if (!files_.contains(file)) return;
  if (::unlink(file.c_str()) == 0 || errno == ENOENT) files_.erase(file);
  removeEmptyDirectory();
}

void TerminalOutputFiles::removeEmptyDirectory() {
  if (!directory_ || !files_.empty()) return;
  if (::rmdir(directory_->c_str()) == 0 || errno == ENOENT) directory_.reset();
}

void TerminalOutputFiles::cleanup() {
  const std::set<std::filesystem::path> listed = files_;
  for (const auto& file : listed) removeFile(file);
  removeEmptyDirectory();
}

std::expected<void, std::string> terminalWriteFileAtomically(const std::filesystem::path& destination,
                                                             std::string_view bytes) {
  std::filesystem::path folder = destination.parent_path();
  if (folder.empty()) folder = ".";
  std::string pattern = (folder / ("." + destination.filename().string() + ".XXXXXX")).string();
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  int fd = ::mkostemp(buffer.data(), O_CLOEXEC);
  if (fd < 0) return std::unexpected(systemError("Could not save the file", errno));
  bool written = ::fchmod(fd, savedMode(destination)) == 0 && writeAll(fd, bytes) && ::fsync(fd) == 0;
  int error = errno;
  ::close(fd);
  if (!written || ::rename(buffer.data(), destination.c_str()) != 0) {
    if (written) error = errno;
    ::unlink(buffer.data());
    return std::unexpected(systemError("Could not save the file", error));
  }
  return {};
}

}  // namespace orvane
