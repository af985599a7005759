/*
 * Listens on a Unix socket in a private folder and turns each accepted connection into a decoded
 * request for a handler. A thread of its own accepts and identifies callers, then passes them to
 * the main queue, where admit() creates the connection and receive() decodes its body. The two
 * sides share little: the atomic count of held connections and two event descriptors, one to stop
 * the thread and one to tell it that a place is free. A place is taken before the hand-over and
 * given back through release() when the connection is refused or ends.
 */
#include "OrvaneApp/automation/QueryListener.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cassert>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <vector>

#include "OrvaneApp/automation/ProcessTable.h"
#include "platform/dispatch/DispatchQueue.h"
#include "platform/dispatch/MainLoop.h"

namespace orvane {

namespace fs = std::filesystem;
using platform::DispatchQueue;

namespace {

constexpr socklen_t kAddressLength = 106;  // family and a 104-byte path
constexpr int kBacklog = 32;

std::unexpected<QueryListener::Failure> failure(std::string message) {
  return std::unexpected(QueryListener::Failure{std::move(message)});
}

// Each missing folder of the path is made private to the user.
std::expected<void, QueryListener::Failure> makeFolders(const fs::path& directory) {
  fs::path built;
  for (const fs::path& part : directory) {
    built /= part;
    // An existing file of that name also passes here; it fails at the next part of the path, or in
    // isOwnFolder() if it is the last.
    if (::mkdir(built.c_str(), 0700) == 0 || errno == EEXIST) continue;
    return failure("Could not create the folder " + built.string() + ": " + std::strerror(errno) + ".");
  }
  return {};
}

bool isOwnFolder(const fs::path& directory) {
  struct stat info {};
  // lstat does not follow a link, so a symbolic link in the folder's place is refused even when it
  // leads to a folder of the user's.
  if (::lstat(directory.c_str(), &info) != 0) return false;
  if (info.st_uid != ::getuid() || !S_ISDIR(info.st_mode)) return false;
  return ::chmod(directory.c_str(), 0700) == 0;
}

}  // namespace

QueryListener::QueryListener(std::string path, Accepts accepts, Handler handler)
    : path_(std::move(path)), handler_(std::move(handler)), accepts_(std::move(accepts)) {}

QueryListener::~QueryListener() { stop(); }

std::expected<sockaddr_un, QueryListener::Failure> QueryListener::address(const std::string& path) {
  sockaddr_un socketAddress{};
  // The extra one is for the terminating zero, which the zeroed structure already supplies after
  // the copy.
  if (path.size() + 1 > pathLimit) return failure("The socket's path is too long: " + path);
  socketAddress.sun_family = AF_UNIX;
  std::memcpy(socketAddress.sun_path, path.data(), path.size());
  return socketAddress;
}

void QueryListener::removeStale(const fs::path& directory) {
  std::error_code error;
  fs::directory_iterator entries(directory, error);
  if (error) return;
  for (const fs::directory_entry& entry : entries) {
    std::string name = entry.path().filename().string();
    if (!name.ends_with(".sock")) continue;
    std::string_view stem(name.data(), name.size() - 5);
    while (stem.starts_with('-')) stem.remove_prefix(1);
    // For "-4321-x.sock" the stem goes from "-4321-x" to "4321-x" to "4321"; with no dash left it
    // is kept whole.
    stem = stem.substr(0, stem.find('-'));
    int32_t pid = 0;
    auto [end, parsed] = std::from_chars(stem.data(), stem.data() + stem.size(), pid);
    // The whole stem must be a number, so "12ab.sock" is left alone. Zero and negatives are
    // skipped because kill() takes them to mean groups of processes.
    if (parsed != std::errc() || end != stem.data() + stem.size() || pid <= 0) continue;
    // Only ESRCH proves that the process is gone; EPERM means that it exists under another user,
    // so its socket stays.
    if (::kill(pid, 0) != 0 && errno == ESRCH) ::unlink(entry.path().c_str());
  }
}

std::expected<std::shared_ptr<QueryListener>, QueryListener::Failure> QueryListener::make(
    const fs::path& directory, std::optional<std::string> name, Accepts accepts, Handler handler) {
  assert(platform::MainLoop::isMainThread());
  if (auto made = makeFolders(directory); !made) return std::unexpected(made.error());
  if (!isOwnFolder(directory)) return failure("The socket folder must be a folder of the user's own.");
  removeStale(directory);
  // The default name carries the process number, which is what lets a later removeStale() tell
  // whether its owner still runs.
  std::string path = (directory / name.value_or(std::to_string(::getpid()) + ".sock")).string();
  ::unlink(path.c_str());
  auto socketAddress = address(path);
  if (!socketAddress) return std::unexpected(socketAddress.error());

  int descriptor = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (descriptor < 0) return failure("Could not create a socket.");
  int flags = 0;
  // The mode is narrowed before listen(), as connects are refused until then. The socket must not
  // block, because acceptLoop() accepts until nothing is waiting and has to return to poll() to
  // see a stop.
  if (::bind(descriptor, reinterpret_cast<const sockaddr*>(&*socketAddress), kAddressLength) != 0 ||
      ::chmod(path.c_str(), 0600) != 0 || ::listen(descriptor, kBacklog) != 0 ||
      (flags = ::fcntl(descriptor, F_GETFL)) < 0 || ::fcntl(descriptor, F_SETFL, flags | O_NONBLOCK) != 0) {
    ::close(descriptor);
    ::unlink(path.c_str());
    return failure("Could not listen at " + path + ".");
  }

  std::shared_ptr<QueryListener> listener(new QueryListener(path, std::move(accepts), std::move(handler)));
  listener->descriptor_ = descriptor;
  listener->wake_ = ::eventfd(0, EFD_CLOEXEC);
  listener->freed_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (listener->wake_ < 0 || listener->freed_ < 0) {
    for (int fd : {listener->wake_, listener->freed_})
      if (fd >= 0) ::close(fd);
    ::close(descriptor);
    ::unlink(path.c_str());
    return failure("Could not listen at " + path + ".");
  }
  // Set only once everything is in place: stop() does nothing before this, so a half-built
  // listener neither joins a thread nor closes descriptors a second time.
  listener->listening_ = true;
  // The raw pointer holds because stop(), which the destructor calls, joins the thread. A shared
  // pointer here would keep the listener from ever being destroyed.
  listener->acceptor_ = std::thread([raw = listener.get()] { raw->acceptLoop(); });
  return listener;
}

void QueryListener::acceptLoop() {
  const int32_t app = ::getpid();
  for (;;) {
    const bool paused = acceptPaused_.load();
    // While every connection is held, callers wait in the kernel's backlog
    // (and their connects block once it is full) until one ends.
    const bool full = held_.load() >= connectionLimit;
    // While paused or full the socket is polled for no events; a waiting connection would
    // otherwise make poll() return at once, over and over.
    pollfd ready[3] = {{descriptor_, static_cast<short>(paused || full ? 0 : POLLIN), 0},
                       {wake_, POLLIN, 0},
                       {freed_, POLLIN, 0}};
    const int woke = ::poll(ready, 3, paused ? static_cast<int>(acceptPause.count()) : -1);
    if (woke < 0 && errno != EINTR) return;
    // The stop signal is never read back, so it stays visible whenever the loop gets here.
    if (ready[1].revents != 0) return;
    if (ready[2].revents != 0) {
      // Reading resets the event's counter; left unread, it would wake every later poll.
      uint64_t count = 0;
      while (::read(freed_, &count, sizeof count) < 0 && errno == EINTR) {
      }
    }
    if (paused) {
      // Connections that came meanwhile waited in the kernel's backlog.
      if (woke == 0) acceptPaused_ = false;
      continue;
    }
    while (held_.load() < connectionLimit) {
      const int accepted = ::accept4(descriptor_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
      if (accepted < 0) {
        if (errno == EINTR) continue;
        // The connection that could not be accepted keeps the socket readable, so without a pause
        // the loop would spin until a descriptor is freed.
        if (errno == EMFILE || errno == ENFILE) acceptPaused_ = true;
        break;
      }
      // No process that started later can have made this connection.
      const std::optional<uint64_t> now = ProcessTable::startClock();
      std::optional<QueryPeer> peer;
      if (now) {
        if (auto read = QueryPeer::accepted(accepted, *now, app)) peer = std::move(*read);
      }
      if (!peer) {
        ::close(accepted);
        continue;
      }
      // Counted here and not in admit(), so that connections still queued for the main thread
      // count towards the limit.
      ++held_;
      DispatchQueue::main().async([weak = weak_from_this(), accepted, peer = std::move(*peer)]() mutable {
        if (auto self = weak.lock()) return self->admit(accepted, std::move(peer));
        ::close(accepted);
      });
    }
  }
}

// fetch_sub returns the count before the subtraction, so only the step down from the full limit
// writes to the event; at lower counts the thread is already polling the socket.
void QueryListener::release() {
  // The accepting thread stopped polling at the limit: it is woken to go on.
  // After stop the descriptor is closed, its number maybe another's.
  if (held_.fetch_sub(1) != connectionLimit || !listening_) return;
  const uint64_t one = 1;
  while (::write(freed_, &one, sizeof one) < 0 && errno == EINTR) {
  }
}

void QueryListener::admit(int descriptor, QueryPeer peer) {
  if (!listening_ || (accepts_ && !accepts_(peer.pid()))) {
    ::close(descriptor);
    release();
    return;
  }
  // The end callback needs a name for the connection before the connection exists, so it captures
  // this key and erases by it.
  const uint64_t key = nextConnection_++;
  std::weak_ptr<QueryListener> weak = weak_from_this();
  connections_[key] = QueryConnection::make(
      descriptor, std::move(peer), requestTimeout,
      [weak](std::string body, QueryConnection& connection) {
        if (auto self = weak.lock()) self->receive(body, connection);
      },
      [weak, key] {
        if (auto self = weak.lock()) {
          self->connections_.erase(key);
          self->release();
        }
      });
}

void QueryListener::receive(const std::string& body, QueryConnection& connection) {
  std::optional<JsonIn> json = QueryCodec::parse(body);
  std::optional<int64_t> version = json ? QueryRequest::versionOf(*json) : std::nullopt;
  if (!version) {
    connection.reply(QueryReply::notUnderstood());
    return;
  }
  // Checked before the rest is decoded, so a request of another version is told so even if its
  // shape is unknown here.
  if (*version != QueryRequest::currentVersion) {
    connection.reply(QueryReply::unsupportedVersion(*version));
    return;
  }
  // A body that does not decode as a remote request is no error yet; it falls through and is tried
  // as a query.
  if (invocationHandler) {
    if (Decoded<RemoteRequest> request = RemoteRequest::fromJSON(*json)) {
      invocationHandler(std::move(*request), connection);
      return;
    }
  }
  Decoded<QueryRequest> request = QueryRequest::fromJSON(*json);
  if (!request) {
    connection.reply(QueryReply::notUnderstood());
    return;
  }
  handler_(std::move(*request), connection);
}

void QueryListener::stop() {
  if (!listening_) return;
  listening_ = false;
  const uint64_t one = 1;
  while (::write(wake_, &one, sizeof one) < 0 && errno == EINTR) {
  }
  // The descriptors are closed only after the join, since the thread may still be polling them and
  // their numbers could be reused.
  acceptor_.join();
  ::close(wake_);
  ::close(freed_);
  ::close(descriptor_);
  ::unlink(path_.c_str());
  // finish() calls back into the erase on connections_, which would upset a loop over that same
  // map, so the loop runs over a moved copy. When the destructor got here, the weak pointers are
  // already empty and those callbacks do nothing.
  std::map<uint64_t, std::shared_ptr<QueryConnection>> live = std::move(connections_);
  connections_.clear();
  for (auto& [key, connection] : live) connection->finish();
}

}  // namespace orvane
