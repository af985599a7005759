/*
 * Maps a tag to its spelling through a table expanded from the same list as the enumeration, so
 * the two stay aligned.
 */
#include "engine/terminal/stream_action.h"

#include <array>

namespace plinket::terminal {

namespace {

constexpr std::array<std::string_view, kStreamActionTagCount> kTagNames{{
#define PLINKET_STREAM_ACTION_NAME(name) #name,
    PLINKET_STREAM_ACTIONS(PLINKET_STREAM_ACTION_NAME)
#undef PLINKET_STREAM_ACTION_NAME
}};

}  // namespace

std::string_view stream_action_tag_name(StreamActionTag tag) {
  // The tag must be a declared enumerator, as the index is not range-checked; bell, value 3, gives
  // "bell".
  return kTagNames[static_cast<size_t>(tag)];
}

}  // namespace plinket::terminal
