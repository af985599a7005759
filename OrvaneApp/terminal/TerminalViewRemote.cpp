// A terminal view's remote side: its SSH control session, the port
// forwards, uploads and downloads it runs through that session, and the
// caches and rows they keep. The view owns this state; handles to it share
// the view's ownership, which the remote operations' completions hold
// weakly.
#include <chrono>

#include "OrvaneApp/base/PreviewAddress.h"
#include "OrvaneApp/base/RecentValues.h"
#include "OrvaneApp/jobs/TerminalActivity.h"
#include "OrvaneApp/jobs/TerminalProcessIdentity.h"
#include "OrvaneApp/remote/RemoteTransferJob.h"
#include "OrvaneApp/settings/model/StartupShell.h"
#include "OrvaneApp/terminal/TerminalClipboard.h"
#include "OrvaneApp/terminal/TerminalLinkOutcome.h"
#include "OrvaneApp/terminal/TerminalRemote.h"
#include "OrvaneApp/terminal/TerminalSettings.h"
#include "OrvaneApp/terminal/TerminalSurfaceReads.h"
#include "OrvaneApp/terminal/TerminalUploadOverlay.h"
#include "OrvaneApp/terminal/TerminalView.h"
#include "platform/appkit/Workspace.h"

namespace orvane {

// Named, not anonymous: the remote side's fields hold the card.
namespace terminal_remote {

// The card over the pane as the dropped upload drives it.
class UploadCard final : public RemoteUploadOverlay {
 public:
  // Made together with the wrapper and never replaced, so its address tells whether the panel is
  // still showing this upload's card.
  std::shared_ptr<TerminalUploadOverlay> card = std::make_shared<TerminalUploadOverlay>();
  void setTitle(std::string title) override { card->setTitle(std::move(title)); }
  void update(int64_t sent, int64_t total) override { card->update(sent, total); }
  void showFailure(std::string message) override { card->showFailure(std::move(message)); }
};

}  // namespace terminal_remote

namespace {

using terminal_remote::UploadCard;
using RecentClock = RecentValues<std::string>::Clock;

// The failure given when a terminal has neither remote state nor a surface to ask.
TerminalRemoteFailure noView() { return {-10003, "The terminal has closed."}; }

// Counts from a default Date and cuts off whatever is finer than Date's own tick.
Date date(double secondsSince1970) {
  return Date{} + std::chrono::duration_cast<Date::duration>(std::chrono::duration<double>(secondsSince1970));
}

// Both name the view's link outcomes, in one order.
static_assert(int(RemoteLinkOutcome::Kind::confirm) == int(TerminalLinkOutcome::Kind::confirm) &&
              int(RemoteLinkOutcome::Kind::unavailable) == int(TerminalLinkOutcome::Kind::unavailable));

// A transfer's job row as the activity model keeps it; the states are the
// protocol's words in one order.
static_assert(int(RemoteJobRecord::State::clear) == int(ProgramStatus::State::clear) &&
              int(RemoteJobRecord::State::error) == int(ProgramStatus::State::error));
// The state is converted by number, which holds only while both enums list their states in the
// same order. The asserts above compare just clear and error, so a new state has to go into the
// same place in both. An empty message is left unset instead of being stored as an empty string.
ProgramStatus transferRow(const RemoteJobRecord& record) {
  ProgramStatus row;
  row.id = record.id;
  row.state = static_cast<ProgramStatus::State>(record.state);
  row.title = record.title;
  if (!record.message.empty()) row.message = record.message;
  row.progress = record.progress;
  row.revision = record.revision;
  row.activityAt = date(record.activityAt);
  row.createdAt = date(record.createdAt);
  return row;
}

}  // namespace

// Connects the remote operations, which know only the TerminalRemoteView interface, to one
// terminal view. It keeps the session, the transfer rows, the running jobs and the caches, and
// passes questions about shells, processes and the panel on to the view. The view creates it on
// first use and owns it, so it can refer back to the view by plain reference.
class TerminalView::Remote final : public TerminalRemoteView {
 public:
  explicit Remote(TerminalView& view) : view_(view) {}

