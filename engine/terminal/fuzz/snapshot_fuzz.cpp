// Fuzz target: bytes into the snapshot decoder, both phases. A decoded
// terminal must have consistent pages and must encode again, and nothing
// may leak whether decoding succeeded or not.
#include "engine/base/failing_allocator.h"
#include "engine/terminal/fuzz/fuzz_target.h"
#include "engine/terminal/page/page_memory.h"
#include "engine/terminal/snapshot/snapshot_decode.h"

namespace plinket::terminal::fuzz {
namespace {

void run(std::span<const uint8_t> input) {
  FailingAllocator pages{.parent = page_block_allocator()};
  FailingAllocator general;
  SnapshotInput source = snapshot_input_memory(input);
  SnapshotDecoder decoder{.input = &source};
  SnapshotDecodeResult result;
  if (snapshot_decode(result, decoder, general.allocator(), pages.allocator())) {
    (void)snapshot_decode_history(decoder);
    fuzz_require_sound_terminal(result.terminal, general.allocator());
  }
  snapshot_decode_result_free(result, general.allocator());
  snapshot_input_deinit(source);
  fuzz_require("no page memory left", pages.live_bytes == 0);
  fuzz_require("no other memory left", general.live_bytes == 0);
}

}  // namespace
}  // namespace plinket::terminal::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  plinket::terminal::fuzz::run({data, size});
  return 0;
}
