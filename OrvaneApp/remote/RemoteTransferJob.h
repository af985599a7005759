// One running upload or download: a local tar and an ssh through the
// terminal's control socket, joined by a relay in this process that moves
// every byte from the writer of the tar stream to its reader. The relay
// gives the progress count, the first-byte and idle time-outs, and the
// rule for which side's failure is reported. Progress and exactly one
// outcome arrive on the main queue.
#pragma once

#include <chrono>
#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "OrvaneApp/remote/RemoteTransfer.h"

namespace orvane {

class RemoteProcess;
struct RemoteUpload;
struct RemoteDownload;

namespace platform {
class DispatchTimer;
}

class RemoteTransferJob : public std::enable_shared_from_this<RemoteTransferJob> {
 public:
  using Outcome = std::expected<std::vector<std::string>, RemoteTransferFailure>;
  // Turns the consumer's collected standard output into the success value.
  using Result = std::function<Outcome(const std::string&)>;

  static constexpr std::string_view tarPath = "/usr/bin/bsdtar";
  static constexpr size_t chunk = 262144;

  // What one direction needs; the upload and download values make it.
  struct Setup {
    bool isUpload = true;
    std::vector<std::string> tarArguments;
    std::vector<std::string> sshArguments;
    Result result;
  };

  static std::shared_ptr<RemoteTransferJob> make(const RemoteUpload& upload, std::string sshPath);
  // Verifies exactly the destination and item it was made for.
  static std::shared_ptr<RemoteTransferJob> make(const RemoteDownload& download, std::string sshPath);
  static std::shared_ptr<RemoteTransferJob> make(Setup setup, std::string sshPath);
  ~RemoteTransferJob();

  // Once per job, from the main thread; returns at once.
  void start(std::chrono::duration<double> idleTimeout, std::chrono::duration<double> firstByteTimeout,
             std::function<void(int64_t)> progress, std::move_only_function<void(Outcome)> completion);
  void start(std::function<void(int64_t)> progress, std::move_only_function<void(Outcome)> completion) {
    start(std::chrono::seconds(60), std::chrono::seconds(300), std::move(progress), std::move(completion));
  }
  // Before, during or after start.
  void cancel();

 private:
  RemoteTransferJob(Setup setup, std::string sshPath);
  void deliver(Outcome outcome);
  void terminateBoth();
  void watchdogTick();
  void relay(int from, int into, int producerEnded);
  Outcome outcome(int32_t tarStatus, int32_t sshStatus, const std::string& consumerOutput,
                  const std::string& sshErrors, const std::string& tarErrors);
  const char* cancelMessage() const { return setup_.isUpload ? "Upload cancelled." : "Download cancelled."; }

  Setup setup_;
  std::string sshPath_;
  std::move_only_function<void(Outcome)> completion_;
  std::function<void(int64_t)> progress_;
  std::chrono::duration<double> idleTimeout_{60};
  std::chrono::duration<double> firstByteTimeout_{300};
  std::unique_ptr<platform::DispatchTimer> watchdog_;

  std::mutex lock_;
  std::shared_ptr<RemoteProcess> tar_;
  std::shared_ptr<RemoteProcess> ssh_;
  bool refused_ = false;
  bool cancelled_ = false;
  // On the dispatch clock, which the watchdog's timer also follows.
  std::chrono::nanoseconds lastProgress_;
  bool receivedAny_ = false;
  bool streamEnded_ = false;
  bool timedOut_ = false;
};

}  // namespace orvane
