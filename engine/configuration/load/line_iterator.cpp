#include "engine/configuration/load/line_iterator.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/base/log.h"
#include "engine/config/values/text_copy.h"
#include "engine/config/values/text_trim.h"

namespace plinket::config {

namespace {

constexpr size_t kLineCapacity = kLineEntrySize - 2;

// More bytes in the buffer: false at the end of the file.
Result<bool> refill(LineIterator& iterator) {
  while (true) {
    ssize_t got = ::read(iterator.fd, iterator.buffer.data(), iterator.buffer.size());
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return fail(Error::ReadFailed);
    iterator.begin = 0;
    iterator.end = static_cast<size_t>(got);
    return got > 0;
  }
}

// The bytes up to the next line feed (consumed, not stored) after "--";
// nothing when no bytes are left.
Result<std::optional<size_t>> read_line(LineIterator& iterator) {
  size_t length = 0;
  bool any = false;
  while (true) {
    if (iterator.begin == iterator.end) {
      auto more = refill(iterator);
      if (!more) return fail(more.error());
      if (!*more) return any ? std::optional<size_t>(length) : std::nullopt;
    }
    any = true;
    const char* start = iterator.buffer.data() + iterator.begin;
    size_t available = iterator.end - iterator.begin;
    const void* feed = std::memchr(start, '\n', available);
    size_t taken = feed != nullptr ? static_cast<size_t>(static_cast<const char*>(feed) - start) : available;
    if (taken > kLineCapacity - length) return fail(Error::WriteFailed);
    std::memcpy(iterator.entry + 2 + length, start, taken);
    length += taken;
    iterator.begin += taken;
    if (feed != nullptr) {
      iterator.begin += 1;
      return std::optional<size_t>(length);
    }
  }
}

constexpr bool is_line_blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// key=value back into the entry after its "--".
std::string_view setting(LineIterator& iterator, std::string_view line) {
  size_t equals = line.find('=');
  if (equals == std::string_view::npos) {
    std::memmove(iterator.entry + 2, line.data(), line.size());
    return {iterator.entry, line.size() + 2};
  }
  std::string_view key = text_trim_blanks(line.substr(0, equals));
  std::string_view value = text_trim_blanks(line.substr(equals + 1));
  if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
  char* out = iterator.entry + 2;
  std::memmove(out, key.data(), key.size());
  out[key.size()] = '=';
  std::memmove(out + key.size() + 1, value.data(), value.size());
  return {iterator.entry, key.size() + value.size() + 3};
}

std::optional<std::string_view> next(void* ctx) { return config_line_iterator_next(*static_cast<LineIterator*>(ctx)); }

Result<DiagnosticLocation> location(void* ctx, const Allocator& arena) {
  auto& iterator = *static_cast<LineIterator*>(ctx);
  if (iterator.path.empty()) return DiagnosticLocation{};
  auto path = text_copy(arena, iterator.path);
  if (!path) return fail(path.error());
  return DiagnosticLocation{DiagnosticLocationKind::file, 0, *path, iterator.line};
}

}  // namespace

std::optional<std::string_view> config_line_iterator_next(LineIterator& iterator) {
  while (!iterator.stopped) {
    auto length = read_line(iterator);
    if (!length) {
      iterator.stopped = length.error();
      log_warn("cli", "cannot read from \"{}\": {}", iterator.path, length.error());
      return std::nullopt;
    }
    if (!*length) return std::nullopt;
    iterator.line += 1;
    std::string_view line = text_trim<is_line_blank>(std::string_view(iterator.entry + 2, **length));
    if (line.empty() || line.front() == '#') continue;
    return setting(iterator, line);
  }
  return std::nullopt;
}

ArgumentSource line_iterator_source(LineIterator& iterator) { return ArgumentSource{&iterator, next, location}; }

std::optional<std::string> config_line_iterator_stop_message(const LineIterator& iterator) {
  if (!iterator.stopped) return std::nullopt;
  if (*iterator.stopped == Error::WriteFailed) {
    return fmt::format("line longer than {} bytes, the rest of the file is not read", kLineCapacity);
  }
  return fmt::format("cannot read the rest of the file: {}", *iterator.stopped);
}

}  // namespace plinket::config
