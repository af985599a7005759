/*
 * Runs real listeners on Unix sockets in short temporary folders and checks both what reaches the
 * handlers and what the callers read back. Callers are clients in this process, threads, or forked
 * children where the peer has to be another user or be gone early. The listener accepts on its own
 * thread but serves connections on the main queue, which here is the test's own thread. A test
 * must therefore keep the main loop turning while it waits, and one that blocks instead does so to
 * keep the listener's main-queue work from running.
 */
#include "OrvaneApp/automation/QueryListener.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <fstream>
#include <thread>

#include "OrvaneApp/automation/QueryTransport_test_util.h"

namespace orvane::transport_test {
namespace {

namespace fs = std::filesystem;

// A process ID that names no process: a child that has been reaped.
pid_t deadPID() {
  // Until it is reaped, an exited child is a zombie that still owns its ID, so the wait below is
  // what frees it. The kernel may give the ID out again later, so use it soon.
  pid_t child = ::fork();
  // _exit leaves without running the exit handlers or flushing the output buffers copied from the
  // test process.
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  return child;
}

// Filled by handlers that hold it by reference, so declare it before the listener, which then goes
// first when the test ends.
struct Received {
  std::vector<QueryRequest> requests;
  std::vector<RemoteRequest> invocations;
};

// With no name given, the socket is named after this process's ID. A failed start is reported here
// and gives null, so a test that depends on the listener should assert it before going on. Remote
// requests are not recorded unless the test sets invocationHandler itself.
std::shared_ptr<QueryListener> listen(const fs::path& folder, Received& received,
                                      QueryListener::Accepts accepts = nullptr) {
  auto listener = QueryListener::make(folder, std::nullopt, std::move(accepts),
                                      [&received](QueryRequest request, QueryConnection& connection) {
                                        // Recorded before the reply goes out, so once a client has
                                        // read its reply the request can be counted.
                                        received.requests.push_back(request);
                                        connection.reply(QueryReply::success("{}"));
                                      });
  EXPECT_TRUE(listener) << (listener ? "" : listener.error().message);
  return listener ? *listener : nullptr;
}

// The query part comes from the query type's own JSON, so this text follows changes to that type.
// The version is written by hand and must be the one the listener speaks.
const std::string kListRequest = R"({"version":2,"query":)" + TerminalQuery{}.toJSON().dump() + "}";

TEST(QueryListener, RefusesAFolderThatIsALinkAndMakesItsOwnFolderPrivate) {
  ShortFolder base;
  fs::create_directory(base.path / "target");
  fs::create_directory_symlink(base.path / "target", base.path / "link");
  Received received;
  // The link leads to a real folder of the same user, yet it is refused: the link itself is
  // judged, not its target.
  auto linked = QueryListener::make(base.path / "link", std::nullopt, nullptr, nullptr);
  ASSERT_FALSE(linked);
  EXPECT_EQ(linked.error().message, "The socket folder must be a folder of the user's own.");

  fs::create_directory(base.path / "open");
  ::chmod((base.path / "open").c_str(), 0755);
  // The folder already exists with mode 0755, so the 0700 found below shows that an existing
  // folder is tightened, not just a new one.
  auto listener = listen(base.path / "open", received);
  ASSERT_TRUE(listener);
  struct stat info {};
  ::stat((base.path / "open").c_str(), &info);
  // The mask drops the file type bits and leaves the permissions.
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  ::stat(listener->path().c_str(), &info);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  EXPECT_EQ(fs::path(listener->path()).filename(), std::to_string(::getpid()) + ".sock");

  // Neither folder exists yet. The check is on the outer one, since a private inner folder alone
  // would not show that the parents made along the way are private too.
  auto nested = listen(base.path / "a" / "b", received);
  ASSERT_TRUE(nested);
  ::stat((base.path / "a").c_str(), &info);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST(QueryListener, RemovesSocketsOfDeadProcessesOnly) {
  ShortFolder folder;
  const std::string dead = std::to_string(deadPID());
  // The parent is a running process other than this one, so its file shows that sockets of other
  // live processes are left alone.
  const std::string live = std::to_string(::getppid());
  // Plain files do here, because the name decides. The first two carry a dead ID, bare and with a
  // suffix, and go. The others stay: one ID is alive, one name has no ID, and one has the wrong
  // extension.
  for (const std::string& name : std::vector<std::string>{dead + ".sock", dead + "-1a2b3c4d.sock",
                                                          live + ".sock", "abc.sock", dead + ".txt"})
    std::ofstream(folder.path / name) << "";
  QueryListener::removeStale(folder.path);
  EXPECT_FALSE(fs::exists(folder.path / (dead + ".sock")));
  EXPECT_FALSE(fs::exists(folder.path / (dead + "-1a2b3c4d.sock")));
  EXPECT_TRUE(fs::exists(folder.path / (live + ".sock")));
  EXPECT_TRUE(fs::exists(folder.path / "abc.sock"));
  EXPECT_TRUE(fs::exists(folder.path / (dead + ".txt")));
}

TEST(QueryListener, PathsOfUpTo103BytesFit) {
  // The limit of 104 bytes includes the closing zero: a slash and 102 letters make 103 bytes and
  // just fit, while one letter more leaves no room for the zero.
  EXPECT_TRUE(QueryListener::address("/" + std::string(102, 'a')));
  auto tooLong = QueryListener::address("/" + std::string(103, 'a'));
  ASSERT_FALSE(tooLong);
  EXPECT_EQ(tooLong.error().message, "The socket's path is too long: /" + std::string(103, 'a'));

  ShortFolder folder;
  // Fills the path to exactly 103 bytes, less one for the slash: a folder of 20 bytes gets a name
  // of 82. The sum is unsigned, so a folder path longer than 102 bytes would wrap round to a huge
  // length.
  std::string name(103 - folder.path.string().size() - 1, 's');
  Received received;
  auto listener = QueryListener::make(folder.path, name, nullptr, nullptr);
  ASSERT_TRUE(listener);
  EXPECT_EQ((*listener)->path().size(), 103u);
  auto longer = QueryListener::make(folder.path, name + "s", nullptr, nullptr);
  ASSERT_FALSE(longer);
  // A refused start leaves no file behind.
  EXPECT_FALSE(fs::exists(folder.path / (name + "s")));
}

// One message body and the reply it must get.
struct FirstMessage {
  std::string body;
  int64_t code;
  std::string message;
};

TEST(QueryListener, AnswersMessagesItCannotTake) {
  // A number the listener does not speak gets its own code, while a version given as a string is
  // malformed, even though it reads "2".
  const FirstMessage cases[] = {
      {R"({"version":1,"query":{}})", ReplyCode::unknownVersion,
       "This Orvane does not speak version 1 of the orvane command's protocol."},
      {"[1,2]", ReplyCode::malformed, "The request was not understood."},
      {R"({"version":"2"})", ReplyCode::malformed, "The request was not understood."},
      {R"({"version":2,"query":{"verb":"nothing"}})", ReplyCode::malformed,
       "The request was not understood."},
      {"not json", ReplyCode::malformed, "The request was not understood."},
  };
  ShortFolder folder;
  Received received;
  auto listener = listen(folder.path, received);
  // Each case needs a new client, because the connection ends after its one reply, as the last
  // check in the loop confirms.
  for (const FirstMessage& c : cases) {
    Client client(listener->path());
    ASSERT_TRUE(client.connected());
    client.write(frameOf(c.body));
    std::optional<QueryReply> reply = client.readReply();
    ASSERT_TRUE(reply) << c.body;
    EXPECT_EQ(reply->code, c.code) << c.body;
    EXPECT_EQ(reply->message, c.message) << c.body;
    // This refusal also lists the versions that are spoken, so a caller can tell which one to use.
    if (c.code == ReplyCode::unknownVersion) {
      EXPECT_EQ(reply->versions, std::vector<int64_t>{2});
    }
    EXPECT_TRUE(client.sawEnd());
  }
  EXPECT_TRUE(received.requests.empty());
}

TEST(QueryListener, RoutesRemoteRequestsToTheInvocationHandler) {
  ShortFolder folder;
  Received received;
  auto listener = listen(folder.path, received);
  // Setting this after the listener has started is in time here: requests are handed on from the
  // main queue, which has not turned yet.
  listener->invocationHandler = [&](RemoteRequest request, QueryConnection& connection) {
    received.invocations.push_back(request);
    connection.reply(QueryReply::success("ran"));
  };
  {
    Client client(listener->path());
    client.write(frameOf(R"({"version":2,"invocation":{"arguments":["ls"]}})"));
    EXPECT_EQ(client.readReply()->data, "ran");
  }
  {
    Client client(listener->path());
    client.write(frameOf(kListRequest));
    EXPECT_EQ(client.readReply()->data, "{}");
  }
  ASSERT_EQ(received.invocations.size(), 1u);
  EXPECT_EQ(received.invocations[0].invocation.arguments, std::vector<std::string>{"ls"});
  // One request of each kind was sent, so one in each list shows that neither reached the other's
  // handler.
  EXPECT_EQ(received.requests.size(), 1u);
}

TEST(QueryListener, RefusedPeersAreClosedWithoutAReply) {
  ShortFolder folder;
  Received received;
  std::vector<int32_t> asked;
  auto listener = listen(folder.path, received, [&](int32_t peer) {
    asked.push_back(peer);
    return false;
  });
  Client client(listener->path());
  client.write(frameOf(kListRequest));
  EXPECT_TRUE(client.sawEnd());
  // The client lives in this process, so the filter is given the test's own ID, and it is asked
  // once.
  EXPECT_EQ(asked, std::vector<int32_t>{::getpid()});
  EXPECT_TRUE(received.requests.empty());
}

// A process of another user that reaches the socket (here because the
// test opened it to everyone) is closed without a reply: the socket's
// mode is not what keeps it out.
TEST(QueryListener, APeerOfAnotherUserIsClosedWithoutAReply) {
  if (::getuid() != 0) GTEST_SKIP() << "needs root to connect as another user";
  ShortFolder folder;
  Received received;
  auto listener = listen(folder.path, received);
  ASSERT_TRUE(listener);
  // Others may now pass through the folder without listing it, and may write to the socket, which
  // connecting requires. What refuses the child is then the listener's own check of the user.
  ASSERT_EQ(::chmod(folder.path.c_str(), 0711), 0);
  ASSERT_EQ(::chmod(listener->path().c_str(), 0666), 0);

  // Exit codes of the child, since a failed expectation inside it would not reach this process's
  // test results.
  enum Outcome { closed = 0, answered = 1, refusedToConnect = 2, noUser = 3, timedOut = 4 };
  // The request and address are built before the fork. The listener's thread is running, so the
  // child should keep to plain system calls: a lock held by that thread at the fork would stay
  // locked in the child.
  const std::string request = frameOf(kListRequest);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, listener->path().c_str(), sizeof address.sun_path - 1);
  const pid_t child = ::fork();
  if (child == 0) {
    // The group goes first, because without root the process could no longer change it.
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(noUser);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) ::_exit(refusedToConnect);
    ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
    // The child gives up after 10 seconds, well within the 20 the parent waits, so a silent
    // listener shows up as timedOut.
    pollfd watch{fd, POLLIN, 0};
    if (::poll(&watch, 1, 10000) <= 0) ::_exit(timedOut);
    // Closed with the request unread, the connection is reset.
    char byte;
    const ssize_t n = ::read(fd, &byte, 1);
    ::_exit(n == 0 || (n < 0 && errno == ECONNRESET) ? closed : answered);
  }
  ASSERT_GT(child, 0);
  int status = -1;
  // Asks without blocking, so the main loop keeps turning and a wrongly admitted child would get
  // its answer.
  ASSERT_TRUE(runMainUntil([&] { return ::waitpid(child, &status, WNOHANG) == child; }, 20));
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), closed);
  EXPECT_TRUE(received.requests.empty());

  // The user's own process is still served.
  Client client(listener->path());
  ASSERT_TRUE(client.write(request));
  EXPECT_TRUE(client.readReply());
}

