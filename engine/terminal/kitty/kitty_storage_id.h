// How a transmitted image gets its id before it is stored: the program's
// "i" as given, the smallest free id for an image sent with a number only,
// else the storage's next implicit id (flagged, so that no reply names it).
#pragma once

#include "engine/terminal/kitty/kitty_image_storage.h"

namespace plinket::terminal {

// Sets `image.id` (and the implicit-id flag) from its id and number; an id
// already set is kept.
void kitty_storage_assign_image_id(KittyImageStorage& storage, KittyImage& image);

}  // namespace plinket::terminal
