// Window-size changes of the controlling terminal, turned into callbacks on
// an ordinary thread: the SIGWINCH handler only writes a byte into a pipe,
// and a wake-up thread that reads the pipe runs the registered callbacks
// under a futex lock. One set of handlers per process, shared by every Tty.
#pragma once

#include "engine/base/error.h"
#include "engine/base/global_state.h"

namespace plinket::tui {

using WinchCallback = void (*)(void* context);

inline constexpr int kWinchHandlerLimit = 8;

// Callbacks must not add or remove handlers. OutOfMemory when eight are registered.
Result<void> winch_handler_add(void* context, WinchCallback callback);
// Removes the first entry with both values; the last one gone restores the
// signal's default action.
void winch_handler_remove(void* context, WinchCallback callback);
// Removes every handler and restores the default action (used when sizes
// arrive in band, and by tty_deinit).
void tui_winch_unregister();

// For tty_open and tty_deinit: starts the pipe and the wake-up thread when
// they do not run, and installs the signal action when it is absent.
Result<void> winch_start(IoContext& io);
// Stops the wake-up thread and closes the pipe.
void winch_stop();

// Tests: the number of passes the wake-up thread has made over the handlers.
uint32_t winch_pass_count();

}  // namespace plinket::tui
