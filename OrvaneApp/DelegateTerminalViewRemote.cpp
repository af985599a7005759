// A terminal view's remote side: its SSH control session, the port
// forwards, uploads and downloads it runs through that session, and the
// caches and rows they keep. The face owns this state, so it lives exactly
// as long as the view; handles to it share the view's ownership, which the
// remote operations' completions hold weakly.
#include <chrono>

#include "OrvaneApp/CanvasPanelView.h"
#include "OrvaneApp/DelegateTerminalView.h"
#include "OrvaneApp/RemoteTransferJob.h"
#include "OrvaneApp/StartupShell.h"
#include "OrvaneApp/TerminalProcessIdentity.h"
#include "OrvaneApp/TerminalRemote.h"
#include "OrvaneApp/TerminalSettings.h"
#include "OrvaneApp/TerminalSurfaceReads.h"
#include "OrvaneApp/TerminalView.h"
#include "platform/appkit/Workspace.h"

namespace orvane {

// Named, not anonymous: the remote side's fields hold these caches.
namespace delegate_remote {

using Clock = std::chrono::steady_clock;

// Values that are forgotten a while after they were stored.
template <class Value>
class RecentValues {
 public:
  // An entry is still served when its age equals the lifetime and counts as missing once it is
  // older.
  explicit RecentValues(std::chrono::seconds lifetime) : lifetime_(lifetime) {}
  // An expired entry is reported as missing but stays in the map, since this method is const;
  // set() removes it. Reading does not extend an entry's life.
  std::optional<Value> get(const std::string& key) const {
    auto found = values_.find(key);
    if (found == values_.end() || Clock::now() - found->second.second > lifetime_) return std::nullopt;
    return found->second.first;
  }
  void set(const std::string& key, Value value) {
    // Sweeping here keeps keys that nobody asks for again from piling up. The map can still hold
    // expired entries until the next set() or clear().
    std::erase_if(values_, [&](const auto& entry) { return Clock::now() - entry.second.second > lifetime_; });
    // Storing under a known key replaces the value and starts its lifetime anew.
    values_[key] = {std::move(value), Clock::now()};
  }
  void clear() { values_.clear(); }

 private:
  std::chrono::seconds lifetime_;
  std::map<std::string, std::pair<Value, Clock::time_point>> values_;
};

}  // namespace delegate_remote

namespace {

using delegate_remote::RecentValues;

TerminalRemoteFailure noView() { return {-10003, "The terminal has closed."}; }

}  // namespace

// Answers the remote operations' questions about one terminal, partly from its own session, rows,
// jobs and caches, partly by asking the view at the moment of the call.
class DelegateTerminalView::Remote final : public TerminalRemoteView {
 public:
  explicit Remote(TerminalView& view) : view_(view) {}

  // The pointer leads to this object but counts as a reference to the view, so a held handle keeps
  // the view alive and a weak one expires with it. The view must already be owned by a shared_ptr,
  // or shared_from_this() throws.
  std::shared_ptr<TerminalRemoteView> handle() { return {view_.shared_from_this(), this}; }

