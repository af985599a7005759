// The query socket: a Unix-domain stream socket in a private folder of the
// user. It admits only peers of the same user (and, for a remote channel,
// only the processes its filter names), turns each into a QueryConnection,
// checks the protocol version of the one message that arrives and hands
// the decoded request to its owner. Connections are accepted by a thread
// of the listener's own the moment they arrive, and each peer is pinned
// and read there (QueryPeer), so that neither a busy main thread nor a
// peer that exits leaves its process ID to another process before it is
// read; the connections themselves live on the main queue. At most 64 are
// held at once: more callers wait in the kernel's backlog until one ends.
#pragma once

#include <sys/un.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "OrvaneApp/automation/QueryConnection.h"
#include "OrvaneApp/automation/QueryRequest.h"
#include "OrvaneApp/remote/RemoteRequest.h"

namespace orvane {

class QueryListener : public std::enable_shared_from_this<QueryListener> {
 public:
  using Handler = std::function<void(QueryRequest request, QueryConnection& connection)>;
  using InvocationHandler = std::function<void(RemoteRequest request, QueryConnection& connection)>;
  using Accepts = std::function<bool(int32_t peer)>;

  struct Failure {
    std::string message;
    const std::string& description() const { return message; }
  };

  static constexpr std::chrono::seconds requestTimeout{10};
  static constexpr size_t connectionLimit = 64;
  static constexpr std::chrono::milliseconds acceptPause{500};
  static constexpr size_t pathLimit = 104;  // the design's sun_path, kept on Linux too

  // Listening, or a failure with no socket file left behind. Main thread only.
  static std::expected<std::shared_ptr<QueryListener>, Failure> make(const std::filesystem::path& directory,
                                                                     std::optional<std::string> name,
                                                                     Accepts accepts, Handler handler);
  ~QueryListener();
  QueryListener(const QueryListener&) = delete;
  QueryListener& operator=(const QueryListener&) = delete;

  // Closes the socket, removes its file and finishes every connection.
  // Main thread only.
  void stop();

  static std::expected<sockaddr_un, Failure> address(const std::string& path);
  // Removes the socket files whose process ID names no process.
  static void removeStale(const std::filesystem::path& directory);

  const std::string& path() const { return path_; }
  size_t connectionCount() const { return connections_.size(); }
  bool isListening() const { return listening_; }

  InvocationHandler invocationHandler;

 private:
  QueryListener(std::string path, Accepts accepts, Handler handler);
  // The accepting thread: waits for connections and for the wake-up that
  // stops it.
  void acceptLoop();
  void admit(int descriptor, QueryPeer peer);
  // One held connection fewer.
  void release();
  void receive(const std::string& body, QueryConnection& connection);

  std::string path_;
  Handler handler_;
  Accepts accepts_;
  int descriptor_ = -1;
  int wake_ = -1;   // an eventfd that stops the accepting thread
  int freed_ = -1;  // an eventfd that says a held connection ended
  bool listening_ = false;
  std::thread acceptor_;
  std::atomic<bool> acceptPaused_ = false;
  // Connections live and accepted on their way to the main queue; only the
  // accepting thread adds to it, so it never passes the limit.
  std::atomic<size_t> held_ = 0;
  std::map<uint64_t, std::shared_ptr<QueryConnection>> connections_;
  uint64_t nextConnection_ = 0;
};

}  // namespace orvane
