/*
 * Drives a QueryConnection over a socket pair, with a plain client holding the other end. The
 * tests turn the main loop themselves, so they decide when queued work and timers get to run. Most
 * first bring the connection to the point where a request has been taken, then check one way on
 * from there: a reply, a stream, a time-out or an early finish. Counters filled by the callbacks
 * show that each end is reported exactly once.
 */
#include "OrvaneApp/automation/QueryConnection.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include "OrvaneApp/automation/QueryListener.h"
#include "OrvaneApp/automation/QueryTransport_test_util.h"
#include "platform/dispatch/DispatchClock.h"

namespace orvane::transport_test {
namespace {

using namespace std::chrono_literals;

// A connected pair: the server end is a QueryConnection, the other a client.
struct Pair {
  std::shared_ptr<QueryConnection> connection;
  std::unique_ptr<Client> client;
  // Filled by the connection's request callback; more than one entry would mean that a second
  // request was taken.
  std::vector<std::string> bodies;
  int ended = 0;

  // A small `sendBuffer` makes small replies larger than the socket holds.
  explicit Pair(platform::DispatchDuration timeout = 10s, int sendBuffer = 0) {
    // The first descriptor becomes the connection's, which closes it; the second goes to the
    // client.
    int fds[2];
    ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds);
    ::fcntl(fds[0], F_SETFL, ::fcntl(fds[0], F_GETFL) | O_NONBLOCK);
    // Linux doubles the value it is given, so 8192 leaves about 16 KiB including the kernel's own
    // overhead.
    if (sendBuffer > 0) ::setsockopt(fds[0], SOL_SOCKET, SO_SNDBUF, &sendBuffer, sizeof sendBuffer);
    client = std::make_unique<Client>(fds[1]);
    connection = QueryConnection::make(
        fds[0], QueryPeer(::getpid()), timeout,
        [this](std::string body, QueryConnection&) { bodies.push_back(std::move(body)); },
        [this] { ++ended; });
  }
  // Nothing of the connection may run after the pair is gone.
  ~Pair() {
    // The callbacks capture this Pair by raw pointer and write to its members, so the connection
    // has to end while they still exist.
    connection->finish();
    runMainUntil([&] { return connection->isFinished(); });
    turnMainLoop();
  }
  // Brings the connection to the state that reply() and startStream() demand. It works once per
  // Pair, because bodies is not emptied and a second call would succeed at once.
  bool takeRequest(const std::string& body = R"({"version":2})") {
    client->write(frameOf(body));
    return runMainUntil([&] { return !bodies.empty(); });
  }
};

TEST(QueryConnection, AssemblesARequestWrittenByteByByteAndTakesOnlyTheFirst) {
  Pair pair;
  // The second frame is complete too, yet stays unanswered: the read source is suspended as soon
  // as the first body has been handed over.
  std::string bytes = frameOf(R"({"first":1})") + frameOf(R"({"second":2})");
  for (char byte : bytes) {
    pair.client->write(std::string(1, byte));
    turnMainLoop(1);
  }
  ASSERT_TRUE(runMainUntil([&] { return !pair.bodies.empty(); }));
  turnMainLoop();
  EXPECT_EQ(pair.bodies, std::vector<std::string>{R"({"first":1})"});

  pair.connection->reply(QueryReply::success("{}"));
  // Dropped without effect, as the connection is by now either writing its first reply or
  // finished.
  pair.connection->reply(QueryReply::failure(-1, "second"));
  std::optional<QueryReply> reply = pair.client->readReply();
  ASSERT_TRUE(reply);
  EXPECT_TRUE(reply->ok);
  EXPECT_TRUE(pair.client->sawEnd());
  EXPECT_EQ(pair.ended, 1);
}

TEST(QueryConnection, RefusesAnOversizedHeaderBeforeItsBody) {
  Pair pair;
  // Only the header is sent, so the failure reply must come from the announced length alone, one
  // byte over the limit.
  pair.client->write(header(QueryCodec::requestLimit + 1));
  std::optional<QueryReply> reply = pair.client->readReply();
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->code, ReplyCode::malformed);
  EXPECT_TRUE(pair.bodies.empty());
}

