// A record's value of one key written back as configuration lines, in the
// syntax the key's parser reads: one line for most keys, one per element
// for lists and maps, none for `link`.
#pragma once

#include "engine/base/byte_writer.h"
#include "engine/base/error.h"
#include "engine/config/record/config.h"

namespace plinket::config {

// The writer's error when the stream fails; OutOfMemory when a value does
// not fit its writer's scratch (nothing of that line is written then).
Result<void> config_format_key(const Config& config, ConfigKey key, ByteWriter& writer);

}  // namespace plinket::config
