/*
 * Carries one request and its answer over a non-blocking socket, as a small state machine driven
 * by sources and timers on the main queue. Reading goes on until the decoder yields a body; then
 * the read source is suspended, and that state is what both replyOnMain() and startStream()
 * require, so whichever runs first rules out the other. Both ways of writing try the socket at
 * once and arm the write source only when it is full. End of file, errors, time-outs and a
 * completed reply all meet in finish(), which gives up the descriptor and tells the owner.
 */
#include "OrvaneApp/automation/QueryConnection.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <vector>

#include "platform/dispatch/DispatchQueue.h"
#include "platform/dispatch/MainLoop.h"

namespace orvane {

using platform::DispatchQueue;
using platform::DispatchSource;

namespace {

// A peer that keeps writing to a stream cannot hold the main thread: the
// read step gives way after this many reads and waits for the next wake-up.
constexpr int kReadsPerWakeUp = 16;

}  // namespace

std::shared_ptr<QueryConnection> QueryConnection::make(int descriptor, QueryPeer peer,
                                                       platform::DispatchDuration timeout, Received received,
                                                       std::function<void()> ended) {
  std::shared_ptr<QueryConnection> connection(
      new QueryConnection(descriptor, std::move(peer), std::move(received), std::move(ended)));
  // This cannot move into the constructor: start() calls weak_from_this(), which is empty until a
  // shared_ptr owns the object.
  connection->start(timeout);
  return connection;
}

QueryConnection::QueryConnection(int descriptor, QueryPeer peer, Received received,
                                 std::function<void()> ended)
    : descriptor_(descriptor),
      peer_(std::move(peer)),
      received_(std::move(received)),
      ended_(std::move(ended)) {}

// Neither end callback runs on this path; an owner that needs them has to call finish() first.
QueryConnection::~QueryConnection() {
  if (!finished_) {
    // Released without finishing: nothing else will close the descriptor.
    source_.reset();
    writer_.reset();
    ::close(descriptor_);
  }
}

void QueryConnection::start(platform::DispatchDuration timeout) {
  // The connection owns its sources and timers, so strong pointers in their handlers would form a
  // cycle and keep it alive.
  std::weak_ptr<QueryConnection> weak = weak_from_this();
  source_ = std::make_unique<DispatchSource>(descriptor_, DispatchSource::Kind::read, [weak] {
    if (auto self = weak.lock()) self->readStep();
  });
  deadline_ = std::make_unique<platform::DispatchTimer>(DispatchQueue::main(), [weak] {
    if (auto self = weak.lock()) self->finish();
  });
  // Set once and not moved by arriving bytes, so the time-out bounds the whole request however
  // slowly it trickles in.
  deadline_->schedule(platform::dispatchNow() + timeout);
  source_->resume();
}

void QueryConnection::readStep() {
  std::shared_ptr<QueryConnection> keep = shared_from_this();
  static thread_local std::vector<char> buffer(readSize);
  // With 16 reads of up to 65536 bytes, one wake-up takes in at most 1 MiB.
  for (int reads = 0; reads < kReadsPerWakeUp && !finished_; ++reads) {
    ssize_t n = ::read(descriptor_, buffer.data(), buffer.size());
    if (n > 0) {
      // Bytes that arrive during a stream are thrown away; reading goes on only to notice the
      // peer's close.
      if (streaming_) continue;
      if (!received_) return;
      decoder_.feed(std::string_view(buffer.data(), static_cast<size_t>(n)));
      auto next = decoder_.next();
      // The decoder has three outcomes: an error, an empty optional while the frame is incomplete,
      // or the body. An error also moves to the suspended state first, because replyOnMain() would
      // otherwise drop the failure reply.
      if (!next) {
        deadline_.reset();
        received_ = nullptr;
        source_->suspend();
        suspended_ = true;
        replyOnMain(QueryReply::failure(ReplyCode::malformed, next.error().description()));
        return;
      }
      if (*next) {
        deadline_.reset();
        // Moved to a local so that the callback runs at most once and outlives its own call: it
        // may lead to finish(), which clears received_.
        Received received = std::exchange(received_, nullptr);
        source_->suspend();
        suspended_ = true;
        received(std::move(**next), *this);
        return;
      }
      continue;
    }
    if (n == 0) {
      finish();
      return;
    }
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) return;
    finish();
    return;
  }
}

void QueryConnection::reply(QueryReply reply) {
  if (!platform::MainLoop::isMainThread()) {
    // The strong capture keeps the connection until the block has run. The state is tested there,
    // on the main thread, so a second reply is dropped whichever thread it came from.
    DispatchQueue::main().async([self = shared_from_this(), reply = std::move(reply)]() mutable {
      self->replyOnMain(std::move(reply));
    });
    return;
  }
  replyOnMain(std::move(reply));
}

void QueryConnection::replyOnMain(QueryReply reply) {
  if (finished_ || !suspended_ || writing_ || streaming_) return;
  writing_ = true;
  // Header and body stay separate so that a large body need not be copied into a joined frame. If
  // even the failure frame cannot be made, there are no pieces and writeReply() goes straight to
  // finish().
  if (auto parts = QueryCodec::parts(reply.toJSON(), QueryCodec::replyLimit)) {
    replyPieces_.push_back(std::move(parts->header));
    replyPieces_.push_back(std::move(parts->body));
  } else if (auto frame = QueryCodec::frame(
                 QueryReply::failure(ReplyCode::unavailable, "The reply was too large to send.").toJSON(),
                 QueryCodec::replyLimit)) {
    replyPieces_.push_back(std::move(*frame));
  }
  std::weak_ptr<QueryConnection> weak = weak_from_this();
  writer_ = std::make_unique<DispatchSource>(descriptor_, DispatchSource::Kind::write, [weak] {
    if (auto self = weak.lock()) self->writeReply();
  });
  replyDeadline_ = std::make_unique<platform::DispatchTimer>(DispatchQueue::main(), [weak] {
    if (auto self = weak.lock()) self->replyTimedOut();
  });
  replyDeadline_->schedule(platform::dispatchNow() + replyTimeout);
  // A small reply may be sent whole here, so the connection can be finished, callbacks included,
  // before this returns.
  writeReply();
}

