// The program a surface runs, prepared before its io thread exists: the
// child's environment, its argument vector and its working directory, with
// the shell integration injected. The io thread later starts it.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

#include "engine/base/allocator.h"
#include "engine/base/env_map.h"
#include "engine/base/error.h"
#include "engine/config/values/arena.h"
#include "engine/config/values/command.h"
#include "engine/config/values/env.h"
#include "engine/termio/child_process.h"
#include "engine/termio/pty.h"

namespace plinket::termio {

// The values of "shell-integration", in the order of its names.
enum class ShellIntegrationMode : uint8_t {
  none = 0,
  detect = 1,
  bash = 2,
  elvish = 3,
  fish = 4,
  nushell = 5,
  zsh = 6,
};

// "shell-integration-features", one bit per flag.
struct ShellIntegrationFeatures {
  static constexpr uint32_t kCursor = 1u << 0;
  static constexpr uint32_t kSudo = 1u << 1;
  static constexpr uint32_t kTitle = 1u << 2;
  static constexpr uint32_t kSshEnv = 1u << 3;
  static constexpr uint32_t kSshTerminfo = 1u << 4;
  static constexpr uint32_t kPath = 1u << 5;
  uint32_t bits = kCursor | kTitle | kPath;
};

struct ExecOptions {
  std::optional<config::ConfigCommand> command;
  EnvMap environment;  // handed over
  std::span<const config::EnvEntry> extra_environment;
  std::optional<std::string_view> working_directory;
  std::optional<std::string_view> resources_dir;
  std::string_view term = "xterm-plinket";
  ShellIntegrationMode integration = ShellIntegrationMode::detect;
  ShellIntegrationFeatures features;
  std::optional<bool> cursor_blink;
};

struct ExecSize {
  uint32_t width_px = 1;
  uint32_t height_px = 1;
  uint16_t columns = 0;
  uint16_t rows = 0;
};

struct ExecArenaRelease {
  void operator()(config::Arena* arena) const {
    config::arena_deinit(*arena);
    delete arena;
  }
};

// Invariant: every text here (each argument and the working directory, all
// NUL-terminated) lives in `arena`, except the fallback vector, which is static.
struct Exec {
  std::unique_ptr<config::Arena, ExecArenaRelease> arena;
  std::optional<std::string_view> working_directory;
  std::optional<EnvMap> environment;
  std::span<const std::string_view> args;
  ExecSize size;
  std::optional<Pty> pty;              // once opened by exec_start
  std::optional<ChildProcess> process;  // once forked, until forgotten
};

Result<Exec> exec_init(const Allocator& allocator, ExecOptions options);

// The features as the scripts read them, at most 50 bytes; empty when no
// flag is on.
std::string exec_features_text(ShellIntegrationFeatures features, std::optional<bool> cursor_blink);

// PATH with the bin directory appended unless one of its pieces is it.
std::string exec_path_with_bin_dir(const std::string* path, std::string_view bin_dir);

// The folder whose programs join PATH, for an executable at `executable`
// (absolute, without links): its folder, or beside it in a bundle.
std::optional<std::string> exec_bin_dir(std::string_view executable);

}  // namespace plinket::termio
