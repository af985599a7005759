/*
 * Turns a graphics command into a loading image: the header fields are copied first, then the
 * medium is checked against the limits, and only then are bytes fetched. Direct data is appended
 * from the payload, while for the other media the payload is a name passed on to the file or
 * shared-memory loader. The path test at the end serves the file loader's temporary-directory
 * rule.
 */
#include "engine/terminal/kitty/kitty_media.h"

#include "engine/base/log.h"
#include "engine/terminal/kitty/kitty_gfx_reply.h"
#include "engine/terminal/kitty/kitty_image_add.h"
#include "engine/terminal/kitty/kitty_media_source.h"

namespace plinket::terminal {

namespace {

bool has_transmission(KittyGraphicsAction action) {
  using A = KittyGraphicsAction;
  return action == A::query || action == A::transmit || action == A::transmit_and_display ||
         action == A::transmit_frame;
}

KittyLoadingImage loading_header(const KittyGraphicsCommand& command, const KittyTransmission& t) {
  KittyLoadingImage loading;
  KittyImage& image = loading.image;
  image.id = t.image_id;
  image.number = t.image_number;
  image.width = t.width;
  image.height = t.height;
  // Only the lowest bit counts: 1 and 3 set the flag, 2 does not.
  image.flags = (t.evict_early & 1) != 0 ? kKittyImageEvictEarly : 0;
  image.format = static_cast<uint8_t>(t.format);
  image.compression = t.compression == KittyCompression::zlib ? 1 : 0;
  loading.response = KittyGraphicsResponse{.message = kitty_reply::kOk,
                                           .image_id = t.image_id,
                                           .image_number = t.image_number,
                                           .placement_id = t.placement_id};
  if (command.action == KittyGraphicsAction::transmit_and_display) loading.display = command.display;
  loading.quiet = command.quiet;
  return loading;
}

bool medium_accepted(KittyMedium medium, const KittyLoadingLimits& limits) {
  switch (medium) {
    case KittyMedium::direct:
      return true;
    case KittyMedium::file:
      return limits.file;
    case KittyMedium::temporary_file:
      return limits.temp_dir.has_value();
    case KittyMedium::shared_memory:
      return limits.shared_memory;
  }
  // Reached only by a value outside the enum, which is refused.
  return false;
}

Result<void> load_named(const KittyFileIo& io, const Allocator& allocator, const KittyTransmission& t,
                        std::string_view name, const KittyLoadingLimits& limits, KittyLoadingImage& loading) {
  // The loaders open the name as a C string, so an embedded NUL would cut it short: `a\0b` would
  // open `a`.
  if (name.find('\0') != std::string_view::npos) {
    log_warn("kitty_gfx", "invalid image path: BadPathName");
    return fail(Error::InvalidData);
  }
  if (t.medium == KittyMedium::shared_memory) return kitty_media_load_shared_memory(io, allocator, t, name, loading);
  return kitty_media_load_file(io, allocator, t, name, limits, loading);
}

}  // namespace

Result<KittyLoadingImage> kitty_gfx_load_media(const KittyFileIo& io, const Allocator& allocator,
                                               const KittyGraphicsCommand& command, const KittyLoadingLimits& limits) {
  // Other actions carry no transmission, so they proceed with a default one.
  KittyTransmission t = has_transmission(command.action) ? command.transmission : KittyTransmission{};
  if (t.format_unsupported) return fail(Error::UnsupportedFormat);
  KittyLoadingImage loading = loading_header(command, t);
  // Nothing has been allocated up to here, so these early returns need no deinit.
  if (!medium_accepted(t.medium, limits)) return fail(Error::UnsupportedMedium);
  Result<void> loaded;
  if (t.medium == KittyMedium::direct) {
    loaded = kitty_image_append_data(loading, allocator, byte_list_bytes(command.payload));
  } else {
    loaded = load_named(io, allocator, t, byte_list_text(command.payload), limits, loading);
  }
  if (!loaded) {
    // A read that fails midway can leave the bytes received so far in `loading.data`.
    kitty_loading_image_deinit(loading, allocator);
    return fail(loaded.error());
  }
  return loading;
}

// Compares text only, so `/tmp/../etc` would count as inside `/tmp`; this is why `path` has to be
// canonical.
bool kitty_path_in_dir(std::string_view path, std::string_view dir) {
  while (!dir.empty() && dir.back() == '/') dir.remove_suffix(1);
  if (dir.empty() || !path.starts_with(dir)) return false;
  // The prefix must end at a component boundary: `/tmp` admits `/tmp` and `/tmp/a` but not
  // `/tmpfile`.
  return path.size() == dir.size() || path[dir.size()] == '/';
}

}  // namespace plinket::terminal
