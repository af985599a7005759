// The end of a diagnostic for a key whose value is a plain enumeration:
// ", valid values are: " and its names in value order. Other keys (optional
// enumerations, flag sets, keys with a syntax of their own, unknown names)
// add nothing, so the same call follows any failed key.
#pragma once

#include <string_view>

#include "engine/base/allocator.h"
#include "engine/base/byte_writer.h"
#include "engine/base/error.h"

namespace plinket::config {

Result<void> write_valid_values_lead(ByteWriter& writer);
Result<void> write_list_separator(ByteWriter& writer);
// One writer for every name, shared by the enumerations that have it.
Result<void> write_value_name(ByteWriter& writer, std::string_view name);

// For the key as written (exact match); the writer's error otherwise.
Result<void> write_valid_values(std::string_view key, ByteWriter& writer);

// For a key with a bounded number, ": must be between MIN and MAX";
// nothing for any other key.
Result<void> write_valid_range(std::string_view key, ByteWriter& writer);

// "value required" and the key's valid values, NUL-terminated in
// `allocator`; WriteFailed when the text cannot grow.
Result<std::string_view> value_required_message(const Allocator& allocator, std::string_view key);

}  // namespace plinket::config
