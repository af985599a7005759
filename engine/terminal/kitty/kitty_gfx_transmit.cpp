/*
 * Carries an image transmission from its first command to a stored and possibly placed image.
 * While chunks are arriving, the unfinished image lives in storage.loading, and its presence
 * decides whether a command starts a transmission or continues one. Single-command and chunked
 * transmissions both end in finish, which leaves the loading image for its caller to free.
 * Explicit ids matter throughout, because a transmission that has one replaces the image stored
 * under it.
 */
#include "engine/terminal/kitty/kitty_gfx_transmit.h"

#include <utility>

#include "engine/terminal/kitty/kitty_decode.h"
#include "engine/terminal/kitty/kitty_gfx_delete.h"
#include "engine/terminal/kitty/kitty_gfx_frame.h"
#include "engine/terminal/kitty/kitty_gfx_place.h"
#include "engine/terminal/kitty/kitty_gfx_reply.h"
#include "engine/terminal/kitty/kitty_image_add.h"
#include "engine/terminal/kitty/kitty_media.h"
#include "engine/terminal/kitty/kitty_storage_id.h"
#include "engine/terminal/screen/screen.h"
#include "engine/terminal/terminal.h"

namespace plinket::terminal {

namespace {

KittyGraphicsResponse with_message(KittyGraphicsResponse response, std::string_view message) {
  response.message = message;
  return response;
}

void delete_replaced(const Allocator& allocator, Terminal& terminal, const KittyLoadingImage& loading) {
  if (kitty_loading_explicit_id(loading)) {
    kitty_gfx_delete_image(terminal.active->images, allocator, terminal, loading.image.id);
  }
}

// The last chunk is in: decode, store in place of the image with the same
// id, and place it for transmit-and-display. `loading` stays the caller's.
std::optional<KittyGraphicsResponse> finish(Terminal& terminal, const Allocator& allocator,
                                            KittyLoadingImage& loading) {
  Screen& screen = *terminal.active;
  KittyImageStorage& storage = screen.images;
  Result<KittyImage> decoded = kitty_gfx_decode_image(loading, allocator);
  // Runs before the decode result is checked, so a failed decode also removes the old image. On
  // success it clears the id before the new image is stored.
  delete_replaced(allocator, terminal, loading);
  if (!decoded) return with_message(loading.response, kitty_gfx_error_message(decoded.error()));
  // The id and the flag are read before the decoded image is handed to the storage.
  const uint32_t id = decoded->id;
  const bool implicit = (decoded->flags & kKittyImageImplicitId) != 0;
  if (Result<void> stored = kitty_storage_add_image(storage, allocator, screen, *decoded); !stored) {
    // The storage refused the image, so it is still owned here and has to be freed.
    kitty_image_deinit(*decoded, allocator);
    return with_message(loading.response, kitty_gfx_error_message(stored.error()));
  }
  KittyGraphicsResponse response = loading.response;
  response.image_id = id;
  if (loading.display) {
    KittyGraphicsCommand place{.action = KittyGraphicsAction::transmit_and_display, .display = *loading.display};
    // An image without "i" is placed under the id it was given.
    place.display.image_id = id;
    // The placement's answer replaces the transmission's. If placing fails, the program gets that
    // error, but the image stays stored.
    response = kitty_gfx_place_with_parent(allocator, terminal, place);
  }
  // An image flagged as having an implicit id gets no answer from here on, even when placing it
  // failed.
  if (implicit) return std::nullopt;
  return response;
}

std::optional<KittyGraphicsResponse> continue_loading(Terminal& terminal, const Allocator& allocator,
                                                      const KittyGraphicsCommand& command) {
  KittyImageStorage& storage = terminal.active->images;
  KittyLoadingImage& loading = *storage.loading;
  if (Result<void> appended = kitty_image_append_data(loading, allocator, byte_list_bytes(command.payload));
      !appended) {
    delete_replaced(allocator, terminal, loading);
    return with_message(loading.response, kitty_gfx_error_message(appended.error()));
  }
  // An accepted chunk that is not the last answers without ids, so the reply filter sends nothing
  // for it.
  if (command.transmission.more_chunks) return KittyGraphicsResponse{.message = kitty_reply::kOk};
  // Taken out of the storage before finish runs, so no transmission counts as in progress while
  // images are deleted, stored and placed. It is dropped once finish no longer needs it.
  KittyLoadingImage* taken = std::exchange(storage.loading, nullptr);
  std::optional<KittyGraphicsResponse> response = finish(terminal, allocator, *taken);
  kitty_loading_image_drop(allocator, taken);
  return response;
}

}  // namespace

bool kitty_loading_explicit_id(const KittyLoadingImage& loading) {
  const KittyImage& image = loading.image;
  // True for an image sent with i=5 alone, false when it also has a number, was given an implicit
  // id, or belongs to a frame. Callers delete the stored image on true, so loosening this would
  // remove images the transmission was not replacing.
  return !loading.frame && image.id != 0 && image.number == 0 && (image.flags & kKittyImageImplicitId) == 0;
}

std::optional<KittyGraphicsResponse> kitty_gfx_transmit(Terminal& terminal, const KittyFileIo& io,
                                                        const Allocator& allocator,
                                                        const KittyGraphicsCommand& command) {
  KittyImageStorage& storage = terminal.active->images;
  // Of a command that continues an image, only the payload and the more_chunks flag are used; its
  // other keys have no effect.
  if (storage.loading != nullptr) {
    if (storage.loading->frame) return kitty_gfx_transmit_frame(terminal, io, allocator, command);
    return continue_loading(terminal, allocator, command);
  }
  const KittyTransmission& t = command.transmission;
  // Answers failures that happen before there is a kept loading image with a response of its own.
  const KittyGraphicsResponse seed{.message = kitty_reply::kOk,
                                   .image_id = t.image_id,
                                   .image_number = t.image_number,
                                   .placement_id = t.placement_id};
  Result<KittyLoadingImage> loaded = kitty_gfx_load_media(io, allocator, command, storage.loading_limits);
  if (!loaded) return with_message(seed, kitty_gfx_error_message(loaded.error()));
  // The id is settled before the first chunk is kept, so later chunks and the final store work
  // with the same one.
  kitty_storage_assign_image_id(storage, loaded->image);
  if (t.more_chunks) {
    storage.loading = kitty_loading_image_keep(allocator, *loaded);
    // A null result means nothing was kept, so the loaded image is still ours and is freed below.
    if (storage.loading != nullptr) return KittyGraphicsResponse{.message = kitty_reply::kOk};
    delete_replaced(allocator, terminal, *loaded);
    kitty_loading_image_deinit(*loaded, allocator);
    return with_message(seed, kitty_reply::kOutOfMemory);
  }
  std::optional<KittyGraphicsResponse> response = finish(terminal, allocator, *loaded);
  kitty_loading_image_deinit(*loaded, allocator);
  return response;
}

void kitty_gfx_abort_loading(const Allocator& allocator, Terminal& terminal) {
  KittyImageStorage& storage = terminal.active->images;
  KittyLoadingImage* loading = std::exchange(storage.loading, nullptr);
  if (loading == nullptr) return;
  // Both values are read before the drop, which frees the object they live in.
  const bool replaces = kitty_loading_explicit_id(*loading);
  const uint32_t id = loading->image.id;
  kitty_loading_image_drop(allocator, loading);
  if (replaces) kitty_gfx_delete_image(storage, allocator, terminal, id);
}

}  // namespace plinket::terminal
