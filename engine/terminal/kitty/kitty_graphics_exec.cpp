/*
 * Carries out a parsed graphics command on the active screen's images and returns the reply for
 * the program, or nothing when there is none to send. Execution first turns away commands it
 * cannot act on, then settles how quiet the reply should be, dispatches on the action and filters
 * the result. An upload split into chunks lives in the storage's `loading` between calls, so one
 * command can continue, silence or abort what an earlier one began.
 */
#include "engine/terminal/kitty/kitty_graphics_exec.h"

#include "engine/terminal/kitty/kitty_decode.h"
#include "engine/terminal/kitty/kitty_gfx_animation.h"
#include "engine/terminal/kitty/kitty_gfx_delete.h"
#include "engine/terminal/kitty/kitty_gfx_frame.h"
#include "engine/terminal/kitty/kitty_gfx_place.h"
#include "engine/terminal/kitty/kitty_gfx_reply.h"
#include "engine/terminal/kitty/kitty_gfx_transmit.h"
#include "engine/terminal/kitty/kitty_loading_image.h"
#include "engine/terminal/kitty/kitty_media.h"
#include "engine/terminal/screen/screen.h"
#include "engine/terminal/terminal.h"

namespace plinket::terminal {

namespace {

using Action = KittyGraphicsAction;

// Query is left out although it also carries image data: it stores nothing, so it neither
// continues nor disturbs an upload in progress.
bool transmits(Action action) {
  return action == Action::transmit || action == Action::transmit_and_display || action == Action::transmit_frame;
}

// The ids the command names, from the record its action fills.
KittyGraphicsResponse command_ids(const KittyGraphicsCommand& command) {
  // The records are unrelated types that share these three field names, hence the generic lambda.
  // The message is left for the caller to set.
  auto ids = [](const auto& record) {
    return KittyGraphicsResponse{.image_id = record.image_id,
                                 .image_number = record.image_number,
                                 .placement_id = record.placement_id};
  };
  switch (command.action) {
    case Action::query:
    case Action::transmit:
    case Action::transmit_and_display:
    case Action::transmit_frame:
      return ids(command.transmission);
    case Action::put:
      return ids(command.display);
    case Action::delete_:
      return ids(command.delete_);
    case Action::control_animation:
      return ids(command.control);
    case Action::compose:
      return ids(command.compose);
  }
  return {};
}

// Loads and decodes as a transmission would, and keeps nothing.
KittyGraphicsResponse query(Terminal& terminal, const KittyFileIo& io, const Allocator& allocator,
                            const KittyGraphicsCommand& command) {
  // An image number does not stand in for the id here, and this reply carries no ids at all.
  if (command.transmission.image_id == 0) return {.message = kitty_reply::kIdRequired};
  KittyGraphicsResponse response = command_ids(command);
  response.message = kitty_reply::kOk;
  Result<KittyLoadingImage> loaded =
      kitty_gfx_load_media(io, allocator, command, terminal.active->images.loading_limits);
  if (!loaded) {
    response.message = kitty_gfx_error_message(loaded.error());
    return response;
  }
  Result<KittyImage> decoded = kitty_gfx_decode_image(*loaded, allocator);
  if (decoded) {
    kitty_image_deinit(*decoded, allocator);
  } else {
    response.message = kitty_gfx_error_message(decoded.error());
  }
  // Needed whether or not decoding worked; the decoded image, by contrast, exists only on success
  // and is freed above.
  kitty_loading_image_deinit(*loaded, allocator);
  return response;
}

std::optional<KittyGraphicsResponse> run(Terminal& terminal, const KittyFileIo& io, const Allocator& allocator,
                                         const KittyGraphicsCommand& command) {
  switch (command.action) {
    case Action::query:
      return query(terminal, io, allocator, command);
    case Action::transmit:
    case Action::transmit_and_display:
      return kitty_gfx_transmit(terminal, io, allocator, command);
    case Action::put:
      return kitty_gfx_place_with_parent(allocator, terminal, command);
    case Action::delete_:
      // An unfinished upload is dropped before anything is deleted, whichever images the command
      // selects.
      kitty_gfx_abort_loading(allocator, terminal);
      kitty_gfx_delete(terminal.active->images, allocator, terminal, command.delete_);
      // Carries no ids, and `kitty_gfx_encode_response` writes no bytes for a response without an
      // image id or number.
      return KittyGraphicsResponse{.message = kitty_reply::kOk};
    case Action::transmit_frame:
      return kitty_gfx_transmit_frame(terminal, io, allocator, command);
    case Action::control_animation:
      return kitty_gfx_control_animation(allocator, terminal, command.control);
    case Action::compose:
      return kitty_gfx_compose(allocator, terminal, command.compose);
  }
  return std::nullopt;
}

}  // namespace

std::optional<KittyGraphicsResponse> kitty_gfx_execute(Terminal& terminal, const KittyFileIo& io,
                                                       const Allocator& allocator,
                                                       const KittyGraphicsCommand& command) {
  KittyImageStorage& storage = terminal.active->images;
  // A limit of zero turns graphics off: the command has no effect and gets no reply, not even an
  // error.
  if (storage.limit == 0) return std::nullopt;
  KittyGraphicsResponse ids = command_ids(command);
  // Naming an image both ways is refused before any state changes, so an upload in progress
  // survives it. The error is logged even when `failures` suppresses the reply.
  if (ids.image_id != 0 && ids.image_number != 0) {
    ids.message = kitty_reply::kIdAndNumber;
    kitty_gfx_log_error_response(ids.message);
    if (command.quiet == KittyQuiet::failures) return std::nullopt;
    return ids;
  }
  // A copy, because a chunk may take over the setting of the upload it belongs to.
  KittyQuiet quiet = command.quiet;
  if (command.payload_invalid) {
    // What was loading cannot be whole without this chunk.
    if (transmits(command.action)) kitty_gfx_abort_loading(allocator, terminal);
    ids.message = kitty_reply::kInvalidData;
    kitty_gfx_log_error_response(ids.message);
    return kitty_gfx_reply_filter(ids, quiet);
  }
  if (transmits(command.action) && storage.loading != nullptr) {
    // Data from a file or shared memory cannot continue a chunked upload, so the old one is
    // dropped and this command starts afresh.
    if (command.transmission.medium != KittyMedium::direct) {
      kitty_gfx_abort_loading(allocator, terminal);
    } else if (quiet != KittyQuiet::none) {
      // A chunk that sets "q" changes it for the chunks that follow too. If the upload holds
      // `failures`, a chunk without "q" uses `failures`; one with "q=1" switches the upload to
      // `ok`, and later chunks without "q" then use `ok`. An explicit "q=0" looks the same as
      // none.
      storage.loading->quiet = quiet;
    } else {
      quiet = storage.loading->quiet;
    }
  }
  // The filter uses the local `quiet`, settled before the command runs, so it does not depend on
  // `loading` still being there afterwards.
  return kitty_gfx_reply_filter(run(terminal, io, allocator, command), quiet);
}

}  // namespace plinket::terminal
