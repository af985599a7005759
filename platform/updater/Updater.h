// The updater: checks the feed (at launch when automatic checks are on,
// then one check interval after the last check, or when the user asks),
// shows a newer release through its user driver, and downloads it only to
// verify it: the archive is kept for the installer only when its length
// and its Ed25519 signature by the configured key hold. Its delegates
// follow each step.
#pragma once

#include <chrono>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "platform/updater/UpdateFeed.h"
#include "platform/updater/UpdateTransport.h"

namespace orvane::platform {

inline constexpr std::string_view kUpdaterErrorDomain = "dev.orvane.Updater.ErrorDomain";

enum class UpdaterErrorCode : int64_t {
  noUpdate = 1001,
  feedUnavailable = 2001,
  feedInvalid = 2002,
  downloadFailed = 3001,
  signatureInvalid = 3002,
  installationFailed = 4001,
  installationCanceled = 4007,
  notStarted = 5001,
};

struct UpdaterError {
  std::string domain{kUpdaterErrorDomain};
  int64_t code = 0;
  std::string description;
  static UpdaterError make(UpdaterErrorCode code, std::string description) {
    return {std::string(kUpdaterErrorDomain), static_cast<int64_t>(code), std::move(description)};
  }
};

class UpdaterDelegate {
 public:
  virtual ~UpdaterDelegate() = default;
  // The archive's request, which the delegate may change before it is sent.
  virtual void willDownloadUpdate(UpdateRequest& request) { (void)request; }
  virtual bool shouldDownloadReleaseNotes() { return true; }
  virtual void willRelaunchApplication() {}
  virtual void didAbort(const UpdaterError& error) { (void)error; }
  virtual void didFinishUpdateCycle(const std::optional<UpdaterError>& error) { (void)error; }
};

class UserDriverDelegate {
 public:
  virtual ~UserDriverDelegate() = default;
  virtual bool supportsGentleScheduledUpdateReminders() { return false; }
  virtual bool shouldHandleShowingScheduledUpdate(bool immediateFocus) {
    (void)immediateFocus;
    return true;
  }
  virtual void willHandleShowingUpdate(bool handleShowing, const UpdateFeedItem& item) {
    (void)handleShowing;
    (void)item;
  }
  virtual void didReceiveUserAttention() {}
  virtual void willFinishUpdateSession() {}
};

// The updater's own windows.
enum class UpdateChoice { install, later, skip };
class UserDriver {
 public:
  virtual ~UserDriver() = default;
  virtual UpdateChoice showUpdateFound(const UpdateFeedItem& item, bool userInitiated) = 0;
  // While the check the user asked for runs, and while the update the
  // user chose to install downloads: shows that it does, with a way to
  // `cancel` it; the result takes that away again.
  virtual std::function<void()> showChecking(std::function<void()> cancel) = 0;
  // The download's window as the updater holds it: `progress` tells it the
  // bytes received and the archive's length, when known; `hide` takes it
  // away.
  struct DownloadWindow {
    std::function<void(uint64_t received, std::optional<uint64_t> length)> progress;
    std::function<void()> hide;
  };
  virtual DownloadWindow showDownloading(const UpdateFeedItem& item, std::function<void()> cancel) = 0;
  virtual void showUpdateNotFound() {}
  virtual void showError(const UpdaterError& error) { (void)error; }
};

// Unpacks a verified archive and relaunches into it.
class UpdateInstaller {
 public:
  virtual ~UpdateInstaller() = default;
  virtual std::expected<void, std::string> install(const std::filesystem::path& verifiedArchive) = 0;
};

struct UpdaterConfiguration {
  std::string feedURL;
  std::string publicKey;       // base64 of the 32-byte Ed25519 key
  std::string currentVersion;  // the running build's version
  bool automaticallyChecks = true;
  std::chrono::seconds checkInterval{24 * 3600};
  std::filesystem::path downloads;  // where verified archives are kept
  // Told of every failed cycle but "no update", in words for the user.
  std::function<void(const std::string&)> log;
  // The version the user chose to skip at an earlier launch, and where a
  // new choice is kept for the next one.
  std::optional<std::string> skippedVersion;
  std::function<void(const std::string&)> rememberSkipped;
  // Remind Me Later: a check the user did not ask for offers this version
  // (or an older one) again only once `until` has passed.
  struct Reminder {
    std::string version;
    std::chrono::system_clock::time_point until;
  };
  std::optional<Reminder> remindLater;
  std::function<void(const Reminder&)> rememberLater;
  // The time; none for the system's clock.
  std::function<std::chrono::system_clock::time_point()> now;
  // The channels besides the default one whose releases are offered: an
  // item naming another channel is passed over by every check.
  std::set<std::string> channels;
  // A release found by a check the user did not ask for is downloaded and
  // verified before it is offered, so installing it needs no wait.
  bool downloadsAhead = false;
};

// Where the work runs: the network off the main thread, the rest on it.
struct UpdaterExecutor {
  std::function<void(std::function<void()>)> background;
  std::function<void(std::function<void()>)> main;
  std::function<void(std::chrono::seconds, std::function<void()>)> after;
  static UpdaterExecutor dispatch();
  static UpdaterExecutor inlined();  // everything at once, for tests
};

class Updater : public std::enable_shared_from_this<Updater> {
 public:
  enum class State { idle, checking, showing, downloading, installing };

