// The reply of a kitty graphics command as the program receives it:
// ESC _ G, the ids that are set, ";", the message, ESC \.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/base/error.h"

namespace plinket::terminal {

struct ReplyWriter;

// `message` is "OK" or one of the protocol's fixed error texts.
struct KittyGraphicsResponse {
  std::string_view message;
  uint32_t image_id = 0;
  uint32_t image_number = 0;
  uint32_t placement_id = 0;
  uint32_t r = 0;  // the frame number of a frame transmission
};

// Writes nothing at all when neither an image id nor an image number is
// set; fails with the writer's error when it is full.
Result<void> kitty_gfx_encode_response(const KittyGraphicsResponse& response, ReplyWriter& writer);

}  // namespace plinket::terminal