void QueryConnection::writeReply() {
  if (!writing_ || finished_) return;
  std::shared_ptr<QueryConnection> keep = shared_from_this();
  for (;;) {
    // The pieces not yet written, from the first unfinished one.
    iovec parts[2];
    // Two entries are enough, since only one reply is ever accepted and it has at most two pieces.
    // With pieces of 8 and 100 bytes and 20 written, the first is passed over, skip drops to 12,
    // and one entry covers the last 88 bytes.
    int count = 0;
    size_t skip = replyWritten_;
    for (const std::string& piece : replyPieces_) {
      if (skip >= piece.size()) {
        skip -= piece.size();
        continue;
      }
      parts[count++] = {const_cast<char*>(piece.data()) + skip, piece.size() - skip};
      skip = 0;
    }
    if (count == 0) break;
    msghdr message{};
    message.msg_iov = parts;
    message.msg_iovlen = static_cast<size_t>(count);
    ssize_t n = ::sendmsg(descriptor_, &message, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n > 0) {
      replyWritten_ += static_cast<size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      armWriter(true);
      return;
    } else {
      break;  // the peer went away: what is left is abandoned
    }
  }
  finish();
}

void QueryConnection::replyTimedOut() {
  if (!writing_ || finished_) return;
  std::fprintf(stderr,
               "Orvane: a query reply was not read within %lld seconds; the connection was dropped.\n",
               static_cast<long long>(replyTimeout.count()));
  finish();
}

void QueryConnection::finish() {
  if (finished_) return;
  std::shared_ptr<QueryConnection> keep = shared_from_this();
  finished_ = true;
  writing_ = false;
  deadline_.reset();
  replyDeadline_.reset();
  received_ = nullptr;
  outgoing_.clear();
  written_ = 0;
  replyPieces_.clear();
  replyWritten_ = 0;
  // The descriptor is closed once, after every source on it has gone.
  auto remaining = std::make_shared<int>(writer_ ? 2 : 1);
  // Captures the number and the counter but not the connection, so it can still run after the
  // connection is gone.
  auto closer = [remaining, descriptor = descriptor_] {
    if (--*remaining == 0) ::close(descriptor);
  };
  source_->setCancelHandler(closer);
  source_->cancel();
  if (writer_) {
    writer_->setCancelHandler(closer);
    writer_->cancel();
  }
  // Both callbacks are taken out and called last, when the state is already reset; a callback that
  // calls finish() again returns at once. The owner may drop its reference in them, which is why
  // keep is held.
  std::function<void()> ended = std::exchange(ended_, nullptr);
  std::function<void()> streamEnded = std::exchange(streamEnded_, nullptr);
  if (ended) ended();
  if (streamEnded) streamEnded();
}

bool QueryConnection::startStream(std::function<void()> ended) {
  if (finished_ || !suspended_ || writing_ || streaming_) return false;
  streaming_ = true;
  streamEnded_ = std::move(ended);
  int size = static_cast<int>(streamBuffer);
  ::setsockopt(descriptor_, SOL_SOCKET, SO_SNDBUF, &size, sizeof size);
  std::weak_ptr<QueryConnection> weak = weak_from_this();
  writer_ = std::make_unique<DispatchSource>(descriptor_, DispatchSource::Kind::write, [weak] {
    if (auto self = weak.lock()) self->flush();
  });
  suspended_ = false;
  // The peer closing its end now ends the stream.
  source_->resume();
  return true;
}

bool QueryConnection::send(const QueryReply& reply) {
  if (!streaming_ || finished_) return false;
  std::shared_ptr<QueryConnection> keep = shared_from_this();
  auto frame = QueryCodec::frame(reply.toJSON(), QueryCodec::replyLimit);
  // The one false that leaves the stream open: this frame is skipped and later ones can still be
  // sent.
  if (!frame) return false;
  if (backlog() + frame->size() > streamBacklog) {
    finish();
    return false;
  }
  outgoing_ += *frame;
  flush();
  return !finished_;
}

void QueryConnection::flush() {
  if (!streaming_ || finished_) return;
  std::shared_ptr<QueryConnection> keep = shared_from_this();
  while (written_ < outgoing_.size()) {
    ssize_t n = ::send(descriptor_, outgoing_.data() + written_, outgoing_.size() - written_,
                       MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n > 0) {
      written_ += static_cast<size_t>(n);
    } else if (n == 0) {
      finish();
      return;
    } else if (errno == EINTR) {
      continue;
    } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
      armWriter(true);
      return;
    } else {
      finish();
      return;
    }
  }
  // A buffer of ordinary size keeps its allocation for the next frame; one that grew past
  // streamBuffer is swapped away to give its memory back.
  if (outgoing_.size() <= streamBuffer)
    outgoing_.clear();
  else
    std::string().swap(outgoing_);
  written_ = 0;
  armWriter(false);
}

void QueryConnection::armWriter(bool armed) {
  // Acting only on a change makes resume and suspend alternate strictly. Left armed with nothing
  // to send, the source would keep firing while the socket has room.
  if (!writer_ || writerArmed_ == armed) return;
  writerArmed_ = armed;
  if (armed)
    writer_->resume();
  else
    writer_->suspend();
}

}  // namespace orvane
