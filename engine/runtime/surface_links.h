// Which link lies under the pointer: an OSC 8 hyperlink the program put on
// the cell (offered only while exactly super is held), or a stretch of the
// line's text that one of the configured link patterns matches. Clicks on
// links, hover highlighting and copying a link's URL all ask here. Called
// with the terminal mutex held.
#pragma once

#include <cstdint>
#include <optional>

#include "engine/base/error.h"
#include "engine/configuration/record/link.h"
#include "engine/terminal/page/pin.h"
#include "engine/terminal/screen/selection.h"

namespace plinket::runtime {

struct Surface;

enum class SurfaceLinkKind : uint8_t { pattern, hyperlink };

// `range` is untracked and not rectangular; a hyperlink's is its one cell.
struct SurfaceLinkAt {
  SurfaceLinkKind kind = SurfaceLinkKind::pattern;
  terminal::Selection range;
  config::LinkAction action = config::LinkAction::open;  // patterns only
};

// x and y in surface pixels. No pin for the position logs a warning and
// finds nothing. Errors: OutOfMemory, the expression library's.
Result<std::optional<SurfaceLinkAt>> surface_link_at_pos(Surface& surface, float x, float y);

// The first configured link, in order, whose match covers the pin within
// the pin's line. With `check_highlight`, a link highlighted under a
// modifier set counts only while `mods` are exactly that set.
Result<std::optional<SurfaceLinkAt>> surface_link_at_pin(Surface& surface, terminal::Pin pin, uint16_t mods,
                                                         bool check_highlight);

}  // namespace plinket::runtime
