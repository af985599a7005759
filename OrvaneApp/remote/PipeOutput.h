// Collects one child's output stream: the stream is drained to its end on
// a thread of its own, so the child never blocks on a full pipe, and only
// its first 65,536 bytes are kept. A thread rather than the worker pool,
// whose fixed set of threads a few slow remote commands would fill.
#pragma once

#include <cstddef>
#include <mutex>
#include <string>
#include <thread>

namespace orvane {

class PipeOutput {
 public:
  static constexpr size_t kLimit = 65536;

  // Takes over the read end `fd` and starts reading at once; with a
  // child's pidfd the read ends once that child has exited
  // (RemoteTransfer::readPrefix).
  explicit PipeOutput(int fd, int endedFd = -1);
  ~PipeOutput();  // waits for the end of the stream
  PipeOutput(const PipeOutput&) = delete;
  PipeOutput& operator=(const PipeOutput&) = delete;

  // Returns once the stream has ended.
  void wait();
  // A copy of the kept bytes.
  std::string value() const;

 private:
  mutable std::mutex lock_;
  std::string value_;
  std::thread reader_;
};

}  // namespace orvane