  // The handle owns the view but points at this object. Holding one keeps both alive, and a weak
  // one expires when the view does. The view must already be held by a shared_ptr, so this cannot
  // be called while it is being constructed.
  std::shared_ptr<TerminalRemoteView> handle() { return {view_.shared_from_this(), this}; }

  std::shared_ptr<SSHSession> sshSession() const override { return session_; }
  void setSSHSession(std::shared_ptr<SSHSession> session) override {
    // Setting the same session again must not throw away its forwards and caches.
    if (session == session_) return;
    auto records = records_;
    // Forwards belong to the session that is leaving, so their rows go with it. Rows of uploads
    // and downloads stay.
    std::erase_if(records, [](const auto& record) { return RemoteForwardRecord::isForward(record.id); });
    setTransferRecords(std::move(records));
    // The caches are keyed by path or link without naming the host. If they were kept, a file
    // fetched from the old host could answer for the same path on the new one.
    links_.removeAll();
    downloads_.removeAll();
    previews_.removeAll();
    session_ = std::move(session);
    if (session_) {
      // The session holds these callbacks and this object holds the session, so strong captures
      // would form a cycle that is never freed.
      std::weak_ptr<TerminalRemoteView> weak = handle();
      std::weak_ptr<SSHSession> weakSession = session_;
      session_->onEnd = [weak, weakSession] {
        auto terminal = weak.lock();
        auto ended = weakSession.lock();
        // Compared because a session may end after it was replaced: if A gives way to B and A then
        // ends, the current session is B and must stay. The local reference in ended also keeps
        // the session alive while its own callback clears it here.
        if (terminal && ended && terminal->sshSession() == ended) terminal->setSSHSession(nullptr);
      };
      // The pane's chrome marks a terminal with a live agent channel.
      session_->onAgentChannelChange = [weak, this] {
        // The plain this may be used only after the lock succeeds, since this object lives as long
        // as the view that owns it.
        if (!weak.lock()) return;
        if (TerminalPanelHost* panel = this->panel()) panel->updateAppearance();
      };
    }
    // Runs for a cleared session as well, so that any mark of its agent channel goes away with it.
    if (TerminalPanelHost* panel = this->panel()) panel->updateAppearance();
  }
  std::string terminalID() const override { return view_.terminalID().hex(); }
  std::string sshPath() const override { return view_.settings().sshPath(); }
  std::vector<RemoteJobRecord> transferRecords() const override { return records_; }
  // Takes the complete list, not a change to it: the view's rows are rebuilt from it, and any
  // record left out disappears. To alter one row, copy transferRecords, edit the copy and pass it
  // back.
  void setTransferRecords(std::vector<RemoteJobRecord> records) override {
    records_ = std::move(records);
    std::vector<ProgramStatus> rows;
    for (const RemoteJobRecord& record : records_) rows.push_back(transferRow(record));
    view_.setTransferRecords(std::move(rows));
  }
  uint64_t nextTransferRevision() override { return view_.settings().nextTransferRevision(); }
  void performLinkOutcome(const RemoteLinkOutcome& outcome, const std::string& display) override {
    // The kinds are converted by number, relying on the assert near the top that both enums agree.
    TerminalLinkOutcome local{static_cast<TerminalLinkOutcome::Kind>(outcome.kind)};
    if (outcome.kind == RemoteLinkOutcome::Kind::deny) {
      local.message = outcome.text;
    } else {
      local.url = outcome.text.starts_with('/') ? PreviewAddress::fileURL(outcome.text) : outcome.text;
    }
    view_.performLinkOutcome(local, display);
  }
  // Hands out the map itself, so callers add and remove jobs in place.
  std::map<std::string, std::shared_ptr<RemoteTransferJob>>& transferJobs() override { return jobs_; }
  std::shared_ptr<RemoteDownloadStore> remoteDownloads() const override {
    return view_.settings().remoteDownloadStore;
  }
  std::optional<std::string> recentRemoteDownload(const std::string& path) const override {
    return downloads_.value(path, RecentClock::now());
  }
  void rememberRemoteDownload(const std::string& path, const std::string& local) override {
    // The value comes first and the key second. Both are strings here, so swapping them would
    // still compile and every later lookup by remote path would miss.
    downloads_.insert(local, path, RecentClock::now());
  }
  std::optional<std::string> recentRemotePreview(const std::string& path) const override {
    return previews_.value(path, RecentClock::now());
  }
  void rememberRemotePreview(const std::string& path, const std::string& local) override {
    previews_.insert(local, path, RecentClock::now());
  }
  std::optional<RemoteItem> cachedRemoteLink(const std::string& key) const override {
    return links_.value(key, RecentClock::now());
  }
  void cacheRemoteLink(const std::string& key, const RemoteItem& item) override {
    links_.insert(item, key, RecentClock::now());
  }
  RemoteLinkOutcome linkOutcome(const std::string& link, bool isHyperlink, bool preview) const override {
    const TerminalLinkOutcome local = view_.linkOutcome(link, isHyperlink, preview);
    const auto kind = static_cast<RemoteLinkOutcome::Kind>(local.kind);
    // The reverse of performLinkOutcome: the single text field carries the message for deny and
    // the URL for every other kind.
    return {kind, kind == RemoteLinkOutcome::Kind::deny ? local.message : local.url};
  }

