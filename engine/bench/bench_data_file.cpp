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
  if (!path) return {};
  if (*path == "-") {
    file = {.fd = STDIN_FILENO, .open = true};
    return {};
  }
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
  file = {};
}

Result<size_t> bench_data_file_fill(const BenchDataFile& file, std::span<uint8_t> buffer) {
  size_t filled = 0;
  while (filled < buffer.size()) {
    const ssize_t n = ::read(file.fd, buffer.data() + filled, buffer.size() - filled);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      return std::unexpected(termio::errno_error(errno));
    }
    filled += size_t(n);
  }
  return filled;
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
