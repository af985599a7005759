// Immutable byte buffers with a reference count, as CoreFoundation's data
// objects are: font tables copied out of a face, and font files held in
// memory. Any thread may retain and release.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace orvane::coretext {

struct Data;

// A copy of `bytes`; null when memory runs out.
Data* data_create(std::span<const uint8_t> bytes);
// A view of `bytes`, which must outlive every object made from it.
Data* data_create_no_copy(std::span<const uint8_t> bytes);

Data* data_retain(Data* data);
void data_release(Data* data);

std::span<const uint8_t> data_bytes(const Data* data);

}  // namespace orvane::coretext
