/*
 * Follows jobs from launch to their single outcome, first with an ssh path that does not exist and
 * then with real tar and ssh processes over a control master. Each test starts a job whose
 * callbacks record into a shared object, then runs the main queue until the outcome arrives. The
 * remote side works on the same file system, so the tests prepare and inspect its folders
 * directly.
 */
#include "OrvaneApp/remote/RemoteTransferJob.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "OrvaneApp/remote/RemoteSSH_test_util.h"
#include "OrvaneApp/remote/RemoteUpload.h"

namespace orvane {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::string fileContents(const fs::path& path) {
  std::ifstream file(path);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Both callbacks share ownership, so a late report still finds it. They run on the main queue,
// which the test itself drives, so no lock is needed.
struct Run {
  std::vector<int64_t> progress;
  std::optional<RemoteTransferJob::Outcome> outcome;
  int completions = 0;
};

std::shared_ptr<Run> startJob(const std::shared_ptr<RemoteTransferJob>& job, std::chrono::duration<double> idle = 60s,
                              std::chrono::duration<double> first = 300s) {
  auto run = std::make_shared<Run>();
  job->start(idle, first, [run](int64_t sent) { run->progress.push_back(sent); },
             [run](RemoteTransferJob::Outcome outcome) {
               ++run->completions;
               run->outcome = std::move(outcome);
             });
  return run;
}

std::shared_ptr<Run> finish(std::shared_ptr<Run> run, int seconds = 60) {
  EXPECT_TRUE(testing::runMainUntil([&] { return run->completions > 0; }, seconds)) << "the job never finished";
  // A further pass whose condition never holds lets a wrongly queued second completion run before
  // the count is checked.
  testing::runMainUntil([] { return false; }, 0);
  EXPECT_EQ(run->completions, 1);
  return run;
}

TEST(RemoteTransferJobStart, ACancelBeforeStartLaunchesNothing) {
  // The missing result function is never called, because the cancel is reported before any outcome
  // is worked out.
  RemoteTransferJob::Setup setup{true, {"-c", "-f", "-", "/nonexistent"}, {"-V"}, nullptr};
  auto job = RemoteTransferJob::make(std::move(setup), "/nonexistent/ssh");
  job->cancel();
  auto run = finish(startJob(job));
  ASSERT_TRUE(run->outcome);
  // A launch attempt would have given the "Cannot start the transfer" text instead, since the ssh
  // path does not exist.
  EXPECT_EQ(run->outcome->error().message, "Upload cancelled.");
}

TEST(RemoteTransferJobStart, ALaunchFailureIsReported) {
  // In a download tar is launched first, so with tar installed this reaches the path that
  // terminates a consumer left without a producer. If tar is missing its own launch fails, with
  // the same opening words.
  RemoteTransferJob::Setup setup{false, {"-x", "-f", "-"}, {"-V"}, nullptr};
  auto run = finish(startJob(RemoteTransferJob::make(std::move(setup), "/nonexistent/ssh")));
  ASSERT_TRUE(run->outcome);
  EXPECT_TRUE(run->outcome->error().message.starts_with("Cannot start the transfer: ")) << run->outcome->error().message;
}

class RemoteTransferJobSSH : public testing::SSHMasterTest {
 protected:
  void SetUp() override {
    // Tested before the base class sets up, so a machine without bsdtar skips that work.
    if (!fs::exists(RemoteTransferJob::tarPath)) GTEST_SKIP() << "bsdtar is not installed (scripts/setup installs it)";
    SSHMasterTest::SetUp();
    // A skip inside the base SetUp returns only from that function, so it has to be asked for
    // here.
    if (IsSkipped()) return;
    fs::create_directories(base_ / "local");
    fs::create_directories(base_ / "remote");
  }
  std::string local(const std::string& name, const std::string& text) {
    fs::create_directories((base_ / "local" / name).parent_path());
    std::ofstream(base_ / "local" / name) << text;
    return (base_ / "local" / name).string();
  }
  RemoteUpload upload(std::vector<std::string> files, std::optional<std::string> destination = std::nullopt,
                      bool force = false) {
    auto made = RemoteUpload::make(master_->socket, (base_ / "remote").string(), files, destination,
                                   (base_ / "remote").string(), force);
    EXPECT_TRUE(made) << made.error().message;
    return *made;
  }

};

TEST_F(RemoteTransferJobSSH, ADropLandsInAPrivateFolderOfTheDropDirectory) {
  // The space and the apostrophe in the name test the quoting on the way to the remote shell.
  const auto file = local("notes it's.txt", "hello");
  local("tree/sub/deep", "deep");
  auto up = upload({file, (base_ / "local" / "tree").string()});
  auto run = finish(startJob(RemoteTransferJob::make(up, "/usr/bin/ssh")));
  ASSERT_TRUE(run->outcome);
  ASSERT_TRUE(*run->outcome) << run->outcome->error().message;
  const auto& paths = **run->outcome;
  // One path for each dropped item, in the order given; the folder's contents are not listed
  // separately.
  ASSERT_EQ(paths.size(), 2u);
  const fs::path drop = fs::path(paths[0]).parent_path();
  EXPECT_EQ(drop.parent_path(), base_ / "remote");
  EXPECT_TRUE(drop.filename().string().starts_with("drop."));
  // The drop folder must give its owner full access and nobody else any.
  EXPECT_EQ(fs::status(drop).permissions() & fs::perms::all, fs::perms::owner_all);
  EXPECT_EQ(fileContents(paths[0]), "hello");
  EXPECT_EQ(fileContents(fs::path(paths[1]) / "sub" / "deep"), "deep");
  ASSERT_FALSE(run->progress.empty());
  EXPECT_TRUE(std::is_sorted(run->progress.begin(), run->progress.end()));
}

TEST_F(RemoteTransferJobSSH, ANamedDestinationRefusesExistingNamesUnlessForced) {
  // 8 MiB is 32 relay chunks, far more than the pipes hold, so tar is still writing when the
  // remote script quits. A small file could fit into the pipes whole, and no write would break.
  const auto file = local("a.txt", std::string(8 << 20, 'a'));
  fs::create_directories(base_ / "remote" / "logs");
  std::ofstream(base_ / "remote" / "logs" / "a.txt") << "old";

  // The remote script refuses before reading; the relay's broken write
  // makes the remote refusal, not the local tar's, the message.
  auto refused = finish(startJob(RemoteTransferJob::make(upload({file}, "logs"), "/usr/bin/ssh")));
  ASSERT_FALSE(*refused->outcome);
  EXPECT_EQ(refused->outcome->error().message, "a.txt already exists there; use --force to replace it.");
  EXPECT_EQ(fileContents(base_ / "remote" / "logs" / "a.txt"), "old");

  auto forced = finish(startJob(RemoteTransferJob::make(upload({file}, "logs", true), "/usr/bin/ssh")));
  ASSERT_TRUE(*forced->outcome) << forced->outcome->error().message;
  EXPECT_EQ(**forced->outcome, std::vector<std::string>{(base_ / "remote" / "logs" / "a.txt").string()});
  EXPECT_EQ(fs::file_size(base_ / "remote" / "logs" / "a.txt"), 8u << 20);
}

TEST_F(RemoteTransferJobSSH, RemoteRefusalsComeBackAsTheirOwnSentence) {
  const auto file = local("b.txt", "b");
  fs::create_directories(base_ / "remote" / "links");
  // The link's target does not exist. A check that follows links would find nothing there, but the
  // name is taken and must be refused.
  fs::create_symlink(base_ / "nowhere", base_ / "remote" / "links" / "b.txt");
  // The name "-rf" must be handled as a missing directory and not as options to a remote command.
  struct Case {
    std::string destination;
    std::string message;
  } cases[] = {
      {"missing", "The destination is not an existing directory."},
      {"-rf", "The destination is not an existing directory."},
      {"links", "b.txt already exists there; use --force to replace it."},
  };
  for (const auto& c : cases) {
    auto run = finish(startJob(RemoteTransferJob::make(upload({file}, c.destination), "/usr/bin/ssh")));
    ASSERT_FALSE(*run->outcome) << c.destination;
    // The sentence must match without anything in front, which sshFailure grants only to a remote
    // exit status of 64.
    EXPECT_EQ(run->outcome->error().message, c.message);
  }
}

TEST_F(RemoteTransferJobSSH, AVanishedLocalFileIsTheLocalTarsFailure) {
  const auto file = local("gone.txt", "x");
  auto up = upload({file}, (base_ / "remote").string());
  // Removed after the upload value was made, so the absence first shows when tar runs.
  fs::remove(file);
  auto run = finish(startJob(RemoteTransferJob::make(up, "/usr/bin/ssh")));
  ASSERT_FALSE(*run->outcome);
  EXPECT_TRUE(run->outcome->error().message.starts_with("Cannot read the files: ")) << run->outcome->error().message;
  // Something must follow the prefix, so a failure without any reason from tar does not pass.
  EXPECT_GT(run->outcome->error().message.size(), std::string("Cannot read the files: ").size());
}

TEST_F(RemoteTransferJobSSH, ARemoteSideThatNeverSendsTimesOut) {
  RemoteTransferJob::Setup setup{
      false, {"-x", "-f", "-", "-C", (base_ / "local").string()},
      RemoteTransfer::sshArguments(master_->socket, RemoteTransfer::shellCommand("sleep 30", {})),
      [](const std::string&) -> RemoteTransferJob::Outcome { return std::vector<std::string>{}; }};
  // With an idle limit of 300 ms the watchdog ticks about every 300 ms, and the first tick past
  // the one-second first-byte limit comes at about 1.2 seconds. The 20 seconds allowed are fewer
  // than the remote sleep of 30, so waiting the sleep out would fail the test.
  auto run = finish(startJob(RemoteTransferJob::make(std::move(setup), "/usr/bin/ssh"), 300ms, 1s), 20);
  ASSERT_TRUE(run->outcome);
  ASSERT_FALSE(*run->outcome);
  EXPECT_EQ(run->outcome->error().message, "Transfer timed out.");
}

TEST_F(RemoteTransferJobSSH, ACancelDuringTheTransferReportsTheCancel) {
  RemoteTransferJob::Setup setup{
      false, {"-x", "-f", "-", "-C", (base_ / "local").string()},
      RemoteTransfer::sshArguments(master_->socket, RemoteTransfer::shellCommand("sleep 30", {})), nullptr};
  auto job = RemoteTransferJob::make(std::move(setup), "/usr/bin/ssh");
  auto run = startJob(job);
  // Runs the main queue for a second so that both processes are up and the relay is waiting for
  // data when the cancel comes.
  testing::runMainUntil([] { return false; }, 1);
  job->cancel();
  // Again shorter than the remote sleep, so the cancel itself has to end the job.
  finish(run, 20);
  ASSERT_TRUE(run->outcome);
  EXPECT_EQ(run->outcome->error().message, "Download cancelled.");
}

}  // namespace
}  // namespace orvane
