// The user's configuration file for a host's "open in editor": the first
// candidate that holds something, else the first empty one, else the first
// candidate made empty, with its folder.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include "engine/base/global_state.h"
#include "engine/base/log.h"
#include "engine/base/xdg.h"
#include "engine/configuration/load/config_load.h"
#include "engine/configuration/load/config_open_file.h"
#include "engine/plinket.h"

namespace plinket::config {
namespace {

// The order is the order of preference: the application support folder before the XDG one, and in
// each "config.plinket" before "config". The first entry is also the one that gets created. Any
// folder that cannot be worked out fails the whole list.
Result<std::array<std::string, 4>> candidates() {
  EnvMap environment = config_process_environment();
  auto support = app_support_dir(environment, SystemDirKind::application_support, "config.plinket");
  if (!support) return fail(support.error());
  auto support_legacy = app_support_dir(environment, SystemDirKind::application_support, "config");
  if (!support_legacy) return fail(support_legacy.error());
  auto xdg = xdg_dir(environment, {.subdir = "plinket/config.plinket"}, kXdgConfig);
  if (!xdg) return fail(xdg.error());
  auto xdg_legacy = xdg_dir(environment, {.subdir = "plinket/config"}, kXdgConfig);
  if (!xdg_legacy) return fail(xdg_legacy.error());
  return std::array{std::move(*support), std::move(*support_legacy), std::move(*xdg), std::move(*xdg_legacy)};
}

// The file's size, or none when there is no file there.
Result<std::optional<off_t>> candidate_size(const std::string& path) {
  auto fd = file_open_read(path);
  if (!fd) {
    // A missing file, or a parent that is not a folder, just means no candidate. Other errors,
    // such as a refused read, are passed on and end the search.
    if (fd.error() == Error::FileNotFound || fd.error() == Error::NotDir) return std::nullopt;
    return fail(fd.error());
  }
  struct stat status {};
  int stated = fstat(*fd, &status);
  // Saved before close, which may overwrite errno. Closing before the check releases the
  // descriptor on both outcomes.
  int code = errno;
  close(*fd);
  if (stated != 0) return fail(code == ENOMEM ? Error::OutOfMemory : Error::Unexpected);
  return status.st_size;
}

// An existing file is left as it is.
Result<void> create_empty(const std::string& path) {
  std::filesystem::path parent = std::filesystem::path(path).parent_path();
  if (!parent.empty()) {
    std::error_code error;
    std::filesystem::create_directories(parent, error);
    if (error) return fail(Error::AccessDenied);
  }
  // With O_EXCL a file that appeared since the search is neither truncated nor opened: the call
  // fails with EEXIST, which counts as success.
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return errno == EEXIST ? Result<void>{} : fail(errno == EACCES ? Error::AccessDenied : Error::Unexpected);
  close(fd);
  return {};
}

Result<std::string> open_path() {
  auto paths = candidates();
  if (!paths) return fail(paths.error());
  const std::string* empty = nullptr;
  for (const std::string& path : *paths) {
    auto size = candidate_size(path);
    if (!size) return fail(size.error());
    // The outer result holds an optional: no value means no file, while a value of 0 means an
    // empty one.
    if (!*size) continue;
    if (**size != 0) return path;
    // Only the first empty file is remembered, and the search goes on, since a later file with
    // content is preferred. The pointer stays good because the list lives until the function
    // returns.
    if (empty == nullptr) empty = &path;
  }
  if (empty != nullptr) return *empty;
  if (auto created = create_empty((*paths)[0]); !created) return fail(created.error());
  return (*paths)[0];
}

}  // namespace
}  // namespace plinket::config

extern "C" plinket_string_s plinket_config_open_path(void) {
  using namespace plinket;
  auto path = config::open_path();
  char* text = nullptr;
  if (path) {
    text = static_cast<char*>(global_state().allocator.alloc(path->size() + 1, 1));
    // Turns the failed allocation into the path's error, so both failures share the log and the
    // empty result below.
    if (text == nullptr) path = fail(Error::OutOfMemory);
  }
  if (!path) {
    log_error("config", "error opening config in editor err={}", path.error());
    return {};
  }
  // The extra byte copies the string's terminating zero. The true in the result marks that byte,
  // which the length leaves out but the release has to count.
  std::memcpy(text, path->data(), path->size() + 1);
  return {text, path->size(), true};
}
