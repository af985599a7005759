// The terminal view's remote operations: whether its SSH session can be
// used, what the terminal can be in a copy, and the port forwards it opens
// through the session. The terminal view supplies itself through
// TerminalRemoteView; everything here runs on the main thread, and every
// completion runs there exactly once.
#pragma once

#include <cstdint>
#include <expected>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "OrvaneApp/base/TerminalLaunchFailure.h"
#include "OrvaneApp/remote/RemoteForward.h"
#include "OrvaneApp/remote/RemoteItem.h"
#include "OrvaneApp/remote/SSHSession.h"

namespace orvane {

class RemoteDownloadStore;
class RemoteTransferJob;

// The error every transfer and forward reports to automation callers.
using TerminalRemoteFailure = TerminalLaunchFailure;

// Stand-in for the job record of the activity model, with the fields a
// transfer row writes.
struct RemoteJobRecord {
  enum class State { idle, working, blocked, done, error, clear };
  std::string id;
  State state = State::idle;
  std::string title;
  std::string message;
  std::optional<int> progress;
  uint64_t revision = 0;
  double activityAt = 0;  // seconds since 1970
  double createdAt = 0;

  bool isActive() const { return state == State::working || state == State::blocked; }
};

// The terminal view's link outcomes that these operations carry out, in
// the view's order.
struct RemoteLinkOutcome {
  enum class Kind { open, quickLook, confirm, reveal, show, deny, unavailable };
  Kind kind = Kind::unavailable;
  std::string text;  // the URL or path it acts on, or the message of a denial
  bool operator==(const RemoteLinkOutcome&) const = default;
};

// Stand-in for the card shown over a pane during a dropped upload.
class RemoteUploadOverlay {
 public:
  virtual ~RemoteUploadOverlay() = default;
  virtual void setTitle(std::string title) = 0;
  virtual void update(int64_t sent, int64_t total) = 0;
  virtual void showFailure(std::string message) = 0;
  // The card's button, Escape and Control-C.
  std::function<void()> onAction;
};

// What the terminal view offers its remote operations: its own state, its
// context store's facts about the remote shell, and its surface's process.
class TerminalRemoteView {
 public:
  virtual ~TerminalRemoteView() = default;

  virtual std::shared_ptr<SSHSession> sshSession() const = 0;
  virtual void setSSHSession(std::shared_ptr<SSHSession> session) = 0;
  virtual std::string terminalID() const = 0;  // hexadecimal
  virtual std::string sshPath() const = 0;
  virtual std::vector<RemoteJobRecord> transferRecords() const = 0;
  virtual void setTransferRecords(std::vector<RemoteJobRecord> records) = 0;
  virtual uint64_t nextTransferRevision() = 0;
  virtual void performLinkOutcome(const RemoteLinkOutcome& outcome, const std::string& display) = 0;
  // The running jobs by transfer key.
  virtual std::map<std::string, std::shared_ptr<RemoteTransferJob>>& transferJobs() = 0;
  virtual std::shared_ptr<RemoteDownloadStore> remoteDownloads() const = 0;
  // The recent downloads and previews (local paths by remote path), which
  // forget an entry 30 seconds after it was stored.
  virtual std::optional<std::string> recentRemoteDownload(const std::string& remotePath) const = 0;
  virtual void rememberRemoteDownload(const std::string& remotePath, const std::string& local) = 0;
  virtual std::optional<std::string> recentRemotePreview(const std::string& remotePath) const = 0;
  virtual void rememberRemotePreview(const std::string& remotePath, const std::string& local) = 0;
  // The remote link cache: items by directory, NUL and link text, for ten
  // seconds.
  virtual std::optional<RemoteItem> cachedRemoteLink(const std::string& key) const = 0;
  virtual void cacheRemoteLink(const std::string& key, const RemoteItem& item) = 0;
  // What following a local path or URL would do on this computer.
  virtual RemoteLinkOutcome linkOutcome(const std::string& link, bool isHyperlink, bool preview) const = 0;

  virtual bool showsRemoteOutput() const = 0;
  virtual std::optional<std::string> remoteHost() const = 0;
  virtual std::optional<std::string> activeCommandID() const = 0;
  virtual std::optional<std::string> applicationName() const = 0;
  // A remote client runs in the foreground group, the leader or not.
  virtual bool remoteClientInFront() const = 0;
  // The drop directory the session's own shell reports while idle.
  virtual std::optional<std::string> uploadDirectory() const = 0;
  virtual std::optional<std::string> sessionShellDirectory() const = 0;
  virtual bool linksReachSessionHost() const = 0;

