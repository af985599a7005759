/*
 * Opens, reads and closes a benchmark's input through POSIX descriptors. A BenchDataFile carries
 * the descriptor from a successful open to the close, and both ways of reading go through
 * bench_data_file_fill, which joins short reads together. One way gathers the whole input in an
 * allocator's memory, the other hands out pieces through a caller's buffer. Reading moves the
 * descriptor's own position, so bytes already taken into a BenchReader are not seen by a later
 * read of the same file.
 */
#include "engine/bench/bench_data_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "engine/base/log.h"
#include "engine/termio/errno_error.h"

namespace plinket::bench {

Result<void> bench_data_file_try_open(BenchDataFile& file, std::optional<std::string_view> path) {
  // Success without touching `file`: a default-made one stays closed.
  if (!path) return {};
  if (*path == "-") {
    file = {.fd = STDIN_FILENO, .open = true};
    return {};
  }
  // open() takes a C string, so the view's length is not used and the NUL after it must be there.
  // O_CLOEXEC keeps the descriptor out of programs this process executes.
  const int fd = ::open(path->data(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::unexpected(termio::errno_error(errno));
  file = {.fd = fd, .open = true};
  return {};
}

Result<void> bench_data_file_open(BenchDataFile& file, std::optional<std::string_view> path,
                                  std::string_view scope) {
  if (Result<void> opened = bench_data_file_try_open(file, path); !opened) {
    bench_log_data_file_open_error(scope, opened.error());
    return std::unexpected(Error::BenchmarkFailed);
  }
  return {};
}

void bench_data_file_close(BenchDataFile& file) {
  if (!file.open) return;
  ::close(file.fd);
  // The reset makes a second close return at the check above, so it cannot close a descriptor
  // number that has since been reused.
  file = {};
}

Result<size_t> bench_data_file_fill(const BenchDataFile& file, std::span<uint8_t> buffer) {
  size_t filled = 0;
  // One read may give less than asked for, as a pipe does. Looping until full means that a count
  // below the buffer's size can only be the end of the input, which bench_data_file_read_all
  // relies on.
  while (filled < buffer.size()) {
    const ssize_t n = ::read(file.fd, buffer.data() + filled, buffer.size() - filled);
    if (n == 0) break;
    if (n < 0) {
      // A signal came before any data; nothing was consumed, so the same read is tried again.
      if (errno == EINTR) continue;
      return std::unexpected(termio::errno_error(errno));
    }
    filled += size_t(n);
  }
  return filled;
}

Result<std::span<uint8_t>> bench_data_file_read_all(const BenchDataFile& file, const Allocator& allocator,
                                                    size_t limit) {
  constexpr size_t kRead = 4096;
  uint8_t* data = nullptr;
  size_t capacity = 0;
  size_t length = 0;
  auto fail = [&](Error error) -> Result<std::span<uint8_t>> {
    allocator.free(data, capacity, 1);
    return std::unexpected(error);
  };
  for (;;) {
    // Keeps room for one whole block. The first pass allocates 65536 bytes, which hold 16 blocks;
    // the 17th doubles that to 131072.
    if (capacity - length < kRead) {
      const size_t grown = std::max(capacity * 2, size_t(65536));
      auto* moved = static_cast<uint8_t*>(allocator.realloc(data, capacity, 1, grown));
      if (moved == nullptr) return fail(Error::OutOfMemory);
      data = moved;
      capacity = grown;
    }
    Result<size_t> got = bench_data_file_fill(file, {data + length, kRead});
    if (!got) return fail(got.error());
    length += *got;
    // Checked after each block, so an input of exactly `limit` bytes passes and at most one block
    // is read beyond it.
    if (length > limit) return fail(Error::FileTooBig);
    // A short block is the end. An input of 8192 bytes fills two blocks and needs a third, empty
    // one to stop.
    if (*got < kRead) break;
  }
  if (length == 0) {
    allocator.free(data, capacity, 1);
    return std::span<uint8_t>{};
  }
  // Shrunk to the data, so that the owner frees exactly what it holds.
  auto* fitted = static_cast<uint8_t*>(allocator.realloc(data, capacity, 1, length));
  if (fitted == nullptr) return fail(Error::OutOfMemory);
  return std::span<uint8_t>{fitted, length};
}

Result<size_t> bench_reader_read(BenchReader& reader, std::span<uint8_t> out) {
  size_t copied = 0;
  while (copied < out.size()) {
    if (reader.start == reader.end) {
      // A read larger than the buffer goes straight into the caller's.
      if (out.size() - copied >= reader.buffer.size()) {
        Result<size_t> direct = bench_data_file_fill(*reader.file, out.subspan(copied));
        if (!direct) return direct;
        return copied + *direct;
      }
      Result<size_t> refill = bench_data_file_fill(*reader.file, reader.buffer);
      if (!refill) return refill;
      if (*refill == 0) break;
      reader.start = 0;
      reader.end = *refill;
    }
    const size_t n = std::min(out.size() - copied, reader.end - reader.start);
    std::memcpy(out.data() + copied, reader.buffer.data() + reader.start, n);
    reader.start += n;
    copied += n;
  }
  return copied;
}

void bench_log_data_file_open_error(std::string_view scope, Error error) {
  log_warn(scope, "error opening data file err={}", error);
}

void bench_log_data_file_read_error(std::string_view scope, std::optional<Error> error) {
  if (error) {
    log_warn(scope, "error reading data file err={}", *error);
  } else {
    log_warn(scope, "error reading data file err=null");
  }
}

}  // namespace plinket::bench
