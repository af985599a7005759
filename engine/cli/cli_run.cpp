/*
 * Runs the one action recorded for the process and turns its outcome into an exit status.
 * plinket_cli_try_action hands the action to cli_entry_status, which logs it, runs it through the
 * dispatch and reports a failure. An action asks for its help by failing with ActionHelpRequested;
 * cli_run_detected_action answers that error with the text, so only the other errors reach the
 * failure report. Without an action control goes back to the caller; with one the process ends
 * here.
 */
#include "engine/cli/cli_run.h"

#include <array>
#include <cstdlib>
#include <string>

#include "engine/base/fd_writer.h"
#include "engine/base/log.h"
#include "engine/cli/cli_boo.h"
#include "engine/cli/cli_edit_config.h"
#include "engine/cli/cli_explain_config.h"
#include "engine/cli/cli_failure.h"
#include "engine/cli/cli_help.h"
#include "engine/cli/cli_help_text.h"
#include "engine/cli/cli_list_actions.h"
#include "engine/cli/cli_list_colors.h"
#include "engine/cli/cli_list_fonts.h"
#include "engine/cli/cli_list_keybinds.h"
#include "engine/cli/cli_list_themes.h"
#include "engine/cli/cli_new_window.h"
#include "engine/cli/cli_show_config.h"
#include "engine/cli/cli_show_face.h"
#include "engine/cli/cli_ssh.h"
#include "engine/cli/cli_ssh_cache.h"
#include "engine/cli/cli_validate_config.h"
#include "engine/cli/cli_version.h"
#include "engine/cli/crash_report_list.h"

namespace plinket::cli {

namespace {

// A failed write gives status 1 and not an error, so cli_entry_status does not log it a second
// time as a failed action.
CliResult print_help_text(CliAction action, const CliContext& context) {
  std::array<uint8_t, 1024> buffer;
  ByteWriter out = fd_writer(context.out_fd, buffer);
  if (auto r = byte_writer_write_text(out, cli_help_text(action)); !r) {
    log_warn(kDefaultScope, "failed to write help text: {}\n", r.error());
    return 1;
  }
  // Text still held in the buffer reaches the descriptor only here, so a closed output may show up
  // at the flush and not at the write.
  if (auto r = byte_writer_flush(out); !r) {
    log_warn(kDefaultScope, "failed to flush help text: {}\n", r.error());
    return 1;
  }
  return 0;
}

}  // namespace

CliResult cli_run_action(CliAction action, const CliContext& context) {
  switch (action) {
    case CliAction::version: return cli_version(context);
    case CliAction::help: return cli_help(context);
    case CliAction::list_fonts: return cli_list_fonts(context);
    case CliAction::list_keybinds: return cli_list_keybinds(context);
    case CliAction::list_colors: return cli_list_colors(context);
    case CliAction::list_actions: return cli_list_actions_command(context);
    case CliAction::list_themes: return cli_list_themes_command(context);
    case CliAction::explain_config: return cli_explain_config(context);
    case CliAction::edit_config: return cli_edit_config(context);
    case CliAction::show_config: return cli_show_config(context);
    case CliAction::validate_config: return cli_validate_config(context);
    case CliAction::ssh: return cli_ssh_action(context);
    case CliAction::ssh_cache: return cli_ssh_cache(context);
    case CliAction::crash_report: return cli_crash_report(context);
    case CliAction::boo: return cli_boo(context);
    case CliAction::show_face: return cli_show_face(context);
    case CliAction::new_window: return cli_new_window(context);
    case CliAction::new_tab: return cli_new_tab(context);
    case CliAction::toggle_quick_terminal: return cli_toggle_quick_terminal(context);
    // The default also keeps the compiler from pointing out a missing case: a new action builds
    // without one and fails at run time with NotImplemented.
    default: return fail(Error::NotImplemented);
  }
}

CliResult cli_run_detected_action(CliAction action, const CliContext& context) {
  CliResult result = cli_run_action(action, context);
  if (result || result.error() != Error::ActionHelpRequested) return result;
  return print_help_text(action, context);
}

void cli_log_action(CliAction action) {
  log_info(kDefaultScope, "executing CLI action={}", DotName{cli_action_name(action)});
}

std::optional<uint8_t> cli_entry_status(std::optional<CliAction> action, const CliContext& context) {
  if (!action) return std::nullopt;
  cli_log_action(*action);
  // Begun before the action runs and taken after it has failed; the clause, if there is one,
  // follows the error after ": ".
  cli_failure_begin(cli_action_name(*action));
  CliResult result = cli_run_detected_action(*action, context);
  if (result) return *result;
  const std::string clause = cli_failure_take();
  const std::string suffix = clause.empty() ? std::string() : ": " + clause;
  log_error(kDefaultScope, "CLI action failed error={}{}", result.error(), suffix);
  // Where the log does not reach the terminal, the failure still does.
  if (!global_state().log_destinations.has_stderr()) {
    std::array<uint8_t, 1024> buffer;
    ByteWriter err = fd_writer(context.err_fd, buffer);
    const std::string line =
        "CLI action failed error=error." + std::string(error_name(result.error())) + suffix + "\n";
    // A failed write is dropped, as there is nowhere left to report it and the status is 1 either
    // way.
    if (byte_writer_write_text(err, line)) (void)byte_writer_flush(err);
  }
  return 1;
}

}  // namespace plinket::cli

extern "C" void plinket_cli_try_action(void) {
  using namespace plinket::cli;
  std::optional<uint8_t> status = cli_entry_status(plinket::global_state().action, cli_context_from_process());
  if (!status) return;
  // The crash capture's start-up thread may still run; exit must not race it.
  plinket::global_state_deinit(plinket::global_state());
  // std::exit runs exit handlers and static destructors and does not return, so the caller goes on
  // only when there was no action.
  std::exit(*status);
}
