/*
 * Messages from send() wait in a queue, and pump() moves them to the connection while its backlog
 * is under `ahead`. Once the queue is empty, the producer given to finish() is asked for more.
 * While work remains, later() runs pump() again after 20 ms. A refused send drops what is still
 * waiting.
 */
#include "OrvaneApp/automation/RemoteOutputPump.h"

#include "platform/dispatch/DispatchQueue.h"

namespace orvane {

size_t RemoteOutputPump::sizeOf(const RemoteOutput& message) {
  size_t size = 0;
  if (message.stdoutBase64) size += message.stdoutBase64->size();
  if (message.stderrBase64) size += message.stderrBase64->size();
  if (message.file) size += message.file->data.size();
  return size;
}

void RemoteOutputPump::send(RemoteOutput message) {
  if (failed_) return;
  queued_ += sizeOf(message);
  queue_.push_back(std::move(message));
  pump();
}

void RemoteOutputPump::pause(const std::shared_ptr<platform::DispatchSource>& source) {
  source->suspend();
  paused_.push_back(source);
}

void RemoteOutputPump::finish(Producer source, std::function<void()> cleanup) {
  source_ = std::move(source);
  cleanup_ = std::move(cleanup);
  finishing_ = true;
  pump();
}

void RemoteOutputPump::pump() {
  // Keeps the pump alive to the end of this call, even if a callback drops the last other owner.
  std::shared_ptr<RemoteOutputPump> keep = shared_from_this();
  while (!failed_ && connection_->backlog() < ahead) {
    std::optional<RemoteOutput> next;
    if (!queue_.empty()) {
      next = std::move(queue_.front());
      queue_.pop_front();
      queued_ -= sizeOf(*next);
    } else if (source_) {
      next = source_();
    }
    if (!next) {
      source_ = nullptr;
      break;
    }
    if (!connection_->send(QueryReply::streaming(std::move(*next)))) {
      failed_ = true;
      queue_.clear();
      queued_ = 0;
      source_ = nullptr;
      break;
    }
  }
  // Failure resumes the readers too, since the queue will not fill again.
  if (failed_ || queued_ < ahead) {
    for (auto& weak : paused_)
      if (auto source = weak.lock()) source->resume();
    paused_.clear();
  }
  if (!failed_) {
    if (!queue_.empty() || source_) return later();
    if (!finishing_) return;
    // The queue may be empty while the connection still holds bytes, so the end waits for those.
    if (connection_->backlog() != 0) return later();
    connection_->finish();
  }
  // Emptied before the call, so a second pass cannot run the cleanup again.
  if (finishing_ && cleanup_) std::exchange(cleanup_, nullptr)();
}

void RemoteOutputPump::later() {
  if (scheduled_) return;
  scheduled_ = true;
  // Held strongly: a draining stream keeps its pump until it has ended.
  platform::DispatchQueue::main().asyncAfter(retry, [self = shared_from_this()] {
    self->scheduled_ = false;
    self->pump();
  });
}

}  // namespace orvane
