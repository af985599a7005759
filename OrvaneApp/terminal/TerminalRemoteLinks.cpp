// Where links that a remote shell prints lead: to a remote file or folder
// (copied here, then opened or previewed), to a web server on the remote
// host's loopback address (through a forward), or to this computer as any
// link. Also the text shown while the pointer rests on such a link.
#include <algorithm>
#include <filesystem>

#include "OrvaneApp/remote/RemoteDownload.h"
#include "OrvaneApp/remote/RemoteTransfer.h"
#include "OrvaneApp/terminal/TerminalRemote.h"

namespace orvane::TerminalRemote {

namespace {

namespace fs = std::filesystem;
using Kind = RemoteLinkRoute::Kind;
using ItemResult = std::expected<RemoteItem, RemoteTransferFailure>;

constexpr std::string_view kNotAtPrompt = "The orvane ssh session is not at a prompt.";

bool hasScheme(std::string_view text) {
  if (text.empty() || !std::isalpha(static_cast<unsigned char>(text[0]))) return false;
  for (size_t i = 1; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == ':') return true;
    if (!std::isalnum(c) && c != '+' && c != '.' && c != '-') return false;
  }
  return false;
}

std::string lowered(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

// The first non-empty dot-separated piece of the lower-cased host.
std::string hostLabel(std::string_view host) {
  const auto text = lowered(host);
  size_t start = 0;
  while (start <= text.size()) {
    // Without the clamp, a missing dot would leave npos here and start would wrap to 0, looping
    // forever when the last piece is empty. ".Web.example" skips the empty piece before the first
    // dot and gives "web"; "" and "." give an empty label.
    const size_t end = std::min(text.find('.', start), text.size());
    if (end > start) return text.substr(start, end - start);
    start = end + 1;
  }
  return {};
}

std::string percentDecoded(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // Both digits are checked before std::stoi, which would throw on other text. "a%20b" becomes
    // "a b", and an incomplete escape such as "100%" is copied as it stands. Decoding runs once,
    // so "%2541" ends as "%41".
    if (text[i] == '%' && i + 2 < text.size() && std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
        std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
      out.push_back(static_cast<char>(std::stoi(std::string(text.substr(i + 1, 2)), nullptr, 16)));
      i += 2;
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

// The socket is looked up last because that call can drop a dead session from the terminal; a path
// refused for its text or for want of a shell directory never gets that far.
RemoteLinkRoute routePath(TerminalRemoteView& terminal, const std::string& path) {
  if (path.empty() || RemoteTransfer::hasUnsafeLinkCharacter(path) || !terminal.sessionShellDirectory() ||
      !liveSSHSocket(terminal)) {
    return {Kind::unavailable};
  }
  return {Kind::remote, path};
}

std::string hostName(const TerminalRemoteView& terminal) { return terminal.remoteHost().value_or("remote"); }

// Shows a fetched preview only when this computer would preview it.
std::optional<std::string> shown(const TerminalRemoteView& terminal, const std::string& local) {
  // The outcome is asked for as a plain path with preview on, so a file type that would open or be
  // confirmed instead yields nothing.
  if (terminal.linkOutcome(local, false, true).kind == RemoteLinkOutcome::Kind::quickLook) return local;
  return std::nullopt;
}

}  // namespace

RemoteLinkRoute remoteLinkRoute(TerminalRemoteView& terminal, const std::string& link, bool isHyperlink) {
  if (!terminal.showsRemoteOutput()) {
    // A remote client without our shell on the host: a file its output
    // names is the host's, whatever this computer holds at that path.
    const bool namesFile = hasScheme(link) ? lowered(link.substr(0, link.find(':'))) == "file" : !isHyperlink;
    return {namesFile && (isRemoteSession(terminal) || terminal.remoteClientInFront()) ? Kind::unavailable : Kind::local};
  }
  if (!hasScheme(link)) {
    // A hyperlink target without a scheme is left to this computer; only text read from the output
    // is taken as a remote path.
    if (isHyperlink) return {Kind::local};
    return routePath(terminal, link);
  }
  const auto url = RemoteWebURL::parse(link);
  if (!url) return {Kind::local};
  if (const auto target = RemoteForward::loopbackTarget(*url)) {
    // When the session cannot carry the forward, the URL is followed here like any other link
    // rather than refused.
    if (terminal.linksReachSessionHost() && liveSSHSocket(terminal)) return {Kind::forward, {}, url, *target};
    return {Kind::local};
  }
  if (lowered(url->scheme) != "file") return {Kind::local};
  // Checked before decoding, so a bare "?" or "#" is refused while "%3F" passes and becomes a
  // question mark in the file name.
  if (url->rest.find_first_of("?#") != std::string::npos) return {Kind::unavailable};
  const auto label = hostLabel(url->host);
  if (!label.empty() && label != "localhost") {
    const auto remote = terminal.remoteHost();
    if (!remote || hostLabel(*remote) != label) return {Kind::unavailable};
  }
  // Decoding comes before routePath so that its character check sees what an escape such as "%0A"
  // turns into.
  return routePath(terminal, percentDecoded(url->rest));
}

std::string remoteLinkDisplay(const TerminalRemoteView& terminal, const std::string& link,
                              const std::optional<std::string>& resolved) {
  const auto host = hostName(terminal);
  if (resolved) return host + ":" + *resolved;
  if (link.starts_with('/') || link.starts_with('~')) return host + ":" + link;
  auto directory = terminal.sessionShellDirectory().value_or("");
  if (directory == "/") directory.clear();
  return host + ":" + directory + "/" + link;
}

void resolveRemoteLink(const std::shared_ptr<TerminalRemoteView>& terminal, const std::string& link, bool exact,
                       std::move_only_function<void(ItemResult)> completion) {
  // The socket comes first because looking it up can drop the session; reading the session
  // afterwards sees the result. With no session or with a cached item, the completion runs before
  // this function returns.
  const auto socket = liveSSHSocket(*terminal);
  const auto session = terminal->sshSession();
  const auto directory = terminal->sessionShellDirectory();
  if (!socket || !session || !directory) {
    completion(std::unexpected(RemoteTransferFailure{std::string(kNotAtPrompt)}));
    return;
  }
  // NUL cannot occur in a path, so it keeps directory and link apart: "/a" with "bc" and "/ab"
  // with "c" get different keys. An exact lookup neither reads nor writes the cache.
  std::string key = *directory;
  key.push_back('\0');
  key += link;
  if (!exact) {
    if (auto cached = terminal->cachedRemoteLink(key)) {
      completion(*cached);
      return;
    }
  }
  // Weak references keep a running command from holding a closed terminal or a replaced session
  // alive.
  std::weak_ptr<TerminalRemoteView> weakTerminal = terminal;
  std::weak_ptr<SSHSession> weakSession = session;
  RemoteTransfer::run(
      *socket, RemoteItem::resolveCommand(link, *directory, exact), terminal->sshPath(), std::chrono::seconds(15),
      [weakTerminal, weakSession, key, exact, completion = std::move(completion)](int32_t status, std::string out,
                                                                                   std::string err) mutable {
        if (status != 0) {
          completion(std::unexpected(RemoteTransfer::sshFailure(status, err, "The remote host could not find the file")));
          return;
        }
        auto item = RemoteItem::fromResolveOutput(out);
        auto terminal = weakTerminal.lock();
        auto session = weakSession.lock();
        // An answer from a session that has since been replaced still reaches the caller but is
        // not cached, as the key does not name the host. Caching must precede the move below,
        // which empties the item.
        if (item && !exact && terminal && session && terminal->sshSession() == session) {
          terminal->cacheRemoteLink(key, *item);
        }
        completion(std::move(item));
      });
}

void remoteHoverPreview(const std::shared_ptr<TerminalRemoteView>& terminal, const std::string& path,
                        std::move_only_function<void(std::optional<std::string>)> completion) {
  std::weak_ptr<TerminalRemoteView> weak = terminal;
  resolveRemoteLink(terminal, path, false, [weak, completion = std::move(completion)](ItemResult item) mutable {
    auto terminal = weak.lock();
    // A file of exactly remotePreviewLimit bytes passes. The size may come from the link cache and
    // be seconds old, so the limit is also handed to the fetch.
    if (!terminal || !item || item->isDirectory || item->bytes > remotePreviewLimit) {
      completion(std::nullopt);
      return;
    }
    if (auto recent = terminal->recentRemotePreview(item->path)) {
      std::error_code error;
      // The error code overload does not throw; a file that is gone or cannot be checked leads to
      // a new fetch.
      if (fs::exists(*recent, error)) {
        completion(shown(*terminal, *recent));
        return;
      }
    }
    const auto session = terminal->sshSession();
    const auto socket = liveSSHSocket(*terminal);
    if (!session || !socket) {
      completion(std::nullopt);
      return;
    }
    auto folder = session->downloadDestination(terminal->remoteHost(), terminal->remoteDownloads());
    if (!folder) {
      completion(std::nullopt);
      return;
    }
    const RemoteDownload download{*socket, {item->path, false, item->bytes}, *folder, true};
    std::weak_ptr<SSHSession> started = session;
    download.preview(remotePreviewLimit, terminal->sshPath(),
                     [weak, started, remotePath = item->path, folder = *folder,
                      completion = std::move(completion)](std::optional<fs::path> local) mutable {
                       auto terminal = weak.lock();
                       auto session = started.lock();
                       if (local && terminal && session && terminal->sshSession() == session) {
                         // Remembered even when this computer would not preview the file, so
                         // hovering again soon finds the copy instead of fetching it again.
                         terminal->rememberRemotePreview(remotePath, local->string());
                         completion(shown(*terminal, local->string()));
                         return;
                       }
                       std::error_code ignored;
                       // Reached when the fetch failed, the terminal closed or the session
                       // changed, so nothing will refer to the folder. Removal errors are ignored,
                       // and the completion still runs.
                       fs::remove_all(folder, ignored);
                       completion(std::nullopt);
                     });
  });
}

void openRemoteLink(const std::shared_ptr<TerminalRemoteView>& terminal, const std::string& path, bool preview) {
  // Taken now because the shell's directory can change while the lookup runs; failures then name
  // the link as it was followed.
  const std::string before = remoteLinkDisplay(*terminal, path, std::nullopt);
  std::weak_ptr<TerminalRemoteView> weak = terminal;
  resolveRemoteLink(terminal, path, false, [weak, before, preview](ItemResult item) {
    auto terminal = weak.lock();
    if (!terminal) return;
    if (!item) {
      terminal->performLinkOutcome({RemoteLinkOutcome::Kind::deny, item.error().message}, before);
      return;
    }
    if (item->isDirectory && preview) {
      terminal->performLinkOutcome({RemoteLinkOutcome::Kind::unavailable, {}}, before);
      return;
    }
    const std::string after = hostName(*terminal) + ":" + item->path;
    const bool folder = item->isDirectory;
    downloadRemote(terminal, *item, true, std::nullopt,
                   [weak, after, folder, preview](std::expected<std::string, RemoteTransferFailure> local) {
                     auto terminal = weak.lock();
                     if (!terminal) return;
                     if (!local) {
                       // Cancelling is recognised by this exact text and ends quietly; a failure
                       // worded in any other way is shown as a denial.
                       if (local.error().message != "Download cancelled.") {
                         terminal->performLinkOutcome({RemoteLinkOutcome::Kind::deny, local.error().message}, after);
                       }
                       return;
                     }
                     if (folder) {
                       terminal->performLinkOutcome({RemoteLinkOutcome::Kind::show, *local}, after);
                     } else {
                       // Once copied, a file is treated as a local path, with preview deciding as
                       // for any local link; a folder is only shown.
                       terminal->performLinkOutcome(terminal->linkOutcome(*local, false, preview), after);
                     }
                   });
  });
}

}  // namespace orvane::TerminalRemote
