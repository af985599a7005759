#include "engine/bench/bench_stream.h"

#include "engine/terminal/page/page_memory.h"

namespace plinket::bench {

Result<terminal::Terminal> bench_terminal_create(const Allocator& allocator, uint16_t cols, uint16_t rows,
                                                 std::optional<uint64_t> scrollback_bytes,
                                                 terminal::ModePacked extra_default_modes) {
  terminal::TerminalOptions creation;
  creation.cols = cols;
  creation.rows = rows;
  creation.history_max_bytes = scrollback_bytes;
  creation.default_modes |= extra_default_modes;
  return terminal::terminal_init_from_options(terminal::page_block_allocator(), allocator, creation);
}

}  // namespace plinket::bench
