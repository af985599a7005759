/*
 * Picks the first unused id upwards from 1 for a numbered image and from the storage's running
 * counter for one with neither id nor number.
 */
#include "engine/terminal/kitty/kitty_storage_id.h"

namespace plinket::terminal {

namespace {

bool id_in_use(const KittyImageStorage& storage, uint32_t id) { return indexed_map_find(storage.images, id).has_value(); }

}  // namespace

void kitty_storage_assign_image_id(KittyImageStorage& storage, KittyImage& image) {
  if (image.id != 0) return;
  if (image.number != 0) {
    uint32_t id = 1;
    while (id_in_use(storage, id)) ++id;
    image.id = id;
    return;
  }
  // Fewer images than ids are stored, so the search ends.
  uint32_t id = storage.next_image_id;
  while (id == 0 || id_in_use(storage, id)) ++id;
  image.id = id;
  image.flags |= kKittyImageImplicitId;
  storage.next_image_id = id + 1;
}

}  // namespace plinket::terminal
