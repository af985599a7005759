#include "engine/bench/snapshot_kitty_images.h"

#include <algorithm>

#include "engine/base/format_to.h"
#include "engine/base/log.h"
#include "engine/bench/bench_data_file.h"
#include "engine/bench/bench_stream.h"
#include "engine/bench/kitty_pattern.h"
#include "engine/bench/terminal_snapshot_benchmark.h"
#include "engine/terminal/containers/byte_list.h"
#include "engine/terminal/stream_terminal.h"

namespace plinket::bench {

namespace {

// The whole file, up to the limit.
Result<void> read_image_file(terminal::ByteList& out, const Allocator& allocator, std::string_view path) {
  BenchDataFile file;
  if (Result<void> opened = bench_data_file_try_open(file, path); !opened) return opened;
  Result<void> result;
  uint8_t piece[4096];
  for (;;) {
    Result<size_t> got = bench_data_file_fill(file, piece);
    if (!got) {
      result = std::unexpected(got.error());
      break;
    }
    if (*got == 0) break;
    if (out.length + *got > kKittyImageFileMaxBytes) {
      result = std::unexpected(Error::FileTooBig);
      break;
    }
    result = terminal::byte_list_append(out, allocator, {piece, *got});
    if (!result) break;
  }
  bench_data_file_close(file);
  return result;
}

Result<void> append(terminal::ByteList& list, const Allocator& allocator, std::string_view text) {
  return terminal::byte_list_append(list, allocator,
                                    {reinterpret_cast<const uint8_t*>(text.data()), text.size()});
}

struct ImageCommand {
  uint32_t id;
  uint32_t cols;
  uint32_t rows;
  bool from_file;
  uint32_t width;
  uint32_t height;
};

// The APC commands of one image, then the line feeds below its placement.
Result<void> build_command(terminal::ByteList& text, const Allocator& allocator, const ImageCommand& image,
                           std::string_view base64) {
  terminal::byte_list_clear(text);
  for (size_t at = 0; at < base64.size(); at += kKittyChunkChars) {
    const std::string_view chunk = base64.substr(at, kKittyChunkChars);
    const char more = at + kKittyChunkChars < base64.size() ? '1' : '0';
    fmt::memory_buffer head;
    if (at == 0) {
      fmt::format_to(std::back_inserter(head), "\x1b_Ga=T,i={},c={},r={},C=1,q=2,m={},", image.id, image.cols,
                     image.rows, more);
      if (image.from_file) {
        fmt::format_to(std::back_inserter(head), "f=100;");
      } else {
        fmt::format_to(std::back_inserter(head), "f=32,s={},v={};", image.width, image.height);
      }
    } else {
      fmt::format_to(std::back_inserter(head), "\x1b_Gm={};", more);
    }
    if (Result<void> r = append(text, allocator, {head.data(), head.size()}); !r) return r;
    if (Result<void> r = append(text, allocator, chunk); !r) return r;
    if (Result<void> r = append(text, allocator, "\x1b\\"); !r) return r;
  }
  for (uint32_t i = 0; i < image.rows; ++i) {
    if (Result<void> r = append(text, allocator, "\r\n"); !r) return r;
  }
  return {};
}

struct Buffers {
  terminal::ByteList source;
  std::span<char> base64;
  terminal::ByteList command;
};

void free_buffers(Buffers& b, const Allocator& allocator) {
  terminal::byte_list_free(b.source, allocator);
  allocator.free_array(b.base64);
  terminal::byte_list_free(b.command, allocator);
}

Result<void> prepare_source(Buffers& b, const Allocator& allocator, const TerminalSnapshotOptions& options) {
  if (options.kitty_image.value) return read_image_file(b.source, allocator, *options.kitty_image.value);
  const uint64_t bytes = uint64_t(options.kitty_width) * options.kitty_height * 4;
  if (bytes == 0) return {};
  if (bytes > SIZE_MAX / 2) return std::unexpected(Error::OutOfMemory);
  if (Result<void> r = terminal::byte_list_reserve(b.source, allocator, size_t(bytes)); !r) return r;
  b.source.length = size_t(bytes);
  return {};
}

Result<void> play_images(Buffers& b, const Allocator& allocator, const TerminalSnapshotOptions& options,
                         terminal::TerminalStream& stream) {
  const bool from_file = options.kitty_image.value.has_value();
  const ImageCommand shape{.cols = std::min<uint32_t>(options.terminal_cols, 40),
                           .rows = std::min<uint32_t>(options.terminal_rows, 8),
                           .from_file = from_file,
                           .width = options.kitty_width,
                           .height = options.kitty_height};
  const std::string_view base64{b.base64.data(), b.base64.size()};
  for (uint32_t i = 0; i < options.kitty_images; ++i) {
    if (!from_file && b.source.length > 0) {
      kitty_pattern_fill({b.source.data, b.source.length}, options.kitty_width, options.kitty_height,
                         KittyPattern(options.kitty_pattern.value), i);
    }
    bench_base64_encode(terminal::byte_list_bytes(b.source), b.base64);
    ImageCommand image = shape;
    image.id = i + 1;
    if (Result<void> built = build_command(b.command, allocator, image, base64); !built) return built;
    terminal::stream_next_slice(stream, terminal::byte_list_bytes(b.command));
  }
  return {};
}

}  // namespace

Result<void> snapshot_bench_fill_kitty_images(TerminalSnapshotBench& bench, terminal::Terminal& terminal) {
  const Allocator& allocator = bench.allocator;
  const TerminalSnapshotOptions& options = bench.options;
  Buffers buffers;
  Result<void> result = prepare_source(buffers, allocator, options);
  if (result) {
    const size_t base64_length = (buffers.source.length + 2) / 3 * 4;
    buffers.base64 = allocator.alloc_array<char>(base64_length);
    if (base64_length > 0 && buffers.base64.empty()) result = std::unexpected(Error::OutOfMemory);
  }
  if (result) {
    terminal::TerminalStream stream;
    bench_stream_init(stream, terminal, allocator);
    result = play_images(buffers, allocator, options, stream);
    terminal::stream_terminal_deinit(stream);
  }
  free_buffers(buffers, allocator);
  if (!result) return result;
  const uint32_t stored = terminal.active->images.images.count;
  if (stored != options.kitty_images)
    log_warn(kTerminalSnapshotBenchScope, "only {} kitty images were stored", stored);
  return {};
}

}  // namespace plinket::bench
