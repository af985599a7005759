/*
 * Allocates the drag-and-drop state and returns it to its starting values, freeing its buffers
 * before their pointers are overwritten.
 */
#include "engine/terminal/kitty/kitty_dnd.h"

namespace plinket::terminal {

Result<KittyDndState*> kitty_dnd_state_create(const Allocator& allocator) {
  KittyDndState* state = allocator.create<KittyDndState>();
  if (state == nullptr) return fail(Error::OutOfMemory);
  return state;
}

void kitty_dnd_state_reset(KittyDndState& state, const Allocator& allocator) {
  if (state.drop_types_present) {
    allocator.free_array(state.drop_types);
    allocator.free_array(state.drop_types_text);
  }
  byte_list_free(state.mime_text, allocator);
  byte_list_free(state.accepted_types, allocator);
  // Saved across the wipe, because a reset can happen while a chunked sequence is still open.
  KittyDndChunkMetadata chunk_metadata = state.chunk_metadata;
  bool chunk_open = state.chunk_open;
  state = KittyDndState{};
  state.chunk_metadata = chunk_metadata;
  state.chunk_open = chunk_open;
}

}  // namespace plinket::terminal
