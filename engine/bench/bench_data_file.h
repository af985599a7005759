// The data file a benchmark reads: "-" is standard input, any other path is
// opened read-only relative to the current directory. The set-up opens it,
// the step reads it once to its end, the teardown closes it (standard input
// included).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "engine/base/allocator.h"
#include "engine/base/error.h"

namespace plinket::bench {

struct BenchDataFile {
  int fd = -1;
  bool open = false;
};

// No path leaves the file closed. A failed open logs "error opening data
// file err=" under `scope` and is BenchmarkFailed. `path` is NUL-terminated.
Result<void> bench_data_file_open(BenchDataFile& file, std::optional<std::string_view> path,
                                  std::string_view scope);
// The same without the log line: the open's error.
Result<void> bench_data_file_try_open(BenchDataFile& file, std::optional<std::string_view> path);
void bench_data_file_close(BenchDataFile& file);

// Reads until `buffer` is full or the input ends; the count read, or the
// failed read's error.
Result<size_t> bench_data_file_fill(const BenchDataFile& file, std::span<uint8_t> buffer);

// The whole input in one buffer from `allocator`, read 4096 bytes at a time;
// FileTooBig (nothing kept) past `limit` bytes, or the read's error.
Result<std::span<uint8_t>> bench_data_file_read_all(const BenchDataFile& file, const Allocator& allocator,
                                                    size_t limit);

// A reader with a buffer of the caller's: reads of any size are served from
// it, so that small reads cost no system call each.
struct BenchReader {
  const BenchDataFile* file = nullptr;
  std::span<uint8_t> buffer;
  size_t start = 0;
  size_t end = 0;
};

// Copies until `out` is full or the input ends; the count copied.
Result<size_t> bench_reader_read(BenchReader& reader, std::span<uint8_t> out);

// "error opening data file err=" and the error, under `scope`.
void bench_log_data_file_open_error(std::string_view scope, Error error);
// "error reading data file err=" and the error, or "null", under `scope`.
void bench_log_data_file_read_error(std::string_view scope, std::optional<Error> error);

}  // namespace plinket::bench