  static std::shared_ptr<Updater> make(UpdaterConfiguration configuration,
                                       std::shared_ptr<UpdateTransport> transport,
                                       std::shared_ptr<UserDriver> driver,
                                       std::shared_ptr<UpdateInstaller> installer,
                                       UpdaterExecutor executor = UpdaterExecutor::dispatch());

  void setDelegate(UpdaterDelegate* delegate) { delegate_ = delegate; }
  void setUserDriverDelegate(UserDriverDelegate* delegate) { driverDelegate_ = delegate; }
  // Sent with feed requests only.
  void setHTTPHeaders(std::map<std::string, std::string> headers) { headers_ = std::move(headers); }
  const std::map<std::string, std::string>& httpHeaders() const { return headers_; }

  // Fails for a configuration that cannot work (no feed, a bad key).
  std::expected<void, UpdaterError> start();
  bool automaticallyChecksForUpdates() const { return configuration_.automaticallyChecks; }
  // The settings changed while it runs: automatic checks turned on are
  // due an interval after the last check; turned off, none is made.
  void setPreferences(bool automaticallyChecks, bool downloadsAhead, std::set<std::string> channels);
  void checkForUpdatesInBackground();
  void checkForUpdates();  // the user asked
  bool canCheckForUpdates() const { return started_ && state_ == State::idle; }
  void setCanCheckObserver(std::function<void()> observer) { canCheckObserver_ = std::move(observer); }
  State state() const { return state_; }
  std::optional<std::filesystem::path> verifiedArchive() const { return verifiedArchive_; }

  // When the next scheduled check is due after one at `last`.
  static std::chrono::system_clock::time_point nextCheck(
      std::optional<std::chrono::system_clock::time_point> last, std::chrono::system_clock::time_point now,
      std::chrono::seconds interval);

  // Checks the length and signature of downloaded bytes against an item.
  static std::expected<void, UpdaterError> verify(const UpdateFeedItem& item, std::string_view publicKey,
                                                  std::string_view bytes);

 private:
  Updater(UpdaterConfiguration configuration, std::shared_ptr<UpdateTransport> transport,
          std::shared_ptr<UserDriver> driver, std::shared_ptr<UpdateInstaller> installer,
          UpdaterExecutor executor);
  void setState(State state);
  void check(bool userInitiated);
  void feedArrived(bool userInitiated, std::expected<UpdateResponse, TransportError> response);
  void offer(const UpdateFeedItem& item, bool userInitiated);
  // `thenInstall` false: a download ahead, asked about once verified.
  void download(UpdateFeedItem item, bool thenInstall);
  void downloaded(const UpdateFeedItem& item, bool thenInstall,
                  std::expected<UpdateResponse, TransportError> response);
  // Shows the user's check (no item) or download, which `request` can now
  // be canceled from; `endProgress` takes it away and tells whether it was.
  void showProgress(UpdateRequest& request, const UpdateFeedItem* item);
  bool endProgress();
  void install(const UpdateFeedItem& item);  // the verified archive
  void discardArchive();
  void abort(const UpdaterError& error, bool userInitiated);
  void finishCycle(const std::optional<UpdaterError>& error);
  void scheduleNext();
  std::chrono::system_clock::time_point now() const;
  bool postponed(const std::string& version) const;

  UpdaterConfiguration configuration_;
  std::shared_ptr<UpdateTransport> transport_;
  std::shared_ptr<UserDriver> driver_;
  std::shared_ptr<UpdateInstaller> installer_;
  UpdaterExecutor executor_;
  UpdaterDelegate* delegate_ = nullptr;
  UserDriverDelegate* driverDelegate_ = nullptr;
  std::map<std::string, std::string> headers_;
  std::function<void()> canCheckObserver_;
  State state_ = State::idle;
  bool started_ = false;
  // The user's check or download: set once it is canceled, and what shows
  // it.
  std::shared_ptr<std::atomic<bool>> canceled_;
  std::function<void()> hideProgress_;
  std::function<void(uint64_t, std::optional<uint64_t>)> downloadProgress_;
  std::chrono::system_clock::time_point startedAt_;
  std::optional<std::chrono::system_clock::time_point> lastCheck_;
  uint64_t schedule_ = 0;  // a timer of an earlier schedule does nothing
  std::optional<std::filesystem::path> verifiedArchive_;
  std::string verifiedVersion_;  // the release the archive holds
};

}  // namespace orvane::platform
