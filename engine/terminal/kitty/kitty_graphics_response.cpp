/*
 * Turns a response into the bytes sent back to the program, stopping at the first write that fails
 * and handing that error up. Nothing here takes back pieces the writer already accepted.
 */
#include "engine/terminal/kitty/kitty_graphics_response.h"

#include "engine/terminal/reply_writer.h"

namespace plinket::terminal {
namespace {

// The caller says whether a key came before, since only then is a comma due; `key` brings its own
// "=".
Result<void> write_key(ReplyWriter& writer, bool comma, std::string_view key, uint32_t value) {
  if (comma) {
    if (Result<void> sep = reply_write(writer, ","); !sep) return sep;
  }
  if (Result<void> name = reply_write(writer, key); !name) return name;
  return reply_write_decimal(writer, value);
}

}  // namespace

Result<void> kitty_gfx_encode_response(const KittyGraphicsResponse& response, ReplyWriter& writer) {
  if (response.image_id == 0 && response.image_number == 0) return {};
  if (Result<void> w = reply_write(writer, "\x1b_G"); !w) return w;
  bool written = false;
  if (response.image_id != 0) {
    if (Result<void> w = write_key(writer, written, "i=", response.image_id); !w) return w;
    written = true;
  }
  if (response.image_number != 0) {
    if (Result<void> w = write_key(writer, written, "I=", response.image_number); !w) return w;
    written = true;
  }
  if (response.placement_id != 0) {
    // The comma is unconditional because the early return guarantees an id before it: image 5 with
    // placement 3 gives "i=5,p=3;OK" between the escape codes.
    if (Result<void> w = write_key(writer, true, "p=", response.placement_id); !w) return w;
  }
  if (response.r != 0) {
    if (Result<void> w = write_key(writer, true, "r=", response.r); !w) return w;
  }
  if (Result<void> w = reply_write(writer, ";"); !w) return w;
  if (Result<void> w = reply_write(writer, response.message); !w) return w;
  return reply_write(writer, "\x1b\\");
}

}  // namespace plinket::terminal
