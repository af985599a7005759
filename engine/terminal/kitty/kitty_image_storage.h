// The kitty graphics image storage that every screen owns: the images a
// program transmitted, the placements that show them, the transmission still
// arriving in chunks, and the byte budget that bounds the pixel memory.
// Consumers learn of changes through two marks: `revision`, raised whenever
// placements move or change, and `change_stamp`, a process-wide unique stamp
// taken whenever images or placements are added, replaced or removed.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "engine/base/allocator.h"
#include "engine/terminal/containers/byte_list.h"
#include "engine/terminal/containers/indexed_map.h"
#include "engine/terminal/kitty/kitty_loading_limits.h"
#include "engine/terminal/page/pin.h"

namespace plinket::terminal {

struct Screen;

// 320 MB, decimal.
inline constexpr uint64_t kKittyDefaultLimit = 320000000;
inline constexpr uint32_t kKittyFirstImageId = 2147483647;

// `recorded_bytes` is the length while the pixels are not attached yet (a
// snapshot being restored); 0 otherwise or for an empty frame.
struct KittyImageFrame {
  uint32_t gap = 0;
  std::span<uint8_t> pixels;  // owned, RGBA
  uint64_t recorded_bytes = 0;
};

inline bool kitty_frame_pending(const KittyImageFrame& frame) {
  return frame.recorded_bytes != 0 && frame.pixels.empty();
}

enum class KittyAnimationState : uint8_t { stopped = 0, loading = 1, running = 2 };

// Owned by its image; the frame list comes from the storage's allocator.
// Frame number n >= 2 is frames[n - 2]; frame 1 is the image's own pixels.
struct KittyAnimation {
  KittyImageFrame* frames = nullptr;
  uint32_t frame_count = 0;
  uint32_t frame_capacity = 0;
  // Cleared whenever the shown frame or the running state changes; the code
  // that steps animations keeps its timing here.
  std::array<uint64_t, 2> timing_marks{};
  uint32_t root_gap = 0;       // ms, of frame 1
  uint32_t current_frame = 0;  // 0-based over all frames
  uint32_t loops = 0;          // "v" - 1
  uint32_t loop_counter = 0;
  KittyAnimationState state = KittyAnimationState::stopped;
};

inline constexpr uint32_t kKittyImageEvictEarly = 1;
inline constexpr uint32_t kKittyImageImplicitId = 2;
inline constexpr uint32_t kKittyPlacementCountUnit = 4;

// `flags`: bit 0 evict early, bit 1 an id the storage assigned, bits 2-31
// the number of placements that show the image (changed in steps of 4).
struct KittyImage {
  std::span<uint8_t> data;
  bool data_not_owned = false;  // only data.size() is meaningful then
  uint64_t content_stamp = 0;
  uint64_t transmit_stamp = 0;  // orders eviction: smaller is older
  KittyAnimation* animation = nullptr;
  uint32_t id = 0;
  uint32_t number = 0;
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t flags = 0;
  uint8_t format = 0;       // 3 bits
  uint8_t compression = 0;  // 1 bit
};

inline uint32_t kitty_image_placement_count(const KittyImage& image) { return image.flags >> 2; }

enum class KittyPlacementIdKind : uint8_t { internal = 0, external = 1 };

// External ids are the program's, internal ones the storage's: the two
// spaces are apart.
struct KittyPlacementKey {
  uint32_t image_id = 0;
  uint32_t placement_id = 0;
  KittyPlacementIdKind kind = KittyPlacementIdKind::internal;
  uint8_t zero[3] = {};

  friend bool operator==(const KittyPlacementKey&, const KittyPlacementKey&) = default;
};

// `virtual_` stands for `virtual`.
enum class KittyPlacementLocationKind : uint8_t { pin = 0, virtual_ = 1, parent = 2 };

// pin: an owned tracked pin of the screen's page list, untracked when the
// placement goes; parent: offsets relative to the parent placement.
struct KittyPlacementLocation {
  KittyPlacementLocationKind kind = KittyPlacementLocationKind::virtual_;
  Pin* pin = nullptr;
  KittyPlacementKey parent;
  int32_t parent_x = 0;
  int32_t parent_y = 0;
};

struct KittyPlacement {
  KittyPlacementLocation location;
  uint32_t x_offset = 0;
  uint32_t y_offset = 0;
  uint32_t source_x = 0;
  uint32_t source_y = 0;
  uint32_t source_width = 0;  // 0: up to the image's edge
  uint32_t source_height = 0;
  uint32_t columns = 0;  // 0: from the pixel size
  uint32_t rows = 0;
  int32_t z = 0;
};

using KittyPlacementMap = IndexedMap<KittyPlacementKey, KittyPlacement>;

// A transmission in progress (kitty/kitty_loading_image.h).
struct KittyLoadingImage;

// Invariants: every placement's image is in `images`, and an image's
// placement count equals its placements in the map; `total_bytes` is the sum
// of the images' counted bytes; a pinned placement's pin is tracked in the
// page list of the screen that owns the storage.
struct KittyImageStorage {
  uint64_t revision = 0;
  uint64_t change_stamp = 0;
  IndexedMap<uint32_t, KittyImage> images;
  KittyPlacementMap placements;
  KittyLoadingImage* loading = nullptr;
  KittyLoadingLimits loading_limits;
  uint64_t total_bytes = 0;
  uint64_t limit = kKittyDefaultLimit;
  uint32_t next_image_id = kKittyFirstImageId;
  uint32_t next_internal_placement_id = 0;
};

// Draws the next process-wide stamp into the storage's change_stamp.
void kitty_storage_take_stamp(KittyImageStorage& storage);

// Raises the revision and takes a new stamp: images or placements were
// added, replaced or removed.
void kitty_storage_mark_changed(KittyImageStorage& storage);

// The pixel bytes plus, per animation frame, its recorded byte count (or,
// when that is 0, its pixel length).
uint64_t kitty_image_counted_bytes(const KittyImage& image);

// A limit of 0 empties the storage and switches the protocol off; a limit
// below the bytes held evicts images until the total fits (as far as it can).
void kitty_image_storage_set_limit(KittyImageStorage& storage, const Allocator& allocator, Screen& screen,
                                   uint64_t limit);

// Frees at least `required` bytes of images other than `excluded`, the
// least valuable first; false when it could not.
bool kitty_image_storage_evict(KittyImageStorage& storage, const Allocator& allocator, Screen& screen,
                               uint64_t required, std::optional<uint32_t> excluded);

// Removes parent-relative placements whose parent is gone, to any depth;
// with an allocator an image left without placements goes too.
void kitty_storage_delete_orphaned_placements(KittyImageStorage& storage, const Allocator* allocator);

// Removes the image when nothing shows it.
void kitty_storage_release_image(KittyImageStorage& storage, const Allocator& allocator, uint32_t id);

void kitty_image_deinit(KittyImage& image, const Allocator& allocator);

// Removes the placement at `position` of the placement map (the last one
// takes its place), untracking its pin.
void kitty_storage_remove_placement(KittyImageStorage& storage, Screen& screen, uint32_t position);

// Frees everything the storage holds and untracks every placement pin; the
// storage must be given a fresh value before it is used again.
void kitty_image_storage_deinit(KittyImageStorage& storage, const Allocator& allocator, Screen& screen);

}  // namespace plinket::terminal
