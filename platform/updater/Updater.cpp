/*
 * Runs the update cycle as a chain of steps over one state: check fetches the feed, feedArrived
 * picks a release, offer asks the user, download and downloaded fetch, verify and save the
 * archive, and install hands it on. Transfers run on the background executor and return through
 * main, where the members are used without a lock. Those closures hold the updater weakly, so a
 * result that outlives it is dropped. A cycle ends in finishCycle, directly or through abort,
 * which makes the state idle again; until then no other check can begin.
 */
#include "platform/updater/Updater.h"

#include <fcntl.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <utility>

#include "platform/dispatch/DispatchQueue.h"
#include "platform/updater/UpdateSignature.h"
#include "platform/updater/UpdateVersion.h"

namespace orvane::platform {

namespace {

bool isSuccess(long status) { return status >= 200 && status <= 299; }

// The host of an absolute URL, without user information or port.
std::string_view hostOf(std::string_view url) {
  const size_t slashes = url.find("://");
  if (slashes == std::string_view::npos) return {};
  std::string_view authority = url.substr(slashes + 3);
  authority = authority.substr(0, authority.find_first_of("/?#"));
  // User information goes before the port is cut, since a password may hold a colon:
  // "user:pw@host:8443" gives "host".
  if (const size_t at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
  // An IPv6 literal has colons of its own, so it is kept up to its bracket. With no closing
  // bracket, npos + 1 wraps to 0 and the host is empty, which download treats as no match.
  if (authority.starts_with('[')) return authority.substr(0, authority.find(']') + 1);
  return authority.substr(0, authority.find(':'));
}

// Written whole under a temporary name, then renamed, owner-only.
bool writePrivately(const std::filesystem::path& path, std::string_view bytes) {
  // Beside the target, so the rename stays within one file system and replaces the name in one
  // step. The name still begins with "update-", so a leftover is swept by the next start.
  const std::filesystem::path partial = path.string() + ".partial";
  // A leftover partial file is truncated and used again, while a symbolic link in its place makes
  // the open fail.
  const int fd = ::open(partial.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return false;
  size_t written = 0;
  // One write may take fewer bytes than asked, so it goes on from where the last one stopped. An
  // error or a zero leaves the count short, which fails the check below.
  while (written < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (n <= 0) break;
    written += static_cast<size_t>(n);
  }
  // Synced before the rename, so the final name does not appear ahead of the data it stands for.
  const bool ok = written == bytes.size() && ::fsync(fd) == 0;
  ::close(fd);
  std::error_code error;
  if (ok) std::filesystem::rename(partial, path, error);
  if (!ok || error) {
    std::filesystem::remove(partial, error);
    return false;
  }
  return true;
}

// The feed's version names the archive only in characters that cannot
// leave the downloads folder.
std::string archiveName(std::string_view version) {
  std::string name = "update-";
  for (const char c : version) {
    // Tested by explicit ranges and not by locale; "1.2/../x" becomes "update-1.2_.._x", a single
    // path component.
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                       c == '-' || c == '_';
    name += plain ? c : '_';
  }
  return name;
}

}  // namespace

// The main queue runs both the results and the timers, so they never run at the same time as one
// another.
UpdaterExecutor UpdaterExecutor::dispatch() {
  return {[](std::function<void()> work) { DispatchQueue::global().async(std::move(work)); },
          [](std::function<void()> work) { DispatchQueue::main().async(std::move(work)); },
          [](std::chrono::seconds delay, std::function<void()> work) {
            DispatchQueue::main().asyncAfter(delay, std::move(work));
          }};
}

// The delayed work is dropped, not run: a timer schedules the next one as it ends, so running it
// at once would recurse without end.
UpdaterExecutor UpdaterExecutor::inlined() {
  return {[](std::function<void()> work) { work(); }, [](std::function<void()> work) { work(); },
          [](std::chrono::seconds, std::function<void()>) {}};
}

Updater::Updater(UpdaterConfiguration configuration, std::shared_ptr<UpdateTransport> transport,
                 std::shared_ptr<UserDriver> driver, std::shared_ptr<UpdateInstaller> installer,
                 UpdaterExecutor executor)
    : configuration_(std::move(configuration)),
      transport_(std::move(transport)),
      driver_(std::move(driver)),
      installer_(std::move(installer)),
      executor_(std::move(executor)) {}

std::shared_ptr<Updater> Updater::make(UpdaterConfiguration configuration,
                                       std::shared_ptr<UpdateTransport> transport,
                                       std::shared_ptr<UserDriver> driver,
                                       std::shared_ptr<UpdateInstaller> installer, UpdaterExecutor executor) {
  // The constructor is private, which make_shared cannot reach. The updater has to be owned by a
  // shared_ptr, as weak_from_this would otherwise give an empty pointer and the results would be
  // dropped.
  return std::shared_ptr<Updater>(new Updater(std::move(configuration), std::move(transport),
                                              std::move(driver), std::move(installer), std::move(executor)));
}

std::expected<void, UpdaterError> Updater::start() {
  const std::string& feed = configuration_.feedURL;
  if (!feed.starts_with("https://") && !feed.starts_with("http://")) {
    return std::unexpected(
        UpdaterError::make(UpdaterErrorCode::notStarted, "The update feed address is not usable."));
  }
  // Checked here so that a bad key is told at launch and not after a whole archive has been
  // downloaded.
  const auto key = decodeBase64Strict(configuration_.publicKey);
  if (!key || key->size() != 32) {
    return std::unexpected(
        UpdaterError::make(UpdaterErrorCode::notStarted, "The update-signing public key is not usable."));
  }
  if (!transport_ || !driver_ || !installer_) {
    return std::unexpected(UpdaterError::make(UpdaterErrorCode::notStarted, "The updater is incomplete."));
  }
  // A second start succeeds without a second chain of timers and without removing an archive kept
  // since the first.
  if (started_) return {};
  started_ = true;
  // Archives kept for a release held back by an earlier run are stale.
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(configuration_.downloads, error)) {
    if (entry.path().filename().string().starts_with("update-")) std::filesystem::remove(entry.path(), error);
  }
  // Stands in for the last check until there is one, so the first scheduled check comes a full
  // interval after the start.
  startedAt_ = now();
  scheduleNext();
  return {};
}

std::chrono::system_clock::time_point Updater::nextCheck(
    std::optional<std::chrono::system_clock::time_point> last, std::chrono::system_clock::time_point now,
    std::chrono::seconds interval) {
  // Never checked, or a clock set back before the last check: due now.
  if (!last || *last > now) return now;
  // With an interval of 24 hours, a check 10 hours ago makes the next due in 14 hours; one 30
  // hours ago makes it due now, not in the past.
  return std::max(now, *last + interval);
}

// The scheduled check is due one interval after the last check of any
// kind, so one the user asked for puts it off too.
void Updater::scheduleNext() {
  if (!configuration_.automaticallyChecks || !executor_.after) return;
  const auto current = now();
  const auto due = nextCheck(lastCheck_.value_or(startedAt_), current, configuration_.checkInterval);
  // Rounded up so the timer does not fire just short of the due time. The floor of one second
  // keeps a check that is due while another cycle runs from spinning: it is tried again a second
  // later.
  const auto delay = std::max(std::chrono::ceil<std::chrono::seconds>(due - current), std::chrono::seconds(1));
  std::weak_ptr<Updater> weak = weak_from_this();
  // The schedule number is copied as it stands now; setPreferences raises it, which turns this
  // timer into one that does nothing.
  executor_.after(delay, [weak, schedule = schedule_] {
    auto self = weak.lock();
    if (!self || self->schedule_ != schedule) return;
    const auto current = self->now();
    const auto last = self->lastCheck_.value_or(self->startedAt_);
    // Worked out again, since a check may have been made while the timer waited. With a 24-hour
    // interval and a user's check at hour 20, the timer at hour 24 checks nothing and the next is
    // set for hour 44.
    if (nextCheck(last, current, self->configuration_.checkInterval) <= current) self->checkForUpdatesInBackground();
    self->scheduleNext();
  });
}

void Updater::setPreferences(bool automaticallyChecks, bool downloadsAhead, std::set<std::string> channels) {
  configuration_.downloadsAhead = downloadsAhead;
  configuration_.channels = std::move(channels);
  // The other two settings are read when a feed arrives, so they need no new timer.
  if (configuration_.automaticallyChecks == automaticallyChecks) return;
  configuration_.automaticallyChecks = automaticallyChecks;
  // Without this, turning checks off and on again would leave the old timer running beside the new
  // one, each renewing itself.
  ++schedule_;
  if (started_) scheduleNext();
}

void Updater::setState(State state) {
  const bool before = canCheckForUpdates();
  state_ = state;
  // Told only when the answer changes: idle to checking is, checking to downloading is not. The
  // state is already set, so the observer reads the new one.
  if (before != canCheckForUpdates() && canCheckObserver_) canCheckObserver_();
}

void Updater::checkForUpdatesInBackground() { check(false); }
void Updater::checkForUpdates() { check(true); }

void Updater::check(bool userInitiated) {
  if (!canCheckForUpdates()) return;
  // Stamped at the start, so a check that fails or is canceled also puts off the next scheduled
  // one.
  lastCheck_ = now();
  setState(State::checking);
  UpdateRequest request{configuration_.feedURL, headers_};
  // 4 MiB, or 4194304 bytes, for the whole feed.
  request.maximumBytes = 4u << 20;
  if (userInitiated) showProgress(request, nullptr);
  std::weak_ptr<Updater> weak = weak_from_this();
  auto transport = transport_;
  // The transport and the main executor are copied into the closure, so the background part never
  // touches the updater, which may be gone by then.
  executor_.background([weak, transport, request, userInitiated, main = executor_.main] {
    auto response = transport->get(request);
    main([weak, userInitiated, response = std::move(response)]() mutable {
      if (auto self = weak.lock()) self->feedArrived(userInitiated, std::move(response));
    });
  });
}

void Updater::feedArrived(bool userInitiated, std::expected<UpdateResponse, TransportError> response) {
  // First of all, so the window is taken away on every path below. A cancel wins even over a feed
  // that arrived in full; the user knows of it, so false keeps the driver from showing an error.
  if (endProgress()) {
    abort(UpdaterError::make(UpdaterErrorCode::installationCanceled, "The update check was canceled."), false);
    return;
  }
  if (!response) {
    abort(UpdaterError::make(UpdaterErrorCode::feedUnavailable, response.error().message), userInitiated);
    return;
  }
  if (!isSuccess(response->status)) {
    abort(UpdaterError::make(UpdaterErrorCode::feedUnavailable,
                             "The update feed is unavailable. Please try again."),
          userInitiated);
    return;
  }
  auto items = parseUpdateFeed(response->body);
  if (!items) {
    abort(UpdaterError::make(UpdaterErrorCode::feedInvalid, items.error().message), userInitiated);
    return;
  }
  const UpdateFeedItem* best = nullptr;
  for (const auto& item : *items) {
    if (item.version.empty() || compareVersions(item.version, configuration_.currentVersion) <= 0) continue;
    if (!item.channel.empty() && !configuration_.channels.contains(item.channel)) continue;
    // Skipped and postponed releases are held back from automatic checks only; a user who asks is
    // shown them again.
    if (!userInitiated && configuration_.skippedVersion == item.version) continue;
    if (!userInitiated && postponed(item.version)) continue;
    // Strictly newer, so of two items with equal versions the first in the feed is kept. The
    // pointer reaches into items, which lives until offer returns.
    if (best == nullptr || compareVersions(best->version, item.version) < 0) best = &item;
  }
  // A kept archive is dropped too, as its release is no longer one to offer. The abort passes
  // noUpdate to the delegate, while the log and the error window leave that code out.
  if (best == nullptr) {
    discardArchive();
    if (userInitiated) driver_->showUpdateNotFound();
    abort(UpdaterError::make(UpdaterErrorCode::noUpdate, "You\u2019re up to date!"), userInitiated);
    return;
  }
  offer(*best, userInitiated);
}

void Updater::offer(const UpdateFeedItem& item, bool userInitiated) {
  // A verified archive kept for a release held back serves only that one.
  if (verifiedArchive_ && verifiedVersion_ != item.version) discardArchive();
  // Ahead of the offer, and of the question whether to show it now, so
  // that a release held back is ready once it is shown.
  if (!userInitiated && configuration_.downloadsAhead && !verifiedArchive_) {
    download(item, false);
    return;
  }
  if (!userInitiated && driverDelegate_ != nullptr &&
      driverDelegate_->supportsGentleScheduledUpdateReminders()) {
    const bool handle = driverDelegate_->shouldHandleShowingScheduledUpdate(false);
    driverDelegate_->willHandleShowingUpdate(handle, item);
    if (!handle) {
      // The archive stays, so a later check that finds the same version can install it without a
      // transfer.
      finishCycle(std::nullopt);
      return;
    }
  }
  setState(State::showing);
  // The choice is the return value, so the cycle stays in this call until the user has answered,
  // with the state keeping other checks out.
  const UpdateChoice choice = driver_->showUpdateFound(item, userInitiated);
  if (driverDelegate_ != nullptr) driverDelegate_->didReceiveUserAttention();
  if (choice == UpdateChoice::install) {
    if (verifiedArchive_) {
      install(item);
    } else {
      download(item, true);
    }
    return;
  }
  discardArchive();
  if (choice == UpdateChoice::skip) {
    configuration_.skippedVersion = item.version;
    if (configuration_.rememberSkipped) configuration_.rememberSkipped(item.version);
  }
  if (choice == UpdateChoice::later) {
    // The wait is one check interval, the same bound postponed uses to recognise a clock set back.
    configuration_.remindLater = UpdaterConfiguration::Reminder{item.version, now() + configuration_.checkInterval};
    if (configuration_.rememberLater) configuration_.rememberLater(*configuration_.remindLater);
  }
  if (driverDelegate_ != nullptr) driverDelegate_->willFinishUpdateSession();
  finishCycle(std::nullopt);
}

std::chrono::system_clock::time_point Updater::now() const {
  return configuration_.now ? configuration_.now() : std::chrono::system_clock::now();
}

bool Updater::postponed(const std::string& version) const {
  const auto& reminder = configuration_.remindLater;
  // A reminder for 1.3 holds back 1.3 and 1.2, but 1.4 is offered at once.
  if (!reminder || compareVersions(version, reminder->version) > 0) return false;
  // A clock set back must not stretch the wait past one interval.
  const auto left = reminder->until - now();
  // With a 24-hour wait and the clock then set back 3 hours, 27 hours seem left; that is over the
  // interval, so the reminder no longer holds.
  return left > std::chrono::system_clock::duration::zero() && left <= configuration_.checkInterval;
}

// Takes the item by value, because the parsed feed it came from is gone before the transfer ends.
void Updater::download(UpdateFeedItem item, bool thenInstall) {
  setState(State::downloading);
  // Identifying headers go to the feed's own host only.
  const std::string_view host = hostOf(item.enclosureURL);
  // An empty host never matches, so an address that cannot be split gets no headers, even if the
  // feed's is just as unreadable.
  const bool sameHost = !host.empty() && host == hostOf(configuration_.feedURL);
  UpdateRequest request{item.enclosureURL, sameHost ? headers_ : std::map<std::string, std::string>{}};
  request.idleTimeout = std::chrono::seconds(60);
  request.maximumBytes = 1u << 30;
  // Before showProgress, so the cancel flag and progress callback set there are not replaced by
  // the delegate's changes.
  if (delegate_ != nullptr) delegate_->willDownloadUpdate(request);
  std::weak_ptr<Updater> weak = weak_from_this();
  // Must come before the item is moved into the closure below, since the window is given it.
  if (thenInstall) showProgress(request, &item);
  auto transport = transport_;
  executor_.background([weak, transport, request, item = std::move(item), thenInstall, main = executor_.main] {
    auto response = transport->get(request);
    main([weak, item, thenInstall, response = std::move(response)]() mutable {
      if (auto self = weak.lock()) self->downloaded(item, thenInstall, std::move(response));
    });
  });
}

// Used twice for an archive: on the downloaded bytes before they are saved, and on the file's
// bytes before it is installed. The cheap checks come first, and a feed that declares no length
// skips the size check.
std::expected<void, UpdaterError> Updater::verify(const UpdateFeedItem& item, std::string_view publicKey,
                                                  std::string_view bytes) {
  if (item.enclosureSignature.empty()) {
    return std::unexpected(
        UpdaterError::make(UpdaterErrorCode::signatureInvalid, "The update is not signed."));
  }
  if (item.enclosureLength && *item.enclosureLength != bytes.size()) {
    return std::unexpected(
        UpdaterError::make(UpdaterErrorCode::downloadFailed, "The downloaded update has the wrong size."));
  }
  const std::span<const uint8_t> message(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  if (!verifyEd25519(publicKey, item.enclosureSignature, message)) {
    return std::unexpected(
        UpdaterError::make(UpdaterErrorCode::signatureInvalid, "The update\u2019s signature is not valid."));
  }
  return {};
}

void Updater::downloaded(const UpdateFeedItem& item, bool thenInstall,
                         std::expected<UpdateResponse, TransportError> response) {
  // A download ahead that fails is told like the check it belongs to: in
  // the log alone.
  const bool userInitiated = thenInstall;
  if (endProgress()) {
    // The user's own choice: nothing to tell.
    abort(UpdaterError::make(UpdaterErrorCode::installationCanceled, "The update was canceled."), false);
    return;
  }
  if (!response || !isSuccess(response->status)) {
    abort(UpdaterError::make(UpdaterErrorCode::downloadFailed,
                             response ? "The update could not be downloaded." : response.error().message),
          userInitiated);
    return;
  }
  if (auto verified = verify(item, configuration_.publicKey, response->body); !verified) {
    abort(verified.error(), userInitiated);
    return;
  }
  // Only a verified archive reaches the disk and the installer.
  std::error_code error;
  std::filesystem::create_directories(configuration_.downloads, error);
  std::filesystem::permissions(configuration_.downloads, std::filesystem::perms::owner_all, error);
  const auto archive = configuration_.downloads / archiveName(item.version);
  // An empty folder setting would make the archive a relative path in the working directory, so it
  // counts as a failure to save.
  if (configuration_.downloads.empty() || !writePrivately(archive, response->body)) {
    abort(UpdaterError::make(UpdaterErrorCode::installationFailed, "The update could not be saved."),
          userInitiated);
    return;
  }
  // Set together, and only after the rename has succeeded; offer compares the version to decide
  // whether the archive still serves.
  verifiedArchive_ = archive;
  verifiedVersion_ = item.version;
  if (thenInstall) {
    install(item);
  } else {
    offer(item, false);
  }
}

void Updater::showProgress(UpdateRequest& request, const UpdateFeedItem* item) {
  // Shared by the request, the updater and the cancel closure, so a window may still call cancel
  // after the transfer or the updater is gone. Its address also marks which download is the
  // current one.
  auto canceled = std::make_shared<std::atomic<bool>>(false);
  request.canceled = canceled;
  canceled_ = canceled;
  auto cancel = [canceled] { canceled->store(true); };
  if (item == nullptr) {
    hideProgress_ = driver_->showChecking(cancel);
    return;
  }
  UserDriver::DownloadWindow shown = driver_->showDownloading(*item, cancel);
  hideProgress_ = std::move(shown.hide);
  downloadProgress_ = std::move(shown.progress);
  if (!downloadProgress_) return;
  // The feed's length over the server's: it is the one the archive is
  // held to. A change reaches the window ten times a second at most, a
  // held one once the transfer tells it again, and the whole body at once.
  struct Told {
    // Empty until something is told, so a first count of 0 differs from it and still reaches the
    // window.
    std::optional<uint64_t> received;
    std::chrono::steady_clock::time_point at;
  };
  const std::optional<uint64_t> length = item->enclosureLength;
  auto told = std::make_shared<Told>();
  request.progress = [weak = weak_from_this(), main = executor_.main, canceled, length, told](
                         uint64_t received, std::optional<uint64_t> declared) {
    const std::optional<uint64_t> whole = length ? length : declared;
    const auto now = std::chrono::steady_clock::now();
    if (told->received == received) return;
    // Counts told at 0, 40 and 120 ms send the first and third. One that reaches the whole length
    // goes out at once, so the window does not stop short of the end.
    if (now - told->at < std::chrono::milliseconds(100) && !(whole && received >= *whole)) return;
    *told = {received, now};
    main([weak, canceled, received, whole] {
      auto self = weak.lock();
      // Only while this download's window shows.
      if (self && self->canceled_ == canceled && self->downloadProgress_) self->downloadProgress_(received, whole);
    });
  };
}

// Each member is emptied as it is read, so the window is hidden once and a second call returns
// false. Clearing canceled_ also makes progress still queued on main fail its comparison. An
// automatic check has set none of these and gives false.
bool Updater::endProgress() {
  downloadProgress_ = nullptr;
  if (auto hide = std::exchange(hideProgress_, nullptr)) hide();
  const auto canceled = std::exchange(canceled_, nullptr);
  return canceled && canceled->load();
}

// Needs verifiedArchive_ to be set, which both callers see to. It is reached only by the user's
// choice to install, so its failures are shown.
void Updater::install(const UpdateFeedItem& item) {
  setState(State::installing);
  // A kept archive is checked again: the installer takes nothing that does
  // not hold the signature at this moment.
  std::ifstream in(*verifiedArchive_, std::ios::binary);
  // A file that cannot be opened reads as empty and is refused by verify, so no separate check is
  // made.
  const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (auto verified = verify(item, configuration_.publicKey, bytes); !verified) {
    discardArchive();
    abort(verified.error(), true);
    return;
  }
  auto installed = installer_->install(*verifiedArchive_);
  // Unpacked or refused, the archive has served.
  discardArchive();
  if (!installed) {
    abort(UpdaterError::make(UpdaterErrorCode::installationFailed, installed.error()), true);
    return;
  }
  if (delegate_ != nullptr) delegate_->willRelaunchApplication();
  if (driverDelegate_ != nullptr) driverDelegate_->willFinishUpdateSession();
  finishCycle(std::nullopt);
}

// Harmless with no archive kept. The members are cleared even when the file cannot be removed; the
// next start sweeps the folder.
void Updater::discardArchive() {
  if (!verifiedArchive_) return;
  std::error_code error;
  std::filesystem::remove(*verifiedArchive_, error);
  verifiedArchive_.reset();
  verifiedVersion_.clear();
}

void Updater::abort(const UpdaterError& error, bool userInitiated) {
  if (configuration_.log && error.code != static_cast<int64_t>(UpdaterErrorCode::noUpdate))
    configuration_.log(error.description);
  if (delegate_ != nullptr) delegate_->didAbort(error);
  if (userInitiated && error.code != static_cast<int64_t>(UpdaterErrorCode::noUpdate))
    driver_->showError(error);
  // In the checking state nothing has been offered or downloaded yet, so no session is there to
  // finish.
  if (state_ != State::checking && driverDelegate_ != nullptr) driverDelegate_->willFinishUpdateSession();
  finishCycle(error);
}

void Updater::finishCycle(const std::optional<UpdaterError>& error) {
  // Idle before the delegate is told, so it may ask for another check from within the call.
  setState(State::idle);
  if (delegate_ != nullptr) delegate_->didFinishUpdateCycle(error);
}

}  // namespace orvane::platform
