/*
 * Checks the export coordinator against a recorded desktop, and the file helpers beneath it
 * directly, with real files in a temporary folder. The tests play the user: they start an export,
 * answer or leave the save question it raised, then turn the main loop until the result arrives.
 * Completions run on the main thread, so a test that merely slept would not see one. Each
 * coordinator is cleaned up with a wait before its test ends, so queued file work is done before
 * the desktop record and the folder go.
 */
#include "OrvaneApp/terminal/TerminalOutputExportCoordinator.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <future>
#include <thread>

#include "OrvaneApp/terminal/TerminalViewTestSupport.h"
#include "platform/dispatch/MainLoop.h"

namespace orvane {
namespace output_export_test {
namespace {

using Destination = TerminalOutputExportCoordinator::Destination;

// Runs the main loop in turns of about a millisecond until the condition holds. It gives up with
// false after ten seconds, so a lost completion fails the test instead of hanging it. The
// condition is tested first, so one that already holds runs no loop at all.
bool runUntil(const std::function<bool()>& done) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    platform::MainLoop::runUntilIdle();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// The desktop's side, recorded: save questions stay open until answered.
struct Desktop {
  // Cancelling only sets the flag and keeps the answer callable, so that a test can still answer a
  // cancelled question, as a late panel might.
  struct Question {
    platform::Window* window;
    std::string name;
    std::function<void(Destination)> answer;
    bool cancelled = false;
  };
  std::vector<std::shared_ptr<Question>> questions;
  std::vector<std::filesystem::path> opened;
  std::optional<std::string> editorFailure;
  std::vector<std::string> errors;