  std::shared_ptr<SSHSession> sshSession() const override { return session_; }
  void setSSHSession(std::shared_ptr<SSHSession> session) override {
    // Setting the current session again must not cost the view its forward rows and caches.
    if (session == session_) return;
    // Forwards belong to the session that is leaving. Rows of other kinds stay, and so do the
    // entries in jobs_.
    std::erase_if(records_, [](const auto& record) { return RemoteForwardRecord::isForward(record.id); });
    // What was learned through the old session must not answer for the new one, which may reach
    // another host where the same path is another file.
    links_.clear();
    downloads_.clear();
    previews_.clear();
    session_ = std::move(session);
    // With no new session there is no end to watch for; the clearing above has already happened.
    if (!session_) return;
    // The view holds the session and the session holds this callback, so strong references here
    // would form a cycle that keeps both alive.
    std::weak_ptr<TerminalRemoteView> weak = handle();
    std::weak_ptr<SSHSession> weakSession = session_;
    session_->onEnd = [weak, weakSession] {
      auto terminal = weak.lock();
      auto ended = weakSession.lock();
      // A session may end after another took its place. If A was replaced by B, the late end of A
      // finds B current and leaves it alone.
      if (terminal && ended && terminal->sshSession() == ended) terminal->setSSHSession(nullptr);
    };
  }
  std::string terminalID() const override { return view_.terminalID().hex(); }
  std::string sshPath() const override { return view_.settings().sshPath(); }
  std::vector<RemoteJobRecord> transferRecords() const override { return records_; }
  void setTransferRecords(std::vector<RemoteJobRecord> records) override { records_ = std::move(records); }
  uint64_t nextTransferRevision() override {
    // One counter serves the views together, so a revision handed to one terminal is not given to
    // another. The first is 1.
    static uint64_t revision = 0;
    return ++revision;
  }
  void performLinkOutcome(const RemoteLinkOutcome& outcome, const std::string&) override {
    // Both kinds go to the same opener. An outcome that is neither of these nor a file to show
    // only beeps.
    if (outcome.kind == RemoteLinkOutcome::Kind::open || outcome.kind == RemoteLinkOutcome::Kind::quickLook) {
      platform::Workspace::openURL(outcome.text);
    } else if (outcome.kind == RemoteLinkOutcome::Kind::show) {
      platform::Workspace::showInFileManager({outcome.text});
    } else {
      beep();
    }
  }
  // Callers get the map itself and add or remove jobs in place.
  std::map<std::string, std::shared_ptr<RemoteTransferJob>>& transferJobs() override { return jobs_; }
  // The store of download folders is not made in the running application
  // yet; downloads refuse before they would need it.
  std::shared_ptr<RemoteDownloadStore> remoteDownloads() const override { return nullptr; }
  std::optional<std::string> recentRemoteDownload(const std::string& path) const override {
    return downloads_.get(path);
  }
  void rememberRemoteDownload(const std::string& path, const std::string& local) override {
    downloads_.set(path, local);
  }
  std::optional<std::string> recentRemotePreview(const std::string& path) const override {
    return previews_.get(path);
  }
  void rememberRemotePreview(const std::string& path, const std::string& local) override {
    previews_.set(path, local);
  }
  std::optional<RemoteItem> cachedRemoteLink(const std::string& key) const override { return links_.get(key); }
  void cacheRemoteLink(const std::string& key, const RemoteItem& item) override { links_.set(key, item); }
  // The link comes back unchanged and both flags are ignored, so performLinkOutcome() hands it to
  // the opener as it was written.
  RemoteLinkOutcome linkOutcome(const std::string& link, bool, bool) const override {
    return {RemoteLinkOutcome::Kind::open, link};
  }

  // What the remote shell reports of itself: only the remote shell the
  // view knows of; the rest of the terminal's context is not joined yet.
  bool showsRemoteOutput() const override { return view_.remoteShell.has_value(); }
  std::optional<std::string> remoteHost() const override {
    return view_.remoteShell ? std::optional(view_.remoteShell->host) : std::nullopt;
  }
  std::optional<std::string> activeCommandID() const override { return std::nullopt; }
  std::optional<std::string> applicationName() const override { return view_.applicationName(); }
  std::optional<std::string> uploadDirectory() const override { return std::nullopt; }
  // Empty in two cases: no remote shell is known, or the known one has no directory recorded.
  std::optional<std::string> sessionShellDirectory() const override {
    return view_.remoteShell ? view_.remoteShell->directory : std::nullopt;
  }
  bool linksReachSessionHost() const override { return false; }

  bool hasSurface() const override { return view_.surface() != nullptr; }
  void pasteText(const std::string& text) override {
    // The length is passed along, so the text need not end at its first zero byte. Without a
    // surface the text is dropped.
    if (view_.surface() != nullptr) plinket_surface_paste_text(view_.surface(), text.data(), text.size());
  }
  // No card is drawn over a pane: a dropped upload shows as its row.
  bool optionKeyHeld() const override { return false; }
  std::shared_ptr<RemoteUploadOverlay> uploadOverlay() const override { return nullptr; }
  // The cast gives null both for a missing superview and for one of another type, so either means
  // false.
  bool inCanvasPanel() const override { return dynamic_cast<CanvasPanelView*>(view_.superview()) != nullptr; }
  std::shared_ptr<RemoteUploadOverlay> installUploadOverlay() override { return nullptr; }
  void removeUploadOverlay(const std::shared_ptr<RemoteUploadOverlay>&) override {}
  void beep() override { platform::Workspace::beep(); }
  bool atPromptInput() const override {
    const auto state = terminalInputState(view_.surface());
    // An input state that cannot be read counts as not being at the prompt.
    return state && state->atPrompt;
  }
  int64_t foregroundProcessGroup() const override {
    // 0 stands for a terminal without a surface.
    return view_.surface() != nullptr ? static_cast<int64_t>(plinket_surface_foreground_pid(view_.surface())) : 0;
  }
  bool isIdleShell(int64_t group) const override {
    // The interface carries process ids as 64-bit integers; they are narrowed to the system's type
    // here and in the two methods below.
    return TerminalProcessIdentity::isIdleShell(static_cast<pid_t>(group), StartupShell::accountShell());
  }
  std::optional<std::string> processWorkingDirectory(int64_t pid) const override {
    return TerminalProcessIdentity::workingDirectory(static_cast<pid_t>(pid));
  }
  std::optional<std::string> executable(int64_t pid) const override {
    return TerminalProcessIdentity::executable(static_cast<pid_t>(pid));
  }
  std::string workingDirectory() const override { return view_.workingDirectory(); }