TEST(QueryListener, AdmitsAtMost64ConnectionsAndTakesTheNextOnceOneEnds) {
  ShortFolder folder;
  Received received;
  auto listener = listen(folder.path, received);
  // Holding the clients keeps their connections open, and so keeps the places taken.
  std::vector<std::unique_ptr<Client>> clients;
  // The kernel's backlog is 32: connecting waits while it is full.
  for (int i = 0; i < 64; ++i) {
    clients.push_back(std::make_unique<Client>(listener->path()));
    // Pauses after 16, 32, 48 and 64 clients until they are taken, so a burst never fills the
    // backlog. A connect that blocked here would also stop the main loop.
    if (i % 16 != 15) continue;
    ASSERT_TRUE(runMainUntil([&] { return listener->connectionCount() == static_cast<size_t>(i + 1); }));
  }
  ASSERT_TRUE(runMainUntil([&] { return listener->connectionCount() == 64; }));
  // The 65th waits in the backlog, neither taken nor closed.
  Client extra(listener->path());
  ASSERT_TRUE(extra.connected());
  ASSERT_TRUE(extra.write(frameOf(kListRequest)));
  turnMainLoop();
  EXPECT_EQ(listener->connectionCount(), 64u);
  EXPECT_TRUE(received.requests.empty());

  // Any held client would do: its reply ends its connection, and that frees the one place the
  // extra caller needs.
  clients[0]->write(frameOf(kListRequest));
  EXPECT_TRUE(clients[0]->readReply());
  EXPECT_TRUE(extra.readReply()) << "the waiting caller was not taken once one ended";
  EXPECT_EQ(received.requests.size(), 2u);
}

