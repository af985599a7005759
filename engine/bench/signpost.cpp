#include "engine/bench/signpost.h"

#include <dlfcn.h>
#include <sys/sdt.h>
#include <time.h>

#include <array>
#include <mutex>

#include "pkg/macos/os_log.h"

namespace plinket::bench {

namespace {

struct Recorder {
  std::mutex mutex;
  std::array<SignpostRecord, kSignpostRecorderCapacity> records{};
  size_t next = 0;  // total ever begun; the ring holds the newest
};

Recorder& recorder() {
  static Recorder instance;
  return instance;
}

// Looked up once: dladdr walks the loaded images.
std::string_view engine_image() {
  static const std::string_view image = [] {
    Dl_info info{};
    if (dladdr(reinterpret_cast<const void*>(&signpost_uptime_ns), &info) == 0 || info.dli_fname == nullptr) {
      return std::string_view{};
    }
    return std::string_view{info.dli_fname};
  }();
  return image;
}

std::string_view category_of(const macos::OsLog* log) {
  return log != nullptr ? macos::os_log_category(log) : std::string_view{};
}

size_t oldest(const Recorder& r) {
  return r.next > kSignpostRecorderCapacity ? r.next - kSignpostRecorderCapacity : 0;
}

}  // namespace

uint64_t signpost_uptime_ns() {
  timespec now{};
  if (clock_gettime(CLOCK_MONOTONIC_RAW, &now) != 0) return 0;
  return uint64_t(now.tv_sec) * 1'000'000'000u + uint64_t(now.tv_nsec);
}

void signpost_interval_begin(const macos::OsLog* log, uint64_t id, std::string_view name) {
  const std::string_view image = engine_image();
  const std::string_view category = category_of(log);
  SignpostRecord record{.id = id, .name = name, .image = image};
  category.copy(record.category, sizeof record.category - 1);
  // The probes are what the tracing tools see of an interval (provider
  // "plinket"); a name is a literal, so its text ends in a NUL.
  STAP_PROBE2(plinket, interval_begin, id, name.data());
  record.begin_ns = signpost_uptime_ns();
  Recorder& r = recorder();
  std::lock_guard lock(r.mutex);
  r.records[r.next % kSignpostRecorderCapacity] = record;
  ++r.next;
}

void signpost_interval_end(const macos::OsLog* log, uint64_t id, std::string_view name) {
  const uint64_t now = signpost_uptime_ns();
  STAP_PROBE2(plinket, interval_end, id, name.data());
  const std::string_view category = category_of(log).substr(0, sizeof(SignpostRecord::category) - 1);
  Recorder& r = recorder();
  std::lock_guard lock(r.mutex);
  for (size_t i = r.next; i > oldest(r); --i) {
    SignpostRecord& record = r.records[(i - 1) % kSignpostRecorderCapacity];
    if (!record.ended && record.id == id && record.name == name && record.category_name() == category) {
      record.end_ns = now;
      record.ended = true;
      return;
    }
  }
}

size_t signpost_recorder_count() {
  Recorder& r = recorder();
  std::lock_guard lock(r.mutex);
  return r.next - oldest(r);
}

SignpostRecord signpost_recorder_at(size_t index) {
  Recorder& r = recorder();
  std::lock_guard lock(r.mutex);
  return r.records[(oldest(r) + index) % kSignpostRecorderCapacity];
}

void signpost_recorder_clear() {
  Recorder& r = recorder();
  std::lock_guard lock(r.mutex);
  r.records = {};
  r.next = 0;
}

}  // namespace plinket::bench
