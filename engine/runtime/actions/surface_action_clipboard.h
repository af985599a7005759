// The binding actions that copy, paste or write terminal content: each
// hands over to the clipboard and file-output operations of the surface
// and says whether the binding was performed.
#pragma once

#include "engine/base/error.h"
#include "engine/input/action.h"

namespace plinket::runtime {

struct Surface;

Result<bool> surface_action_copy_to_clipboard(Surface& surface, input::CopyFormat format);
Result<bool> surface_action_copy_url_to_clipboard(Surface& surface);
// Performed when the host accepts the request for the standard clipboard
// or the selection clipboard.
Result<bool> surface_action_paste_from_clipboard(Surface& surface);
Result<bool> surface_action_paste_from_selection(Surface& surface);
Result<bool> surface_action_write_scrollback_file(Surface& surface, input::WriteFileParameter parameter);
Result<bool> surface_action_write_screen_file(Surface& surface, input::WriteFileParameter parameter);
Result<bool> surface_action_write_selection_file(Surface& surface, input::WriteFileParameter parameter);

}  // namespace plinket::runtime