  // What the shells' context reports say of the remote side.
  bool showsRemoteOutput() const override { return context().showsRemoteOutput(); }
  std::optional<std::string> remoteHost() const override {
    const auto host = context().remoteHost();
    return host ? std::optional(host->host) : std::nullopt;
  }
  std::optional<std::string> activeCommandID() const override {
    const auto command = context().activeCommand();
    return command ? std::optional(command->id) : std::nullopt;
  }
  std::optional<std::string> applicationName() const override { return view_.applicationName(); }
  bool remoteClientInFront() const override { return view_.remoteClientInFront(); }
  std::optional<std::string> uploadDirectory() const override { return context().uploadDirectory(); }
  std::optional<std::string> sessionShellDirectory() const override { return context().sessionShellDirectory(); }
  bool linksReachSessionHost() const override { return context().linksReachSessionHost(); }

  bool hasSurface() const override { return view_.surface() != nullptr; }
  // Text that arrives when the surface is gone is dropped.
  void pasteText(const std::string& text) override {
    if (view_.surface() != nullptr) terminalSurfaceCalls().paste_text(view_.surface(), text.data(), text.size());
  }
  // The view's drop has already left Alt-drops to the paste.
  bool optionKeyHeld() const override { return false; }
  std::shared_ptr<RemoteUploadOverlay> uploadOverlay() const override {
    const TerminalPanelHost* panel = this->panel();
    // The card counts only while the panel is still showing this very one. If the panel has moved
    // on to another overlay, or there is no panel, the answer is null even though card_ is still
    // set.
    return card_ && panel != nullptr && panel->uploadOverlay() == card_->card.get() ? card_ : nullptr;
  }
  bool inCanvasPanel() const override { return panel() != nullptr; }
  std::shared_ptr<RemoteUploadOverlay> installUploadOverlay() override {
    card_ = std::make_shared<UploadCard>();
    std::weak_ptr<UploadCard> weak = card_;
    // The wrapper owns the inner card, so its callback refers back weakly to avoid a cycle. It
    // reads onAction when the user acts, which lets the upload set that handler after the card is
    // installed.
    card_->card->onAction = [weak] {
      auto card = weak.lock();
      if (card && card->onAction) card->onAction();
    };
    // Without a panel the card is still kept and returned, so the upload can go on driving it
    // unseen.
    if (TerminalPanelHost* panel = this->panel()) panel->setUploadOverlay(card_->card);
    return card_;
  }
  void removeUploadOverlay(const std::shared_ptr<RemoteUploadOverlay>& overlay) override {
    // A late call from an earlier upload carries a card that is no longer current, and must not
    // take down the one that replaced it.
    if (!card_ || overlay != card_) return;
    TerminalPanelHost* panel = this->panel();
    // The panel is cleared only if it still shows this card, and the comparison needs card_, so
    // the reset comes last.
    if (panel != nullptr && panel->uploadOverlay() == card_->card.get()) panel->setUploadOverlay(nullptr);
    card_.reset();
  }
  void beep() override { platform::Workspace::beep(); }
  // A closed pane's transfers end with it: their rows and card go with the
  // pane, so nothing would show them or cancel them. The card goes first,
  // so that the cancelled upload neither beeps nor shows a failure.
  void stopTransfers() {
    if (card_) removeUploadOverlay(card_);
    // Goes through a copy of the map, because a cancelled job may be taken out of jobs_ and that
    // would upset a loop over the original. The copy also holds each job until its cancel has
    // returned.
    for (const auto& [key, job] : std::map(jobs_)) job->cancel();
  }
  bool atPromptInput() const override {
    const auto state = terminalInputState(view_.surface());
    return state && state->atPrompt;
  }
  int64_t foregroundProcessGroup() const override {
    // Zero stands for no surface and so for no process group.
    return view_.surface() != nullptr ? static_cast<int64_t>(plinket_surface_foreground_pid(view_.surface())) : 0;
  }
  bool isIdleShell(int64_t group) const override {
    // The shell chosen in the settings comes first; the account's own shell is used only when none
    // is chosen.
    const std::optional<std::string>& chosen = view_.settings().startupShellPath;
    return TerminalProcessIdentity::isIdleShell(static_cast<pid_t>(group),
                                                chosen ? chosen : StartupShell::accountShell());
  }
  std::optional<std::string> processWorkingDirectory(int64_t pid) const override {
    return TerminalProcessIdentity::workingDirectory(static_cast<pid_t>(pid));
  }
  std::optional<std::string> executable(int64_t pid) const override {
    return TerminalProcessIdentity::executable(static_cast<pid_t>(pid));
  }
  std::string workingDirectory() const override { return view_.workingDirectory(); }

