// The shaper's life: its feature lists and release thread, the hand-over of
// the release pool at the end of a frame, and teardown.
#include "engine/font/shaper.h"

#include <algorithm>

#include "engine/base/log.h"
#include "engine/font/font_feature.h"

namespace plinket::font {

namespace {

constexpr std::string_view kScope = "font_shaper";
constexpr FontFeature kDefaultFeature{{'l', 'i', 'g', 'a'}, 1};

// The default feature first, then every setting the strings hold.
Result<void> parse_features(config::List<FontFeature>& list, Allocator allocator,
                            std::span<const std::string_view> strings) {
  if (auto added = config::list_reserve(list, allocator, 1); !added) return added;
  // Has to be entry 0, because build_feature_lists leaves it out by skipping the first entry.
  list.items[list.count++] = kDefaultFeature;
  for (std::string_view text : strings) {
    FeatureReader reader{text};
    while (!reader.at_end()) {
      const size_t start = reader.position;
      // The parse must move the reader on even when it fails, or this loop would not end. The
      // warning quotes just the stretch that was consumed.
      std::optional<FontFeature> feature = font_feature_list_parse(reader);
      if (!feature) {
        log_warn(kScope, "failed to parse font feature setting: \"{}\"", text.substr(start, reader.position - start));
        continue;
      }
      if (auto room = config::list_reserve(list, allocator, list.count + 1); !room) return room;
      list.items[list.count++] = *feature;
    }
  }
  return {};
}

// Each step runs only if the one before it succeeded, and errors are looked at after the temporary
// list is freed, so one free serves all paths. Two parsed settings give a full list of three and a
// configured list of two.
Result<void> build_feature_lists(Shaper& shaper, std::span<const std::string_view> strings) {
  config::List<FontFeature> list;
  Result<void> parsed = parse_features(list, shaper.allocator, strings);
  Result<coretext::FeatureList*> full = parsed ? coretext_attributes_dictionary(list.span()) : fail(parsed.error());
  Result<coretext::FeatureList*> configured =
      full ? coretext_attributes_dictionary(list.span().subspan(1)) : fail(full.error());
  shaper_list_free(list, shaper.allocator);
  if (!configured) {
    // The second list failed after the first was made, and the shaper does not own the first yet.
    if (full) coretext::feature_list_release(*full);
    return fail(configured.error());
  }
  shaper.features = *full;
  shaper.features_without_default = *configured;
  return {};
}

void release_feature_lists(Shaper& shaper) {
  coretext::feature_list_release(shaper.features);
  coretext::feature_list_release(shaper.features_without_default);
  shaper.features = nullptr;
  shaper.features_without_default = nullptr;
}

void release_pool_now(Shaper& shaper) {
  for (coretext::Object object : shaper.release_pool.span()) coretext::object_release(object);
  // Keeps the allocation, so the next frame can fill the pool without growing it.
  shaper.release_pool.count = 0;
}

// The pool's objects as a slice of their own length; the pool is left empty.
std::optional<std::span<coretext::Object>> take_pool(Shaper& shaper) {
  config::List<coretext::Object>& pool = shaper.release_pool;
  const size_t size = sizeof(coretext::Object);
  const size_t align = alignof(coretext::Object);
  // The receiver learns just pointer, count and allocator, so the count has to match the size of
  // the allocation. A full pool already fits; otherwise, with 5 objects in room for 8, the block
  // is shrunk in place if the allocator can do so.
  if (pool.count == pool.capacity ||
      shaper.allocator.resize(pool.items, size * pool.capacity, align, size * pool.count)) {
    std::span<coretext::Object> slice(pool.items, pool.count);
    // The slice owns the memory from here; the pool must forget it, or both would free it.
    pool = {};
    return slice;
  }
  // No shrinking in place: copy to a block of the exact size and let the pool keep its own. An
  // empty slice means the allocation failed, which holds because the caller rules out an empty
  // pool.
  std::span<coretext::Object> slice = shaper.allocator.alloc_array<coretext::Object>(pool.count);
  if (slice.empty()) return std::nullopt;
  std::copy(pool.items, pool.items + pool.count, slice.begin());
  pool.count = 0;
  return slice;
}

}  // namespace

Result<Shaper> shaper_init(Allocator allocator, std::span<const std::string_view> features) {
  Shaper shaper{.allocator = allocator};
  // From here on, each failure undoes the earlier steps, as no Shaper reaches the caller to be
  // torn down.
  if (Result<void> built = build_feature_lists(shaper, features); !built) return fail(built.error());
  shaper.buffer = coretext::shaping_buffer_create();
  if (shaper.buffer == nullptr) {
    release_feature_lists(shaper);
    return fail(Error::OutOfMemory);
  }
  Result<CfReleaseThreadStart> thread = cf_release_thread_start(allocator);
  if (!thread) {
    coretext::shaping_buffer_destroy(shaper.buffer);
    release_feature_lists(shaper);
    return fail(thread.error());
  }
  shaper.release_thread = thread->thread;
  shaper.release_thread_handle = thread->handle;
  return shaper;
}

// Takes an allocator because the run iterator grows these two lists with the one its caller
// passes; it must be the same one. The lists are left empty, so shaper_deinit may follow.
void font_shaper_scratch_deinit(Shaper& shaper, Allocator allocator) {
  shaper_list_free(shaper.codepoints, allocator);
  shaper_list_free(shaper.utf16, allocator);
}

void shaper_deinit(Shaper& shaper) {
  shaper_list_free(shaper.cells, shaper.allocator);
  font_shaper_scratch_deinit(shaper, shaper.allocator);
  release_feature_lists(shaper);
  for (coretext::ShapingFont* font : shaper.font_cache.span()) coretext::shaping_font_release(font);
  shaper_list_free(shaper.font_cache, shaper.allocator);
  coretext::shaping_buffer_destroy(shaper.buffer);
  shaper.buffer = nullptr;
  if (shaper.release_pool.count != 0) {
    log_warn(kScope, "BUG: CFRelease pool was not empty, releasing remaining objects");
    // Releases the objects on the calling thread, before the list that holds them is freed.
    release_pool_now(shaper);
  }
  shaper_list_free(shaper.release_pool, shaper.allocator);
  cf_release_thread_stop({shaper.release_thread, shaper.release_thread_handle});
  shaper.release_thread = nullptr;
}

void shaper_release_pool_flush(Shaper& shaper) {
  // An empty pool must stop here: take_pool would read a zero-length allocation as a failure.
  if (shaper.release_pool.count == 0) return;
  std::optional<std::span<coretext::Object>> slice = take_pool(shaper);
  if (!slice) {
    log_warn(kScope, "error converting release pool to owned slice, slow release err={}", Error::OutOfMemory);
    // Without a slice the pool still owns its objects, so they are released here, on the calling
    // thread.
    release_pool_now(shaper);
    return;
  }
  cf_release_thread_hand_over(shaper.release_thread,
                              {.objects = slice->data(), .count = slice->size(), .allocator = shaper.allocator});
}

}  // namespace plinket::font
