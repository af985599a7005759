// A region of a view that asks for pointer entry, exit and motion events,
// with AppKit's option bits so that owners state the same choices.
#pragma once

#include <cstdint>

#include "platform/appkit/Geometry.h"

namespace orvane::platform {

class Responder;

enum TrackingOptions : uint32_t {
  kTrackingMouseEnteredAndExited = 0x1,
  kTrackingMouseMoved = 0x2,
  kTrackingCursorUpdate = 0x4,
  kTrackingActiveWhenFirstResponder = 0x10,
  kTrackingActiveInKeyWindow = 0x20,
  kTrackingActiveInActiveApp = 0x40,
  kTrackingActiveAlways = 0x80,
  kTrackingAssumeInside = 0x100,
  kTrackingInVisibleRect = 0x200,
  kTrackingEnabledDuringMouseDrag = 0x400,
};

struct TrackingArea {
  Rect rect;  // ignored with kTrackingInVisibleRect: the visible rectangle
  uint32_t options = 0;
  Responder* owner = nullptr;
};

}  // namespace orvane::platform