  // The actions capture this object by pointer, so it must outlive the coordinator: declare it
  // first in each test.
  TerminalOutputExportCoordinator::Options options(const std::filesystem::path& temporary) {
    TerminalOutputExportCoordinator::Options o;
    o.temporaryParent = temporary;
    o.chooseDestination = [this](platform::Window* window, const std::string& name,
                                 std::function<void(Destination)> answer) {
      auto question = std::make_shared<Question>(Question{window, name, std::move(answer)});
      questions.push_back(question);
      return std::function<void()>([question] { question->cancelled = true; });
    };
    // The file is recorded before the outcome is given, so a failed opening counts in `opened`
    // too. The completion runs inside the call, not later on the loop.
    o.openEditor = [this](const std::filesystem::path& file,
                          std::function<void(std::optional<std::string>)> done) {
      opened.push_back(file);
      done(editorFailure);
    };
    o.reportError = [this](const std::string& message, platform::Window*) { errors.push_back(message); };
    return o;
  }
};

const std::string kBusy =
    "Two terminal exports are already pending. Finish or cancel an export, then try again.";

TEST(TerminalOutputExportTest, SavesWhereTheUserChose) {
  testing::TempDir dir;
  Desktop desktop;
  auto exporter = TerminalOutputExportCoordinator::make(desktop.options(dir.path));
  EXPECT_EQ(exporter->queueLabel(), "dev.orvane.Orvane.output-export");
  exporter->save("hello\n", nullptr);
  ASSERT_EQ(desktop.questions.size(), 1u);
  EXPECT_TRUE(desktop.questions[0]->name.starts_with("Terminal-Output-"));
  EXPECT_TRUE(desktop.questions[0]->name.ends_with(".txt"));
  auto target = dir.path / "out.txt";
  // The answer only queues the write, so the content can be read once the pending count is back to
  // zero.
  desktop.questions[0]->answer(target);
  ASSERT_TRUE(runUntil([&] { return exporter->pendingExports() == 0; }));
  EXPECT_EQ(testing::readFile(target), "hello\n");
  EXPECT_TRUE(desktop.errors.empty());

  exporter->save([] { return std::expected<std::string, std::string>("named"); }, nullptr, "Image.png");
  EXPECT_EQ(desktop.questions.back()->name, "Image.png");
  // A cancelled question needs no file work, so the count is expected to drop within the answer
  // itself, without a turn of the loop.
  desktop.questions.back()->answer(std::nullopt);
  EXPECT_EQ(exporter->pendingExports(), 0) << "a cancelled question writes nothing";

  // A capture that fails hands its sentence unchanged to the error report.
  exporter->save(
      [] {
        return std::expected<std::string, std::string>(
            std::unexpected("The requested terminal output is no longer available."));
      },
      nullptr);
  EXPECT_EQ(desktop.errors,
            (std::vector<std::string>{"The requested terminal output is no longer available."}));
  exporter->cleanup(true);
}

// "a" and "b" fill both places, so "c" and "d" are each refused with the busy sentence: a save and
// an open count against the same limit. Cancelling the first question frees one place, which "e"
// takes without a third error.
TEST(TerminalOutputExportTest, AtMostTwoPendingExports) {
  testing::TempDir dir;
  Desktop desktop;
  auto exporter = TerminalOutputExportCoordinator::make(desktop.options(dir.path));
  exporter->save("a", nullptr);
  exporter->save("b", nullptr);
  exporter->save("c", nullptr);
  exporter->open("d", nullptr);
  EXPECT_EQ(desktop.questions.size(), 2u);
  EXPECT_EQ(desktop.errors, (std::vector<std::string>{kBusy, kBusy}));
  desktop.questions[0]->answer(std::nullopt);
  exporter->open("e", nullptr);
  ASSERT_TRUE(runUntil([&] { return desktop.opened.size() == 1; }));
  EXPECT_EQ(desktop.errors.size(), 2u);
  exporter->cleanup(true);
  EXPECT_TRUE(desktop.questions[1]->cancelled) << "clean-up cancels open questions";
}

TEST(TerminalOutputExportTest, EditorFilesArePrivateAndRemoved) {
  testing::TempDir dir;
  Desktop desktop;
  auto exporter = TerminalOutputExportCoordinator::make(desktop.options(dir.path));
  exporter->open("one", nullptr);
  ASSERT_TRUE(runUntil([&] { return desktop.opened.size() == 1; }));
  auto file = desktop.opened[0];
  EXPECT_EQ(testing::readFile(file), "one");
  EXPECT_TRUE(file.parent_path().filename().string().starts_with("orvane-output-"));
  EXPECT_EQ(file.parent_path().parent_path(), dir.path);
  EXPECT_EQ(file.extension(), ".txt");
  // The name is the text form of a UUID: 32 hexadecimal digits and 4 hyphens make 36 characters.
  EXPECT_EQ(file.stem().string().size(), 36u);
  struct stat info {};
  ASSERT_EQ(::stat(file.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  ASSERT_EQ(::stat(file.parent_path().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);

  // The first file opened without an error and is left in place; this one is refused by the
  // editor, whose sentence must reach the user as it stands.
  desktop.editorFailure = "No application is available to open plain-text files.";
  exporter->open("two", nullptr);
  ASSERT_TRUE(runUntil([&] { return desktop.errors.size() == 1; }));
  EXPECT_EQ(desktop.errors[0], *desktop.editorFailure);
  exporter->cleanup(true);
  // The repeated call checks that cleaning up a closed coordinator does no harm.
  exporter->cleanup(true);
  EXPECT_FALSE(std::filesystem::exists(file.parent_path())) << "clean-up removes the files and their folder";
  exporter->open("after", nullptr);
  // The two are "one" and the refused "two"; "after" adds none.
  EXPECT_EQ(desktop.opened.size(), 2u) << "a closed coordinator does nothing";
}

// A file that cannot be deleted (here a folder took its name) stays
// listed with its folder, and clean-up deletes both once it can.
TEST(TerminalOutputExportTest, AnUndeletableEditorFileIsTriedAgainAtCleanUp) {
  testing::TempDir dir;
  TerminalOutputFiles files(dir.path);
  auto file = files.makeEditorFile("kept");
  ASSERT_TRUE(file.has_value()) << file.error();
  // The name must be free before a folder can take it. unlink(2) then fails on that folder, so the
  // path stays listed, and a list that is not empty keeps the parent folder from being removed.
  std::filesystem::remove(*file);
  std::filesystem::create_directories(*file / "blocker");
  files.removeFile(*file);
  EXPECT_EQ(files.files().count(*file), 1u);
  ASSERT_TRUE(files.directory().has_value());
  EXPECT_TRUE(std::filesystem::exists(*files.directory()));

  std::filesystem::remove_all(*file);
  // With an ordinary file back under the name, unlink succeeds, the list empties and the folder
  // can go.
  std::ofstream(*file) << "kept";
  files.cleanup();
  EXPECT_TRUE(files.files().empty());
  EXPECT_FALSE(files.directory().has_value());
  EXPECT_FALSE(std::filesystem::exists(file->parent_path()));
}

TEST(TerminalOutputExportTest, ClosedWindowsDropTheirExports) {
  testing::TempDir dir;
  Desktop desktop;
  auto exporter = TerminalOutputExportCoordinator::make(desktop.options(dir.path));
  auto window = std::make_unique<platform::Window>(platform::makeRect(0, 0, 100, 100));
  window->orderFront();
  exporter->save("x", window.get());
  exporter->windowClosed(window.get());
  EXPECT_TRUE(desktop.questions[0]->cancelled);
  // The answer comes after the cancellation, and must neither write the file nor disturb the
  // pending count.
  desktop.questions[0]->answer(dir.path / "never.txt");
  EXPECT_EQ(exporter->pendingExports(), 0);

  // The window goes while its editor file is written: no editor, no file.
  std::promise<void> release;
  // The future is shared because the action is stored in a std::function, which needs a copyable
  // callable.
  auto released = release.get_future().share();
  auto options = desktop.options(dir.path);
  options.beforeWrite = [released] { released.wait(); };
  auto blocked = TerminalOutputExportCoordinator::make(options);
  blocked->open("y", window.get());
  // The write is still held at the promise here, so the window is sure to be hidden before the
  // result comes back. Releasing it first would make the outcome a matter of timing.
  window->orderOut();
  release.set_value();
  ASSERT_TRUE(runUntil([&] { return blocked->pendingExports() == 0; }));
  blocked->cleanup(true);
  EXPECT_TRUE(desktop.opened.empty());
  EXPECT_TRUE(desktop.errors.empty());
  // Waiting for the queue first means that a wrongly queued write would have made its file by the
  // time of the check.
  exporter->cleanup(true);
  EXPECT_FALSE(std::filesystem::exists(dir.path / "never.txt"));
}

TEST(TerminalOutputExportTest, SuggestedNameIsUTC) {
  using namespace std::chrono;
  // 07:05:02 must appear as 070502, with leading zeros and no shift to the local time zone.
  auto at = sys_days(year{2024} / 3 / 9) + hours(7) + minutes(5) + seconds(2);
  EXPECT_EQ(TerminalOutputExportCoordinator::suggestedName(at), "Terminal-Output-2024-03-09-070502.txt");
}

TEST(TerminalOutputExportTest, AtomicWritesReplaceAndReportFailures) {
  testing::TempDir dir;
  auto target = dir.path / "a.txt";
  ASSERT_TRUE(terminalWriteFileAtomically(target, "first"));
  ASSERT_TRUE(terminalWriteFileAtomically(target, "second"));
  EXPECT_EQ(testing::readFile(target), "second");
  // The temporary file is made beside the destination, so a missing folder already fails at that
  // step.
  auto failed = terminalWriteFileAtomically(dir.path / "missing" / "b.txt", "x");
  ASSERT_FALSE(failed);
  EXPECT_TRUE(failed.error().starts_with("Could not save the file: "));
  // The iterator lists dot files too, so a temporary file left behind would raise the count above
  // the one for a.txt.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path), {}), 1) << "no temporary file stays";
}

// A saved file is readable as the user's other new files are, not kept to
// its owner as the temporary file it was written to; a file it replaces
// keeps the permissions the user gave it, but no set-id bit.
TEST(TerminalOutputExportTest, AtomicWritesGiveNewFilesTheCreationMaskAndKeepAReplacedFilesMode) {
  testing::TempDir dir;
  // The mask 07777 keeps the set-id bits visible, and 0 stands for a file that cannot be read.
  const auto mode = [](const std::filesystem::path& file) {
    struct stat info {};
    return ::stat(file.c_str(), &info) == 0 ? info.st_mode & 07777 : 0u;
  };
  // The mask belongs to the whole process, so it is put back before any check can leave the test.
  // 0666 without the bits of 027 is 0640.
  const mode_t before = ::umask(027);
  auto made = terminalWriteFileAtomically(dir.path / "new.txt", "x");
  ::umask(before);
  ASSERT_TRUE(made) << made.error();
  EXPECT_EQ(mode(dir.path / "new.txt"), 0640u);

  const auto kept = dir.path / "kept.txt";
  std::ofstream(kept) << "old";
  // 04604 loses its set-user-id bit and becomes 0604. A new file under the common mask 022 would
  // get 0644, so the result shows that the old mode was used.
  ASSERT_EQ(::chmod(kept.c_str(), 04604), 0);
  ASSERT_TRUE(terminalWriteFileAtomically(kept, "new"));
  EXPECT_EQ(mode(kept), 0604u);
  EXPECT_EQ(testing::readFile(kept), "new");
}

}  // namespace
}  // namespace output_export_test
}  // namespace orvane
