/*
 * Moves a loading image into a heap record and later frees it, contents and record together.
 */
#include "engine/terminal/kitty/kitty_loading_image.h"

#include <utility>

namespace plinket::terminal {

void kitty_loading_image_deinit(KittyLoadingImage& loading, const Allocator& allocator) {
  kitty_image_deinit(loading.image, allocator);
  byte_list_free(loading.data, allocator);
}

KittyLoadingImage* kitty_loading_image_keep(const Allocator& allocator, KittyLoadingImage& loading) {
  KittyLoadingImage* kept = allocator.create<KittyLoadingImage>();
  if (kept == nullptr) return nullptr;
  *kept = std::exchange(loading, KittyLoadingImage{});
  // The exchange left `loading` empty, so a later deinit of it cannot free the kept bytes.
  return kept;
}

void kitty_loading_image_drop(const Allocator& allocator, KittyLoadingImage* loading) {
  if (loading == nullptr) return;
  // Contents go first, as destroying the record loses their pointers.
  kitty_loading_image_deinit(*loading, allocator);
  allocator.destroy(loading);
}

}  // namespace plinket::terminal
