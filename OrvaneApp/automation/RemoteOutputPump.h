// Carries one remote invocation's output to the requesting connection as
// a stream of RemoteOutput messages: output pieces while the companion
// runs, then a handed-back file's chunks, then the exit status. Readers
// pause while 2 MiB of text waits, so a slow remote reader slows the
// companion down instead of filling memory. Main thread only.
#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "OrvaneApp/automation/QueryConnection.h"
#include "OrvaneApp/remote/RemoteRequest.h"
#include "platform/dispatch/DispatchSource.h"

namespace orvane {

class RemoteOutputPump : public std::enable_shared_from_this<RemoteOutputPump> {
 public:
  using Producer = std::function<std::optional<RemoteOutput>()>;

  static constexpr size_t ahead = 2097152;
  static constexpr std::chrono::milliseconds retry{20};

  explicit RemoteOutputPump(std::shared_ptr<QueryConnection> connection)
      : connection_(std::move(connection)) {}

  bool isFull() const { return !failed_ && queued_ >= ahead; }
  bool hasFailed() const { return failed_; }
  size_t queued() const { return queued_; }

  void send(RemoteOutput message);
  // Suspends a reader until the queue drains.
  void pause(const std::shared_ptr<platform::DispatchSource>& source);
  // The final messages come from `source` on demand; `cleanup` runs once
  // the stream has ended.
  void finish(Producer source, std::function<void()> cleanup);

 private:
  static size_t sizeOf(const RemoteOutput& message);
  void pump();
  void later();

  std::shared_ptr<QueryConnection> connection_;
  std::deque<RemoteOutput> queue_;
  size_t queued_ = 0;
  Producer source_;
  std::function<void()> cleanup_;
  std::vector<std::weak_ptr<platform::DispatchSource>> paused_;
  bool finishing_ = false;
  bool scheduled_ = false;
  bool failed_ = false;
};

}  // namespace orvane
