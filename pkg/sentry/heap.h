// The reporter's records come from the C heap, as a C library's do: null
// when memory runs out, and independent of how the program replaces new.
#pragma once

#include <cstdlib>
#include <new>

namespace sentry {

template <typename T>
T* heap_new() {
  void* memory = std::malloc(sizeof(T));
  return memory ? new (memory) T() : nullptr;
}

template <typename T>
void heap_delete(T* object) {
  if (object == nullptr) return;
  object->~T();
  std::free(object);
}

}  // namespace sentry
