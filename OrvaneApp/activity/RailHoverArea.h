// The tracking area of a rail control that hears the pointer come and go:
// its visible rectangle, whichever window is key, since the rail's panels
// never take the keys.
#pragma once

#include <vector>

#include "platform/appkit/TrackingArea.h"

namespace orvane {

inline std::vector<platform::TrackingArea> railHoverArea() {
  return {{{}, platform::kTrackingMouseEnteredAndExited | platform::kTrackingActiveAlways | platform::kTrackingInVisibleRect,
           nullptr}};
}

}  // namespace orvane
