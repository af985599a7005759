/*
 * Brings the process-wide state up in a fixed order and takes it down again when a step fails.
 * plinket_init wraps the C arguments and calls global_state_init, which resets the state and runs
 * init_steps; the first error stops the sequence and triggers global_state_deinit. Later steps
 * depend on earlier ones: the action decides the default log destinations, which must be settled
 * before the first log line, and the locale set-up may replace the environment that the resources
 * search reads.
 */
#include "engine/base/global_state.h"

#include <oniguruma.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <string>
#include <string_view>

#include "engine/base/crash.h"
#include "engine/base/env_map.h"
#include "engine/base/log_destinations.h"
#include "engine/base/open_file_limit.h"
#include "engine/base/os_locale.h"
#include "engine/base/process_services.h"
#include "engine/base/resources_dir.h"

extern char** environ;

namespace plinket {

namespace {

// An empty handler is not the same as SIG_IGN: the signal still interrupts a blocking call, and
// exec resets a handler to the default, whereas an ignored signal stays ignored.
void ignore_signal(int) {}

void io_context_init(IoContext& context) {
  long cpus = sysconf(_SC_NPROCESSORS_ONLN);
  // Leaves one processor out of the count: 8 online give a limit of 7, and 1 gives 0. When sysconf
  // cannot tell, the error is stored in the limit and start-up continues.
  if (cpus > 0) context.worker_limit = static_cast<uint32_t>(cpus - 1);
  else context.worker_limit = fail(Error::Unexpected);

  struct sigaction action {};
  action.sa_handler = ignore_signal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGIO, &action, &context.previous_sigio);
  sigaction(SIGPIPE, &action, &context.previous_sigpipe);
  context.signal_handlers_installed = true;
}

// The flag makes this harmless before io_context_init has run and on a second call; without it,
// empty saved actions would be installed.
void io_context_deinit(IoContext& context) {
  if (!context.signal_handlers_installed) return;
  sigaction(SIGIO, &context.previous_sigio, nullptr);
  sigaction(SIGPIPE, &context.previous_sigpipe, nullptr);
  context.signal_handlers_installed = false;
}

std::span<char*> process_environment() {
  size_t count = 0;
  while (environ != nullptr && environ[count] != nullptr) ++count;
  return {environ, count};
}

void log_build_facts() {
  log_info(kDefaultScope, "plinket version={}", kEngineVersion);
  log_info(kDefaultScope, "plinket build optimize={}", kBuildOptimize);
  log_info(kDefaultScope, "runtime={}", DotName{"none"});
  log_info(kDefaultScope, "font_backend={}", DotName{"freetype"});
  log_info(kDefaultScope, "renderer=renderer.generic.Renderer(renderer.OpenGL)");
  log_info(kDefaultScope, "libmurl default backend=epoll");
}

// A failure here is only logged. The started flag is set only with a real thread handle, because
// global_state_deinit joins on the strength of it.
void start_crash_capture(GlobalState& state, EnvMap environment) {
  auto thread = crash_thread_start(state.allocator, std::move(environment));
  if (!thread) {
    log_warn(kDefaultScope, "sentry init failed, no crash capture available err={}", thread.error());
    return;
  }
  state.crash_thread = CrashThread{*thread, true};
}

Result<void> init_regex() {
  std::array<OnigEncoding, 1> encodings = {ONIG_ENCODING_UTF8};
  auto status = regex_error_from_code(onig_initialize(encodings.data(), encodings.size()));
  if (!status) return fail(status.error());
  return {};
}

// A mistyped or second "+action" is the user's to correct, and the host's
// own line only says that start-up failed: the reason goes to standard
// error, whatever the log's destinations.
void explain_refused_action(Error error, std::string_view argument) {
  std::string text = "\"" + std::string(argument) + "\" ";
  text += error == Error::MultipleActions ? "is a second action, and one action runs at a time\n"
                                          : "is not an action; +help lists the actions\n";
  // write may take only part of the text, so the loop goes on with the rest. An interrupted call
  // is retried, and any other failure ends the attempt quietly.
  for (std::string_view rest = text; !rest.empty();) {
    const ssize_t written = write(STDERR_FILENO, rest.data(), rest.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    rest.remove_prefix(static_cast<size_t>(written));
  }
}

Result<void> init_steps(GlobalState& state) {
  io_context_init(state.io_context);
  state.tmp_dir = tmp_dir(state.environment);

  std::string_view refused;
  auto action =
      cli_action_detect(std::span<const char* const>(const_cast<const char* const*>(state.arguments.data()),
                                                     state.arguments.size()),
                        &refused);
  if (!action) {
    if (!refused.empty()) explain_refused_action(action.error(), refused);
    return fail(action.error());
  }
  state.action = *action;
  // Has to come before PLINKET_LOG is parsed: an action takes stderr out of the defaults, and the
  // variable can still ask for it back.
  if (state.action) state.log_destinations.bits &= ~LogDestinations::kStderr;

  EnvMap environment = env_map_from(state.environment);
  const std::string* log_value = environment.get("PLINKET_LOG");
  state.log_destinations = log_destinations_parse(
      log_value ? std::optional<std::string_view>(*log_value) : std::nullopt, state.log_destinations);

  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  // Replaces the empty SIGPIPE handler from io_context_init. The old action is not requested here,
  // so previous_sigpipe still holds the one from before start-up, which io_context_deinit
  // restores.
  sigaction(SIGPIPE, &ignore, nullptr);

  log_build_facts();
  state.open_file_limit = open_file_limit_raise(system_file_limit_calls());
  start_crash_capture(state, environment);
  os_locale_setup(macos::system_locale_provider());
  // setenv in the locale step can move or grow the environ array, so the span is taken afresh
  // before the resources search builds its map from it.
  state.environment = process_environment();

  if (auto regex = init_regex(); !regex) return regex;

  auto resources = resources_dir_find(env_map_from(state.environment));
  if (!resources) return fail(resources.error());
  state.resources_dir = std::move(*resources);
  return {};
}

}  // namespace

Result<void> global_state_init(std::span<char*> arguments, std::span<char*> environment) {
  GlobalState& state = global_state();
  state = GlobalState{};
  state.arguments = arguments;
  state.environment = environment;
  auto result = init_steps(state);
  // Works after a failure at any step, since the teardown checks what was actually started.
  if (!result) global_state_deinit(state);
  return result;
}

// Clears each flag after its release, so a second call does not join the thread or restore the
// signals again.
void global_state_deinit(GlobalState& state) {
  state.resources_dir.reset();
  if (state.crash_thread.started) {
    crash_thread_join_and_close(state.crash_thread.handle);
    state.crash_thread.started = false;
  }
  io_context_deinit(state.io_context);
}

}  // namespace plinket

extern "C" int plinket_init(uintptr_t argc, char** argv) {
  std::span<char*> arguments(argv, argc);
  auto environment = plinket::process_environment();
  if (auto result = plinket::global_state_init(arguments, environment); !result) {
    // The log names the error; a refused "+action" was explained already.
    plinket::log_error(plinket::kDefaultScope, "failed to initialize plinket error={}", result.error());
    return 1;
  }
  return 0;
}
