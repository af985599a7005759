/*
 * Saves one screen's graphics images into snapshot records and rebuilds them from those records.
 * Saving gathers a sorted view of the live screen, then writes the storage record, the pixel parts
 * that do not wait for a history page, the placements and parts of a given history page, and last
 * the parts still unwritten. The view points into the screen's own maps, so the screen must stay
 * unchanged until the view is released. Restoring needs the storage record first: it creates
 * images that have sizes but no pixels, which payload records then fill, while page records add
 * placements on history pages.
 */
#include "engine/terminal/snapshot/snapshot_kitty.h"

#include <algorithm>
#include <cstring>

#include "engine/terminal/kitty/kitty_image_add.h"
#include "engine/terminal/kitty/kitty_loading_image.h"
#include "engine/terminal/kitty/kitty_placement.h"
#include "engine/terminal/screen/screen.h"

namespace plinket::terminal {

namespace {

constexpr uint32_t kGroupStorage = 0;

// Sorting keys that go with each gathered placement: its group (0 for the
// storage record, else 1 + the history page's rank, newest first).
struct PlacementOrder {
  uint32_t group = 0;
  SnapshotKittyPlacement entry;
};

// Where one page stands relative to the active top. With pages A, B, C, D and C as the active top,
// C and D are active with ranks 0 and 1, while B and A are history with ranks 1 and 2.
struct NodeRank {
  const PageNode* node = nullptr;
  uint32_t rank = 0;
  bool active = false;
};

// Orders by image, then kind, then placement id, so that placements of one group are written in
// the same order however the map happens to hold them.
bool key_less(const KittyPlacementKey& a, const KittyPlacementKey& b) {
  if (a.image_id != b.image_id) return a.image_id < b.image_id;
  if (a.kind != b.kind) return a.kind < b.kind;
  return a.placement_id < b.placement_id;
}

// Takes nine bytes: four for the image id, one for the kind and four for the placement id.
// read_key fetches the same nine at once, so the two must change together.
void put_key(SnapshotRecordWriter& writer, const KittyPlacementKey& key) {
  snapshot_put_u32(writer, key.image_id);
  snapshot_put_u8(writer, static_cast<uint8_t>(key.kind));
  snapshot_put_u32(writer, key.placement_id);
}

// The page index is written for the storage record, whose placements may lie on different active
// pages, and left out of a page record, which belongs to a single page. A pinned placement
// therefore takes 9 + 1 + 6 + 36 = 52 bytes in the first and 50 in the second; a virtual one takes
// 46.
void put_placement(SnapshotRecordWriter& writer, const SnapshotKittyPlacement& entry, bool with_page_index) {
  const KittyPlacement& p = *entry.placement;
  put_key(writer, entry.key);
  // The enum's number goes into the record as it is. The reader takes 0, 1 and 2 for pin, virtual
  // and parent and fails on anything else, so these values are part of the format.
  snapshot_put_u8(writer, static_cast<uint8_t>(p.location.kind));
  switch (p.location.kind) {
    case KittyPlacementLocationKind::pin:
      if (with_page_index) snapshot_put_u16(writer, entry.page_index);
      snapshot_put_u16(writer, entry.y);
      snapshot_put_u16(writer, entry.x);
      break;
    case KittyPlacementLocationKind::virtual_:
      break;
    case KittyPlacementLocationKind::parent:
      put_key(writer, p.location.parent);
      // Signed offsets travel as their 32-bit pattern: -3 is written as 4294967293 and becomes -3
      // again through the reader's cast.
      snapshot_put_u32(writer, static_cast<uint32_t>(p.location.parent_x));
      snapshot_put_u32(writer, static_cast<uint32_t>(p.location.parent_y));
      break;
  }
  // Nine values, 36 bytes in a fixed order. The reader loads the first eight through a table of
  // field pointers and takes z from byte 32, so z has to stay last.
  for (uint32_t value : {p.x_offset, p.y_offset, p.source_x, p.source_y, p.source_width, p.source_height, p.columns,
                         p.rows, static_cast<uint32_t>(p.z)}) {
    snapshot_put_u32(writer, value);
  }
}

// A restored frame keeps its recorded length even before its pixels arrive, so saving the screen
// again at that point still announces the full size. With no recorded length, the pixels held give
// the answer.
uint64_t frame_length(const KittyImageFrame& frame) {
  return frame.recorded_bytes != 0 ? frame.recorded_bytes : frame.pixels.size();
}

// Describes an image without its pixels, which go out separately through put_part. The head takes
// 27 bytes, an animation adds 21 and each frame 12 more, so an image with two frames takes 27 + 21
// + 24 = 72.
void put_image(SnapshotRecordWriter& writer, const KittyImage& image) {
  snapshot_put_u32(writer, image.id);
  snapshot_put_u32(writer, image.number);
  snapshot_put_u32(writer, image.width);
  snapshot_put_u32(writer, image.height);
  snapshot_put_u8(writer, image.format);
  snapshot_put_u8(writer, image.compression);
  // The size is written even when the image does not own its data, so an image still waiting for
  // its pixels keeps its announced length.
  snapshot_put_u64(writer, image.data.size());
  const KittyAnimation* animation = image.animation;
  snapshot_put_u8(writer, animation != nullptr ? 1 : 0);
  if (animation == nullptr) return;
  snapshot_put_u8(writer, static_cast<uint8_t>(animation->state));
  for (uint32_t value : {animation->root_gap, animation->current_frame, animation->loops, animation->loop_counter}) {
    snapshot_put_u32(writer, value);
  }
  snapshot_put_u32(writer, animation->frame_count);
  for (uint32_t i = 0; i < animation->frame_count; ++i) {
    snapshot_put_u32(writer, animation->frames[i].gap);
    snapshot_put_u64(writer, frame_length(animation->frames[i]));
  }
}

// Takes 11 * 4 + 2 + 5 * 4 = 66 bytes, the length read_loading calls kDisplayBytes. read_display
// finds the fields by fixed offsets, so a field added or moved here must be added or moved there.
void put_display(SnapshotRecordWriter& writer, const KittyDisplay& d) {
  for (uint32_t value : {d.image_id, d.image_number, d.placement_id, d.source_x, d.source_y, d.source_width,
                         d.source_height, d.cell_x_offset, d.cell_y_offset, d.columns, d.rows}) {
    snapshot_put_u32(writer, value);
  }
  snapshot_put_u8(writer, d.do_not_move_cursor ? 1 : 0);
  snapshot_put_u8(writer, d.virtual_placement ? 1 : 0);
  for (uint32_t value : {static_cast<uint32_t>(d.z), d.parent_image_id, d.parent_placement_id,
                         static_cast<uint32_t>(d.parent_offset_horizontal),
                         static_cast<uint32_t>(d.parent_offset_vertical)}) {
    snapshot_put_u32(writer, value);
  }
}

// The transmission block of a frame in progress, in the order of a frame
// command's keys: format, medium, s v S O i I p, o and m, x y c r z Y, X, N.
// Only direct data is ever in progress, with more to come.
void put_frame(SnapshotRecordWriter& writer, const KittyLoadingImage& loading) {
  // The block comes to 2 + 28 + 2 + 24 + 1 + 4 = 61 bytes, which must equal kFrameBytes in
  // read_loading.
  const KittyImage& image = loading.image;
  const KittyAnimationFrame& f = loading.frame_keys;
  snapshot_put_u8(writer, image.format);
  snapshot_put_u8(writer, static_cast<uint8_t>(KittyMedium::direct));
  for (uint32_t value : {image.width, image.height, 0u, 0u, image.id, image.number, loading.response.placement_id}) {
    snapshot_put_u32(writer, value);
  }
  snapshot_put_u8(writer, image.compression);
  snapshot_put_u8(writer, 1);
  for (uint32_t value : {f.x, f.y, f.base_frame, f.edit_frame, static_cast<uint32_t>(f.gap_ms), f.background}) {
    snapshot_put_u32(writer, value);
  }
  snapshot_put_u8(writer, f.overwrite ? 1 : 0);
  // Written as the masked flag bit, not as 0 or 1. Restoring does not look at it here: the same
  // flag is taken from the image head that put_loading writes.
  snapshot_put_u32(writer, image.flags & kKittyImageEvictEarly);
}

// Writes a head of 36 bytes, then a presence byte before each of the two optional blocks, display
// first and frame second, then the data received so far with its length in front.
void put_loading(SnapshotRecordWriter& writer, const KittyLoadingImage& loading) {
  const KittyImage& image = loading.image;
  snapshot_put_u32(writer, image.id);
  snapshot_put_u32(writer, image.number);
  snapshot_put_u32(writer, image.width);
  snapshot_put_u32(writer, image.height);
  snapshot_put_u8(writer, image.format);
  snapshot_put_u8(writer, (image.flags & kKittyImageEvictEarly) != 0 ? 1 : 0);
  snapshot_put_u8(writer, image.compression);
  snapshot_put_u8(writer, static_cast<uint8_t>(loading.quiet));
  const KittyGraphicsResponse& seed = loading.response;
  for (uint32_t value : {seed.image_id, seed.image_number, seed.placement_id, seed.r}) snapshot_put_u32(writer, value);
  snapshot_put_u8(writer, loading.display ? 1 : 0);
  if (loading.display) put_display(writer, *loading.display);
  snapshot_put_u8(writer, loading.frame ? 1 : 0);
  if (loading.frame) put_frame(writer, loading);
  snapshot_put_u32(writer, static_cast<uint32_t>(loading.data.length));
  snapshot_put_bytes(writer, byte_list_bytes(loading.data));
}

const KittyImage* image_of(const SnapshotKittyState& state, uint32_t id) {
  return indexed_map_get(state.screen->images.images, id);
}

// Part 1 is the image's own pixel data and part n from 2 up is animation frame n - 2, so an image
// with two frames has parts 1, 2 and 3. An image no longer in the map gives no record and no
// error.
Result<void> put_part(SnapshotRecordWriter& writer, uint16_t key, const SnapshotKittyState& state,
                      SnapshotKittyPart& part) {
  // Set before anything can be skipped or fail, so the later passes, which look for unwritten
  // parts, do not take this one up again.
  part.written = true;
  const KittyImage* image = image_of(state, part.image_id);
  if (image == nullptr) return {};
  std::span<const uint8_t> bytes;
  if (part.part == 1) {
    // Data the image does not own is not there to copy. The record is still written, with length
    // 0, and the decoder skips such a part, which leaves the image waiting.
    if (!image->data_not_owned) bytes = image->data;
  } else if (image->animation != nullptr && part.part - 2 < image->animation->frame_count) {
    bytes = image->animation->frames[part.part - 2].pixels;
  }
  writer.tag = static_cast<uint16_t>(SnapshotTag::kitty_image_payload);
  snapshot_put_u16(writer, key);
  snapshot_put_u32(writer, part.image_id);
  snapshot_put_u32(writer, part.part);
  snapshot_put_u64(writer, bytes.size());
  snapshot_put_bytes(writer, bytes);
  return snapshot_write_record(writer);
}

// Ranks of the screen's pages: active pages by their index among the
// active records, history pages by their distance above the active top.
Result<std::span<NodeRank>> rank_nodes(const Allocator& allocator, const Screen& screen, const PageNode* active_top) {
  // Counts the whole list, because the two walks below, forward from the active top and backward
  // from the page before it, together visit each page once. This holds only if the active top is
  // in this list.
  size_t count = 0;
  for (const PageNode* node = screen.pages.first; node != nullptr; node = node->next) ++count;
  std::span<NodeRank> ranks = allocator.alloc_array<NodeRank>(count);
  if (ranks.empty()) return fail(Error::OutOfMemory);
  size_t i = 0;
  uint32_t index = 0;
  for (const PageNode* node = active_top; node != nullptr; node = node->next) ranks[i++] = {node, index++, true};
  // History ranks start at 1 because they are used directly as sorting groups, and group 0 belongs
  // to the storage record.
  index = 1;
  for (const PageNode* node = active_top->prev; node != nullptr; node = node->prev) ranks[i++] = {node, index++, false};
  // Sorted by address, as find_rank searches by binary search on the node pointer.
  std::sort(ranks.begin(), ranks.end(), [](const NodeRank& a, const NodeRank& b) { return a.node < b.node; });
  return ranks;
}

// Needs the spans sorted by rank_nodes. Returns null for a page that is not in the screen's list.
const NodeRank* find_rank(std::span<const NodeRank> ranks, const PageNode* node) {
  auto it = std::lower_bound(ranks.begin(), ranks.end(), node,
                             [](const NodeRank& rank, const PageNode* n) { return rank.node < n; });
  return it != ranks.end() && it->node == node ? &*it : nullptr;
}

// Copies the map into a temporary array with sorting groups, sorts it, and keeps just the entries.
// The result holds the storage record's placements first, then one unbroken run for each history
// page, newest page first.
Result<void> gather_placements(const Allocator& allocator, const Screen& screen, std::span<const NodeRank> ranks,
                               SnapshotKittyState& state) {
  const KittyPlacementMap& map = screen.images.placements;
  std::span<PlacementOrder> order = allocator.alloc_array<PlacementOrder>(map.count);
  if (map.count != 0 && order.empty()) return fail(Error::OutOfMemory);
  std::span<const KittyPlacementKey> keys = indexed_map_keys(map);
  std::span<const KittyPlacement> values = indexed_map_values(map);
  for (uint32_t i = 0; i < map.count; ++i) {
    PlacementOrder& o = order[i];
    // Starts in group 0, so a placement that is not pinned, or whose page has no rank, ends up in
    // the storage record.
    o = PlacementOrder{};
    o.entry.key = keys[i];
    o.entry.placement = &values[i];
    const KittyPlacementLocation& location = values[i].location;
    if (location.kind != KittyPlacementLocationKind::pin || location.pin == nullptr) continue;
    const NodeRank* rank = find_rank(ranks, location.pin->node);
    if (rank == nullptr) continue;
    o.entry.node = location.pin->node;
    o.entry.y = location.pin->y;
    o.entry.x = location.pin->x;
    // An active page is identified by its index in the record and stays in group 0. A history page
    // needs no index, since its placements are written in a record of their own, but its rank
    // moves them behind the storage group.
    if (rank->active) {
      o.entry.page_index = static_cast<uint16_t>(rank->rank);
    } else {
      o.group = rank->rank;
    }
  }
  // The writer of history pages relies on this order: it looks for one run of equal nodes and
  // stops at its end.
  std::sort(order.begin(), order.end(), [](const PlacementOrder& a, const PlacementOrder& b) {
    if (a.group != b.group) return a.group < b.group;
    return key_less(a.entry.key, b.entry.key);
  });
  state.placements = allocator.alloc_array<SnapshotKittyPlacement>(map.count).data();
  if (map.count != 0 && state.placements == nullptr) {
    allocator.free_array(order);
    return fail(Error::OutOfMemory);
  }
  state.placement_count = map.count;
  for (uint32_t i = 0; i < map.count; ++i) {
    state.placements[i] = order[i].entry;
    // Group 0 sorts first, so this count is also the index at which the history placements begin.
    if (order[i].group == kGroupStorage) ++state.active_placements;
  }
  allocator.free_array(order);
  return {};
}

// The parts of every image, the ones shown in the storage record's
// placements (or nowhere) first, then by the history page that first shows
// them, newest page first.
Result<void> gather_parts(const Allocator& allocator, SnapshotKittyState& state) {
  // One part for the pixel data plus one for each frame. Each image is listed at most once below,
  // so this total is enough and the appends need no bounds check.
  uint64_t count = 0;
  for (uint32_t i = 0; i < state.image_count; ++i) {
    const KittyImage& image = *state.images[i];
    count += 1 + (image.animation != nullptr ? image.animation->frame_count : 0);
  }
  std::span<SnapshotKittyPart> parts = allocator.alloc_array<SnapshotKittyPart>(count);
  if (count != 0 && parts.empty()) return fail(Error::OutOfMemory);
  state.parts = parts.data();
  state.part_capacity = static_cast<uint32_t>(count);
  // Null covers two cases that are treated alike: the image is shown by a storage record
  // placement, or it is not placed at all. Otherwise the answer is the newest history page showing
  // it, because the placements are sorted that way.
  auto first_page_of = [&](uint32_t id) -> const PageNode* {
    for (uint32_t i = 0; i < state.active_placements; ++i) {
      if (state.placements[i].key.image_id == id) return nullptr;
    }
    for (uint32_t i = state.active_placements; i < state.placement_count; ++i) {
      if (state.placements[i].key.image_id == id) return state.placements[i].node;
    }
    return nullptr;
  };
  auto add_image_parts = [&](const KittyImage& image, const PageNode* node) {
    uint32_t frames = image.animation != nullptr ? image.animation->frame_count : 0;
    for (uint32_t part = 1; part <= frames + 1; ++part) state.parts[state.part_count++] = {image.id, part, node, false};
  };
  // The first segment keeps the order of state.images. Suppose image 3 is on an active page and in
  // the history, image 5 only in the history and image 8 nowhere: the parts of 3 and 8 come here
  // and those of 5 follow in the second segment.
  for (uint32_t i = 0; i < state.image_count; ++i) {
    if (first_page_of(state.images[i]->id) == nullptr) add_image_parts(*state.images[i], nullptr);
  }
  // Splits the list: parts before this index go out with the first segment, parts from it on wait
  // for a history page or the final pass.
  state.first_segment = state.part_count;
  for (uint32_t i = state.active_placements; i < state.placement_count; ++i) {
    uint32_t id = state.placements[i].key.image_id;
    const PageNode* node = first_page_of(id);
    // Passes over images already in the first segment, for which node is null, and older pages
    // showing an image that a newer page brings in.
    if (node != state.placements[i].node) continue;
    bool listed = false;
    // Several placements on one page can show the same image. Its parts must still be listed once,
    // or they would be written twice and exceed the capacity counted above.
    for (uint32_t k = state.first_segment; k < state.part_count; ++k) listed = listed || state.parts[k].image_id == id;
    if (const KittyImage* image = image_of(state, id); image != nullptr && !listed) add_image_parts(*image, node);
  }
  return {};
}

// Reads what put_key wrote. A kind byte other than 1 becomes an internal id and is not an error.
Result<void> read_key(SnapshotPayload& payload, KittyPlacementKey& key) {
  uint8_t b[9];
  if (Result<void> read = snapshot_payload_read(payload, b, 9); !read) return read;
  key = KittyPlacementKey{};
  key.image_id = snapshot_load_u32(b);
  key.kind = b[4] == 1 ? KittyPlacementIdKind::external : KittyPlacementIdKind::internal;
  key.placement_id = snapshot_load_u32(b + 5);
  return {};
}

// A placement as read, before it is tied to a page. The cell is kept beside it because a pin can
// be tracked only once the page is known and the image and key have passed the checks. For virtual
// and parent placements the page index and cell stay 0.
struct DecodedPlacement {
  KittyPlacementKey key;
  KittyPlacement placement;
  uint16_t page_index = 0;
  uint16_t y = 0;
  uint16_t x = 0;
};

}  // namespace

Result<void> snapshot_read_kitty_placement(SnapshotPayload& payload, bool with_page_index, DecodedPlacement& out);
void snapshot_add_kitty_placement(const DecodedPlacement& decoded, KittyImageStorage& storage,
                                  const Allocator& allocator, Screen& screen, PageNode* node);

// Mirrors put_placement and must be given the same with_page_index, as the record does not say
// whether the index is present; a wrong value would shift every later field by two bytes. It
// changes no screen state, so a caller can read a placement merely to get past it.
Result<void> snapshot_read_kitty_placement(SnapshotPayload& payload, bool with_page_index, DecodedPlacement& out) {
  if (Result<void> key = read_key(payload, out.key); !key) return key;
  Result<uint8_t> kind = snapshot_payload_u8(payload);
  if (!kind) return fail(kind.error());
  KittyPlacementLocation& location = out.placement.location;
  switch (*kind) {
    case 0: {
      location.kind = KittyPlacementLocationKind::pin;
      uint8_t b[6];
      size_t n = with_page_index ? 6 : 4;
      if (Result<void> read = snapshot_payload_read(payload, b, n); !read) return read;
      const uint8_t* at = b;
      if (with_page_index) {
        out.page_index = snapshot_load_u16(at);
        at += 2;
      }
      out.y = snapshot_load_u16(at);
      out.x = snapshot_load_u16(at + 2);
      break;
    }
    case 1:
      location.kind = KittyPlacementLocationKind::virtual_;
      break;
    case 2: {
      location.kind = KittyPlacementLocationKind::parent;
      if (Result<void> key = read_key(payload, location.parent); !key) return key;
      Result<uint32_t> px = snapshot_payload_u32(payload);
      // The second read happens only if the first succeeded. Otherwise py carries the first error,
      // and one check below serves both.
      Result<uint32_t> py = px ? snapshot_payload_u32(payload) : px;
      if (!py) return fail(py.error());
      location.parent_x = static_cast<int32_t>(*px);
      location.parent_y = static_cast<int32_t>(*py);
      break;
    }
    default:
      return fail(Error::InvalidKind);
  }
  uint8_t b[36];
  if (Result<void> read = snapshot_payload_read(payload, b, sizeof b); !read) return read;
  KittyPlacement& p = out.placement;
  uint32_t* fields[8] = {&p.x_offset, &p.y_offset, &p.source_x, &p.source_y,
                         &p.source_width, &p.source_height, &p.columns, &p.rows};
  for (int i = 0; i < 8; ++i) *fields[i] = snapshot_load_u32(b + 4 * i);
  p.z = static_cast<int32_t>(snapshot_load_u32(b + 32));
  return {};
}

// Drops what cannot be anchored: an unknown image, a cell outside the page,
// a key already in the map.
void snapshot_add_kitty_placement(const DecodedPlacement& decoded, KittyImageStorage& storage,
                                  const Allocator& allocator, Screen& screen, PageNode* node) {
  KittyImage* image = indexed_map_get(storage.images, decoded.key.image_id);
  if (image == nullptr || indexed_map_get(storage.placements, decoded.key) != nullptr) return;
  // The placement count shares the image's flags with other bits. Stopping at 1073741823, the
  // largest 30-bit number, keeps the addition at the end from going past its range.
  if (kitty_image_placement_count(*image) >= (1u << 30) - 1) return;
  KittyPlacement placement = decoded.placement;
  if (placement.location.kind == KittyPlacementLocationKind::pin) {
    // Rows and columns count from 0, so on a page of 24 rows y may be at most 23. A null node
    // means the recorded page was not found, and a pinned placement is then dropped.
    if (node == nullptr || decoded.y >= node->page.size.rows || decoded.x >= node->page.size.cols) return;
    Result<Pin*> pin = page_list_track_pin(screen.pages, Pin{node, decoded.y, decoded.x, false});
    if (!pin) return;
    placement.location.pin = *pin;
  }
  // The map grows by itself; a placement it cannot take is dropped.
  if (!kitty_placement_map_put(storage.placements, allocator, decoded.key, placement)) {
    // The pin was tracked before the map took the placement, so it has to be released here;
    // otherwise the screen would go on tracking a pin that no placement refers to.
    if (placement.location.pin != nullptr) page_list_untrack_pin(screen.pages, placement.location.pin);
    return;
  }
  // Raised only after the map holds the placement, so the image's count matches its entries.
  image->flags += kKittyPlacementCountUnit;
}

// Must run before the write functions, which take their order and their split into segments from
// this state. On failure the arrays already attached to the state stay there, for
// snapshot_kitty_state_deinit to free.
Result<void> snapshot_gather_kitty_state(const Allocator& allocator, const Screen& screen, const PageNode* active_top,
                                         SnapshotKittyState& state) {
  state = SnapshotKittyState{};
  state.allocator = allocator;
  state.screen = &screen;
  const KittyImageStorage& storage = screen.images;
  // A transfer in progress is enough to need a storage record, even with no finished image.
  // Without either, the state stays empty and the writers produce nothing.
  state.present = storage.images.count != 0 || storage.loading != nullptr;
  if (!state.present) return {};
  std::span<const KittyImage> images = indexed_map_values(storage.images);
  std::span<const KittyImage*> sorted = allocator.alloc_array<const KittyImage*>(images.size());
  if (!images.empty() && sorted.empty()) return fail(Error::OutOfMemory);
  for (size_t i = 0; i < images.size(); ++i) sorted[i] = &images[i];
  // Oldest transmission first, with the id settling equal stamps. The decoder adds images in
  // record order, so they enter the restored storage in the order they were first sent.
  std::sort(sorted.begin(), sorted.end(), [](const KittyImage* a, const KittyImage* b) {
    return a->transmit_stamp != b->transmit_stamp ? a->transmit_stamp < b->transmit_stamp : a->id < b->id;
  });
  state.images = sorted.data();
  state.image_count = static_cast<uint32_t>(sorted.size());
  Result<std::span<NodeRank>> ranks = rank_nodes(allocator, screen, active_top);
  if (!ranks) return fail(ranks.error());
  Result<void> placed = gather_placements(allocator, screen, *ranks, state);
  // The ranks are needed only to sort placements, so they are freed before the result is checked,
  // on success and failure alike.
  allocator.free_array(*ranks);
  if (!placed) return placed;
  return gather_parts(allocator, state);
}

// Frees the arrays of the view; the images and placements they refer to belong to the screen. It
// also works on an empty or half-gathered state and leaves it empty.
void snapshot_kitty_state_deinit(SnapshotKittyState& state) {
  const Allocator& allocator = state.allocator;
  if (state.images != nullptr) allocator.free_array(std::span<const KittyImage*>(state.images, state.image_count));
  if (state.placements != nullptr) {
    allocator.free_array(std::span<SnapshotKittyPlacement>(state.placements, state.placement_count));
  }
  // Freed with the allocated length, not part_count, which is still below it while the list is
  // being filled.
  if (state.parts != nullptr) allocator.free_array(std::span<SnapshotKittyPart>(state.parts, state.part_capacity));
  // Has to come last, since the allocator used above is a reference into this same state.
  state = SnapshotKittyState{};
}

// Writes the record that later ones depend on: image heads, then active placements, then the
// unfinished transfer. Decoding follows the same order, because placements and a frame in progress
// look up images that must already exist. The key is the screen's index, 0 or 1.
Result<void> snapshot_write_kitty_storage(SnapshotRecordWriter& writer, uint16_t key, const SnapshotKittyState& state) {
  if (!state.present) return {};
  const KittyImageStorage& storage = state.screen->images;
  writer.tag = static_cast<uint16_t>(SnapshotTag::kitty_image_storage);
  snapshot_put_u16(writer, key);
  snapshot_put_u32(writer, storage.next_image_id);
  snapshot_put_u32(writer, storage.next_internal_placement_id);
  snapshot_put_u32(writer, state.image_count);
  snapshot_put_u32(writer, state.active_placements);
  snapshot_put_u8(writer, storage.loading != nullptr ? 1 : 0);
  for (uint32_t i = 0; i < state.image_count; ++i) put_image(writer, *state.images[i]);
  for (uint32_t i = 0; i < state.active_placements; ++i) put_placement(writer, state.placements[i], true);
  if (storage.loading != nullptr) put_loading(writer, *storage.loading);
  return snapshot_write_record(writer);
}

// Writes the pixel parts that no history page has to bring in. An empty state has no parts, so
// nothing is written for it.
Result<void> snapshot_write_kitty_first_segment(SnapshotRecordWriter& writer, uint16_t key, SnapshotKittyState& state) {
  for (uint32_t i = 0; i < state.first_segment; ++i) {
    if (Result<void> written = put_part(writer, key, state, state.parts[i]); !written) return written;
  }
  return {};
}

// Writes one history page's placements, then the parts of images for which it is the newest page.
// A page with no placements gets no placement record. The written marks are kept in the shared
// parts array, so they are updated although the state is passed as const.
Result<void> snapshot_write_kitty_history_page(SnapshotRecordWriter& writer, uint16_t key,
                                               const SnapshotKittyState& state, const PageNode* node) {
  if (!state.present) return {};
  // The storage record has already written the placements before this index.
  uint32_t first = state.active_placements;
  while (first < state.placement_count && state.placements[first].node != node) ++first;
  uint32_t end = first;
  while (end < state.placement_count && state.placements[end].node == node) ++end;
  if (end > first) {
    writer.tag = static_cast<uint16_t>(SnapshotTag::kitty_image_page_placements);
    snapshot_put_u16(writer, key);
    snapshot_put_u32(writer, end - first);
    for (uint32_t i = first; i < end; ++i) put_placement(writer, state.placements[i], false);
    if (Result<void> written = snapshot_write_record(writer); !written) return written;
  }
  for (uint32_t i = state.first_segment; i < state.part_count; ++i) {
    SnapshotKittyPart& part = state.parts[i];
    if (part.node != node || part.written) continue;
    if (Result<void> written = put_part(writer, key, state, part); !written) return written;
  }
  return {};
}

// Picks up second segment parts whose history page was not written, so that their images still get
// pixels. It must run after the history pages, or it would write their parts ahead of them.
Result<void> snapshot_write_kitty_second_segment_rest(SnapshotRecordWriter& writer, uint16_t key,
                                                      SnapshotKittyState& state) {
  for (uint32_t i = state.first_segment; i < state.part_count; ++i) {
    if (state.parts[i].written) continue;
    if (Result<void> written = put_part(writer, key, state, state.parts[i]); !written) return written;
  }
  return {};
}

namespace {

void free_image(KittyImage& image, const Allocator& allocator) { kitty_image_deinit(image, allocator); }

// One image of a storage record. Its pixel data and frames arrive later, so
// it starts with its sizes counted and nothing held.
Result<void> read_image(SnapshotPayload& payload, const Allocator& allocator, KittyImage& image) {
  // The same 27 bytes put_image writes: four 32-bit values, format, compression, a 64-bit size and
  // the animation flag.
  uint8_t b[27];
  if (Result<void> read = snapshot_payload_read(payload, b, sizeof b); !read) return read;
  image = KittyImage{};
  image.id = snapshot_load_u32(b);
  image.number = snapshot_load_u32(b + 4);
  image.width = snapshot_load_u32(b + 8);
  image.height = snapshot_load_u32(b + 12);
  // A format above 4 becomes 0 and compression keeps its lowest bit, so odd values change the
  // image but do not stop the restore.
  image.format = b[16] > 4 ? 0 : b[16];
  image.compression = b[17] & 1;
  uint64_t size = snapshot_load_u64(b + 18);
  // A null pointer with the announced size lets the storage count the bytes before they exist.
  // data_not_owned marks the image as waiting, and part_destination checks both when the pixels
  // come.
  image.data = std::span<uint8_t>(static_cast<uint8_t*>(nullptr), static_cast<size_t>(size));
  image.data_not_owned = size != 0;
  if (b[26] == 0) return {};
  uint8_t a[21];
  if (Result<void> read = snapshot_payload_read(payload, a, sizeof a); !read) return read;
  uint32_t frames = snapshot_load_u32(a + 17);
  // Each frame takes 12 bytes, so a count the payload cannot hold is rejected before allocating.
  // The product is taken in 64 bits: 536870912 frames give 6442450944, which would wrap to
  // 2147483648 in 32.
  if (uint64_t{frames} * 12 > payload.remaining) return fail(Error::EndOfStream);
  KittyAnimation* animation = allocator.create<KittyAnimation>();
  if (animation == nullptr) return fail(Error::OutOfMemory);
  // Attached at once, so that if a later read fails the caller's free_image releases the animation
  // along with the image.
  image.animation = animation;
  animation->state = static_cast<KittyAnimationState>(a[0] > 2 ? 0 : a[0]);
  animation->root_gap = snapshot_load_u32(a + 1);
  animation->current_frame = snapshot_load_u32(a + 5);
  animation->loops = snapshot_load_u32(a + 9);
  animation->loop_counter = snapshot_load_u32(a + 13);
  if (frames == 0) return {};
  std::span<KittyImageFrame> list = allocator.alloc_array<KittyImageFrame>(frames);
  if (list.empty()) return fail(Error::OutOfMemory);
  animation->frames = list.data();
  animation->frame_capacity = frames;
  for (uint32_t i = 0; i < frames; ++i) {
    uint8_t f[12];
    if (Result<void> read = snapshot_payload_read(payload, f, 12); !read) return read;
    list[i] = KittyImageFrame{snapshot_load_u32(f), {}, snapshot_load_u64(f + 4)};
    // Raised frame by frame, so after a failed read the count covers just the entries that were
    // filled in.
    animation->frame_count = i + 1;
  }
  return {};
}

// Matches put_display: eleven values from byte 0, two flags at bytes 44 and 45, and five more
// values from byte 46. A flag byte other than 1 reads as false.
KittyDisplay read_display(const uint8_t* b) {
  auto u = [&](int i) { return snapshot_load_u32(b + 4 * i); };
  auto v = [&](int i) { return snapshot_load_u32(b + 46 + 4 * i); };
  return KittyDisplay{.image_id = u(0),
                      .image_number = u(1),
                      .placement_id = u(2),
                      .source_x = u(3),
                      .source_y = u(4),
                      .source_width = u(5),
                      .source_height = u(6),
                      .cell_x_offset = u(7),
                      .cell_y_offset = u(8),
                      .columns = u(9),
                      .rows = u(10),
                      .do_not_move_cursor = b[44] == 1,
                      .virtual_placement = b[45] == 1,
                      .z = static_cast<int32_t>(v(0)),
                      .parent_image_id = v(1),
                      .parent_placement_id = v(2),
                      .parent_offset_horizontal = static_cast<int32_t>(v(3)),
                      .parent_offset_vertical = static_cast<int32_t>(v(4))};
}

// The frame keys of a transmission block (see `put_frame`); the rest of the
// block repeats the image header.
KittyAnimationFrame read_frame_keys(const uint8_t* b) {
  // Skips the 32 bytes that repeat the image head. From here x, y, base_frame, edit_frame, gap and
  // background take four bytes each, and the overwrite flag is byte 24.
  const uint8_t* k = b + 2 + 7 * 4 + 2;
  return KittyAnimationFrame{.base_frame = snapshot_load_u32(k + 8),
                             .edit_frame = snapshot_load_u32(k + 12),
                             .x = snapshot_load_u32(k),
                             .y = snapshot_load_u32(k + 4),
                             .gap_ms = static_cast<int32_t>(snapshot_load_u32(k + 16)),
                             .overwrite = k[24] == 1,
                             .background = snapshot_load_u32(k + 20)};
}

Result<void> read_loading(SnapshotPayload& payload, const Allocator& allocator, KittyImageStorage& storage) {
  uint8_t b[36];
  if (Result<void> read = snapshot_payload_read(payload, b, sizeof b); !read) return read;
  KittyLoadingImage header;
  KittyImage& image = header.image;
  image.id = snapshot_load_u32(b);
  image.number = snapshot_load_u32(b + 4);
  image.width = snapshot_load_u32(b + 8);
  image.height = snapshot_load_u32(b + 12);
  image.format = b[16] > 4 ? 0 : b[16];
  image.flags = b[17] == 1 ? kKittyImageEvictEarly : 0;
  image.compression = b[18] & 1;
  header.quiet = static_cast<KittyQuiet>(b[19] > 2 ? 2 : b[19]);
  header.response = KittyGraphicsResponse{.message = "OK",
                                          .image_id = snapshot_load_u32(b + 20),
                                          .image_number = snapshot_load_u32(b + 24),
                                          .placement_id = snapshot_load_u32(b + 28),
                                          .r = snapshot_load_u32(b + 32)};
  static constexpr size_t kDisplayBytes = 11 * 4 + 2 + 5 * 4;
  static constexpr size_t kFrameBytes = 2 + 7 * 4 + 2 + 6 * 4 + 1 + 4;
  uint8_t block[kDisplayBytes];
  // One loop reads both optional blocks in written order, and the length tells them apart: 66
  // bytes is the display and 61 the frame. The buffer has the size of the larger one.
  for (size_t length : {kDisplayBytes, kFrameBytes}) {
    Result<uint8_t> present = snapshot_payload_u8(payload);
    if (!present) return fail(present.error());
    // An absent block has only its presence byte, so the next read starts right after it.
    if (*present != 1) continue;
    if (Result<void> read = snapshot_payload_read(payload, block, length); !read) return read;
    if (length == kDisplayBytes) {
      header.display = read_display(block);
    } else {
      header.frame = true;
      header.frame_keys = read_frame_keys(block);
      // Restored images carry new stamps: the frame belongs to the image as
      // it was restored.
      const KittyImage* target = kitty_storage_image_by_id(storage, image.id, image.number);
      header.target_content_stamp = target != nullptr ? target->content_stamp : 0;
    }
  }
  Result<uint32_t> length = snapshot_payload_u32(payload);
  if (!length) return fail(length.error());
  // Checked before the transfer is allocated, so a cut-off record fails without anything to
  // release.
  if (*length > payload.remaining) return fail(Error::EndOfStream);
  KittyLoadingImage* loading = allocator.create<KittyLoadingImage>(header);
  if (loading == nullptr) return fail(Error::OutOfMemory);
  Result<void> result;
  // Separates two kinds of failure. If the data is refused, keep turns false and the remaining
  // bytes are still read, so the record can be verified; a read error or lack of memory goes into
  // result and ends the loop.
  bool keep = true;
  uint8_t chunk[4096];
  for (uint64_t left = *length; left > 0 && result;) {
    // Large data goes through the buffer in pieces: 10000 bytes are read as 4096, 4096 and 1808.
    size_t n = static_cast<size_t>(std::min<uint64_t>(left, sizeof chunk));
    result = snapshot_payload_read(payload, chunk, n);
    if (result && keep) {
      Result<void> appended = kitty_image_append_data(*loading, allocator, {chunk, n});
      if (!appended && appended.error() == Error::OutOfMemory) result = appended;
      if (!appended) keep = false;
    }
    left -= n;
  }
  // The transfer is not yet attached to the storage, so it is released here. Refused data returns
  // success, and the rest of the screen is restored without this transfer.
  if (!result || !keep) {
    kitty_loading_image_deinit(*loading, allocator);
    allocator.destroy(loading);
    return result;
  }
  storage.loading = loading;
  return {};
}

Result<void> decode_storage(SnapshotPayload& payload, const Allocator& allocator, uint16_t key, Screen& screen,
                            SnapshotActivePages pages) {
  // Key, two id counters, two element counts and the loading flag: 2 + 4 * 4 + 1 = 19 bytes.
  // Images and placements enter the screen as they are read, and an error further on does not take
  // them out again.
  uint8_t b[19];
  if (Result<void> read = snapshot_payload_read(payload, b, sizeof b); !read) return read;
  if (snapshot_load_u16(b) != key) return fail(Error::UnexpectedKittyKey);
  KittyImageStorage& storage = screen.images;
  uint32_t images = snapshot_load_u32(b + 10);
  uint32_t placements = snapshot_load_u32(b + 14);
  for (uint32_t i = 0; i < images; ++i) {
    KittyImage image;
    Result<void> read = read_image(payload, allocator, image);
    // An image the storage refuses (over its limit) is left out with its
    // placements; running out of memory is not a refusal of this kind.
    if (read && image.id != 0 && indexed_map_get(storage.images, image.id) == nullptr) {
      uint64_t bytes = kitty_image_counted_bytes(image);
      Result<void> added = kitty_storage_add_image(storage, allocator, screen, image);
      // The storage now holds the image, so it must not be freed here.
      if (added) continue;
      // With a limit of 100 and 90 in use, an image of 20 does not fit and is left out. Had it
      // been 10 it would have fitted, so the failure has another cause and ends decoding.
      if (bytes <= storage.limit && storage.total_bytes + bytes <= storage.limit) read = added;
    }
    free_image(image, allocator);
    if (!read) return read;
  }
  for (uint32_t i = 0; i < placements; ++i) {
    DecodedPlacement decoded;
    if (Result<void> read = snapshot_read_kitty_placement(payload, true, decoded); !read) return read;
    // An index beyond the restored pages gives a null node, which drops a pinned placement but
    // does not affect virtual or parent ones.
    PageNode* node = decoded.page_index < pages.count ? pages.nodes[decoded.page_index] : nullptr;
    snapshot_add_kitty_placement(decoded, storage, allocator, screen, node);
  }
  if (b[18] == 1) {
    if (Result<void> loading = read_loading(payload, allocator, storage); !loading) return loading;
  }
  if (Result<void> verified = snapshot_verify_record(payload); !verified) return verified;
  // The saved counters replace the live ones only after the whole record has been read and
  // verified.
  storage.next_image_id = snapshot_load_u32(b + 2);
  storage.next_internal_placement_id = snapshot_load_u32(b + 6);
  kitty_storage_mark_changed(storage);
  return {};
}

// The destination of a payload part, when it is still waiting for exactly
// these bytes.
std::span<uint8_t>* part_destination(KittyImage& image, uint32_t part, uint64_t length, bool& owned_flag) {
  owned_flag = false;
  if (part == 1) {
    // Waiting pixel data is marked by data_not_owned and must have the exact announced length.
    // Once filled, the mark is gone, so a repeated part is skipped. Length 0 is turned away, which
    // also spares the caller an empty allocation.
    if (!image.data_not_owned || image.data.size() != length || length == 0) return nullptr;
    owned_flag = true;
    return &image.data;
  }
  KittyAnimation* animation = image.animation;
  if (animation == nullptr || part - 2 >= animation->frame_count) return nullptr;
  KittyImageFrame& frame = animation->frames[part - 2];
  // A frame has no such mark: it is waiting while its pixels are empty and its recorded length
  // matches.
  if (!frame.pixels.empty() || frame.recorded_bytes != length || length == 0) return nullptr;
  return &frame.pixels;
}

}  // namespace

Result<void> snapshot_decode_kitty_storage(SnapshotInput& input, const SnapshotRecordHeader& header,
                                           const Allocator& allocator, uint16_t key, Screen& screen,
                                           SnapshotActivePages pages) {
  if (header.tag != static_cast<uint16_t>(SnapshotTag::kitty_image_storage)) return fail(Error::UnexpectedRecordTag);
  SnapshotPayload payload = snapshot_payload_open(input, header);
  return decode_storage(payload, allocator, key, screen, pages);
}

// Fills in one part of an image created by the storage record. A part nobody waits for, because
// the image was left out or already has its bytes, is skipped and its record still verified, so it
// does not break the restore.
Result<void> snapshot_decode_kitty_payload(SnapshotInput& input, const SnapshotRecordHeader& header,
                                           const Allocator& allocator, Screen* const screens[2]) {
  SnapshotPayload payload = snapshot_payload_open(input, header);
  uint8_t b[18];
  if (Result<void> read = snapshot_payload_read(payload, b, sizeof b); !read) return read;
  uint16_t key = snapshot_load_u16(b);
  if (key > 1 || screens[key] == nullptr) return fail(Error::UnexpectedKittyKey);
  Screen& screen = *screens[key];
  uint32_t id = snapshot_load_u32(b + 2);
  uint32_t part = snapshot_load_u32(b + 6);
  uint64_t length = snapshot_load_u64(b + 10);
  // Comes before the allocation, so the claimed length cannot ask for more memory than the payload
  // has bytes.
  if (length > payload.remaining) return fail(Error::EndOfStream);
  KittyImage* image = indexed_map_get(screen.images.images, id);
  bool image_data = false;
  std::span<uint8_t>* destination = image == nullptr || part == 0 ? nullptr
                                                                  : part_destination(*image, part, length, image_data);
  if (destination == nullptr) {
    if (Result<void> skipped = snapshot_payload_skip(payload, length); !skipped) return skipped;
    return snapshot_verify_record(payload);
  }
  std::span<uint8_t> bytes = allocator.alloc_array<uint8_t>(static_cast<size_t>(length));
  if (bytes.empty()) return fail(Error::OutOfMemory);
  Result<void> read = snapshot_payload_read(payload, bytes.data(), bytes.size());
  // Verified before the bytes are attached, so a bad record leaves the image waiting as it was.
  if (read) read = snapshot_verify_record(payload);
  if (!read) {
    allocator.free_array(bytes);
    return read;
  }
  *destination = bytes;
  // The image now owns the buffer and frees it with its other data. Frames need no such step, as
  // their mark is the empty pixel span.
  if (image_data) image->data_not_owned = false;
  kitty_storage_mark_changed(screen.images);
  return {};
}

// Adds the placements of one history page. The record's key must match the key of the page it
// follows. With a null node the placements are read and dropped, but the record is still checked
// to its end.
Result<void> snapshot_decode_kitty_page_placements(SnapshotInput& input, const SnapshotRecordHeader& header,
                                                   const Allocator& allocator, Screen* const screens[2],
                                                   PageNode* node, uint16_t node_key) {
  SnapshotPayload payload = snapshot_payload_open(input, header);
  uint8_t b[6];
  if (Result<void> read = snapshot_payload_read(payload, b, sizeof b); !read) return read;
  uint16_t key = snapshot_load_u16(b);
  if (key != node_key || screens[key] == nullptr) return fail(Error::UnexpectedKittyKey);
  Screen& screen = *screens[key];
  uint32_t count = snapshot_load_u32(b + 2);
  for (uint32_t i = 0; i < count; ++i) {
    DecodedPlacement decoded;
    if (Result<void> read = snapshot_read_kitty_placement(payload, false, decoded); !read) return read;
    // Only pins belong to a page, so other kinds are passed over. This comes after the read, which
    // has to move the payload on to the next placement.
    if (node == nullptr || decoded.placement.location.kind != KittyPlacementLocationKind::pin) continue;
    snapshot_add_kitty_placement(decoded, screen.images, allocator, screen, node);
  }
  if (Result<void> verified = snapshot_verify_record(payload); !verified) return verified;
  if (node != nullptr) kitty_storage_mark_changed(screen.images);
  return {};
}

}  // namespace plinket::terminal
