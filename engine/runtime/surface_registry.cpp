/*
 * Keeps the addresses of surfaces in one growing array, with a single mutex held across each scan
 * or change. Stored pointers are compared and never followed, so a lookup does not touch the
 * surface itself.
 */
#include "engine/runtime/surface_registry.h"

#include "engine/base/allocator.h"
#include "engine/base/futex.h"

namespace plinket::runtime {

namespace {

// Process-wide and never freed: surfaces of every app, in no order.
struct Registry {
  FutexMutex lock;
  const void** items = nullptr;
  size_t len = 0;
  size_t capacity = 0;
};

Registry& registry() {
  static Registry live;
  return live;
}

}  // namespace

Result<void> surface_registry_add(const Surface* surface) {
  Registry& r = registry();
  futex_mutex_lock(&r.lock);
  if (r.len == r.capacity) {
    size_t capacity = r.capacity == 0 ? 8 : r.capacity * 2;
    // The result goes into a local first, so a failed growth leaves the old array and capacity in
    // place.
    void* grown =
        c_allocator().realloc(r.items, r.capacity * sizeof(void*), alignof(void*), capacity * sizeof(void*));
    if (grown == nullptr) {
      futex_mutex_unlock(&r.lock);
      return fail(Error::OutOfMemory);
    }
    r.items = static_cast<const void**>(grown);
    r.capacity = capacity;
  }
  // Duplicates are not looked for: a surface added twice needs two removals.
  r.items[r.len++] = surface;
  futex_mutex_unlock(&r.lock);
  return {};
}

void surface_registry_remove(const Surface* surface) {
  Registry& r = registry();
  futex_mutex_lock(&r.lock);
  for (size_t i = 0; i < r.len; ++i) {
    if (r.items[i] != surface) continue;
    // The last entry fills the gap, which is why the order is not kept.
    r.items[i] = r.items[--r.len];
    break;
  }
  futex_mutex_unlock(&r.lock);
}

bool surface_registry_contains(const void* handle) {
  if (handle == nullptr) return false;
  Registry& r = registry();
  futex_mutex_lock(&r.lock);
  bool found = false;
  for (size_t i = 0; i < r.len && !found; ++i) found = r.items[i] == handle;
  futex_mutex_unlock(&r.lock);
  return found;
}

}  // namespace plinket::runtime
