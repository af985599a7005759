// Why an action failed, in words: the clause the entry writes after the
// error's name on standard error ("CLI action failed error=error.X: ...").
// Actions run one at a time on the calling thread, so the note is
// process-wide; the entry clears it before each action.
#pragma once

#include <string>
#include <string_view>

namespace plinket::cli {

// Clears the note and names the action that runs, as "+name".
void cli_failure_begin(std::string_view action_name);
// "+name" of the running action; "the action" when none was begun.
std::string_view cli_failure_action();

// A later note replaces an earlier one.
void cli_failure_note(std::string clause);
// The note, cleared.
std::string cli_failure_take();

}  // namespace plinket::cli