TEST(QueryConnection, ClosesWithoutReplyWhenNoFrameArrivesInTime) {
  // Declared before the Pair so that it is in place when the request timer is scheduled and is
  // destroyed after it.
  platform::TestClock clock;
  Pair pair(10s);
  pair.client->write(header(10));  // an incomplete frame
  turnMainLoop();
  // Nine of the ten seconds pass without an end; the one added below reaches the deadline.
  clock.advance(9s);
  turnMainLoop();
  EXPECT_EQ(pair.ended, 0);
  clock.advance(1s);
  EXPECT_TRUE(pair.client->sawEnd());
  EXPECT_EQ(pair.ended, 1);
  EXPECT_FALSE(pair.client->readFrame(0));
}

TEST(QueryConnection, ReplyFromAnotherThreadIsSentOnce) {
  Pair pair;
  ASSERT_TRUE(pair.takeRequest());
  // Joining before the main loop turns again cannot hang, because off the main thread reply() only
  // queues a block.
  std::thread([&] { pair.connection->reply(QueryReply::success(R"({"a":1})")); }).join();
  std::optional<QueryReply> reply = pair.client->readReply();
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->data, R"({"a":1})");
}

TEST(QueryConnection, StreamsOnlyAfterARequestAndNeverAfterAReply) {
  Pair before;
  // No request has been taken yet, so the read source is not suspended and the stream is refused.
  EXPECT_FALSE(before.connection->startStream(nullptr));

  Pair replied;
  ASSERT_TRUE(replied.takeRequest());
  replied.connection->reply(QueryReply::success("{}"));
  EXPECT_FALSE(replied.connection->startStream(nullptr));
  EXPECT_FALSE(replied.connection->send(QueryReply::success("{}")));
}

TEST(QueryConnection, StreamCarriesFramesUntilThePeerLeaves) {
  Pair pair;
  ASSERT_TRUE(pair.takeRequest());
  int streamEnded = 0;
  ASSERT_TRUE(pair.connection->startStream([&] { ++streamEnded; }));
  EXPECT_TRUE(pair.connection->send(QueryReply::success("1")));
  EXPECT_TRUE(pair.connection->send(QueryReply::success("2")));
  EXPECT_EQ(pair.client->readReply()->data, "1");
  EXPECT_EQ(pair.client->readReply()->data, "2");
  // The connection reads end of file, and finish() then runs both the owner's callback and the
  // stream's.
  pair.client->close();
  ASSERT_TRUE(runMainUntil([&] { return streamEnded == 1; }));
  EXPECT_EQ(pair.ended, 1);
  EXPECT_FALSE(pair.connection->send(QueryReply::success("3")));
}

TEST(QueryConnection, StreamToAPeerThatNeverReadsStopsAtTheBacklogCap) {
  Pair pair;
  ASSERT_TRUE(pair.takeRequest());
  int streamEnded = 0;
  ASSERT_TRUE(pair.connection->startStream([&] { ++streamEnded; }));
  const QueryReply chunk = QueryReply::success(std::string(65536, 'x'));
  // The 1000 only keeps a missing cap from looping forever: it allows 65536000 bytes against a cap
  // of 8388608. The lower bound below is 8323072 bytes, or 127 chunks, because the frame that
  // would cross the cap is refused and each frame is a little larger than its data.
  int sent = 0;
  while (sent < 1000 && pair.connection->send(chunk)) ++sent;
  EXPECT_LT(sent, 1000);
  // At least the cap itself was taken before the stream gave up.
  EXPECT_GE(static_cast<size_t>(sent) * 65536, QueryConnection::streamBacklog - 65536);
  // No turn of the main loop is needed here, since send() calls finish() directly and that runs
  // the callback.
  EXPECT_EQ(streamEnded, 1);
  EXPECT_TRUE(pair.connection->isFinished());
}

