// What the extension functions share: the arguments of one call, built in
// an arena released when the call ends and run through the argument
// parser, and the texts they hand back.
#pragma once

#include <string_view>

#include "engine/base/byte_writer.h"
#include "engine/base/global_state.h"
#include "engine/configuration/record/config.h"
#include "engine/config/values/arena.h"
#include "engine/config/values/list.h"
#include "engine/plinket.h"

namespace plinket::config {

// The arguments of one call, in an arena released when the call ends.
struct Arguments {
  Arena arena{.parent = global_state().allocator};
  List<std::string_view> list;
  bool failed = false;  // an argument could not be built: run gives false

  Arguments() = default;
  Arguments(const Arguments&) = delete;
  Arguments& operator=(const Arguments&) = delete;
  ~Arguments() { arena_deinit(arena); }

  // "--" key "=" value suffix
  void add(std::string_view key, std::string_view value, std::string_view suffix = {});
  // An argument as it stands.
  void add_raw(std::string_view argument);
  // Through the argument parser; false when it ran out of memory.
  bool run(Config& config);
};

// The writer's text handed over at its own length, or the all-zero record.
plinket_string_s extension_string(ByteWriterGrowing& growing, bool written);

}  // namespace plinket::config
