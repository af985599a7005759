/*
 * Copying runs in two passes: the first checks each source and collects pairs of source and
 * target, the second copies each pair to a hidden name in the destination and renames it into
 * place. That rename goes through place, which either insists on a free target or first moves the
 * old item aside under another hidden name. Paths are tidied as text for names and messages, and
 * resolved through links only for comparing folders. Failures travel back as std::expected values,
 * and no state is kept between calls.
 */
#include "OrvaneApp/session/LocalCopy.h"

#include <fcntl.h>
#include <pwd.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <set>

#include "OrvaneApp/base/WorkingDirectoryStore.h"
#include "OrvaneApp/session/TerminalSession.h"

namespace orvane {

namespace {

namespace fs = std::filesystem;

std::unexpected<LocalCopyFailure> refuse(std::string message) {
  return std::unexpected(LocalCopyFailure{std::move(message), {}});
}

// Uses lstat, so a link whose target is gone still counts as existing and is not overlooked as a
// free name.
bool entryExists(const std::string& path) {
  struct stat info {};
  return lstat(path.c_str(), &info) == 0;
}

// Gives an empty string for "/", which copy relies on to refuse it.
std::string lastComponent(std::string_view path) {
  while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
  const size_t slash = path.rfind('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// Expects no trailing slash: "/a/b" gives "/a", "/a" gives "/" and a bare "x" gives ".".
std::string parentOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string joinedPath(const std::string& folder, const std::string& name) {
  return folder.ends_with('/') ? folder + name : folder + "/" + name;
}

// Works on the text alone, without looking at the disk or following links: "/a/./x/../y/" becomes
// "/a/y", and an empty path becomes ".".
std::string standardizedPath(std::string_view path) {
  std::string out = fs::path(path).lexically_normal().string();
  while (out.size() > 1 && out.back() == '/') out.pop_back();
  return out.empty() ? "." : out;
}

// Falls back to the path as given when realpath fails, for example on a dangling link.
std::string resolved(const std::string& path) {
  char buffer[PATH_MAX];
  if (realpath(path.c_str(), buffer)) return buffer;
  return path;
}

// The name lies in the same folder as the final one, because rename cannot move an item between
// file systems.
std::string hiddenName(const std::string& folder, std::string_view prefix) {
  return joinedPath(folder, std::string(prefix) + SessionUUID::random().lowercase());
}

std::unexpected<LocalCopyFailure> exists(const std::string& target) {
  return refuse(lastComponent(target) + " already exists; use --force to replace it.");
}

std::unexpected<LocalCopyFailure> failed(const std::string& target, int error) {
  return refuse(lastComponent(target) + " could not be put in place: " + std::generic_category().message(error) + ".");
}

std::expected<void, LocalCopyFailure> placeExclusively(const std::string& item, const std::string& target) {
  // The kernel checks for the target and renames in one step here.
  if (renameat2(AT_FDCWD, item.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) return {};
  const int error = errno;
  if (error == EEXIST) return exists(target);
  // File systems without the exclusive rename answer EINVAL on Linux.
  if (error != EINVAL && error != ENOTSUP && error != EOPNOTSUPP) return failed(target, error);
  // A plain rename would silently replace an existing file, so the check has to come first.
  if (entryExists(target)) return exists(target);
  if (rename(item.c_str(), target.c_str()) != 0) return failed(target, errno);
  return {};
}

std::expected<void, LocalCopyFailure> placeReplacing(const std::string& item, const std::string& target) {
  if (!entryExists(target)) {
    if (rename(item.c_str(), target.c_str()) != 0) return failed(target, errno);
    return {};
  }
  // The old item is moved away rather than overwritten, since rename cannot put a file over a
  // folder or a folder over a non-empty one. It also remains available if the second rename fails.
  const std::string old = hiddenName(parentOf(target), ".orvane-old-");
  if (rename(target.c_str(), old.c_str()) != 0) return failed(target, errno);
  if (rename(item.c_str(), target.c_str()) != 0) {
    // Saved first, because the rename that restores the old item may change errno.
    const int error = errno;
    rename(old.c_str(), target.c_str());
    return failed(target, error);
  }
  std::error_code ignored;
  // The new item already stands, so trouble while deleting the old one is not reported as a
  // failure.
  fs::remove_all(old, ignored);
  return {};
}

}  // namespace

std::string LocalCopy::path(std::string_view name, std::string_view directory) {
  std::string expanded(name);
  if (name.starts_with('~')) {
    const size_t slash = name.find('/');
    // For "~root/x" the slash is at 5, so four characters from 1 give "root"; "~/x" gives an empty
    // user, meaning the current one. An unknown user leaves the name as it is, to be treated as
    // relative below.
    const std::string user(name.substr(1, slash == std::string_view::npos ? std::string_view::npos : slash - 1));
    std::optional<std::string> home;
    if (user.empty()) {
      home = WorkingDirectoryStore::homeFolder();
    } else if (const passwd* entry = getpwnam(user.c_str()); entry && entry->pw_dir) {
      home = entry->pw_dir;
    }
    if (home) expanded = *home + (slash == std::string_view::npos ? "" : std::string(name.substr(slash)));
  }
  if (!expanded.starts_with('/')) expanded = joinedPath(std::string(directory), expanded);
  return standardizedPath(expanded);
}

std::expected<void, LocalCopyFailure> LocalCopy::place(const std::string& item, const std::string& target, bool force) {
  return force ? placeReplacing(item, target) : placeExclusively(item, target);
}

// A failure in the second loop ends the call, and items placed before it stay.
std::expected<std::vector<std::string>, LocalCopyFailure> LocalCopy::copy(const std::vector<std::string>& sources,
                                                                           const std::string& destination, bool force) {
  struct stat info {};
  if (stat(destination.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || access(destination.c_str(), W_OK) != 0)
    return refuse(destination + " is not an existing, writable directory.");
  if (sources.empty()) return refuse("Nothing to copy.");

  // Used for comparisons only; messages and returned paths keep the destination as the caller
  // wrote it.
  const std::string target = resolved(destination);
  std::vector<std::pair<std::string, std::string>> plan;
  std::set<std::string> names;
  for (const auto& given : sources) {
    const std::string source = standardizedPath(given);
    if (!entryExists(source)) return refuse(given + " does not exist.");
    const std::string name = lastComponent(source);
    if (source == "/" || name.empty() || name == "." || name == "..") return refuse(given + " cannot be copied.");
    // Targets depend on the last component alone, so /a/x and /b/x would both land on the same
    // one.
    if (!names.insert(name).second) return refuse("Two items are named " + name + "; copy them separately.");
    const std::string parent = resolved(parentOf(source));
    if (parent == target) return refuse(name + " is already in " + destination + ".");
    // The added slashes make whole components match: /a/bc is not inside /a/b, while /p/x/x is
    // inside /p.
    if ((target + "/").starts_with(resolved(source) + "/")) return refuse(name + " cannot be copied into itself.");
    // Copying /p/x/x into /p targets /p/x, the folder holding the source; "/p/x/x/" starts with
    // "/p/x/". With force, the source would be deleted together with the replaced folder.
    if ((parent + "/" + name + "/").starts_with(joinedPath(target, name) + "/"))
      return refuse(name + " would replace the folder that contains it.");
    const std::string into = joinedPath(destination, name);
    if (!force && entryExists(into))
      return refuse(name + " already exists in " + destination + "; use --force to replace it.");
    plan.emplace_back(source, into);
  }

  std::vector<std::string> placed;
  for (const auto& [source, into] : plan) {
    const std::string progress = hiddenName(destination, ".orvane-copy-");
    std::error_code error;
    // Links are copied as links, not as the files they point at.
    fs::copy(source, progress, fs::copy_options::recursive | fs::copy_options::copy_symlinks, error);
    std::expected<void, LocalCopyFailure> result;
    if (error) result = std::unexpected(LocalCopyFailure{error.message(), error});
    if (result) result = place(progress, into, force);
    if (!result) {
      std::error_code ignored;
      // Clears a partial copy as well as a complete one that could not be placed.
      fs::remove_all(progress, ignored);
      return std::unexpected(result.error());
    }
    placed.push_back(into);
  }
  return placed;
}

}  // namespace orvane