 private:
  // A plain reference, valid because handles made by handle() keep the view alive. A pointer to
  // this object obtained in another way gives no such guarantee.
  TerminalView& view_;
  std::shared_ptr<SSHSession> session_;
  // Holds transfers and port forwards side by side; RemoteForwardRecord::isForward() tells them
  // apart by id.
  std::vector<RemoteJobRecord> records_;
  std::map<std::string, std::shared_ptr<RemoteTransferJob>> jobs_;
  // Maps a remote path to its local copy. A download stored now is found for 30 seconds, after
  // which the path has to be fetched again.
  RecentValues<std::string> downloads_{std::chrono::seconds(30)};
  RecentValues<std::string> previews_{std::chrono::seconds(30)};
  // Resolved links lapse sooner than the copied files above.
  RecentValues<RemoteItem> links_{std::chrono::seconds(10)};
};

// The remote side is made on first use, so a terminal that never needs it carries only an empty
// pointer. Later calls return the same object.
DelegateTerminalView::Remote& DelegateTerminalView::remote() {
  if (!remote_) remote_ = std::make_shared<Remote>(view_);
  return *remote_;
}

std::shared_ptr<TerminalRemoteView> DelegateTerminalView::remoteView() { return remote().handle(); }

bool DelegateTerminalView::hasRemoteShell() const { return view_.remoteShell.has_value(); }

void DelegateTerminalView::setSSHSession(int32_t pid, const std::string& socket, bool shared,
                                         const std::string& sshPath) {
  // Goes through the setter of the remote side, which also drops the old session's forwards and
  // caches and hooks up the end of the new one.
  remote().setSSHSession(SSHSession::make(pid, socket, shared, sshPath));
}

std::shared_ptr<SSHSession> DelegateTerminalView::sshSession() const {
  // Asking does not create the remote side: where there is none, no session was ever set.
  return remote_ ? remote_->sshSession() : nullptr;
}

void DelegateTerminalView::forward(const ForwardTarget& target,
                                   std::function<void(std::expected<int64_t, QueryFailure>)> done) {
  // closeForward() builds its target in the same way, so equal requests lead to equal host and
  // port pairs in both.
  const RemoteForwardTarget remoteTarget{target.host, static_cast<int>(target.port)};
  TerminalRemote::forward(remoteView(), remoteTarget, std::nullopt,
                          [done = std::move(done)](std::expected<int, TerminalRemoteFailure> port) {
                            // A failure is passed on as it came; a port is widened to the 64-bit
                            // integer that the caller's callback takes.
                            if (!port) return done(std::unexpected(port.error()));
                            done(int64_t{*port});
                          });
}

void DelegateTerminalView::closeForward(const ForwardTarget& target,
                                        std::function<void(std::expected<void, QueryFailure>)> done) {
  const RemoteForwardTarget remoteTarget{target.host, static_cast<int>(target.port)};
  TerminalRemote::closeForward(remoteView(), remoteTarget,
                               [done = std::move(done)](std::expected<void, TerminalRemoteFailure> closed) {
                                 done(std::move(closed));
                               });
}

std::expected<TerminalCopyEndpoint, QueryFailure> DelegateTerminalView::copyEndpoint() const {
  // Only a view with neither a remote side nor a surface is reported as closed; either one is
  // enough to go on.
  if (!remote_ && view_.surface() == nullptr) return std::unexpected(noView());
  // remote() may create its state on first use and so is not const; the cast lets this query do
  // the same.
  auto endpoint = TerminalRemote::copyEndpoint(const_cast<DelegateTerminalView&>(*this).remote());
  if (!endpoint) return std::unexpected(endpoint.error());
  // The flag is false for a local endpoint, which brings its directory, and true for the other
  // kind, whose directory stays empty.
  if (const auto* local = std::get_if<CopyEndpointLocal>(&*endpoint)) return TerminalCopyEndpoint{false, local->directory};
  return TerminalCopyEndpoint{true, {}};
}

void DelegateTerminalView::upload(const std::vector<std::string>& local, const std::optional<std::string>& destination,
                                  bool force, CopyDone done) {
  TerminalRemote::upload(remoteView(), local, destination, force, nullptr,
                         [done = std::move(done)](auto paths) mutable { done(std::move(paths)); });
}

void DelegateTerminalView::download(const std::vector<std::string>& remote, const std::string& to, bool force,
                                    CopyDone done) {
  // The parameter named remote hides the method, hence this->. On refusal done runs before
  // download() returns, so callers must be ready for an immediate answer.
  if (!this->remote().remoteDownloads())
    return done(std::unexpected(QueryFailure{-1708, "Orvane cannot download from this terminal's host yet."}));
  TerminalRemote::download(remoteView(), remote, to, force,
                           [done = std::move(done)](auto paths) mutable { done(std::move(paths)); });
}

}  // namespace orvane
