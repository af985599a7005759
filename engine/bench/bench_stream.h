// The terminal a benchmark measures and the VT stream it plays data
// through: the terminal's own handler with no host attached (replies and
// host requests are dropped, the terminal changes as usual) and the OSC
// payload limit of 8 MiB. Also the set-up fill of a terminal from a data
// file of recorded program output.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/base/allocator.h"
#include "engine/base/error.h"
#include "engine/bench/bench_data_file.h"
#include "engine/terminal/stream_terminal.h"
#include "engine/terminal/terminal.h"

namespace plinket::bench {

inline constexpr uint64_t kBenchOscPayloadLimit = 8388608;

// Every other creation option at its default; InvalidValue for 0 columns
// or rows.
Result<terminal::Terminal> bench_terminal_create(const Allocator& allocator, uint16_t cols, uint16_t rows,
                                                 std::optional<uint64_t> scrollback_bytes = std::nullopt,
                                                 terminal::ModePacked extra_default_modes = 0);

// `unknown_max_bytes` 0: OSC commands with unknown numbers are not captured.
inline void bench_stream_init(terminal::TerminalStream& stream, terminal::Terminal& terminal,
                              const Allocator& allocator, uint64_t unknown_max_bytes = 0) {
  stream.handler.terminal = &terminal;
  terminal::OscParser& osc = stream.parser.osc_parser;
  osc.alloc = allocator;
  osc.capture_max_bytes = kBenchOscPayloadLimit;
  osc.unknown_max_bytes = unknown_max_bytes;
}

// How a fill reads: blocks of `block_bytes` through a reader buffer of the
// same size. With `read_failed` a read error is ReadFailed, whatever the
// system said.
struct BenchFillOptions {
  size_t block_bytes = 65536;
  bool read_failed = false;
};

// Plays an open file to its end into `terminal` through one stream that is
// released afterwards; the file stays open. The read's error.
Result<void> bench_stream_feed_file(const BenchDataFile& file, terminal::Terminal& terminal,
                                    const Allocator& allocator, const BenchFillOptions& options = {});

// Plays the data file ("-" is standard input) into `terminal` through one
// stream, closing the source at the end or on a read error. Without a path
// the terminal is not touched. The open's or the read's error.
Result<void> bench_stream_data_file(std::optional<std::string_view> path, terminal::Terminal& terminal,
                                    const Allocator& allocator, const BenchFillOptions& options = {});

// The set-up replay of the data file in 4096-byte chunks: an open or read
// failure is logged under `scope` ("error opening data file err=", "error
// reading data file err=") and is BenchmarkFailed.
Result<void> bench_stream_replay_data(std::optional<std::string_view> path, terminal::Terminal& terminal,
                                      const Allocator& allocator, std::string_view scope);

}  // namespace plinket::bench
