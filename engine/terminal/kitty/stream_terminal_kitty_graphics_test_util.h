// A terminal of 80 × 24 cells on 800 × 480 pixels (cells 10 × 20) fed kitty
// graphics commands through its stream, with the replies it writes back.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/terminal/containers/indexed_map.h"
#include "engine/terminal/kitty/kitty_base64_test_util.h"
#include "engine/terminal/kitty/kitty_placement.h"
#include "engine/terminal/stream_terminal_test_util.h"

namespace plinket::terminal {

// `width` × `height` RGBA pixels of one colour, as base64.
inline std::string rgba_payload(uint32_t width, uint32_t height, uint32_t rgba = 0x000000ff) {
  std::vector<uint8_t> pixels;
  for (uint32_t i = 0; i < width * height; ++i) {
    for (int shift = 24; shift >= 0; shift -= 8) pixels.push_back(uint8_t(rgba >> shift));
  }
  return base64(pixels);
}

struct KittyGraphicsHost : StreamTerminalTest {
  KittyGraphicsHost() : StreamTerminalTest(80, 24, true) {
    terminal().width_px = 800;
    terminal().height_px = 480;
  }

  KittyImageStorage& storage() { return screen().images; }

  // One APC string: "G", the keys, and ";" with the payload when there is one.
  void gfx(std::string_view keys, std::string_view payload = {}) {
    std::string text = "\x1b_G" + std::string(keys);
    if (!payload.empty()) text += ";" + std::string(payload);
    feed(text + "\x1b\\");
  }

  // A `width` × `height` RGBA image under id `id`, stored without a reply.
  void store(uint32_t id, uint32_t width = 1, uint32_t height = 1) {
    gfx("a=t,q=2,i=" + std::to_string(id) + ",s=" + std::to_string(width) + ",v=" + std::to_string(height),
        rgba_payload(width, height));
  }

  std::string take_written() { return std::exchange(written, {}); }

  const KittyImage* image(uint32_t id) { return indexed_map_get(storage().images, id); }
  uint32_t placement_count() { return storage().placements.count; }
  bool has_placement(uint32_t image_id, uint32_t placement_id) {
    return indexed_map_find(storage().placements,
                            KittyPlacementKey{image_id, placement_id, KittyPlacementIdKind::external})
        .has_value();
  }
  uint32_t frames(uint32_t id) {
    const KittyImage* found = image(id);
    return found == nullptr || found->animation == nullptr ? 1 : found->animation->frame_count + 1;
  }
};

inline std::string reply(std::string_view ids, std::string_view message) {
  return "\x1b_G" + std::string(ids) + ";" + std::string(message) + "\x1b\\";
}

}  // namespace plinket::terminal
