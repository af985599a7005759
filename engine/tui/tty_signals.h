// A full-screen interface ended by SIGTERM, SIGINT, SIGHUP or SIGQUIT from
// another program puts the terminal back before the process ends: raw mode, the
// alternate screen and the key and mouse reports it asked for would
// otherwise stay with the user's shell. The handler writes the sequences
// that switch those modes off and the attributes tty_open found, then ends
// the process as the signal would have. A signal the process ignores
// stays ignored.
#pragma once

#include <termios.h>

namespace plinket::tui {

// For tty_open and tty_deinit.
void tty_signals_install(int fd, const termios& saved);
void tty_signals_remove();

// The interface entered (true) or left the alternate screen; only an
// interface on it leaves it, as leaving also restores a saved cursor.
void tty_signals_note_alt_screen(bool on);
// The interface switched grapheme clustering on (true), or off again.
void tty_signals_note_grapheme_clusters(bool on);

}  // namespace plinket::tui
