// Envelope reading and crash report files. A report holds process memory
// (terminal text, tokens), so its folders are 0700 and the file 0600; an
// envelope that does not read cleanly to its end is not written at all.
#include "engine/base/crash_envelope.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstring>

#include "engine/base/crash_reporting.h"
#include "engine/base/errno_answer.h"
#include "engine/base/log.h"

namespace plinket {

namespace {

constexpr std::string_view kScope = "sentry";
constexpr std::string_view kReportExtension = ".plinketcrash";
constexpr size_t kUuidTextBytes = 36;
// Room for the longest crash directory, a slash, the UUID text, the extension and a terminating
// null: 2048 + 1 + 36 + 13 + 1 = 2099 bytes. write_report copies the parts without checking
// lengths, so a change to the file name's layout has to be made here too.
constexpr size_t kReportPathCapacity = kCrashPathCapacity + 1 + kUuidTextBytes + kReportExtension.size() + 1;

std::string_view trim(std::string_view line) {
  while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
  while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
  return line;
}

// The next line (trimmed, without its line feed); `rest` moves past it.
Result<std::string_view> take_line(std::string_view& rest) {
  // The search window is one byte wider than the longest line, so that the line feed after a line
  // of exactly 1 MiB is still found. When none turns up, the line runs to the end of the bytes,
  // and a tail over the limit fails below.
  size_t end = rest.substr(0, kEnvelopeMaxLineBytes + 1).find('\n');
  size_t length = end == std::string_view::npos ? rest.size() : end;
  if (length > kEnvelopeMaxLineBytes) return fail(Error::TooLong);
  std::string_view line = rest.substr(0, length);
  rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
  return trim(line);
}

Result<nlohmann::json> parse_object(std::string_view line) {
  // With exceptions turned off, malformed text gives a discarded value instead of a throw. Empty
  // text is malformed as well, which is why an empty envelope fails at its header.
  auto value = nlohmann::json::parse(line.begin(), line.end(), nullptr, false);
  if (value.is_discarded() || !value.is_object()) return fail(Error::InvalidFormat);
  return value;
}

struct ItemHeader {
  EnvelopeItemType type = EnvelopeItemType::unknown;
  std::optional<uint64_t> length;
};

Result<ItemHeader> parse_item_header(std::string_view line) {
  auto object = parse_object(line);
  if (!object) return fail(object.error());
  ItemHeader header;
  if (auto type = object->find("type"); type != object->end()) {
    if (!type->is_string()) return fail(Error::InvalidFormat);
    header.type = envelope_item_type_from_name(type->get_ref<const std::string&>());
  }
  if (auto length = object->find("length"); length != object->end()) {
    // Turns away -1, 1.5 and "2" alike, so the conversion below has no sign or fraction to lose.
    if (!length->is_number_unsigned()) return fail(Error::InvalidFormat);
    header.length = length->get<uint64_t>();
  }
  return header;
}

Error error_from_errno(int error) {
  static constexpr int kToldApart[] = {EACCES, EPERM, EROFS, ENOENT, ENOSPC, EDQUOT, ENOMEM};
  static constexpr ErrnoAnswer kOwn[] = {{ENOTDIR, Error::FileNotFound}};
  return errno_answer(error, kToldApart, kOwn);
}

// Creates `path` and its missing parents, private to the user.
Result<void> make_private_dirs(char* path, size_t length) {
  // Cuts the path at one slash after another, so that mkdir sees growing prefixes: "/a/b" makes
  // "/a" at i = 2 and "/a/b" at i = 4. Starting at 1 skips the leading slash, and path[length]
  // must be writable because the last round puts a null there.
  for (size_t i = 1; i <= length; ++i) {
    if (i < length && path[i] != '/') continue;
    char saved = path[i];
    path[i] = '\0';
    bool made = mkdir(path, 0700) == 0 || errno == EEXIST;
    int error = errno;
    path[i] = saved;
    if (!made) return fail(error_from_errno(error));
  }
  struct stat info {};
  // mkdir answers EEXIST for a plain file too, so the last component still has to prove itself a
  // folder. A file higher up has already failed the next mkdir with ENOTDIR.
  if (stat(path, &info) != 0) return fail(error_from_errno(errno));
  if (!S_ISDIR(info.st_mode)) return fail(Error::FileNotFound);
  return {};
}

Result<void> write_whole(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    // write may take fewer bytes than it is offered, so the loop drops what was taken and offers
    // the rest. A zero return counts as a failure, since retrying might go on forever.
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return fail(errno == ENOSPC || errno == EDQUOT ? Error::NoSpaceLeft : Error::WriteFailed);
    if (n == 0) return fail(Error::WriteFailed);
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return {};
}

// Writes the report file and returns the length of its path in `path`.
Result<size_t> write_report(std::string_view envelope, char (&path)[kReportPathCapacity]) {
  std::string_view folder = crash_directory();
  // The folder is empty until crash_paths_set_crash_dir has stored one.
  if (folder.empty()) return fail(Error::InvalidState);
  std::memcpy(path, folder.data(), folder.size());
  path[folder.size()] = '\0';
  if (auto made = make_private_dirs(path, folder.size()); !made) return fail(made.error());

  sentry_uuid_t uuid = sentry_uuid_new_v4();
  char uuid_text[kUuidTextBytes + 1];
  sentry_uuid_as_string(&uuid, uuid_text);
  size_t length = folder.size();
  path[length++] = '/';
  std::memcpy(path + length, uuid_text, kUuidTextBytes);
  length += kUuidTextBytes;
  std::memcpy(path + length, kReportExtension.data(), kReportExtension.size());
  length += kReportExtension.size();
  path[length] = '\0';

  int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return fail(error_from_errno(errno));
  auto written = write_whole(fd, envelope);
  // close can report a write error that came late, so its failure also spoils the report. An
  // earlier error from write_whole is kept in preference.
  if (::close(fd) != 0 && written) written = fail(Error::WriteFailed);
  if (!written) {
    // Half a report would read as a broken one.
    ::unlink(path);
    return fail(written.error());
  }
  return length;
}

Result<void> persist(std::string_view envelope) {
  // The envelope is read to its end before any folder or file is made. One without an event is a
  // success that leaves nothing on disk.
  auto has_event = crash_envelope_has_event(envelope);
  if (!has_event) return fail(has_event.error());
  if (!*has_event) {
    log_info(kScope, "sentry envelope does not contain crash, discarding");
    return {};
  }
  char path[kReportPathCapacity];
  auto length = write_report(envelope, path);
  if (!length) return fail(length.error());
  log_warn(kScope, "crash report written to disk path={}", std::string_view(path, *length));
  return {};
}

}  // namespace

EnvelopeItemType envelope_item_type_from_name(std::string_view name) {
  // The index is the enum value, so the name table must keep the order of EnvelopeItemType.
  for (size_t i = 0; i < kEnvelopeItemTypeNames.size(); ++i) {
    if (kEnvelopeItemTypeNames[i] == name) return static_cast<EnvelopeItemType>(i);
  }
  return EnvelopeItemType::unknown;
}

Result<EnvelopeReader> envelope_reader_init(std::string_view bytes) {
  EnvelopeReader reader{bytes};
  auto line = take_line(reader.rest);
  if (!line) return fail(line.error());
  if (auto header = parse_object(*line); !header) return fail(header.error());
  return reader;
}

Result<std::optional<EnvelopeItem>> envelope_reader_next(EnvelopeReader& reader) {
  std::string_view line;
  // Skips blank lines, including the one that remains when a payload of known length is followed
  // by its line feed.
  while (line.empty()) {
    if (reader.rest.empty()) return std::optional<EnvelopeItem>();
    auto next = take_line(reader.rest);
    if (!next) return fail(next.error());
    line = *next;
  }
  auto header = parse_item_header(line);
  if (!header) return fail(header.error());

  EnvelopeItem item{.type = header->type};
  if (header->length) {
    // Tested before the cut because remove_prefix beyond the end of a string_view is undefined.
    if (*header->length > reader.rest.size()) return fail(Error::InsufficientData);
    item.payload = reader.rest.substr(0, *header->length);
    reader.rest.remove_prefix(*header->length);
  } else {
    // Without a length the payload is the next line, trimmed of spaces and tabs; at the end of the
    // bytes it is empty.
    auto payload = take_line(reader.rest);
    if (!payload) return fail(payload.error());
    item.payload = *payload;
  }
  return std::optional<EnvelopeItem>(item);
}

Result<bool> crash_envelope_has_event(std::string_view bytes) {
  auto reader = envelope_reader_init(bytes);
  if (!reader) return fail(reader.error());
  bool has_event = false;
  while (true) {
    auto item = envelope_reader_next(*reader);
    if (!item) return fail(item.error());
    if (!*item) return has_event;
    // Reading goes on after an event is found, so that a truncated item behind it still fails the
    // whole envelope.
    has_event = has_event || (*item)->type == EnvelopeItemType::event;
  }
}

void crash_envelope_persist(sentry_envelope_t* envelope, void*) {
  size_t size = 0;
  char* bytes = sentry_envelope_serialize(envelope, &size);
  Result<void> result = bytes ? persist(std::string_view(bytes, size)) : fail(Error::OutOfMemory);
  if (!result) log_warn(kScope, "failed to persist crash report err={}", result.error());
  // The serialized bytes and the envelope are both released here, whether or not the report was
  // written.
  sentry_free(bytes);
  sentry_envelope_free(envelope);
}

}  // namespace plinket
