/*
 * Keeps byte buffers behind an atomic count that starts at one, the creator's reference. A copying
 * create puts record and bytes in one malloc block, while the no-copy one allocates the record
 * alone and points at the caller's bytes, so a single free in data_release suits both.
 */
#include "platform/coretext/data.h"

#include "platform/coretext/font_internal.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>

namespace orvane::coretext {

// A copied buffer lives right after the record, in the same block.
struct Data {
  std::atomic<uint32_t> refs{1};
  const uint8_t* bytes = nullptr;
  size_t length = 0;
};

Data* detail::data_create_writable(size_t length, uint8_t** bytes) {
  void* block = std::malloc(sizeof(Data) + length);
  if (block == nullptr) return nullptr;
  auto* data = new (block) Data;
  *bytes = static_cast<uint8_t*>(block) + sizeof(Data);
  data->bytes = *bytes;
  data->length = length;
  return data;
}

Data* data_create(std::span<const uint8_t> bytes) {
  uint8_t* copy = nullptr;
  Data* data = detail::data_create_writable(bytes.size(), &copy);
  // An empty span may hold a null pointer, which memcpy must not be given even for zero bytes.
  if (data != nullptr && !bytes.empty()) std::memcpy(copy, bytes.data(), bytes.size());
  return data;
}

Data* data_create_no_copy(std::span<const uint8_t> bytes) {
  void* block = std::malloc(sizeof(Data));
  if (block == nullptr) return nullptr;
  auto* data = new (block) Data;
  data->bytes = bytes.data();
  data->length = bytes.size();
  return data;
}

Data* data_retain(Data* data) {
  if (data != nullptr) data->refs.fetch_add(1, std::memory_order_relaxed);
  return data;
}

void data_release(Data* data) {
  if (data == nullptr) return;
  // fetch_sub returns the count before the decrement, so 1 marks the last owner. Acquire-release
  // ordering puts other threads' use of the bytes before the free.
  if (data->refs.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
  data->~Data();
  std::free(data);
}

std::span<const uint8_t> data_bytes(const Data* data) { return {data->bytes, data->length}; }

}  // namespace orvane::coretext
