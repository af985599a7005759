// One accepted connection of a query socket. It reads exactly one request
// frame and hands its body to the listener; then it either writes one reply
// and closes, or becomes a stream of reply frames (followed events, remote
// program output) until either side ends it. Everything runs on the main
// queue, and no write blocks: a reply goes out as the socket takes it, and
// a peer that has not taken all of it within the reply time-out is dropped,
// so one that stops reading holds neither a thread nor its connection.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "OrvaneApp/automation/QueryPeer.h"
#include "OrvaneApp/automation/QueryReply.h"
#include "platform/dispatch/DispatchClock.h"
#include "platform/dispatch/DispatchSource.h"

namespace orvane {

class QueryConnection : public std::enable_shared_from_this<QueryConnection> {
 public:
  using Received = std::function<void(std::string body, QueryConnection& connection)>;

  static constexpr size_t streamBacklog = 8388608;
  static constexpr size_t streamBuffer = 262144;
  static constexpr size_t readSize = 65536;
  // How long one reply may take in all.
  static constexpr std::chrono::seconds replyTimeout{30};

  // Takes over `descriptor` (non-blocking) and starts reading at once.
  // Main thread only.
  static std::shared_ptr<QueryConnection> make(int descriptor, QueryPeer peer,
                                               platform::DispatchDuration timeout, Received received,
                                               std::function<void()> ended);
  ~QueryConnection();
  QueryConnection(const QueryConnection&) = delete;
  QueryConnection& operator=(const QueryConnection&) = delete;

  // The process that connected, as it was when it was accepted.
  const QueryPeer& peer() const { return peer_; }

  // Sends one reply and closes; at most once, and only after a request was
  // taken. Any thread.
  void reply(QueryReply reply);
  // Turns the connection into a stream; false in any other state than
  // "request taken". Main thread only, like send() and finish().
  bool startStream(std::function<void()> ended);
  // Queues one frame; false once the connection is (or just got) closed,
  // or when the frame cannot be encoded.
  bool send(const QueryReply& reply);
  void finish();

  size_t backlog() const { return outgoing_.size() - written_; }
  bool isFinished() const { return finished_; }
  bool isStreaming() const { return streaming_; }

 private:
  QueryConnection(int descriptor, QueryPeer peer, Received received, std::function<void()> ended);
  void start(platform::DispatchDuration timeout);
  void readStep();
  void takeRequest();
  void replyOnMain(QueryReply reply);
  void writeReply();
  void replyTimedOut();
  void flush();
  void armWriter(bool armed);

  int descriptor_;
  QueryPeer peer_;
  std::unique_ptr<platform::DispatchSource> source_;
  QueryCodec::Decoder decoder_{QueryCodec::requestLimit};
  Received received_;
  std::function<void()> ended_;
  std::unique_ptr<platform::DispatchTimer> deadline_;
  bool suspended_ = false;
  bool writing_ = false;
  bool finished_ = false;
  bool streaming_ = false;
  std::string outgoing_;
  size_t written_ = 0;
  std::unique_ptr<platform::DispatchSource> writer_;
  bool writerArmed_ = false;
  // A single reply: its header and body, unjoined, and the bytes of both
  // written so far.
  std::vector<std::string> replyPieces_;
  size_t replyWritten_ = 0;
  std::unique_ptr<platform::DispatchTimer> replyDeadline_;
  std::function<void()> streamEnded_;
};

}  // namespace orvane
