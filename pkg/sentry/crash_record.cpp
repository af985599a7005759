// Crash records read back and made into the fatal event of their crash.
#include "pkg/sentry/crash_record.h"

#include <fmt/format.h>
#include <signal.h>
#include <time.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace sentry {

namespace {

// Checks the bytes of a stored crash record and turns an accepted one into the fatal event.
// crash_record_read is the gate: it compares size, magic, counts, terminators and ranges, and the
// code that builds the event relies on those checks instead of repeating them. crash_record_event
// must therefore be given a record that meets them. It splits the scope into release and tags,
// then adds the exception with its frames and, when the program's image is known, the image's
// address range.
struct SignalName {
  int number;
  const char* name;
  const char* description;
};

// Lists the same six signals that the handler catches; a signal added there needs a row here to
// get a name.
constexpr SignalName kSignalNames[] = {
    {SIGSEGV, "SIGSEGV", "Segmentation fault"},
    {SIGBUS, "SIGBUS", "Bus error"},
    {SIGILL, "SIGILL", "Illegal instruction"},
    {SIGFPE, "SIGFPE", "Floating-point exception"},
    {SIGABRT, "SIGABRT", "Aborted"},
    {SIGTRAP, "SIGTRAP", "Trace/breakpoint trap"},
};

// Null for a number outside the table. crash_record_read does not check the number, so callers
// have to handle that.
const SignalName* signal_name(int number) {
  for (const SignalName& entry : kSignalNames) {
    if (entry.number == number) return &entry;
  }
  return nullptr;
}

// Faults carry the address that faulted; abort and trap do not.
bool signal_has_address(int number) {
  return number == SIGSEGV || number == SIGBUS || number == SIGILL || number == SIGFPE;
}

// The last byte must be a terminator so that reading a string stops inside the scope. An odd count
// means no key lacks its value: release 9.9.9-test with tag component=child is 11 + 10 + 6 = 27
// bytes and 3 strings. An empty scope is accepted.
bool scope_is_well_formed(const CrashRecord& record) {
  if (record.scope_size == 0) return true;
  if (record.scope[record.scope_size - 1] != '\0') return false;
  size_t strings = 0;
  for (size_t i = 0; i < record.scope_size; ++i) strings += record.scope[i] == '\0';
  return strings % 2 == 1;  // the release, then pairs
}

sentry_value_t string_value(std::string_view text) {
  return sentry_value_new_string_n(text.data(), text.size());
}

void set(sentry_value_t object, const char* key, sentry_value_t value) {
  sentry_value_set_by_key(object, key, value);
}

// gmtime_r fails when the year does not fit, and the epoch then stands in. Nanoseconds must lie in
// 0 to 999999999 to give three digits: 250000000 becomes .250, and what is below a millisecond is
// cut off, not rounded.
std::string timestamp_text(int64_t seconds, int64_t nanoseconds) {
  time_t time = static_cast<time_t>(seconds);
  struct tm parts {};
  if (gmtime_r(&time, &parts) == nullptr) return "1970-01-01T00:00:00.000Z";
  return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}.{:03}Z", parts.tm_year + 1900,
                     parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec,
                     nanoseconds / 1000000);
}

sentry_value_t exception_value(const CrashRecord& record) {
  const SignalName* name = signal_name(record.signal);
  // SIGSEGV at address 16 gives type SIGSEGV and value "Segmentation fault at 0x10"; an unlisted
  // number such as 99 gives "signal 99" for both.
  std::string type = name ? name->name : fmt::format("signal {}", record.signal);
  std::string text = name ? name->description : type;
  if (signal_has_address(record.signal)) text += fmt::format(" at {:#x}", record.fault_address);

  sentry_value_t signal_meta = sentry_value_new_object();
  set(signal_meta, "number", sentry_value_new_int32(record.signal));
  set(signal_meta, "code", sentry_value_new_int32(record.code));
  if (name) set(signal_meta, "name", sentry_value_new_string(name->name));
  sentry_value_t meta = sentry_value_new_object();
  set(meta, "signal", signal_meta);
  sentry_value_t mechanism = sentry_value_new_object();
  set(mechanism, "type", sentry_value_new_string("signalhandler"));
  set(mechanism, "handled", sentry_value_new_bool(false));
  set(mechanism, "meta", meta);

  // Oldest frame first, as events list them.
  sentry_value_t frames = sentry_value_new_list();
  // The record keeps the innermost frame at index 0, so counting down reverses the order. Using i
  // - 1 lets the unsigned counter stop at 0, also for a record without frames.
  for (size_t i = record.frame_count; i > 0; --i) {
    sentry_value_t frame = sentry_value_new_object();
    set(frame, "instruction_addr", string_value(fmt::format("{:#x}", record.frames[i - 1])));
    sentry_value_append(frames, frame);
  }
  sentry_value_t stacktrace = sentry_value_new_object();
  set(stacktrace, "frames", frames);

  sentry_value_t exception = sentry_value_new_object();
  set(exception, "type", string_value(type));
  set(exception, "value", string_value(text));
  set(exception, "mechanism", mechanism);
  set(exception, "stacktrace", stacktrace);
  sentry_value_t values = sentry_value_new_list();
  sentry_value_append(values, exception);
  sentry_value_t wrapper = sentry_value_new_object();
  set(wrapper, "values", values);
  return wrapper;
}