// Many more callers than the listener holds at once, each asking in turn
// of a main thread that answers only once it holds all it may (or every
// caller still asking): those past the limit wait their turn, and every
// request is answered.
TEST(QueryListener, TwoHundredCallersAtOnceAreAllAnswered) {
  ShortFolder folder;
  // Shared ownership keeps each connection alive after the handler returns, until it is answered
  // below.
  std::vector<std::shared_ptr<QueryConnection>> pending;
  size_t received = 0;
  auto made = QueryListener::make(folder.path, std::nullopt, nullptr, [&](QueryRequest, QueryConnection& connection) {
    pending.push_back(connection.shared_from_this());
    ++received;
  });
  ASSERT_TRUE(made);
  constexpr int kCallers = 200;
  constexpr int kRequests = 5;
  const std::string path = (*made)->path();
  const std::string frame = frameOf(kListRequest);
  // The callers' threads change these two counts, hence atomic. The list and count above are
  // touched on the main thread alone.
  std::atomic<int> answered = 0;
  std::atomic<int> finished = 0;
  std::vector<std::thread> callers;
  for (int i = 0; i < kCallers; ++i) {
    callers.emplace_back([&] {
      for (int r = 0; r < kRequests; ++r) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        // A caller never answered fails the count rather than hanging.
        const timeval limit{60, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        std::string reply;
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
            ::send(fd, frame.data(), frame.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(frame.size())) {
          // Reads until the listener closes the connection after its reply, or until the receive
          // limit runs out.
          char chunk[4096];
          for (ssize_t n; (n = ::read(fd, chunk, sizeof chunk)) > 0;) reply.append(chunk, static_cast<size_t>(n));
        }
        ::close(fd);
        if (reply.size() > 4) ++answered;
      }
      ++finished;
    });
  }
  const bool done = runMainUntil(
      [&] {
        // A caller has at most one request open, so once the unfinished callers are all waiting no
        // more can come. With 150 finished, the remaining 50 are answered at 50; waiting for 64
        // would hang the end of the run.
        if (pending.size() >= QueryListener::connectionLimit ||
            pending.size() == static_cast<size_t>(kCallers - finished.load())) {
          for (const auto& connection : pending) connection->reply(QueryReply::success("{}"));
          pending.clear();
        }
        return finished.load() == kCallers;
      },
      120);
  // Join before asserting: a failed assertion returns at once, and destroying a thread that is
  // still joinable ends the whole program.
  for (std::thread& caller : callers) caller.join();
  ASSERT_TRUE(done);
  // 200 callers with 5 requests each make 1000, counted at both ends, so a lost or doubled request
  // shows.
  EXPECT_EQ(answered.load(), kCallers * kRequests);
  EXPECT_EQ(received, static_cast<size_t>(kCallers * kRequests));
}