 private:
  const TerminalContextStore& context() const { return view_.activity().context(); }
  TerminalPanelHost* panel() const { return view_.panel(); }

  // A plain reference is enough, since the view owns this object and the handles given out own the
  // view.
  TerminalView& view_;
  std::shared_ptr<SSHSession> session_;
  // Holds forward rows and transfer rows together; RemoteForwardRecord::isForward tells them apart
  // by their id.
  std::vector<RemoteJobRecord> records_;
  std::map<std::string, std::shared_ptr<RemoteTransferJob>> jobs_;
  // A repeated request for the same path within 30 seconds can reuse the local copy. Links below
  // are trusted for only 10.
  RecentValues<std::string> downloads_{std::chrono::seconds(30)};
  RecentValues<std::string> previews_{std::chrono::seconds(30)};
  RecentValues<RemoteItem> links_{std::chrono::seconds(10)};
  // The card of the current dropped upload, or null when none is installed. It may be set while
  // the panel shows something else, so ask uploadOverlay to learn what is on screen.
  std::shared_ptr<UploadCard> card_;
};

// Created on first use, so a pane that never goes remote carries no remote state. Code that only
// wants to look should test remote_ first, as sshSession and endRemoteWork do.
TerminalView::Remote& TerminalView::remote() const {
  // A read may make it too: the caches and rows are the view's own state.
  if (!remote_) remote_ = std::make_shared<Remote>(const_cast<TerminalView&>(*this));
  return *remote_;
}

std::shared_ptr<TerminalRemoteView> TerminalView::remoteView() const { return remote().handle(); }

void TerminalView::setSSHSession(int32_t pid, const std::string& socket, bool shared,
                                         const std::string& sshPath) {
  // The session is put in place before the handlers, so a drop or a close command that reaches
  // them finds it registered.
  remote().setSSHSession(SSHSession::make(pid, socket, shared, sshPath));
  const std::weak_ptr<TerminalRemoteView> weak = remoteView();
  // Files dropped while a session is registered go to its host first.
  onUploadDrop = [weak](const platform::Pasteboard& pasteboard) {
    // Weak, because the view itself stores this handler and a strong handle would keep the view
    // alive for good. Once the view is gone, the drop is reported as not taken.
    auto terminal = weak.lock();
    return terminal && TerminalRemote::uploadDrop(terminal, TerminalFileDrop::paths(pasteboard));
  };
  onCloseForwards = [weak](const std::string& command) {
    if (auto terminal = weak.lock()) TerminalRemote::closeForwards(terminal, command);
  };
}

// True means the link has been dealt with, even when all that happened was a beep. Only a local
// route returns false, which leaves the link to the caller.
bool TerminalView::openRemoteLink(const std::string& link, bool isHyperlink, bool preview) {
  const auto terminal = remoteView();
  const RemoteLinkRoute route = TerminalRemote::remoteLinkRoute(*terminal, link, isHyperlink);
  switch (route.kind) {
    case RemoteLinkRoute::Kind::remote:
      TerminalRemote::openRemoteLink(terminal, route.path, preview);
      return true;
    case RemoteLinkRoute::Kind::forward:
      // A forward route has to carry its URL, since it is dereferenced here without a check.
      TerminalRemote::openForwardLink(terminal, *route.url, route.target, preview);
      return true;
    case RemoteLinkRoute::Kind::unavailable:
      terminal->beep();
      return true;
    case RemoteLinkRoute::Kind::local:
      break;
  }
  return false;
}

// May call show twice for a remote path: at once with the path alone, and again when the host has
// resolved it. The caller must therefore accept a later call that replaces the first text.
bool TerminalView::showRemoteLinkTarget(const std::string& link, bool isHyperlink,
                                                std::function<void(std::optional<std::string>)> show) {
  const auto terminal = remoteView();
  const RemoteLinkRoute route = TerminalRemote::remoteLinkRoute(*terminal, link, isHyperlink);
  switch (route.kind) {
    case RemoteLinkRoute::Kind::forward:
      show(TerminalRemote::forwardDisplay(*terminal, route.target));
      return true;
    case RemoteLinkRoute::Kind::remote:
      show(TerminalRemote::remoteLinkDisplay(*terminal, route.path, std::nullopt));
      TerminalRemote::resolveRemoteLink(
          terminal, route.path, false,
          [weak = std::weak_ptr<TerminalRemoteView>(terminal), path = route.path, show](auto item) {
            auto terminal = weak.lock();
            // If the path cannot be resolved or the view has gone, nothing more is shown and the
            // first text stays.
            if (terminal && item) show(TerminalRemote::remoteLinkDisplay(*terminal, path, item->path));
          });
      return true;
    case RemoteLinkRoute::Kind::unavailable:
      // Showing no text and returning true keeps the caller from treating an unreachable link as a
      // local one.
      show(std::nullopt);
      return true;
    case RemoteLinkRoute::Kind::local:
      break;
  }
  return false;
}

// Fetches nothing itself: it only hands back a source that starts the remote preview when it is
// called. When it returns false, source is left as it was.
bool TerminalView::remoteHoverPreviewSource(const std::string& link, bool isHyperlink,
                                                    std::optional<LinkHoverPreview::URLSource>& source) {
  const auto terminal = remoteView();
  const RemoteLinkRoute route = TerminalRemote::remoteLinkRoute(*terminal, link, isHyperlink);
  switch (route.kind) {
    case RemoteLinkRoute::Kind::remote:
      source = [weak = std::weak_ptr<TerminalRemoteView>(terminal),
                path = route.path](std::function<void(std::optional<std::string>)> answer) {
        auto terminal = weak.lock();
        if (!terminal) {
          // The asker gets an answer even when the terminal closed in the meantime, so it is not
          // left waiting.
          answer(std::nullopt);
          return;
        }
        TerminalRemote::remoteHoverPreview(terminal, path, std::move(answer));
      };
      return true;
    case RemoteLinkRoute::Kind::forward:
    case RemoteLinkRoute::Kind::unavailable:
      // True with an empty source says that the link is handled here but has no preview.
      source.reset();
      return true;
    case RemoteLinkRoute::Kind::local:
      break;
  }
  return false;
}

// Looks at remote_ directly so that asking about a session does not create the remote state.
std::shared_ptr<SSHSession> TerminalView::sshSession() const {
  return remote_ ? remote_->sshSession() : nullptr;
}

void TerminalView::endRemoteWork() {
  if (!remote_) return;
  // Transfers are cancelled while their session is still registered. Clearing it afterwards
  // removes the forward rows and the caches. A view that never made remote state has nothing to
  // end.
  remote_->stopTransfers();
  remote_->setSSHSession(nullptr);
}

bool TerminalView::hasAgentChannel() const {
  const auto session = sshSession();
  // Any other channel state, and a missing session, counts as no channel.
  return session && session->agentChannel() == "live";
}

void TerminalView::forward(const ForwardTarget& target,
                                   std::function<void(std::expected<int64_t, QueryFailure>)> done) {
  const RemoteForwardTarget remoteTarget{target.host, static_cast<int>(target.port)};
  TerminalRemote::forward(remoteView(), remoteTarget, std::nullopt,
                          [done = std::move(done)](std::expected<int, TerminalRemoteFailure> port) {
                            // done is called on either path: with the failure converted to a
                            // QueryFailure, or with the local port widened to 64 bits.
                            if (!port) return done(std::unexpected(port.error()));
                            done(int64_t{*port});
                          });
}

bool TerminalView::closeForwardOf(const ProgramStatus& record) {
  // The id is tested first, so a row that is not a forward returns false without touching the
  // session.
  return RemoteForwardRecord::isForward(record.id) && TerminalRemote::closeForward(remoteView(), record.id);
}

void TerminalView::closeForward(const ForwardTarget& target,
                                        std::function<void(std::expected<void, QueryFailure>)> done) {
  const RemoteForwardTarget remoteTarget{target.host, static_cast<int>(target.port)};
  TerminalRemote::closeForward(remoteView(), remoteTarget,
                               [done = std::move(done)](std::expected<void, TerminalRemoteFailure> closed) {
                                 done(std::move(closed));
                               });
}

std::expected<TerminalCopyEndpoint, QueryFailure> TerminalView::copyEndpoint() const {
  // Fails only when both are missing. With a surface alone, the remote state is created below and
  // asked; with remote state alone, the question still goes through.
  if (!remote_ && surface_ == nullptr) return std::unexpected(noView());
  auto endpoint = TerminalRemote::copyEndpoint(remote());
  if (!endpoint) return std::unexpected(endpoint.error());
  // A local endpoint comes back as false with its directory. A remote one is true with an empty
  // directory, so read the directory only when the flag is false.
  if (const auto* local = std::get_if<CopyEndpointLocal>(&*endpoint)) return TerminalCopyEndpoint{false, local->directory};
  return TerminalCopyEndpoint{true, {}};
}

// Goes through the same remote view as dropped files. The result, whether paths or a failure, is
// moved into done untouched, and the lambda is mutable so that it can call a done that changes its
// own state.
void TerminalView::upload(const std::vector<std::string>& local,
                          const std::optional<std::string>& destination, bool force, TerminalCopyDone done) {
  TerminalRemote::upload(remoteView(), local, destination, force, nullptr,
                         [done = std::move(done)](auto paths) mutable { done(std::move(paths)); });
}

// The mirror of upload: the sources are on the remote side and to is the local destination, which
// is required here where upload may leave its destination open.
void TerminalView::download(const std::vector<std::string>& remote, const std::string& to, bool force,
                            TerminalCopyDone done) {
  TerminalRemote::download(remoteView(), remote, to, force,
                           [done = std::move(done)](auto paths) mutable { done(std::move(paths)); });
}

}  // namespace orvane
