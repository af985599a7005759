// A record's value of one key written back as configuration lines, in the
// syntax the key's parser reads: one line for most keys, one per element
// for lists and maps, none for `link`; and a whole record, key by key.
#pragma once

#include "engine/base/byte_writer.h"
#include "engine/base/error.h"
#include "engine/configuration/record/config.h"

namespace plinket::config {

// The writer's error when the stream fails; OutOfMemory when a value does
// not fit its writer's scratch (nothing of that line is written then).
Result<void> config_format_key(const Config& config, ConfigKey key, ByteWriter& writer);

struct ConfigFormatOptions {
  Allocator alloc;  // builds the defaults that `changed` compares with
  const Config& config;
  bool docs = false;     // each documented key's text above its lines
  bool changed = false;  // only keys that differ from the defaults
  // What `changed` compares with instead of the bare defaults.
  const Config* baseline = nullptr;
};

// Every key in list order. Any failure, also of building the defaults, is
// WriteFailed; the lines written before it stay in the stream, which is
// not flushed.
Result<void> config_format_all(const ConfigFormatOptions& options, ByteWriter& writer);

}  // namespace plinket::config
