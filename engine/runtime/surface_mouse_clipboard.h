// What a click asks of the clipboard and the opener: a paste from the
// standard or selection clipboard, copying the selection (copy-on-select
// and the right-click copy, in the "mixed" format), and opening a link.
// These go through the surface's clipboard and opener operations.
#pragma once

#include <span>
#include <string_view>

#include "engine/base/error.h"
#include "engine/plinket.h"
#include "engine/terminal/screen/selection.h"

namespace plinket::runtime {

struct Surface;

// Starts a paste request; called without the terminal mutex, since the
// host may complete it at once.
Result<void> surface_mouse_paste(Surface& surface, plinket_clipboard_e clipboard);

// The selection to each clipboard in order. Terminal mutex held.
Result<void> surface_mouse_copy(Surface& surface, const terminal::Selection& selection,
                                std::span<const plinket_clipboard_e> clipboards);

// The clipboards "copy-on-select" names get the active screen's selection.
// Terminal mutex held.
Result<void> surface_mouse_copy_on_select(Surface& surface);

// Asks the host to open the URL (kind 0 a matched link, 3 an OSC 8 one);
// UntrustedLink when it does not.
Result<void> surface_mouse_open_url(Surface& surface, std::string_view url, uint32_t kind);

}  // namespace plinket::runtime