// The peer is read as it connects, by the listener's own thread: a main
// thread that is busy meanwhile still gets the process that connected,
// though it has exited by the time the request is handed on.
TEST(QueryListener, APeerIsReadWhenItConnectsNotWhenTheMainThreadComesToIt) {
  ShortFolder folder;
  std::vector<std::vector<CallerIdentity::Process>> lineages;
  auto listener =
      QueryListener::make(folder.path, std::nullopt, nullptr, [&](QueryRequest, QueryConnection& connection) {
        lineages.push_back(connection.peer().lineage());
        connection.reply(QueryReply::success("{}"));
      });
  ASSERT_TRUE(listener);
  const std::string frame = frameOf(kListRequest);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, (*listener)->path().c_str(), sizeof address.sun_path - 1);
  const pid_t child = ::fork();
  if (child == 0) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    const bool sent = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
                      ::write(fd, frame.data(), frame.size()) == static_cast<ssize_t>(frame.size());
    // Gone a while after it connected, long before the main thread looks.
    ::usleep(100000);
    ::_exit(sent ? 0 : 1);
  }
  ::waitpid(child, nullptr, 0);
  // The blocking wait above kept the main loop still until the child had exited and been reaped,
  // so the request is handed on only now.
  ASSERT_TRUE(runMainUntil([&] { return !lineages.empty(); }));
  ASSERT_FALSE(lineages[0].empty());
  // The child's ID no longer names it, so its record and parent can only have been read while it
  // lived.
  EXPECT_EQ(lineages[0].front().pid, child);
  EXPECT_EQ(lineages[0].front().parent, ::getpid());
}

TEST(QueryListener, StopRemovesTheSocketAndEndsConnectionsOnce) {
  ShortFolder folder;
  Received received;
  auto listener = listen(folder.path, received);
  Client client(listener->path());
  // Waits until the connection is held, so that stop has a live one to end.
  ASSERT_TRUE(runMainUntil([&] { return listener->connectionCount() == 1; }));
  listener->stop();
  EXPECT_FALSE(fs::exists(listener->path()));
  EXPECT_TRUE(client.sawEnd());
  EXPECT_EQ(listener->connectionCount(), 0u);
  // A second stop must do no harm.
  listener->stop();
  EXPECT_FALSE(listener->isListening());
  // With the socket file gone, a new caller has nothing to connect to.
  Client late(listener->path());
  EXPECT_FALSE(late.connected());
}

}  // namespace
}  // namespace orvane::transport_test
