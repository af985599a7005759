/*
 * Applies status messages to a map of records keyed by task id and derives the rest from that map
 * on demand. A report gets the next revision, which decides the order among equally urgent jobs,
 * which record is evicted from a full store and whether a dismissed row is still the one the user
 * saw. Code that alters the map must then call recordsChanged, which marks the order stale and
 * detaches the tree cache. The sorted list is rebuilt when next read, and trees are built from
 * that list.
 */
#include "OrvaneApp/jobs/ProgramStatusStore.h"

#include <algorithm>
#include <array>
#include <utility>

namespace orvane {
namespace {

using State = ProgramStatus::State;

// List order puts what needs the user first, as the sidebars' urgency does.
int urgencyRank(State state) {
  switch (state) {
    case State::blocked: return 0;
    case State::error: return 1;
    case State::working: return 2;
    case State::done: return 3;
    case State::idle:
    case State::clear: return 4;
  }
  return 4;
}

int base64Value(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

// Each group of four digits gives 24 bits, or three bytes less one per padding sign. For example
// aGk becomes aGk= with the values 26, 6 and 36, which gives the bytes 0x68 and 0x69, the text hi.
// A lone digit is padded to three signs and refused, as a byte needs two digits.
std::optional<std::string> decodeBase64(std::string text) {
  while (text.size() % 4 != 0) text += '=';
  std::string out;
  out.reserve(text.size() / 4 * 3);
  for (size_t group = 0; group < text.size(); group += 4) {
    bool last = group + 4 == text.size();
    std::array<int, 4> values{};
    int padding = 0;
    for (size_t i = 0; i < 4; ++i) {
      char c = text[group + i];
      if (c == '=') {
        // Padding only closes the last group, after at least two digits.
        if (!last || i < 2) return std::nullopt;
        ++padding;
        continue;
      }
      if (padding > 0) return std::nullopt;
      values[i] = base64Value(c);
      if (values[i] < 0) return std::nullopt;
    }
    uint32_t bits = static_cast<uint32_t>(values[0] << 18 | values[1] << 12 | values[2] << 6 | values[3]);
    out += static_cast<char>(bits >> 16 & 0xff);
    if (padding < 2) out += static_cast<char>(bits >> 8 & 0xff);
    if (padding < 1) out += static_cast<char>(bits & 0xff);
  }
  return out;
}

// Leaves out progress on purpose: a report that only moves the progress is not new activity, so
// receive keeps the old activityAt.
bool sameContent(const ProgramStatus& a, const ProgramStatus& b) {
  return a.state == b.state && a.app == b.app && a.title == b.title && a.message == b.message &&
         a.kind == b.kind;
}

}  // namespace

ProgramStatusStore::ProgramStatusStore() : presentations_(std::make_shared<Presentations>()) {}

// orderedStale_ stays false, so the given order is served until the next change of the records.
// The update queue starts empty and is marked stale, to be filled from the records when first
// needed.
ProgramStatusStore::ProgramStatusStore(Records records, std::vector<ProgramStatus> ordered,
                                       bool hasReports, bool hasCommandReports,
                                       std::optional<ProgramStatus> lastUpdated)
    : records_(std::move(records)),
      ordered_(std::move(ordered)),
      presentations_(std::make_shared<Presentations>()),
      hasReports_(hasReports),
      hasCommandReports_(hasCommandReports),
      lastUpdated_(std::move(lastUpdated)),
      updatesStale_(true) {}

void ProgramStatusStore::setRecords(Records records) {
  records_ = std::move(records);
  updatesStale_ = true;
  recordsChanged();
}

// Drops queue entries from the front until one matches its record's current revision. The records
// must not be empty, or there would be no front to read. The entry found stays queued; once its
// record is evicted, it no longer matches and is skipped next time.
std::string ProgramStatusStore::oldestUpdated() {
  if (updatesStale_) rebuildUpdates();
  for (;;) {
    if (updates_.empty()) rebuildUpdates();
    const auto& [revision, key] = updates_.front();
    auto record = records_.find(key);
    if (record != records_.end() && record->second.revision == revision) return key;
    updates_.pop_front();
  }
}

// Leaves exactly one entry per record. The pairs sort by revision first, so the oldest update ends
// up in front.
void ProgramStatusStore::rebuildUpdates() {
  updatesStale_ = false;
  updates_.clear();
  for (const auto& [key, record] : records_) updates_.emplace_back(record.revision, key);
  std::ranges::sort(updates_);
}

std::optional<std::string> ProgramStatusStore::decodeText(const std::optional<std::string>& encoded) {
  if (!encoded) return std::nullopt;
  auto bytes = decodeBase64(*encoded);
  if (!bytes || !isValidUTF8(*bytes)) return std::nullopt;
  return ProgramStatus::displayText(*bytes);
}

bool ProgramStatusStore::receive(std::string_view json, Date at) {
  auto message = ProgramStatusMessage::fromJSON(json);
  if (!message) return false;
  return receive(*message, at);
}

bool ProgramStatusStore::receive(const ProgramStatusMessage& message, Date at) {
  // Cleared up front, so that after an event, a clear or a message without a state no earlier
  // record passes for the one just updated.
  lastUpdated_.reset();
  // An event takes precedence: any state or id in the same message is ignored.
  if (message.event) return receiveEvent(*message.event);
  if (!message.state) return false;
  hasReports_ = true;
  // Remembers whether this command had already reported. The first report after command_start is
  // thus applied in full, even if it repeats the latest one.
  const bool commandReported = std::exchange(hasCommandReports_, true);
  // A report without an id belongs to the task with the empty id, which is the ancestor of all
  // others.
  std::string key = message.id.value_or("");
  State state = *message.state;
  if (state == State::clear) {
    clearTask(key);
    return true;
  }

  auto existing = records_.find(key);
  std::optional<std::string> evicted;
  // Only a new id needs room, so updating a job in a full store evicts nobody. The victim is
  // chosen here but erased only after the repeat check below.
  if (existing == records_.end() && records_.size() >= capacity) evicted = oldestUpdated();
  ProgramStatus record;
  record.id = key;
  record.state = state;
  // Shown in rows and titles: made safe like every program-supplied text.
  if (message.app) record.app = ProgramStatus::displayText(*message.app);
  record.title = decodeText(message.title);
  record.message = decodeText(message.msg);
  if (state == State::blocked && message.kind) record.kind = ProgramStatus::displayText(*message.kind);
  if (state == State::working || state == State::blocked) record.progress = message.progress;
  bool unchanged = existing != records_.end() && sameContent(existing->second, record);
  // A program repeating its latest report in a loop changes no row, order
  // or moment: the store, and everything that reads it, stays as it is.
  if (unchanged && commandReported && existing->second.revision == revision_ &&
      existing->second.progress == record.progress) {
    lastUpdated_ = existing->second;
    return true;
  }
  record.revision = ++revision_;
  // New content moves activityAt to now, while createdAt keeps the time of the first report. The
  // tree sorts by createdAt, so updates do not shuffle its rows.
  record.activityAt = unchanged ? existing->second.activityAt : at;
  record.createdAt = existing != records_.end() ? existing->second.createdAt : at;

  if (evicted) records_.erase(*evicted);
  records_.insert_or_assign(key, record);
  updates_.emplace_back(record.revision, key);
  // Updates to the same few jobs add entries without any eviction to drop stale ones. Past 512
  // entries the queue is rebuilt to one per record, at most 256.
  if (updates_.size() > 2 * capacity) rebuildUpdates();
  recordsChanged();
  lastUpdated_ = std::move(record);
  return true;
}

// Returns false for an event it does not know, leaving records and flags as they are.
bool ProgramStatusStore::receiveEvent(std::string_view event) {
  if (event == "reset") {
    // revision_ is not set back, so entries still queued for the erased records cannot match a
    // later one.
    records_.clear();
    recordsChanged();
    hasReports_ = false;
    hasCommandReports_ = false;
    return true;
  }
  if (event == "command_start") {
    // The records stay, and so does hasReports_; only the claim that the running command reports
    // for itself is withdrawn.
    hasCommandReports_ = false;
    return true;
  }
  if (event == "prompt" || event == "exit") {
    // At a prompt or exit, jobs still marked active are dropped and finished ones stay listed.
    std::erase_if(records_, [](const auto& entry) { return entry.second.isActive(); });
    recordsChanged();
    return true;
  }
  return false;
}

void ProgramStatusStore::clearTask(const std::string& key) {
  if (key.empty()) {
    records_.clear();
  } else {
    // The slash keeps the match to whole path parts: clearing a removes a/b but not ab.
    std::string prefix = key + "/";
    std::erase_if(records_, [&](const auto& entry) {
      return entry.first == key || entry.first.starts_with(prefix);
    });
  }
  recordsChanged();
}

void ProgramStatusStore::recordsChanged() {
  ++changes_;
  orderedStale_ = true;
  // A new cache object instead of emptying the old one, because copies of this store may still
  // share that one.
  presentations_ = std::make_shared<Presentations>();
}

const std::vector<ProgramStatus>& ProgramStatusStore::ordered() const {
  if (orderedStale_) reorder();
  return ordered_;
}

void ProgramStatusStore::reorder() const {
  orderedStale_ = false;
  std::vector<const ProgramStatus*> sorted;
  sorted.reserve(records_.size());
  for (const auto& [id, record] : records_) sorted.push_back(&record);
  std::stable_sort(sorted.begin(), sorted.end(), [](const auto* a, const auto* b) {
    int ra = urgencyRank(a->state), rb = urgencyRank(b->state);
    if (ra != rb) return ra < rb;
    // Among equally urgent jobs the latest report comes first.
    return a->revision > b->revision;
  });
  ordered_.clear();
  ordered_.reserve(sorted.size());
  for (const ProgramStatus* record : sorted) ordered_.push_back(*record);
  // A job without an app borrows that of its nearest ancestor that has one. Only the copies in
  // ordered_ are filled in; records_ keeps what was reported.
  for (auto& record : ordered_) {
    if (record.app) continue;
    for (const auto& ancestor : ProgramStatus::ancestors(record.id)) {
      auto it = records_.find(ancestor);
      if (it != records_.end() && it->second.app) {
        record.app = it->second.app;
        break;
      }
    }
  }
}

// The kept copies come from `ordered`, so an inherited app becomes their own.
void ProgramStatusStore::keepOrdered(const std::vector<ProgramStatus>& kept) {
  records_.clear();
  for (const auto& record : kept) records_.insert_or_assign(record.id, record);
  recordsChanged();
  lastUpdated_.reset();
}

void ProgramStatusStore::clearFinished() {
  std::vector<ProgramStatus> kept;
  for (const auto& record : ordered()) {
    if (record.isActive()) kept.push_back(record);
  }
  keepOrdered(kept);
}

// Removes a finished row and, with tree set, its finished descendants; active ones stay. The
// argument may refer into records_, so it must not be read after keepOrdered has cleared them.
void ProgramStatusStore::dismiss(const ProgramStatus& status, bool tree) {
  if (status.isActive()) return;
  auto stored = records_.find(status.id);
  if (stored == records_.end()) return;
  // A row that changed after the user saw it, or became active, stays.
  if (stored->second.revision != status.revision || stored->second.isActive()) return;
  // For the empty id the prefix is empty and matches every record, since all tasks are its
  // descendants.
  std::string prefix = status.id.empty() ? std::string() : status.id + "/";
  std::vector<ProgramStatus> kept;
  for (const auto& record : ordered()) {
    if (record.id == status.id) continue;
    if (tree && !record.isActive() && record.id.starts_with(prefix)) continue;
    kept.push_back(record);
  }
  keepOrdered(kept);
}

std::optional<ProgramStatus> ProgramStatusStore::primary() const {
  // Calling ordered() first brings ordered_ up to date, so reading the member on the next line is
  // sound.
  if (ordered().empty()) return std::nullopt;
  return ordered_.front();
}

std::shared_ptr<const ProgramStatusPresentation> ProgramStatusStore::presentation(
    const std::set<std::string>& collapsed) const {
  auto& byFolds = presentations_->byFolds;
  if (auto it = byFolds.find(collapsed); it != byFolds.end()) return it->second;
  auto built = std::make_shared<const ProgramStatusPresentation>(ordered(), collapsed);
  // At most four fold sets are cached; a fifth empties the cache before it is added. Callers keep
  // their trees through the shared pointer.
  if (byFolds.size() > 3) byFolds.clear();
  byFolds.emplace(collapsed, built);
  return built;
}

}  // namespace orvane
