// The io thread's handlers for the messages that answer the program or
// change terminal state in more than one step: the colour-scheme and size
// reports, the kitty clipboard grants, the screen clear and the focus
// change (the configuration change is termio_config_change.h). Replies go
// through the pty writer and fail only with OutOfMemory.
#pragma once

#include <cstdint>
#include <span>

#include "engine/base/error.h"

namespace plinket::termio {

struct IoThreadData;

// The caller holds the terminal mutex. ESC [ ? 997 ; 1 n when the configured
// scheme is dark, 2 when light; nothing unless forced or mode 2031 is on.
Result<void> termio_color_scheme_report(IoThreadData& data, bool force);

// The caller holds the terminal mutex. Style 0 is the in-band report of
// mode 2048, 1 to 4 answer CSI 14, 16, 18 and 19 t; InvalidValue otherwise.
Result<void> termio_size_report(IoThreadData& data, uint8_t style);

// A permanent grant for programs that present `name` as their password.
Result<void> termio_record_clipboard_grant(IoThreadData& data, std::span<const uint8_t> name, bool write);

// Nothing on the alternate screen; at a prompt everything is erased and the
// shell gets a form feed to redraw it; elsewhere the rows above the cursor
// go, and the screen's images.
Result<void> termio_clear_screen(IoThreadData& data, bool history);

// Reports the focus to a program that asked (mode 1004) and starts or ends
// the termios poll; a gain checks the mode at once.
Result<void> termio_focus_change(IoThreadData& data, bool focused);

}  // namespace plinket::termio
