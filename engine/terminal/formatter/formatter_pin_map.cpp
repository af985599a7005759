// The pin map's lists: coordinates appended per output byte and the page
// segments that say which node a coordinate's row belongs to.
#include <algorithm>

#include "engine/terminal/formatter/formatter.h"
#include "engine/terminal/formatter/formatter_sink.h"

namespace plinket::terminal {

Result<void> formatter_pin_map_begin_page(FormatterPinMap& map, const Allocator& allocator, PageNode* node) {
  FormatterPinSegmentList& segments = map.segments;
  if (segments.length > 0 && segments.items[segments.length - 1].node == node) return {};
  if (segments.length == segments.capacity) {
    size_t capacity = std::max<size_t>(segments.capacity * 2, 8);
    void* grown = allocator.realloc(segments.items, segments.capacity * sizeof(FormatterPinSegment),
                                    alignof(FormatterPinSegment), capacity * sizeof(FormatterPinSegment));
    if (grown == nullptr) return fail(Error::OutOfMemory);
    segments.items = static_cast<FormatterPinSegment*>(grown);
    segments.capacity = capacity;
  }
  segments.items[segments.length++] = {map.coordinates.length, node};
  return {};
}

Result<void> formatter_pin_map_append(FormatterPinMap& map, const Allocator& allocator, Pin pin, size_t count) {
  if (count == 0) return {};
  auto begun = formatter_pin_map_begin_page(map, allocator, pin.node);
  if (!begun) return begun;
  return coordinate_list_append(map.coordinates, allocator, {pin.x, pin.y}, count);
}

Result<void> formatter_pin_map_repeat_last(FormatterPinMap& map, const Allocator& allocator, PageNode* fallback,
                                           size_t count) {
  if (map.coordinates.length == 0) return formatter_pin_map_append(map, allocator, Pin{.node = fallback}, count);
  return coordinate_list_append(map.coordinates, allocator, map.coordinates.items[map.coordinates.length - 1], count);
}

void formatter_pin_map_deinit(FormatterPinMap& map, const Allocator& allocator) {
  allocator.free(map.coordinates.items, map.coordinates.capacity * sizeof(CellCoordinate), alignof(CellCoordinate));
  allocator.free(map.segments.items, map.segments.capacity * sizeof(FormatterPinSegment),
                 alignof(FormatterPinSegment));
  map = {};
}

Pin formatter_pin_map_pin(const FormatterPinMap& map, size_t index) {
  const FormatterPinSegment* begin = map.segments.items;
  const FormatterPinSegment* end = begin + map.segments.length;
  const auto* after = std::upper_bound(begin, end, uint64_t{index},
                                       [](uint64_t k, const FormatterPinSegment& s) { return k < s.first; });
  PageNode* node = after == begin ? nullptr : (after - 1)->node;
  CellCoordinate at = map.coordinates.items[index];
  return Pin{.node = node, .y = static_cast<uint16_t>(at.y), .x = at.x};
}

}  // namespace plinket::terminal
