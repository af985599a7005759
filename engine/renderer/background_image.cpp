/*
 * Turns a configured path into an image in the renderer's background slot. The file is read whole,
 * its type is taken from its bytes or else from its name, and PNG or JPEG data is decoded to RGBA
 * and handed to the slot. Most failures end the same way: a log line, the earlier image marked for
 * unloading, and a successful result, so a bad picture does not stop set-up. The slot and its
 * present flag travel together: the flag says whether the slot holds an image that must be
 * replaced or unloaded rather than overwritten.
 */
#include "engine/renderer/background_image.h"

#include <string>

#include "engine/base/log.h"
#include "engine/renderer/image_file_type.h"
#include "engine/renderer/jpeg_decode.h"
#include "engine/renderer/renderer.h"
#include "engine/runtime/renderer_derived_config.h"
#include "engine/terminal/kitty/kitty_file_io.h"
#include "engine/terminal/kitty/png_decode.h"

namespace plinket::renderer {

namespace {

constexpr std::string_view kScope = "generic_renderer";
constexpr uint8_t kPositionCenter = 4;

using terminal::KittyFileIo;

// Only a regular file is read, and only up to its size when opened: a FIFO
// or a device never stalls the thread nor fills memory.
Result<std::span<uint8_t>> read_open_file(const KittyFileIo& io, int fd, const Allocator& allocator) {
  // The size is taken from the open descriptor, so it describes the same file that is read below
  // even if the path is renamed meanwhile.
  Result<terminal::KittyFileStat> stat = io.stat(io.ctx, fd);
  if (!stat) return fail(stat.error());
  if (stat->kind == terminal::KittyFileKind::directory) return fail(Error::IsDir);
  if (stat->kind != terminal::KittyFileKind::file) return fail(Error::NotAFile);
  if (stat->size > kBackgroundImageMaxFileBytes) return fail(Error::FileTooBig);
  std::span<uint8_t> bytes = allocator.alloc_array<uint8_t>(static_cast<size_t>(stat->size));
  // An empty span is a failure only when bytes were asked for; an empty file gets one
  // legitimately.
  if (stat->size != 0 && bytes.empty()) return fail(Error::OutOfMemory);
  size_t filled = 0;
  // One read may return fewer bytes than asked, so reading goes on until the buffer is full or the
  // file ends. Bytes appended after the size was taken are ignored.
  while (filled < bytes.size()) {
    Result<size_t> n = io.read(io.ctx, fd, bytes.subspan(filled));
    if (!n) {
      allocator.free_array(bytes);
      return fail(n.error());
    }
    if (*n == 0) break;
    filled += *n;
  }
  // A file that shrank since it was opened is what is left of it.
  std::span<uint8_t> read = bytes.first(filled);
  if (filled == 0) {
    allocator.free_array(bytes);
    return read;
  }
  if (filled != bytes.size()) {
    // The caller frees the span by its own length, so the block is cut to match what was read.
    // When that fails the old block is still owned here and must be freed.
    void* moved = allocator.realloc(bytes.data(), bytes.size(), alignof(std::max_align_t), filled);
    if (moved == nullptr) {
      allocator.free_array(bytes);
      return fail(Error::OutOfMemory);
    }
    read = {static_cast<uint8_t*>(moved), filled};
  }
  return read;
}

// The flag tells an empty file, which was read and goes on to type detection, from one that could
// not be read at all.
struct FileBytes {
  std::span<uint8_t> bytes;
  bool opened = false;
};

// Open and read failures are logged and give no bytes.
FileBytes read_file(std::string_view path, const Allocator& allocator) {
  // The view need not end in a zero byte, which the open call's C string requires.
  std::string name(path);
  KittyFileIo io = terminal::kitty_file_io_system();
  Result<int> fd = io.open_file(io.ctx, name.c_str());
  if (!fd) {
    log_warn(kScope, "error opening background image file \"{}\": {}", path, fd.error());
    return {};
  }
  Result<std::span<uint8_t>> bytes = read_open_file(io, *fd, allocator);
  // Closed before the result is looked at, so that a failed read does not leak the descriptor.
  io.close(io.ctx, *fd);
  if (!bytes) {
    log_warn(kScope, "error reading background image file \"{}\": {}", path, bytes.error());
    return {};
  }
  return FileBytes{*bytes, true};
}

// Anything but PNG is taken for JPEG, so the caller must rule out the other types first.
Result<DecodedImage> decode(ImageFileType type, const Allocator& allocator, std::span<const uint8_t> bytes) {
  if (type == ImageFileType::png) return terminal::png_decode_rgba(allocator, bytes);
  return jpeg_decode_rgba(allocator, bytes);
}

// The slot takes over the decoded pixels. Without a present image there is nothing to release and
// the slot is simply overwritten; otherwise the replace call has to deal with the old pixels.
void store(ImageSlot& slot, bool& present, const Allocator& allocator, const DecodedImage& image) {
  ImagePixels pixels{.pixels = image.pixels, .format = ImagePixelFormat::rgba};
  if (!present) {
    slot = ImageSlot{.image = pixels, .width = image.width, .height = image.height};
    present = true;
    return;
  }
  renderer_image_replace(slot, allocator, pixels, image.width, image.height);
}

}  // namespace

void background_image_params_set(BackgroundImageParams& params, const runtime::RendererDerivedConfig& config) {
  // Position 9 or more falls back to the center. The mask on fit keeps it out of the repeat bit:
  // position 8, fit 3 and repeat give 0x08 | 0x30 | 0x40 = 0x78.
  uint8_t position = config.background_image_position <= 8 ? config.background_image_position : kPositionCenter;
  params.opacity = config.background_image_opacity;
  params.packed = static_cast<uint8_t>(position | ((config.background_image_fit & 0x3) << 4) |
                                       (config.background_image_repeat ? 0x40 : 0));
}

void log_background_image_type_unknown(std::string_view path) {
  log_warn(kScope, "Cannot determine file type for background image file \"{}\"!", path);
}

Result<void> background_image_load(ImageSlot& slot, bool& present, const Allocator& allocator,
                                   std::optional<std::string_view> path) {
  if (!path) {
    if (present) image_slot_mark_unload(slot);
    return {};
  }
  // A file that cannot be shown leaves the surface without an image: the
  // one shown before the change goes too.
  FileBytes file = read_file(*path, allocator);
  if (!file.opened) {
    if (present) image_slot_mark_unload(slot);
    return {};
  }
  // Content wins over the name, so a PNG called photo.jpg is decoded as PNG; the extension counts
  // only when no signature matches.
  std::optional<ImageFileType> type = image_file_type_of_bytes(file.bytes);
  if (!type) type = image_file_type_of_name(*path);
  Result<void> result;
  if (!type) {
    log_background_image_type_unknown(*path);
    if (present) image_slot_mark_unload(slot);
  } else if (*type != ImageFileType::png && *type != ImageFileType::jpeg) {
    log_warn(kScope, "Unsupported file type .{} for background image file \"{}\"!", image_file_type_name(*type),
             *path);
    if (present) image_slot_mark_unload(slot);
  } else if (Result<DecodedImage> image = decode(*type, allocator, file.bytes); !image) {
    // A damaged picture must not keep every terminal from opening: it is
    // left out like a file of no known type. Only a lack of memory fails.
    if (image.error() == Error::OutOfMemory) {
      // The slot is not touched here, so an image already shown stays while the caller handles the
      // error.
      result = fail(image.error());
    } else {
      log_warn(kScope, "Cannot decode background image file \"{}\" err={}", *path, image.error());
      if (present) image_slot_mark_unload(slot);
    }
  } else {
    store(slot, present, allocator, *image);
  }
  // Every branch above meets here, so the file's bytes are freed once whatever the outcome.
  allocator.free_array(file.bytes);
  return result;
}

Result<void> background_image_prepare(Renderer& renderer) {
  const std::optional<config::Path>& path = renderer.config->background_image;
  return background_image_load(renderer.images.background, renderer.images.background_present,
                               renderer.allocator, path ? std::optional(path->text) : std::nullopt);
}

Result<void> background_image_setup(Renderer& renderer) {
  background_image_params_set(renderer.background_image, *renderer.config);
  // Set separately because background_image_params_set leaves the version alone.
  renderer.background_image.version = 1;
  return background_image_prepare(renderer);
}

}  // namespace plinket::renderer