TEST(QueryConnection, AReplyLargerThanTheSocketArrivesWhole) {
  Pair pair(10s, 8192);
  ASSERT_TRUE(pair.takeRequest());
  // At 1 MiB the reply overfills the socket many times, so it has to resume from partial writes,
  // across both header and body.
  const std::string data(1 << 20, 'r');
  pair.connection->reply(QueryReply::success(data));
  std::optional<QueryReply> reply = pair.client->readReply();
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->data, data);
  EXPECT_TRUE(pair.client->sawEnd());
  EXPECT_EQ(pair.ended, 1);
}

TEST(QueryConnection, PeersThatDoNotReadTheirRepliesHoldNoThread) {
  // More of them than there are workers, each owed a reply larger than
  // the socket's buffers.
  std::vector<std::unique_ptr<Pair>> stalled;
  for (size_t i = 0; i <= QueryListener::connectionLimit; ++i) {
    // Held by pointer because the callbacks keep the Pair's address, which must not change as the
    // vector grows.
    stalled.push_back(std::make_unique<Pair>(10s, 8192));
    ASSERT_TRUE(stalled.back()->takeRequest());
    stalled.back()->connection->reply(QueryReply::success(std::string(64 << 10, 's')));
  }
  Pair reader;
  ASSERT_TRUE(reader.takeRequest());
  reader.connection->reply(QueryReply::success("answered"));
  std::optional<QueryReply> reply = reader.client->readReply(5);
  ASSERT_TRUE(reply) << "a reply waited for a thread";
  EXPECT_EQ(reply->data, "answered");
  // Still unfinished, which shows that these replies really were waiting while the reader got its
  // answer.
  for (const auto& pair : stalled) EXPECT_FALSE(pair->connection->isFinished());
}

TEST(QueryConnection, AReplyNotTakenWithinItsTimeDropsTheConnectionWithALogLine) {
  platform::TestClock clock;
  Pair pair(10s, 8192);
  ASSERT_TRUE(pair.takeRequest());
  pair.connection->reply(QueryReply::success(std::string(256 << 10, 'z')));
  turnMainLoop();
  // Reading a little now and then does not stretch the bound.
  char some[4096];
  // At most 29 * 4096 = 118784 of the 262144 bytes are read, so the reply cannot complete inside
  // the loop, and 29 of its 30 seconds pass.
  for (int i = 0; i < 29; ++i) {
    ASSERT_GT(::recv(pair.client->fd(), some, sizeof some, MSG_DONTWAIT), 0);
    turnMainLoop(2);
    clock.advance(1s);
  }
  EXPECT_FALSE(pair.connection->isFinished());
  ::testing::internal::CaptureStderr();
  clock.advance(1s);
  turnMainLoop(2);
  const std::string log = ::testing::internal::GetCapturedStderr();
  EXPECT_TRUE(pair.connection->isFinished());
  EXPECT_EQ(pair.ended, 1);
  EXPECT_EQ(log, "Orvane: a query reply was not read within 30 seconds; the connection was dropped.\n");
  EXPECT_TRUE(pair.client->sawEnd());
}

TEST(QueryConnection, FinishDuringTheReplyWriteEndsOnce) {
  Pair pair(10s, 8192);
  ASSERT_TRUE(pair.takeRequest());
  // Larger than the socket buffers, to a client that does not read: the
  // write waits for room until the finish.
  pair.connection->reply(QueryReply::success(std::string(256 << 10, 'y')));
  turnMainLoop();
  // Ends a reply that is still waiting for room; the late turn of the loop gives a second end
  // report the chance to show up in the count.
  pair.connection->finish();
  ASSERT_TRUE(runMainUntil([&] { return pair.connection->isFinished(); }, 40));
  turnMainLoop();
  EXPECT_EQ(pair.ended, 1);
}

}  // namespace
}  // namespace orvane::transport_test
