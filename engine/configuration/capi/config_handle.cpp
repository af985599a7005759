// Making, copying, loading and releasing configurations for a host; errors
// go to the log, as the host has no other way to see them.
#include "engine/configuration/capi/config_handle.h"

#include <string_view>
#include <vector>

#include "engine/base/global_state.h"
#include "engine/base/log.h"
#include "engine/configuration/load/config_finalize.h"
#include "engine/configuration/load/config_load.h"

namespace plinket::config {
namespace {

constexpr std::string_view kScope = "config";

// The record is allocated first so that a failed build has nothing to undo
// but the record itself.
template <typename Build>
plinket_config_t handle_make(const char* failure, Build build) {
  // Build takes the allocator and returns a whole configuration or an error. Both the creating and
  // the cloning call come through here, so they share the same logging and the same null result on
  // failure.
  const Allocator& allocator = global_state().allocator;
  auto* record = static_cast<Config*>(allocator.alloc(sizeof(Config), alignof(Config)));
  if (record == nullptr) {
    log_error(kScope, "error allocating config err={}", Error::OutOfMemory);
    return nullptr;
  }
  Result<Config> built = build(allocator);
  if (!built) {
    log_error(kScope, "{} err={}", failure, built.error());
    // The memory is still raw, as no Config was constructed in it, so it is given back without a
    // destructor call.
    allocator.free(record, sizeof(Config), alignof(Config));
    return nullptr;
  }
  // Constructs the record in the memory obtained above by moving the built one in, so what it owns
  // passes to the handle.
  return new (record) Config(std::move(*built));
}

void log_load(Result<void> loaded) {
  if (!loaded) log_error(kScope, "error loading config err={}", loaded.error());
}

}  // namespace
}  // namespace plinket::config

using namespace plinket;
using namespace plinket::config;

extern "C" plinket_config_t plinket_config_new(void) {
  return handle_make("error creating config", [](const Allocator& allocator) { return config_default(allocator); });
}

// Accepts null. The order matters: the record's own resources go first, while it is still alive,
// then the object, then its memory. The global allocator must be the one that was in place when
// the handle was made.
extern "C" void plinket_config_free(plinket_config_t handle) {
  if (handle == nullptr) return;
  Config& record = config_from_handle(handle);
  config_deinit(record);
  record.~Config();
  global_state().allocator.free(&record, sizeof(Config), alignof(Config));
}

// The copy is a handle of its own and needs its own free. Capturing the source by reference is
// fine, as the build runs before this call returns.
extern "C" plinket_config_t plinket_config_clone(plinket_config_t handle) {
  const Config& source = config_from_handle(handle);
  return handle_make("error cloning config",
                     [&](const Allocator& allocator) { return config_clone(allocator, source); });
}

extern "C" void plinket_config_load_cli_args(plinket_config_t handle) {
  std::span<char*> argv = global_state().arguments;
  // Skips the program's name: "plinket --font-size=14" leaves one argument. An empty list has no
  // name to skip, and stepping past its end would be undefined.
  std::vector<std::string_view> arguments(argv.begin() + (argv.empty() ? 0 : 1), argv.end());
  log_load(config_load_cli_args(config_from_handle(handle), global_state().allocator, arguments));
}

extern "C" void plinket_config_load_file(plinket_config_t handle, const char* path) {
  auto loaded = config_load_file(config_from_handle(handle), global_state().allocator, path);
  // Logged here rather than through log_load, so that the message can name the path.
  if (!loaded) log_error(kScope, "error loading config from file path={} err={}", path, loaded.error());
}

extern "C" void plinket_config_load_default_files(plinket_config_t handle) {
  log_load(config_load_default_files(config_from_handle(handle), global_state().allocator,
                                     config_process_environment()));
}

extern "C" void plinket_config_load_recursive_files(plinket_config_t handle) {
  log_load(config_load_recursive_files(config_from_handle(handle), global_state().allocator));
}

extern "C" void plinket_config_finalize(plinket_config_t handle) {
  auto finalized = config_finalize(config_from_handle(handle));
  if (!finalized) log_error(kScope, "error finalizing config err={}", finalized.error());
}

extern "C" uint32_t plinket_config_diagnostics_count(plinket_config_t handle) {
  // Valid indexes for the next function run from 0 to one below this count.
  return static_cast<uint32_t>(config_from_handle(handle)._diagnostics.messages.count);
}

extern "C" plinket_diagnostic_s plinket_config_get_diagnostic(plinket_config_t handle, uint32_t index) {
  const auto& messages = config_from_handle(handle)._diagnostics.messages;
  // Past the end the message is an empty string, not null, so a host can read it without a check.
  // A real message is lent from the record and lasts no longer than it does.
  if (index >= messages.count) return {""};
  return {messages[index].data()};
}
