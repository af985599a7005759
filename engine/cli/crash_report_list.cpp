/*
 * Lists the regular files of the crash folder with their ages, newest first. cli_crash_report
 * works out the folder, waits for the crash thread if one was started, collects the entries in
 * memory and then writes them through a buffer. The wait has to come before the collecting, or
 * reports still being made would be left out. Ages are the real-time clock minus the file's
 * modification time, both in nanoseconds since 1970.
 */
#include "engine/cli/crash_report_list.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <ctime>

#include "engine/base/crash.h"
#include "engine/base/env_map.h"
#include "engine/base/fd_writer.h"
#include "engine/base/global_state.h"
#include "engine/base/xdg.h"
#include "engine/cli/cli_args.h"
#include "engine/cli/cli_write.h"
#include "engine/configuration/load/config_open_file.h"
#include "engine/config/values/format_duration.h"

namespace plinket::cli {

namespace {

// The 128-bit type keeps products with seconds from overflowing; signed 64-bit nanoseconds reach
// only about 292 years.
constexpr __int128 kSecondNs = 1'000'000'000;

// A disk that takes longer still leaves those reports to the next list.
constexpr std::chrono::milliseconds kCrashCaptureWait{10'000};

__int128 now_ns() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return __int128(now.tv_sec) * kSecondNs + now.tv_nsec;
}

bool is_terminal(int fd) { return isatty(fd) == 1; }

Result<void> write_list(ByteWriter& out, const std::vector<CrashReportEntry>& entries, int out_fd) {
  if (entries.empty()) {
    // A pipe gets no bytes for an empty list, so a script can test for empty output.
    if (!is_terminal(out_fd)) return {};
    return byte_writer_write_text(out, "No crash reports! \xF0\x9F\x91\xBB\n");
  }
  for (const CrashReportEntry& entry : entries) {
    std::array<uint8_t, 128> age_buffer;
    ByteWriter age = byte_writer_fixed(age_buffer);
    if (auto r = crash_report_write_age(age, now_ns() - entry.modified_ns); !r) return r;
    // `age.end` is the number of bytes written, so the view covers just the text and not the rest
    // of the buffer.
    const std::string_view age_text(reinterpret_cast<const char*>(age_buffer.data()), age.end);
    if (auto r = write_with_parenthesis(out, entry.name, age_text); !r) return r;
  }
  return {};
}

}  // namespace

Result<void> crash_report_write_age(ByteWriter& writer, __int128 age_ns) {
  // Negative ages, from files dated in the future, end here too, so the unsigned arithmetic below
  // sees only positive values.
  if (age_ns < kSecondNs) return byte_writer_write_text(writer, "now");
  const __int128 seconds = age_ns / kSecondNs;
  // The limit is 18446744073 seconds, about 584 years. Capping there keeps the multiplication
  // below from wrapping, and whole seconds drop the fraction: 1.5 s is formatted as 1 s.
  const uint64_t limit = UINT64_MAX / uint64_t(kSecondNs);
  const uint64_t whole = seconds > limit ? limit : uint64_t(seconds);
  config::format_duration(config::Duration{whole * uint64_t(kSecondNs)}, writer);
  return byte_writer_write_text(writer, " ago");
}

Result<std::vector<CrashReportEntry>> crash_report_collect(const std::string& folder) {
  std::vector<CrashReportEntry> entries;
  const int dir_fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir_fd < 0) return entries;
  DIR* dir = fdopendir(dir_fd);
  // fdopendir takes over the descriptor only when it succeeds, so it is closed by hand here.
  if (dir == nullptr) {
    close(dir_fd);
    return entries;
  }
  Result<std::vector<CrashReportEntry>> result;
  while (true) {
    // readdir returns null both at the end and on an error. Clearing errno before each call is
    // what tells the two apart.
    errno = 0;
    const dirent* entry = readdir(dir);
    if (entry == nullptr) {
      if (errno != 0) result = fail(config::file_errno_error(errno));
      break;
    }
    struct stat status{};
    // Links are judged as themselves and not by their target, so a link to a report is skipped
    // below, as are folders.
    if (fstatat(dir_fd, entry->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0) {
      result = fail(config::file_errno_error(errno));
      break;
    }
    if (!S_ISREG(status.st_mode)) continue;
    entries.push_back({entry->d_name, __int128(status.st_mtim.tv_sec) * kSecondNs + status.st_mtim.tv_nsec});
  }
  // This also closes dir_fd, which the fstatat calls in the loop depend on.
  closedir(dir);
  if (!result) return result;
  std::ranges::stable_sort(entries, std::ranges::greater{}, &CrashReportEntry::modified_ns);
  return entries;
}

CliResult cli_crash_report(const CliContext& context) {
  if (auto parsed = cli_args_parse(context.arguments, {}); !parsed) return fail(parsed.error());
  std::array<uint8_t, 1024> buffer;
  ByteWriter out = fd_writer(context.out_fd, buffer);
  const EnvMap environment = env_map_from(context.environment);
  auto folder = xdg_dir(environment, {.subdir = "plinket/crash"}, kXdgState);
  if (!folder) return fail(folder.error());
  // The crashes of earlier runs become reports on this start's crash-capture
  // thread, which runs beside the action.
  if (global_state().crash_thread.started) crash_thread_wait_settled(kCrashCaptureWait);
  auto entries = crash_report_collect(*folder);
  if (!entries) return fail(entries.error());
  auto written = write_list(out, *entries, context.out_fd);
  // The flush runs even when the list failed, so lines already buffered still get their chance;
  // the list's error is reported first.
  auto flushed = byte_writer_flush(out);
  if (!written) return fail(written.error());
  if (!flushed) return fail(flushed.error());
  return 0;
}

}  // namespace plinket::cli
