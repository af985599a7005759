/*
 * Checks the terminal's transfers: size texts, transfer rows and their pruning, uploads,
 * downloads, the download verb and files dropped on the terminal. Plain tests call the functions
 * on a fake terminal and look at the rows, jobs, card and beeps it records. The
 * TerminalTransferSSH tests copy files over an SSH master connection between folders under base_,
 * where remote and drops stand for the host's side and local, dest and store for this computer's.
 * Results arrive through the main loop, so what a test does before running the loop comes before
 * the transfer's completion.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "OrvaneApp/remote/RemoteSSH_test_util.h"
#include "OrvaneApp/terminal/TerminalRemote.h"
#include "OrvaneApp/terminal/TerminalRemote_test_util.h"

namespace orvane {
namespace {

namespace fs = std::filesystem;
using State = RemoteJobRecord::State;
using testing::RemoteFakeTerminal;
namespace TR = TerminalRemote;

// A missing file reads as an empty string, so a comparison with real text also shows that the file
// exists.
std::string contents(const fs::path& path) {
  std::ifstream file(path);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

std::vector<std::string> ids(const RemoteFakeTerminal& t) {
  std::vector<std::string> result;
  for (const auto& r : t.records) result.push_back(r.id);
  return result;
}

// 1499 and 12345 pin that KB are rounded to whole numbers, 10000000 that a trailing ".0" is
// dropped, and 10485760 that units are powers of 1000: it gives 10.5 MB, not 10.
TEST(TerminalTransferText, ByteCountsReadAsFileSizes) {
  struct Case {
    int64_t bytes;
    std::string_view text;
  } cases[] = {{0, "Zero KB"}, {1, "1 byte"}, {999, "999 bytes"}, {1000, "1 KB"}, {1499, "1 KB"}, {12345, "12 KB"},
               {1500000, "1.5 MB"}, {10000000, "10 MB"}, {10485760, "10.5 MB"}, {2340000000, "2.34 GB"}};
  for (const auto& c : cases) EXPECT_EQ(TR::byteCountText(c.bytes), c.text) << c.bytes;
}

TEST(TerminalTransferRecords, FinishedRowsBeyondSixteenArePrunedOldestFirst) {
  auto t = std::make_shared<RemoteFakeTerminal>();
  for (int i = 0; i < 17; ++i) t->records.push_back({"upload/" + std::to_string(i), State::done});
  // The new row makes 18, two above the limit, so upload/0 and upload/1 go and upload/2 becomes
  // the first.
  TR::TransferRecordWriter(t, "upload/new", "Upload x").write(State::done, "ok", std::nullopt);
  ASSERT_EQ(t->records.size(), 16u);
  EXPECT_EQ(t->records.front().id, "upload/2");
  EXPECT_EQ(t->records.back().id, "upload/new");

  // Active rows and forward rows are never pruned.
  t->records.clear();
  for (int i = 0; i < 19; ++i) {
    // Even numbers are uploads and odd ones forwards. The uploads 2, 8, 14 and 18 come out
    // finished, the other uploads are working, and the forwards are finished but protected by
    // their prefix.
    const bool kept = i % 3 != 2 && i < 18;
    t->records.push_back({(i % 2 ? "forward/" : "upload/") + std::to_string(i), kept && i % 2 == 0 ? State::working : State::done});
  }
  const auto before = ids(*t);
  // This makes 20 rows, four too many. Five could go, the four finished uploads and the new row
  // itself; the new one is last in order and so stays.
  TR::TransferRecordWriter(t, "download/x", "Download x").write(State::done, {}, std::nullopt);
  std::vector<std::string> removed;
  for (const auto& id : before) {
    if (std::find_if(t->records.begin(), t->records.end(), [&](auto& r) { return r.id == id; }) == t->records.end()) {
      removed.push_back(id);
    }
  }
  EXPECT_EQ(t->records.size(), 16u);
  EXPECT_EQ(removed, (std::vector<std::string>{"upload/2", "upload/8", "upload/14", "upload/18"}));
}

TEST(TerminalTransferRecords, LateProgressAfterTheEndChangesNothing) {
  auto t = std::make_shared<RemoteFakeTerminal>();
  TR::TransferRecordWriter writer(t, "upload/a", "Upload a");
  writer.write(State::working, {}, std::nullopt);
  EXPECT_EQ(t->records.at(0).revision, 1u);
  writer.write(State::error, "Upload cancelled.", std::nullopt);
  // Arrives after the error and must be dropped whole: message, state and revision stay as the
  // second write left them, which is why the revision below is 2 and not 3.
  writer.write(State::working, "5 KB", 40);
  ASSERT_EQ(t->records.size(), 1u);
  EXPECT_EQ(t->records[0].state, State::error);
  EXPECT_EQ(t->records[0].message, "Upload cancelled.");
  EXPECT_EQ(t->records[0].title, "Upload a");
  EXPECT_EQ(t->revision, 2u);
  EXPECT_FALSE(TR::canCancelTransfer(*t, &t->records[0]));
  EXPECT_FALSE(TR::canCancelTransfer(*t, nullptr));
  // Passes if it simply returns; a null line has to be harmless here.
  TR::cancelTransfer(*t, nullptr);
}

TEST(TerminalTransferUpload, RefusesAtOnceWithoutASessionOrAPrompt) {
  auto t = std::make_shared<RemoteFakeTerminal>();
  std::optional<TerminalRemoteFailure> failed;
  // Capturing failed by reference works only because a refusal runs the completion before upload
  // returns, without the main loop.
  auto job = TR::upload(t, {"/etc/hostname"}, std::nullopt, false, nullptr, [&](auto r) { failed = r.error(); });
  EXPECT_FALSE(job);
  ASSERT_TRUE(failed);
  // The terminal is named by the start of its id, here seven characters.
  EXPECT_EQ(*failed, (TerminalRemoteFailure{-1708, "0123456 has no live orvane ssh session. Uploads need a connection "
                                                   "started with 'orvane ssh' in that terminal."}));
  EXPECT_TRUE(t->records.empty());
  EXPECT_TRUE(t->jobs.empty());
}

// Gives each test a terminal with a live session, a prompt in base_/remote and an empty download
// store. Each helper starts one operation and runs the main loop until its completion has
// answered.
class TerminalTransferSSH : public testing::SSHMasterTest {
 protected:
  void SetUp() override {
    SSHMasterTest::SetUp();
    // Without this a skip in the base class would still go on to use master_ here.
    if (IsSkipped()) return;
    for (const char* folder : {"local", "remote", "drops", "dest"}) fs::create_directories(base_ / folder);
    t_->session = SSHSession::make(master_->process->pid(), master_->socket, false, "/usr/bin/ssh");
    // The folder for uploads without a destination is separate from the shell's directory, so a
    // test can tell which of the two was used.
    t_->drop = (base_ / "drops").string();
    t_->shellDirectory = (base_ / "remote").string();
    t_->store = std::make_shared<RemoteDownloadStore>(base_ / "store", nullptr);
  }
  void TearDown() override {
    t_->session.reset();
    SSHMasterTest::TearDown();
  }
  std::string local(const std::string& name, const std::string& text) {
    std::ofstream(base_ / "local" / name) << text;
    return (base_ / "local" / name).string();
  }
  std::expected<std::vector<std::string>, TerminalRemoteFailure> uploadAndWait(std::vector<std::string> files,
                                                                              std::optional<std::string> destination) {
    // Shared with the callback, so an answer after the wait has timed out does not write to a dead
    // stack frame.
    auto result = std::make_shared<std::optional<std::expected<std::vector<std::string>, TerminalRemoteFailure>>>();
    TR::upload(t_, files, destination, false, nullptr, [result](auto r) { *result = std::move(r); });
    EXPECT_TRUE(testing::runMainUntil([&] { return result->has_value(); }));
    return result->value_or(std::unexpected(TerminalRemoteFailure{0, "no answer"}));
  }
  // started tells a transfer that ran from an answer given at once: it is false when no job came
  // back, as when an earlier download is reused.
  std::expected<std::string, RemoteTransferFailure> downloadAndWait(const RemoteItem& item, bool* started = nullptr) {
    auto result = std::make_shared<std::optional<std::expected<std::string, RemoteTransferFailure>>>();
    auto job = TR::downloadRemote(t_, item, true, std::nullopt, [result](auto r) { *result = std::move(r); });
    if (started) *started = job != nullptr;
    EXPECT_TRUE(testing::runMainUntil([&] { return result->has_value(); }));
    return result->value_or(std::unexpected(RemoteTransferFailure{"no answer"}));
  }
  std::expected<std::vector<std::string>, TerminalRemoteFailure> verb(std::vector<std::string> paths, bool force) {
    auto result = std::make_shared<std::optional<std::expected<std::vector<std::string>, TerminalRemoteFailure>>>();
    TR::download(t_, paths, (base_ / "dest").string(), force, [result](auto r) { *result = std::move(r); });
    EXPECT_TRUE(testing::runMainUntil([&] { return result->has_value(); }));
    return result->value_or(std::unexpected(TerminalRemoteFailure{0, "no answer"}));
  }

  std::shared_ptr<RemoteFakeTerminal> t_ = std::make_shared<RemoteFakeTerminal>();
};

TEST_F(TerminalTransferSSH, OneFileUploadsWithItsRowAndSize) {
  // The destination "." is taken against the shell's directory, so the file lands in base_/remote
  // and not in drops.
  auto paths = uploadAndWait({local("a.txt", "hello")}, std::string("."));
  ASSERT_TRUE(paths) << paths.error().message;
  EXPECT_EQ(*paths, std::vector<std::string>{(base_ / "remote" / "a.txt").string()});
  EXPECT_EQ(contents(base_ / "remote" / "a.txt"), "hello");
  ASSERT_EQ(t_->records.size(), 1u);
  const auto& row = t_->records[0];
  EXPECT_TRUE(row.id.starts_with("upload/"));
  EXPECT_EQ(row.state, State::done);
  EXPECT_EQ(row.title, "Upload a.txt to build.example.org");
  EXPECT_EQ(row.message, "5 bytes · " + (base_ / "remote" / "a.txt").string());
  EXPECT_TRUE(t_->jobs.empty());
}

TEST_F(TerminalTransferSSH, ThreeFilesNameTheirFolderAndAShellBusyElsewhereRefuses) {
  auto paths = uploadAndWait({local("a", "1"), local("b", "2"), local("c", "3")}, std::nullopt);
  ASSERT_TRUE(paths) << paths.error().message;
  ASSERT_EQ(paths->size(), 3u);
  EXPECT_EQ(t_->records.at(0).title, "Upload 3 items to build.example.org");
  // With several files the row ends in their common folder instead of naming each path.
  EXPECT_TRUE(t_->records[0].message.ends_with(fs::path(paths->at(0)).parent_path().string()));
  // No destination was given, so the files land in a new folder of their own whose name starts
  // with "drop.".
  EXPECT_TRUE(fs::path(paths->at(0)).parent_path().filename().string().starts_with("drop."));

  // An empty upload directory stands for a shell that is not at its prompt; the session itself is
  // still live.
  t_->drop.reset();
  auto refused = uploadAndWait({local("d", "4")}, std::nullopt);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().message, "Return to the remote shell prompt, then try the upload again.");
}

TEST_F(TerminalTransferSSH, ACancelledUploadLeavesAnErrorRow) {
  auto result = std::make_shared<std::optional<std::expected<std::vector<std::string>, TerminalRemoteFailure>>>();
  auto job = TR::upload(t_, {local("big", std::string(1 << 20, 'x'))}, std::nullopt, false, nullptr,
                        [result](auto r) { *result = std::move(r); });
  ASSERT_TRUE(job);
  // The row is there as soon as upload returns, before the main loop has run, so it can be
  // cancelled right away.
  ASSERT_EQ(t_->records.size(), 1u);
  EXPECT_TRUE(TR::canCancelTransfer(*t_, &t_->records[0]));
  TR::cancelTransfer(*t_, &t_->records[0]);
  ASSERT_TRUE(testing::runMainUntil([&] { return result->has_value(); }));
  EXPECT_EQ((*result)->error(), (TerminalRemoteFailure{-1708, "Upload cancelled."}));
  EXPECT_EQ(t_->records[0].state, State::error);
  EXPECT_EQ(t_->records[0].message, "Upload cancelled.");
  EXPECT_TRUE(t_->jobs.empty());
}

TEST_F(TerminalTransferSSH, ARecentDownloadIsServedAgainWhileItExists) {
  std::ofstream(base_ / "remote" / "r.txt") << "remote";
  // Built by hand instead of being resolved; 6 is the length of "remote" and shows up as the size
  // in the row.
  const RemoteItem item{(base_ / "remote" / "r.txt").string(), false, 6};
  bool started = false;
  auto first = downloadAndWait(item, &started);
  ASSERT_TRUE(first) << first.error().message;
  EXPECT_TRUE(started);
  EXPECT_EQ(contents(*first), "remote");
  // Two levels up from the file: its own folder lies inside the session's folder, whose name
  // starts with the host.
  EXPECT_TRUE(fs::path(*first).parent_path().parent_path().filename().string().starts_with("build.example.org "));
  EXPECT_EQ(t_->records.at(0).message, "6 bytes · " + *first);

  auto second = downloadAndWait(item, &started);
  EXPECT_FALSE(started);
  EXPECT_EQ(second, first);

  // Once the local copy is gone the remembered path must not be handed out; the new fetch gets
  // another folder, hence another path.
  fs::remove(*first);
  auto third = downloadAndWait(item, &started);
  EXPECT_TRUE(started);
  ASSERT_TRUE(third);
  EXPECT_NE(*third, *first);
}

TEST_F(TerminalTransferSSH, AFailedDownloadLeavesNoFolder) {
  // Names a file that is not there, which lets the download start and fail on the way instead of
  // being refused beforehand.
  const RemoteItem item{(base_ / "remote" / "missing.txt").string(), false, 6};
  auto failed = downloadAndWait(item);
  ASSERT_FALSE(failed);
  EXPECT_EQ(t_->records.at(0).state, State::error);
  EXPECT_EQ(t_->records[0].message, failed.error().message);
  // The session's folder stays; the download's own folder is gone.
  for (const auto& session : fs::directory_iterator(base_ / "store")) EXPECT_TRUE(fs::is_empty(session.path()));
}

TEST_F(TerminalTransferSSH, TheVerbPlacesEachItemOrNamesTheConflict) {
  fs::create_directories(base_ / "remote" / "one");
  fs::create_directories(base_ / "remote" / "two");
  std::ofstream(base_ / "remote" / "one" / "same") << "1";
  std::ofstream(base_ / "remote" / "two" / "same") << "2";
  fs::create_directories(base_ / "remote" / "folder" / "sub");
  std::ofstream(base_ / "remote" / "folder" / "sub" / "f") << "f";

  // The two folders differ but the last names are equal, and both copies would have to become
  // dest/same.
  auto twice = verb({"one/same", "two/same"}, false);
  ASSERT_FALSE(twice);
  EXPECT_EQ(twice.error().message, "Two remote items are named same; copy them separately.");

  auto missing = verb({"nope"}, false);
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().message, "nope: No such file or folder.");

  // Follows two failed calls, so it also shows that the conflict left no dest/same behind.
  auto placed = verb({"one/same", "folder"}, false);
  ASSERT_TRUE(placed) << placed.error().message;
  EXPECT_EQ(*placed, (std::vector<std::string>{(base_ / "dest" / "same").string(), (base_ / "dest" / "folder").string()}));
  EXPECT_EQ(contents(base_ / "dest" / "folder" / "sub" / "f"), "f");

  // The link's target does not exist, so a check that followed links would take the name as free
  // and let the copy replace it.
  fs::create_symlink(base_ / "nowhere", base_ / "dest" / "dangling");
  std::ofstream(base_ / "remote" / "dangling") << "d";
  auto exists = verb({"dangling"}, false);
  ASSERT_FALSE(exists);
  EXPECT_EQ(exists.error().message, "dangling already exists in " + (base_ / "dest").string() + "; use --force to replace it.");
  // With force both names are replaced: same goes from "1" to "2", and the link becomes a regular
  // copy holding "d".
  auto forced = verb({"two/same", "dangling"}, true);
  ASSERT_TRUE(forced) << forced.error().message;
  EXPECT_EQ(contents(base_ / "dest" / "same"), "2");
  EXPECT_EQ(contents(base_ / "dest" / "dangling"), "d");

  // No paths is a success with an empty result, not an error.
  auto none = verb({}, false);
  ASSERT_TRUE(none);
  EXPECT_TRUE(none->empty());
  // No staging folder is left behind.
  size_t entries = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(base_ / "dest")) ++entries;
  // The three are same, folder and dangling; a staging folder left by any call above would make it
  // four.
  EXPECT_EQ(entries, 3u);
}

}  // namespace
}  // namespace orvane

namespace orvane {
namespace {

TEST(TerminalTransferDrop, LeavesOrdinaryDropsToTheTerminal) {
  testing::LiveSocketSession live;
  struct Case {
    const char* name;
    std::function<void(RemoteFakeTerminal&)> setUp;
  } cases[] = {
      {"Alt held", [](RemoteFakeTerminal& t) { t.optionHeld = true; }},
      {"no session", [](RemoteFakeTerminal& t) { t.session.reset(); }},
      {"not in a panel", [](RemoteFakeTerminal& t) { t.panel = false; }},
      {"a card already shows", [](RemoteFakeTerminal& t) { t.installUploadOverlay(); }},
  };
  // Each case breaks one condition on a fresh terminal that otherwise has what a drop needs.
  for (const auto& c : cases) {
    auto t = std::make_shared<RemoteFakeTerminal>();
    t->session = live.session;
    c.setUp(*t);
    // Compared with the state before and not with null, because in the last case a card is already
    // up and must be left alone.
    const auto before = t->overlay;
    EXPECT_FALSE(TR::uploadDrop(t, {"/etc/hostname"})) << c.name;
    EXPECT_EQ(t->overlay, before) << c.name;
  }
  auto t = std::make_shared<RemoteFakeTerminal>();
  t->session = live.session;
  EXPECT_FALSE(TR::uploadDrop(t, {}));
}

TEST(TerminalTransferDrop, TooManyItemsOrNoPromptShowOnTheCard) {
  testing::LiveSocketSession live;
  auto t = std::make_shared<RemoteFakeTerminal>();
  t->session = live.session;
  // One more than the limit. The drop still counts as handled, since the card shows the reason.
  EXPECT_TRUE(TR::uploadDrop(t, std::vector<std::string>(257, "/etc/hostname")));
  ASSERT_TRUE(t->overlay);
  EXPECT_EQ(t->overlay->failure, "Drop at most 256 items at once.");
  EXPECT_TRUE(t->jobs.empty());
  // After a failure the card's action only dismisses it.
  t->overlay->onAction();
  EXPECT_FALSE(t->overlay);

  // Without a drop directory the upload refuses before it starts.
  EXPECT_TRUE(TR::uploadDrop(t, {"/etc/hostname"}));
  ASSERT_TRUE(t->overlay);
  EXPECT_EQ(t->overlay->failure, "Return to the remote shell prompt, then try the upload again.");
  // The one beep comes from the refused upload; the drop with too many items showed its message
  // without a sound.
  EXPECT_EQ(t->beeps, 1);
}

TEST_F(TerminalTransferSSH, ADropPastesTheQuotedRemotePathsAtThePrompt) {
  EXPECT_TRUE(TR::uploadDrop(t_, {local("it's.txt", "q")}));
  ASSERT_TRUE(t_->overlay);
  EXPECT_EQ(t_->overlay->title, "Uploading it's.txt to build.example.org");
  ASSERT_TRUE(testing::runMainUntil([&] { return !t_->overlay; }));
  ASSERT_EQ(t_->pasted.size(), 1u);
  // Inside single quotes an apostrophe is written '\'' so that the shell reads the name unchanged.
  // The space at the end keeps whatever is typed next apart from the path.
  EXPECT_TRUE(t_->pasted[0].ends_with("/it'\\''s.txt' ")) << t_->pasted[0];
  EXPECT_EQ(t_->beeps, 0);

  // A program started meanwhile gets nothing pasted into it.
  EXPECT_TRUE(TR::uploadDrop(t_, {local("b.txt", "b")}));
  // Taken away after the upload has begun but before the loop delivers its end, so the upload
  // succeeds, the card closes and the paste alone is left out.
  t_->drop.reset();
  ASSERT_TRUE(testing::runMainUntil([&] { return !t_->overlay; }));
  EXPECT_EQ(t_->pasted.size(), 1u);
}

TEST_F(TerminalTransferSSH, CancellingFromTheCardIsQuietAndFromTheRowIsShown) {
  EXPECT_TRUE(TR::uploadDrop(t_, {local("one", std::string(1 << 20, '1'))}));
  ASSERT_TRUE(t_->overlay);
  // While a job runs the card's action cancels it and leaves the card up; the completion takes the
  // card down.
  t_->overlay->onAction();
  ASSERT_TRUE(testing::runMainUntil([&] { return !t_->overlay && t_->jobs.empty(); }));
  EXPECT_EQ(t_->beeps, 0);
  // Quiet applies to the card only; the transfer row still records the cancelled upload as an
  // error.
  EXPECT_EQ(t_->records.back().state, State::error);

  EXPECT_TRUE(TR::uploadDrop(t_, {local("two", std::string(1 << 20, '2'))}));
  // The newest row belongs to the second upload. Cancelling here bypasses the card, so the card
  // treats it as a failure: it beeps and stays with the message.
  TR::cancelTransfer(*t_, &t_->records.back());
  ASSERT_TRUE(testing::runMainUntil([&] { return t_->jobs.empty(); }));
  ASSERT_TRUE(t_->overlay);
  EXPECT_EQ(t_->overlay->failure, "Upload cancelled.");
  EXPECT_EQ(t_->beeps, 1);
  EXPECT_TRUE(t_->pasted.empty());
}

}  // namespace
}  // namespace orvane
