/*
 * Makes the path settings of a record absolute, one after another, and keeps the results in the
 * record's arena. The base is copied and recorded as a step first, then each path goes through
 * config_expand_path, which picks home expansion, realpath or a purely textual join. A path that
 * cannot be expanded is blanked with a diagnostic and counts as handled, so the next one is still
 * taken. An error is returned just for lack of memory or an unusable base directory, and paths
 * expanded before it stay expanded.
 */
#include "engine/configuration/load/config_expand_paths.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/base/format_to.h"
#include "engine/base/log.h"
#include "engine/configuration/load/config_open_file.h"
#include "engine/configuration/load/path_expand_home.h"
#include "engine/config/values/text_copy.h"

namespace plinket::config {

namespace {

// Longest resolved path accepted, in bytes. PATH_MAX can be larger, so realpath may succeed with a
// result that is still refused as NameTooLong.
constexpr size_t kPathLimit = 1024;

// The message quotes the old text, so it is built before the path is overwritten. Blanking comes
// last: if memory runs out earlier, the path is unchanged. Success here means that the problem has
// been reported.
Result<void> blank_with_diagnostic(Path& path, const Allocator& arena, DiagnosticList& diagnostics,
                                   std::string_view what, Error error) {
  auto message = text_copy(arena, fmt::format("{}{}: {}", what, path.text, error));
  if (!message) return fail(message.error());
  auto key = text_copy(arena, {});
  if (!key) return fail(key.error());
  if (auto r = diagnostic_list_append(diagnostics, arena, Diagnostic{{}, *key, *message}); !r) return r;
  path = Path{PathKind::required, {}};
  return {};
}

Result<void> replace_text(Path& path, const Allocator& arena, std::string_view text) {
  auto copy = text_copy(arena, text);
  if (!copy) return fail(copy.error());
  path.text = *copy;
  return {};
}

// The expanded text can lie in the local buffer, so it is copied into the arena before this
// returns.
Result<void> expand_home(Path& path, const Allocator& arena, DiagnosticList& diagnostics) {
  std::array<char, kHomeDirBufferSize> buffer;
  auto expanded = path_home_expanded(path.text, buffer);
  if (expanded) return replace_text(path, arena, *expanded);
  return blank_with_diagnostic(path, arena, diagnostics, "error expanding home directory for path ", expanded.error());
}

}  // namespace

// Works on the text alone and never asks the file system. "/a/b" with "../c/./d" gives "/a/c/d".
// Above the root ".." is dropped, so "/a" with "../../x" gives "/x", but a relative base keeps it:
// "a" with "../../x" gives "../x".
std::string path_join_normalized(std::string_view base, std::string_view relative) {
  std::vector<std::string_view> parts;
  bool absolute = base.starts_with('/');
  auto take = [&](std::string_view text) {
    while (!text.empty()) {
      size_t slash = text.find('/');
      std::string_view part = text.substr(0, slash);
      text = slash == std::string_view::npos ? std::string_view{} : text.substr(slash + 1);
      if (part.empty() || part == ".") continue;
      // A ".." that was kept cannot be cancelled by the next one, or "../.." would collapse to
      // nothing.
      if (part == ".." && !parts.empty() && parts.back() != "..") {
        parts.pop_back();
      } else if (part != ".." || !absolute) {
        parts.push_back(part);
      }
    }
  };
  take(base);
  take(relative);
  std::string out = absolute ? "/" : "";
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) out += '/';
    out += parts[i];
  }
  return out;
}

Result<void> config_expand_path(Path& path, const Allocator& arena, std::string_view base, DiagnosticList& diagnostics) {
  if (path.text.empty() || path.text.starts_with('/')) return {};
  if (path.text.starts_with("~/")) return expand_home(path, arena, diagnostics);
  std::string folder(base);
  // Opened just to learn whether the base is usable. Without this, a missing base would look like
  // a missing file to realpath below and be joined as text without an error.
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return fail(file_errno_error(errno));
  ::close(fd);
  std::string joined = folder + "/" + std::string(path.text);
  char resolved[PATH_MAX];
  if (::realpath(joined.c_str(), resolved) != nullptr) {
    if (std::string_view(resolved).size() <= kPathLimit) return replace_text(path, arena, resolved);
    return blank_with_diagnostic(path, arena, diagnostics, "error resolving file path ", Error::NameTooLong);
  }
  Error error = file_errno_error(errno);
  // A file that does not exist yet is no problem to report: its path is joined as written, with
  // symbolic links left unresolved.
  if (error == Error::FileNotFound) return replace_text(path, arena, path_join_normalized(base, path.text));
  return blank_with_diagnostic(path, arena, diagnostics, "error resolving file path ", error);
}

Result<void> config_expand_paths_from_working_directory(Config& config) {
  char cwd[PATH_MAX];
  if (::realpath(".", cwd) == nullptr) return fail(file_errno_error(errno));
  return config_expand_paths(config, cwd);
}

Result<void> config_expand_paths(Config& config, std::string_view base) {
  Allocator arena = config_arena_allocator(config);
  // The recorded step keeps the base beyond this call, while the caller's text may be a local
  // buffer, as in the working directory variant above.
  auto text = text_copy(arena, base);
  if (!text) return fail(text.error());
  if (auto r = list_append(config._replay_steps, arena, ReplayStep{ReplayStepKind::expand, *text, {}, {}}); !r) return r;
  auto expand = [&](Path& path) { return config_expand_path(path, arena, *text, config._diagnostics); };
  auto expand_list = [&](PathList& list) -> Result<void> {
    for (Path& path : list.span()) {
      if (auto r = expand(path); !r) return r;
    }
    return {};
  };
  if (config.background_image) {
    if (auto r = expand(*config.background_image); !r) return r;
  }
  if (auto r = expand_list(config.config_file); !r) return r;
  if (auto r = expand_list(config.custom_shader); !r) return r;
  if (config.bell_audio_path) {
    if (auto r = expand(*config.bell_audio_path); !r) return r;
  }
  return expand_list(config.gtk_custom_css);
}

}  // namespace plinket::config
