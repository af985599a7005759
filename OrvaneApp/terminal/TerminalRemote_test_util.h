// A terminal view as the remote operations see it, for their tests: plain
// fields stand for its context, surface and caches.
#pragma once

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "OrvaneApp/remote/RemoteDownloadStore.h"
#include "OrvaneApp/remote/RemoteTransferJob.h"
#include "OrvaneApp/terminal/TerminalRemote.h"

namespace orvane::testing {

// A session that counts as live without ssh: this process as its master
// and a socket file of this user's.
struct LiveSocketSession {
  std::filesystem::path folder;
  // Stays open for the life of the object and is closed by the destructor.
  int fd = -1;
  std::shared_ptr<SSHSession> session;
  LiveSocketSession() {
    char pattern[] = "/tmp/orvane-live-XXXXXX";
    folder = ::mkdtemp(pattern);
    // Close-on-exec keeps the descriptor out of programs that a test starts. The socket is bound
    // but does not listen, since only its file is wanted.
    fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // Zeroed first, because the copy below writes no terminating null.
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const auto path = (folder / "s").string();
    // The copy checks no length, so the path must stay shorter than sun_path. The folder name has
    // 23 characters and "/s" adds two, which makes 25.
    std::copy(path.begin(), path.end(), address.sun_path);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    // The test process runs for as long as the test does, so its id cannot look like that of an
    // ended master.
    session = SSHSession::make(::getpid(), path, false, "/usr/bin/ssh");
  }
  ~LiveSocketSession() {
    ::close(fd);
    // Closing the socket leaves its file behind, so the folder is removed with its contents. The
    // error code overload reports a failure without throwing, as an exception leaving a destructor
    // would end the program.
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }
};

// Getters hand out the fields and setters write to them, so a test prepares state before a call
// and reads the effects afterwards. The defaults describe an idle local shell at its prompt, with
// a host name but no session, command or application.
struct RemoteFakeTerminal : TerminalRemoteView {
  std::shared_ptr<SSHSession> session;
  std::vector<RemoteJobRecord> records;
  uint64_t revision = 0;
  // Kept in call order, each outcome together with the display text that came with it.
  std::vector<std::pair<RemoteLinkOutcome, std::string>> outcomes;
  bool remoteOutput = false;
  std::optional<std::string> host = "build.example.org";
  std::optional<std::string> command;
  std::optional<std::string> application;
  bool clientInFront = false;
  bool surface = true;
  bool prompt = true;
  // The process queries below ignore the group they are passed, so this number does not affect
  // their answers.
  int64_t group = 4242;
  bool idle = true;
  // What the foreground process reports, with nullopt for unknown. It is separate from
  // ownDirectory, which always has a value.
  std::optional<std::string> directory;
  std::optional<std::string> program;
  std::string ownDirectory = "/";
  std::optional<std::string> drop;
  std::optional<std::string> shellDirectory;
  std::map<std::string, std::shared_ptr<RemoteTransferJob>> jobs;
  std::shared_ptr<RemoteDownloadStore> store;
  std::map<std::string, std::string> downloads;
  std::map<std::string, std::string> previews;
  std::map<std::string, RemoteItem> linkCache;
  bool reachesHost = true;
  // Records what an upload shows. Each progress step is kept in order as a pair of sent and total,
  // while title and failure hold just the latest text.
  struct Overlay : RemoteUploadOverlay {
    std::string title;
    std::vector<std::pair<int64_t, int64_t>> updates;
    std::optional<std::string> failure;
    void setTitle(std::string t) override { title = std::move(t); }
    void update(int64_t sent, int64_t total) override { updates.emplace_back(sent, total); }
    void showFailure(std::string message) override { failure = std::move(message); }
  };
  // The overlay now installed, or null. The fake clears it on removal, so checks made after an
  // upload has to go through lastOverlay.
  std::shared_ptr<Overlay> overlay;
  std::shared_ptr<Overlay> lastOverlay;  // kept after removal, for checks
  bool optionHeld = false;
  bool panel = true;
  int beeps = 0;
  std::vector<std::string> pasted;
  // What a local link would do here: preview or open it.
  std::function<RemoteLinkOutcome(const std::string&, bool, bool)> localOutcome =
      [](const std::string& link, bool, bool preview) {
        // The link comes back unchanged and only the preview flag picks the kind. A test can
        // assign another function to get other outcomes.
        return RemoteLinkOutcome{preview ? RemoteLinkOutcome::Kind::quickLook : RemoteLinkOutcome::Kind::open, link};
      };