// The program's image as the events' debug_meta lists the loaded images.
sentry_value_t debug_meta_value(const CrashRecord& record) {
  sentry_value_t image = sentry_value_new_object();
  set(image, "type", sentry_value_new_string("elf"));
  set(image, "code_file", sentry_value_new_string(record.image_path));
  set(image, "image_addr", string_value(fmt::format("{:#x}", record.image_start)));
  // The event stores the size as a signed 32-bit integer, so a larger span is capped. The reader's
  // check that start is not above end keeps the subtraction from wrapping around.
  const uint64_t size = std::min<uint64_t>(record.image_end - record.image_start, INT32_MAX);
  set(image, "image_size", sentry_value_new_int32(static_cast<int32_t>(size)));
  set(image, "image_vmaddr", string_value(fmt::format("{:#x}", record.image_start - record.image_bias)));
  sentry_value_t images = sentry_value_new_list();
  sentry_value_append(images, image);
  sentry_value_t meta = sentry_value_new_object();
  set(meta, "images", images);
  return meta;
}

}  // namespace

std::optional<CrashRecord> crash_record_read(std::span<const char> bytes) {
  if (bytes.size() != sizeof(CrashRecord)) return std::nullopt;
  // Copying avoids reading the fields out of a byte buffer that need not be aligned for them.
  CrashRecord record;
  std::memcpy(&record, bytes.data(), sizeof(record));
  if (std::memcmp(record.magic, kCrashRecordMagic, sizeof(record.magic)) != 0) return std::nullopt;
  if (record.record_size != sizeof(CrashRecord)) return std::nullopt;
  if (record.frame_count > kCrashRecordMaxFrames) return std::nullopt;
  if (record.context_size > kCrashRecordContextCapacity) return std::nullopt;
  if (record.scope_size > kCrashRecordScopeCapacity) return std::nullopt;
  if (record.os_release[kCrashRecordOsCapacity - 1] != '\0') return std::nullopt;
  if (record.image_path[kCrashRecordImagePathCapacity - 1] != '\0') return std::nullopt;
  if (record.image_path[0] != '\0' && record.image_start > record.image_end) return std::nullopt;
  if (record.time_nanoseconds < 0 || record.time_nanoseconds >= 1000000000) return std::nullopt;
  if (!scope_is_well_formed(record)) return std::nullopt;
  return record;
}

sentry_value_t crash_record_event(const CrashRecord& record) {
  sentry_value_t event = sentry_value_new_object();
  if (sentry_value_is_null(event)) return event;

  // The record holds no id, so building the event twice from one record gives two different ids.
  sentry_uuid_t uuid = sentry_uuid_new_v4();
  char event_id[37];
  sentry_uuid_as_string(&uuid, event_id);
  set(event, "event_id", sentry_value_new_string(event_id));
  set(event, "timestamp", string_value(timestamp_text(record.time_seconds, record.time_nanoseconds)));
  set(event, "platform", sentry_value_new_string("native"));
  set(event, "level", sentry_value_new_string("fatal"));

  sentry_value_t tags = sentry_value_new_object();
  const char* cursor = record.scope;
  const char* end = record.scope + record.scope_size;
  if (cursor < end) {
    std::string_view release(cursor);
    if (!release.empty()) set(event, "release", string_value(release));
    cursor += release.size() + 1;
  }
  // The cursor steps over a string and its terminator at a time. For release 9.9.9-test and tag
  // component=child it goes from 0 to 11, then 21, then 27, the end. The odd string count ensures
  // that a key read here is followed by a value.
  while (cursor < end) {
    std::string_view key(cursor);
    cursor += key.size() + 1;
    std::string_view value(cursor);
    cursor += value.size() + 1;
    set(tags, std::string(key).c_str(), string_value(value));
  }
  set(event, "tags", tags);

  sentry_value_t os = sentry_value_new_object();
  set(os, "name", sentry_value_new_string("Linux"));
  if (record.os_release[0] != '\0') set(os, "kernel_version", sentry_value_new_string(record.os_release));
  sentry_value_t contexts = sentry_value_new_object();
  set(contexts, "os", os);
  set(event, "contexts", contexts);

  set(event, "exception", exception_value(record));
  if (record.image_path[0] != '\0') set(event, "debug_meta", debug_meta_value(record));
  return event;
}

}  // namespace sentry
