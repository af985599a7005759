// The reporter's lifecycle: sentry_init prepares the database folder, catches
// the fatal signals and hands every pending crash record to the transport;
// sentry_close undoes it. The scope (release and tags) is process-wide.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "pkg/sentry/crash_handler.h"
#include "pkg/sentry/crash_record.h"
#include "pkg/sentry/options.h"
#include "pkg/sentry/sentry.h"

namespace {

// Recursive: a before-send hook or transport may set tags while records are
// handed over.
std::recursive_mutex g_mutex;
sentry_options_t* g_options = nullptr;
std::vector<std::pair<std::string, std::string>> g_tags;

void publish_scope() {
  sentry::crash_handler_set_scope(g_options ? std::string_view(g_options->release) : "", g_tags);
}

// Crash data is process memory: its folders are the user's alone.
bool make_private_dirs(const std::string& path) {
  for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
    std::string prefix = path.substr(0, slash);
    if (!prefix.empty() && mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST) return false;
    if (slash == std::string::npos) break;
  }
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool read_record_file(const std::string& path, std::string& bytes) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return false;
  // One byte more than a record tells a longer file from a whole one.
  bytes.resize(sizeof(sentry::CrashRecord) + 1);
  size_t used = 0;
  while (used < bytes.size()) {
    ssize_t n = read(fd, bytes.data() + used, bytes.size() - used);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    used += static_cast<size_t>(n);
  }
  close(fd);
  bytes.resize(used);
  return true;
}

// A pending record is claimed by renaming it, and the claim is removed
// once the transport has returned, or by a crash while it is sent. A
// process that ends otherwise while it sends (one that gives up at once
// after its start) leaves the claim behind, and the next start sends it
// again under a second name; a second claim left behind is removed unsent
// rather than tried at every start.
constexpr std::string_view kSending = ".sending";
constexpr std::string_view kResending = ".resending";

bool is_pending(std::string_view name) {
  for (std::string_view suffix : {std::string_view(), kSending, kResending}) {
    if (!name.ends_with(suffix)) continue;
    std::string_view record = name.substr(0, name.size() - suffix.size());
    if (record.size() > sentry::kCrashRecordExtension.size() &&
        record.ends_with(sentry::kCrashRecordExtension))
      return true;
  }
  return false;
}

void send_record(const std::string& path, const sentry_options_t& options) {
  std::string bytes;
  bool read = read_record_file(path, bytes);
  auto record = read ? sentry::crash_record_read(bytes) : std::nullopt;
  sentry_value_t event = record ? sentry::crash_record_event(*record) : sentry_value_new_null();
  if (record && options.before_send) {
    sentry_crash_hint_t hint{record->context, record->context_size};
    event = options.before_send(event, &hint, options.before_send_closure);
  }
  sentry_envelope_t* envelope = sentry_value_is_null(event) ? nullptr : sentry_envelope_new();
  if (envelope == nullptr) {
    sentry_value_decref(event);
  } else if (sentry_envelope_add_event(envelope, event) == nullptr || options.transport == nullptr ||
             options.transport->send_func == nullptr) {
    sentry_envelope_free(envelope);
  } else {
    options.transport->send_func(envelope, options.transport->state);
  }
  unlink(path.c_str());
}

void send_pending(const std::string& base, const std::string& name, const sentry_options_t& options) {
  const std::string path = base + name;
  if (name.ends_with(kResending)) {
    unlink(path.c_str());
    return;
  }
  const std::string claim = name.ends_with(kSending)
                                ? path.substr(0, path.size() - kSending.size()) + std::string(kResending)
                                : path + std::string(kSending);
  // Another start that claimed it first sends it.
  if (rename(path.c_str(), claim.c_str()) != 0) return;
  sentry::crash_handler_set_claim(claim);
  send_record(claim, options);
  sentry::crash_handler_set_claim({});
}

void send_pending_records(const sentry_options_t& options) {
  DIR* folder = opendir(options.database_path.c_str());
  if (folder == nullptr) return;
  std::vector<std::string> names;
  while (struct dirent* entry = readdir(folder)) {
    if (is_pending(entry->d_name)) names.emplace_back(entry->d_name);
  }
  closedir(folder);
  std::sort(names.begin(), names.end());
  std::string base = options.database_path;
  if (base.back() != '/') base.push_back('/');
  for (const std::string& name : names) send_pending(base, name, options);
}

void close_locked() {
  if (g_options == nullptr) return;
  sentry::crash_handler_uninstall();
  sentry_options_free(g_options);
  g_options = nullptr;
  g_tags.clear();
  publish_scope();
}

}  // namespace

extern "C" {

int sentry_init(sentry_options_t* options) {
  if (options == nullptr) return 1;
  std::lock_guard lock(g_mutex);
  close_locked();
  if (options->database_path.empty()) return 1;
  if (!make_private_dirs(options->database_path)) return 1;
  if (!sentry::crash_handler_install(options->database_path, options->crash_context)) return 1;
  g_options = options;
  publish_scope();
  send_pending_records(*options);
  return 0;
}

int sentry_close(void) {
  std::lock_guard lock(g_mutex);
  close_locked();
  return 0;
}

void sentry_set_tag(const char* key, const char* value) {
  if (key == nullptr) return;
  std::lock_guard lock(g_mutex);
  std::string text = value ? value : "";
  auto existing = std::find_if(g_tags.begin(), g_tags.end(), [&](const auto& tag) { return tag.first == key; });
  if (existing != g_tags.end()) existing->second = std::move(text);
  else g_tags.emplace_back(key, std::move(text));
  publish_scope();
}

}  // extern "C"