  std::shared_ptr<SSHSession> sshSession() const override { return session; }
  void setSSHSession(std::shared_ptr<SSHSession> s) override {
    // Setting the same session again must keep its rows, so this compares pointers and returns
    // early.
    if (s == session) return;
    // Forward rows belong to the session being replaced and go with it, while rows of other jobs
    // stay. With one forward row and one other row, setting nullptr leaves the other row.
    std::erase_if(records, [](const auto& r) { return RemoteForwardRecord::isForward(r.id); });
    session = std::move(s);
  }
  std::string terminalID() const override { return "0123456789abcdef"; }
  std::string sshPath() const override { return "/usr/bin/ssh"; }
  std::vector<RemoteJobRecord> transferRecords() const override { return records; }
  void setTransferRecords(std::vector<RemoteJobRecord> r) override { records = std::move(r); }
  // Counts up before returning, so the first revision is 1 and no two calls get the same one.
  uint64_t nextTransferRevision() override { return ++revision; }
  void performLinkOutcome(const RemoteLinkOutcome& o, const std::string& d) override { outcomes.emplace_back(o, d); }
  bool showsRemoteOutput() const override { return remoteOutput; }
  std::optional<std::string> remoteHost() const override { return host; }
  std::optional<std::string> activeCommandID() const override { return command; }
  std::optional<std::string> applicationName() const override { return application; }
  bool remoteClientInFront() const override { return clientInFront; }
  bool hasSurface() const override { return surface; }
  bool atPromptInput() const override { return prompt; }
  int64_t foregroundProcessGroup() const override { return group; }
  bool isIdleShell(int64_t) const override { return idle; }
  std::optional<std::string> processWorkingDirectory(int64_t) const override { return directory; }
  std::optional<std::string> executable(int64_t) const override { return program; }
  std::string workingDirectory() const override { return ownDirectory; }
  std::optional<std::string> uploadDirectory() const override { return drop; }
  std::optional<std::string> sessionShellDirectory() const override { return shellDirectory; }
  // Returns the map itself, not a copy, so jobs that are added or removed through it show up in
  // the field.
  std::map<std::string, std::shared_ptr<RemoteTransferJob>>& transferJobs() override { return jobs; }
  std::shared_ptr<RemoteDownloadStore> remoteDownloads() const override { return store; }
  std::optional<std::string> recentRemoteDownload(const std::string& path) const override { return find(downloads, path); }
  void rememberRemoteDownload(const std::string& path, const std::string& local) override { downloads[path] = local; }
  std::optional<std::string> recentRemotePreview(const std::string& path) const override { return find(previews, path); }
  void rememberRemotePreview(const std::string& path, const std::string& local) override { previews[path] = local; }
  // Returns a copy of the cached item, or nullopt for an unknown key, so a later change to the
  // cache does not affect the caller.
  std::optional<RemoteItem> cachedRemoteLink(const std::string& key) const override {
    auto found = linkCache.find(key);
    return found == linkCache.end() ? std::nullopt : std::optional<RemoteItem>(found->second);
  }
  void cacheRemoteLink(const std::string& key, const RemoteItem& item) override { linkCache[key] = item; }
  RemoteLinkOutcome linkOutcome(const std::string& link, bool hyperlink, bool preview) const override {
    return localOutcome(link, hyperlink, preview);
  }
  bool linksReachSessionHost() const override { return reachesHost; }
  void pasteText(const std::string& text) override { pasted.push_back(text); }
  bool optionKeyHeld() const override { return optionHeld; }
  std::shared_ptr<RemoteUploadOverlay> uploadOverlay() const override { return overlay; }
  bool inCanvasPanel() const override { return panel; }
  std::shared_ptr<RemoteUploadOverlay> installUploadOverlay() override {
    // Both pointers share the new overlay. An earlier one is replaced, and lastOverlay then no
    // longer reaches it.
    overlay = lastOverlay = std::make_shared<Overlay>();
    return overlay;
  }
  void removeUploadOverlay(const std::shared_ptr<RemoteUploadOverlay>& o) override {
    // Only the overlay now shown is removed. A late removal of an older one finds another pointer
    // here and leaves the newer overlay in place.
    if (o == overlay) overlay.reset();
  }
  void beep() override { ++beeps; }
  // Shared lookup for the download and preview caches. It uses find because operator[] would
  // insert an empty entry, and could not be called on a const map.
  static std::optional<std::string> find(const std::map<std::string, std::string>& m, const std::string& k) {
    auto found = m.find(k);
    return found == m.end() ? std::nullopt : std::optional<std::string>(found->second);
  }
};

}  // namespace orvane::testing