  virtual bool hasSurface() const = 0;
  // Pastes into the surface as a paste from the clipboard.
  virtual void pasteText(const std::string& text) = 0;
  // The drop's view facts: the Alt key (Option) held, the card over the
  // pane, whether the terminal sits in a canvas panel, and the beep.
  virtual bool optionKeyHeld() const = 0;
  virtual std::shared_ptr<RemoteUploadOverlay> uploadOverlay() const = 0;
  virtual bool inCanvasPanel() const = 0;
  virtual std::shared_ptr<RemoteUploadOverlay> installUploadOverlay() = 0;
  // Removes the card when it is still the one shown.
  virtual void removeUploadOverlay(const std::shared_ptr<RemoteUploadOverlay>& overlay) = 0;
  virtual void beep() = 0;
  // The cursor is on a shell prompt's input line.
  virtual bool atPromptInput() const = 0;
  virtual int64_t foregroundProcessGroup() const = 0;
  // Only the chosen (or account) shell runs in the group, at its prompt.
  virtual bool isIdleShell(int64_t group) const = 0;
  virtual std::optional<std::string> processWorkingDirectory(int64_t pid) const = 0;
  virtual std::optional<std::string> executable(int64_t pid) const = 0;
  virtual std::string workingDirectory() const = 0;
};

struct CopyEndpointLocal {
  std::string directory;
  bool operator==(const CopyEndpointLocal&) const = default;
};
struct CopyEndpointSession {
  bool operator==(const CopyEndpointSession&) const = default;
};
using CopyEndpoint = std::variant<CopyEndpointLocal, CopyEndpointSession>;

struct RemoteLinkRoute {
  enum class Kind { remote, forward, local, unavailable };
  Kind kind = Kind::local;
  std::string path;                   // remote: the path as printed
  std::optional<RemoteWebURL> url;    // forward
  RemoteForwardTarget target;         // forward
  bool operator==(const RemoteLinkRoute&) const = default;
};

using ForwardCompletion = std::move_only_function<void(std::expected<int, TerminalRemoteFailure>)>;
using CloseCompletion = std::move_only_function<void(std::expected<void, TerminalRemoteFailure>)>;

namespace TerminalRemote {

inline constexpr size_t displayPrefix = 7;
inline constexpr std::string_view remoteClients[] = {"ssh", "mosh", "mosh-client", "et"};

// The control socket while the session can be used; drops a session whose
// master is gone.
std::optional<std::string> liveSSHSocket(TerminalRemoteView& terminal);
bool isRemoteSession(const TerminalRemoteView& terminal);
std::expected<CopyEndpoint, TerminalRemoteFailure> copyEndpoint(TerminalRemoteView& terminal);

void forward(const std::shared_ptr<TerminalRemoteView>& terminal, const RemoteForwardTarget& target,
             std::optional<std::string> commandID, ForwardCompletion completion);
void closeForward(const std::shared_ptr<TerminalRemoteView>& terminal, const RemoteForwardTarget& target,
                  CloseCompletion completion);
bool closeForward(const std::shared_ptr<TerminalRemoteView>& terminal, const std::string& recordID);
void closeForwards(const std::shared_ptr<TerminalRemoteView>& terminal, const std::string& commandID);
std::string forwardDisplay(const TerminalRemoteView& terminal, const RemoteForwardTarget& target);
void openForwardLink(const std::shared_ptr<TerminalRemoteView>& terminal, const RemoteWebURL& url,
                     const RemoteForwardTarget& target, bool preview);

// Writes one transfer's job row: made when the transfer starts, it keeps
// the title and start time, ignores progress once the row has finished,
// and prunes finished rows beyond 16.
class TransferRecordWriter {
 public:
  static constexpr size_t keep = 16;
  TransferRecordWriter(std::shared_ptr<TerminalRemoteView> terminal, std::string key, std::string title);
  void write(RemoteJobRecord::State state, std::string message, std::optional<int> progress);
  const std::string& key() const { return key_; }

 private:
  std::shared_ptr<TerminalRemoteView> terminal_;
  std::string key_;
  std::string title_;
  double createdAt_;
};

using UploadProgress = std::function<void(int64_t sent, int64_t total)>;
using PathsCompletion = std::move_only_function<void(std::expected<std::vector<std::string>, TerminalRemoteFailure>)>;
using ItemCompletion = std::move_only_function<void(std::expected<std::string, RemoteTransferFailure>)>;

// The system's byte count in its file style ("12 KB", "1.5 MB").
std::string byteCountText(int64_t bytes);

bool canCancelTransfer(TerminalRemoteView& terminal, const RemoteJobRecord* line);
void cancelTransfer(TerminalRemoteView& terminal, const RemoteJobRecord* line);
// The running job, or none when the upload could not start (the completion
// has then already run).
std::shared_ptr<RemoteTransferJob> upload(const std::shared_ptr<TerminalRemoteView>& terminal,
                                          const std::vector<std::string>& files,
                                          std::optional<std::string> destination, bool force, UploadProgress progress,
                                          PathsCompletion completion);
inline constexpr size_t uploadLimit = 256;
// A file drop: true when the upload took it (or shows why not), false
// when the terminal view should paste the local paths instead.
bool uploadDrop(const std::shared_ptr<TerminalRemoteView>& terminal, const std::vector<std::string>& files);
// One resolved item into the download store (or into `staging`); serves a
// recent download of the same path when it is still on disk.
std::shared_ptr<RemoteTransferJob> downloadRemote(const std::shared_ptr<TerminalRemoteView>& terminal,
                                                  const RemoteItem& item, bool showsActivity,
                                                  std::optional<std::string> staging, ItemCompletion completion);
void download(const std::shared_ptr<TerminalRemoteView>& terminal, const std::vector<std::string>& paths,
              const std::string& destination, bool force, PathsCompletion completion);

inline constexpr int64_t remotePreviewLimit = 10485760;

RemoteLinkRoute remoteLinkRoute(TerminalRemoteView& terminal, const std::string& link, bool isHyperlink);
std::string remoteLinkDisplay(const TerminalRemoteView& terminal, const std::string& link,
                              const std::optional<std::string>& resolved);
void resolveRemoteLink(const std::shared_ptr<TerminalRemoteView>& terminal, const std::string& link, bool exact,
                       std::move_only_function<void(std::expected<RemoteItem, RemoteTransferFailure>)> completion);
void remoteHoverPreview(const std::shared_ptr<TerminalRemoteView>& terminal, const std::string& path,
                        std::move_only_function<void(std::optional<std::string>)> completion);
void openRemoteLink(const std::shared_ptr<TerminalRemoteView>& terminal, const std::string& path, bool preview);

}  // namespace TerminalRemote

}  // namespace orvane
