/*
 * Exercises the store against a real temporary folder: each test saves or plants something at a
 * terminal's path, then reads the bytes, modes and folder entries straight from disk as well as
 * through the store. Tests that ask whether a save wrote anything replace the file with the word
 * "marker" behind the store's back and look whether it survives. One fixed time is passed to each
 * save of a fixture test and to the bars it expects, so whole files can be compared byte for byte.
 * The last two groups need no folder and feed the static text helpers directly.
 */
#include "OrvaneApp/session/ScrollbackStore.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <functional>
#include <sstream>

#include "OrvaneApp/base/TerminalSnapshot.h"
#include "OrvaneApp/session/TerminalSession_test_util.h"

namespace orvane {
namespace {

namespace fs = std::filesystem;
using session_test::TempFolder;
using session_test::uuid;
using Clock = ScrollbackStore::Clock;

// The bar first closes an open hyperlink and resets the styling, on a line of its own that shows
// nothing, so that neither runs on into the visible bar after the line feed.
constexpr std::string_view kBarStart = "\x1b]8;;\x1b\\\x1b[0m\n\xE2\x94\x80\xE2\x94\x80 \x1b[1;7m";

// Binary mode keeps carriage returns and escapes as stored. A file that is not there reads as an
// empty string.
std::string storedContents(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void overwrite(const fs::path& path, std::string_view bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Follows links and keeps just the nine permission bits, so the result compares directly with an
// octal mode.
mode_t modeOf(const fs::path& path) {
  struct stat info {};
  stat(path.c_str(), &info);
  return info.st_mode & 0777;
}

// The folder is declared before the store because the store's path is built from it. The output
// folder lies two levels down, so that the modes of both levels can be checked after a save.
struct ScrollbackStoreTest : ::testing::Test {
  TempFolder folder;
  ScrollbackStore store{folder.path / "Application Support" / "Output"};
  const SessionUUID id = uuid(0xAB);
  const Clock::time_point now = Clock::now();
  fs::path path() const { return store.file(id); }
};

// Of the input, the screen clear, the carriage returns and the two blank lines at the end go,
// while the red styling stays. What history() returns is the file without its 16 header bytes, put
// through the filter once more.
TEST_F(ScrollbackStoreTest, ASaveWritesFilteredOutputAndABarPrivately) {
  ASSERT_TRUE(store.save("\x1b[2J$ ls\r\n\x1b[31mred\x1b[0m\r\n\r\n\r\n", id, now, false));
  EXPECT_EQ(path().filename(), "00000000-0000-0000-0000-0000000000ab.output");
  const std::string bar = ScrollbackStore::bar(now);
  const std::string expected = std::string(ScrollbackStore::header) + "$ ls\n\x1b[31mred\x1b[0m\n" + bar;
  EXPECT_EQ(storedContents(path()), expected);
  EXPECT_EQ(modeOf(path()), 0600u);
  EXPECT_EQ(modeOf(store.directory()), 0700u);
  EXPECT_EQ(modeOf(store.directory().parent_path()), 0700u);
  EXPECT_EQ(store.history(id), TerminalSnapshot::safe(expected.substr(16), true));
  EXPECT_EQ(store.saved(), std::set<SessionUUID>{id});
}

// A regular file stands where the parent folder would have to be, so no folder can be made beneath
// it.
TEST_F(ScrollbackStoreTest, AFolderThatCannotBeMadeFailsTheSave) {
  overwrite(folder.path / "blocker", "a file where a folder should be");
  ScrollbackStore blocked{folder.path / "blocker" / "Output"};
  EXPECT_FALSE(blocked.save("text\n", id, now, false));
  EXPECT_FALSE(blocked.history(id));
}

TEST_F(ScrollbackStoreTest, TheBarReadsAsItsOwnLine) {
  const std::string bar = ScrollbackStore::bar(now);
  EXPECT_TRUE(bar.starts_with(kBarStart));
  EXPECT_TRUE(bar.ends_with(" \x1b[0m \xE2\x94\x80\xE2\x94\x80\n"));
  const size_t label = bar.find(" \xE2\x86\x91 Restored output \xC2\xB7 saved ");
  ASSERT_NE(label, std::string::npos);
  // 68 is the bar without its date: 25 bytes of opening, 30 of label and 13 of closing. The date
  // therefore starts at label + 30 and has one space after it. These numbers must change with any
  // wording of the bar.
  const size_t dateLength = bar.size() - 68;
  EXPECT_GT(dateLength, 0u);
  EXPECT_EQ(bar.substr(label + 30, dateLength + 1), bar.substr(label + 30, dateLength) + " ");
  EXPECT_EQ(ScrollbackStore::endingAtBar("out\n" + bar), "out\n" + bar);
}

TEST_F(ScrollbackStoreTest, NothingLeftToKeepRemovesTheFile) {
  ASSERT_TRUE(store.save("text\n", id, now, false));
  ASSERT_TRUE(fs::exists(path()));
  // No bytes at all, lines of spaces, and escapes that draw nothing each count as nothing to keep.
  // The file is written anew in each round because the round before removed it.
  for (const char* empty : {"", "\n\n   \n", "\x1b[0m\n\x1b[?25h  \n"}) {
    ASSERT_TRUE(store.save("text\n", id, now, false));
    EXPECT_TRUE(store.save(empty, id, now, false));
    EXPECT_FALSE(fs::exists(path())) << ::testing::PrintToString(empty);
  }
}

TEST_F(ScrollbackStoreTest, UnchangedOutputIsNotWrittenAgain) {
  ASSERT_TRUE(store.save("one\n", id, now, false));
  // If "marker" is still there after a save, the store compared digests and left the file alone.
  overwrite(path(), "marker");
  EXPECT_TRUE(store.save("one\n", id, now, false));
  EXPECT_EQ(storedContents(path()), "marker");
  // This text differs from the remembered "one", so the digest would let it through and the flag
  // alone holds it back.
  EXPECT_TRUE(store.save("two\n", id, now, true));  // restored output still all it shows
  EXPECT_EQ(storedContents(path()), "marker");
  fs::remove(path());
  EXPECT_TRUE(store.save("two\n", id, now, true));  // no file: unchanged does not hold it back
  EXPECT_NE(storedContents(path()), "marker");
  fs::remove(path());
  // The save before already wrote "two", so the digest matches here. The missing file must still
  // cause a write, which means a match counts only while the file exists.
  EXPECT_TRUE(store.save("two\n", id, now, false));
  EXPECT_TRUE(fs::exists(path()));
}

TEST_F(ScrollbackStoreTest, OutputAlreadyEndingAtABarGetsNoSecondBar) {
  // Thirty hours apart, the two bars carry different dates, so the file shows which of them was
  // kept.
  const auto earlier = now - std::chrono::hours(30);
  const std::string restored = "old\n" + ScrollbackStore::bar(earlier);
  ASSERT_TRUE(store.save(restored + "$ \n", id, now, false));
  // The new prompt after the bar is dropped and the earlier date stays.
  EXPECT_EQ(storedContents(path()), std::string(ScrollbackStore::header) + "old\n" + ScrollbackStore::bar(earlier));
  overwrite(path(), "marker");
  // One line after the bar is cut off again, whatever it says. That leaves the same bytes as the
  // save before, and nothing is written.
  EXPECT_TRUE(store.save(restored + "$ ls\n", id, now, false));
  EXPECT_EQ(storedContents(path()), "marker");
  // Two lines after the bar: it is new output and gets its own bar.
  EXPECT_TRUE(store.save(restored + "$ ls\nfile\n", id, now, false));
  EXPECT_TRUE(storedContents(path()).ends_with("file\n" + ScrollbackStore::bar(now)));
}

TEST_F(ScrollbackStoreTest, LongOutputKeepsItsNewestWholeLines) {
  // The bar counts towards byteLimit but the header does not, so this is the room left for the
  // output itself.
  const size_t limit = ScrollbackStore::byteLimit - ScrollbackStore::bar(now).size();
  std::string many;
  for (int i = 0; many.size() < ScrollbackStore::byteLimit + 100000; ++i) many += "line " + std::to_string(i) + "\n";
  ASSERT_TRUE(store.save(many, id, now, false));
  const std::string file = storedContents(path());
  EXPECT_LE(file.size(), ScrollbackStore::header.size() + ScrollbackStore::byteLimit);
  // The kept part starts where a line of the output starts.
  const std::string first = file.substr(16, file.find('\n', 16) - 16 + 1);
  EXPECT_TRUE(first.starts_with("line ")) << first;
  // Finding the line with a line feed in front of it proves that it was not cut in the middle.
  EXPECT_NE(many.find("\n" + first), std::string::npos) << first;

  // With its line feed this line fills the room exactly and "before" is dropped. One more x and
  // the newest line no longer fits; since lines are never split, nothing is left to keep and the
  // file is removed.
  const std::string exact(limit - 1, 'x');
  ASSERT_TRUE(store.save("before\n" + exact + "\n", id, now, false));
  EXPECT_EQ(storedContents(path()), std::string(ScrollbackStore::header) + exact + "\n" + ScrollbackStore::bar(now));
  ASSERT_TRUE(store.save("before\n" + exact + "x\n", id, now, false));
  EXPECT_FALSE(fs::exists(path()));
}

TEST_F(ScrollbackStoreTest, AnythingButItsOwnFileIsMovedAsideWhenRead) {
  EXPECT_FALSE(store.history(id));
  fs::create_directories(store.directory());
  const std::string header(ScrollbackStore::header);
  // A body of exactly byteLimit bytes is still accepted; the first case below adds one byte.
  overwrite(path(), header + std::string(ScrollbackStore::byteLimit, 'x'));
  EXPECT_TRUE(store.history(id));
  std::string moves;
  // 65,536 lines of 9 bytes make 589,824 bytes, far below byteLimit, yet drawn as spaces the moves
  // would come to about 2 GB. The size check cannot catch this file.
  for (int i = 0; i < 1 << 16; ++i) moves += "\x1b[32767C\n";
  // Opening a pipe for reading waits for a writer, and none ever comes. A store that opened it in
  // the ordinary way would hang the test instead of failing it.
  const fs::path pipe = folder.path / "pipe";
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  struct Case {
    std::string what;
    std::function<void()> place;
  } cases[] = {
      {"an oversized file", [&] { overwrite(path(), header + std::string(ScrollbackStore::byteLimit + 1, 'x')); }},
      {"another version", [&] { overwrite(path(), "orvane-output 3\ntext\n"); }},
      {"a damaged header", [&] { overwrite(path(), "orvane-output 2 text\n"); }},
      {"a short file", [&] { overwrite(path(), "short"); }},
      {"cursor moves that would fill a gigabyte", [&] { overwrite(path(), header + moves); }},
      {"a title and a screen clear", [&] { overwrite(path(), header + "a\x1b]0;title\x07\x1b[2Jb\n"); }},
      {"a named pipe", [&] { ASSERT_EQ(mkfifo(path().c_str(), 0600), 0); }},
      {"a link to a pipe", [&] { fs::create_symlink(pipe, path()); }},
      {"a link to a good file", [&] {
         overwrite(folder.path / "good", header + "text\n");
         // A mode other than the store's 0600 shows at the end whether a change of mode reached
         // the target of the link.
         fs::permissions(folder.path / "good", fs::perms(0644));
         fs::create_symlink(folder.path / "good", path());
       }},
      {"a folder", [&] { fs::create_directory(path()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.place();
    // The entry itself is examined, not what a link points to, so that the move can be checked to
    // have kept its type. The contents are read for regular files only, as reading a pipe would
    // block.
    const fs::file_status placed = fs::symlink_status(path());
    const std::string bytes = fs::is_regular_file(placed) ? storedContents(path()) : "";
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(store.history(id));
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(fs::exists(fs::symlink_status(path())));
    std::vector<fs::path> aside;
    for (const auto& entry : fs::directory_iterator(store.directory())) aside.push_back(entry.path());
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(said, "Orvane: could not read the kept output " + path().string() + "; moved it aside to " +
                        aside[0].string() + "\n");
    EXPECT_EQ(fs::symlink_status(aside[0]).type(), placed.type());
    if (fs::is_regular_file(placed)) {
      EXPECT_EQ(storedContents(aside[0]), bytes);
    }
    // Kept by a purge of the folder, for a person to look at.
    store.purge({});
    EXPECT_TRUE(fs::exists(fs::symlink_status(aside[0])));
    // Each case expects to find a single entry in the folder and a free path for its own, so the
    // moved one has to go.
    fs::remove_all(aside[0]);
  }
  EXPECT_EQ(modeOf(folder.path / "good"), 0644u) << "a mode went through the link";
}

TEST_F(ScrollbackStoreTest, PurgeKeepsOnlyTheNamedFiles) {
  ASSERT_TRUE(store.save("a\n", uuid(1), now, false));
  ASSERT_TRUE(store.save("b\n", uuid(2), now, false));
  overwrite(store.directory() / ".0A1B2C3D-0000-0000-0000-000000000000", "left by an interrupted save");
  // Upper case hex is still read as a terminal's id, so saved() lists 0xFF, while "notes" is no id
  // and is passed over.
  overwrite(store.directory() / "00000000-0000-0000-0000-0000000000FF.output", "upper case");
  overwrite(store.directory() / "notes.output", "no uuid");
  // A folder that is not empty, so the purge has to delete whole trees.
  fs::create_directories(store.directory() / "folder/inner");
  EXPECT_EQ(store.saved(), (std::set<SessionUUID>{uuid(1), uuid(2), uuid(0xFF)}));

  store.purge({uuid(2)});
  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator(store.directory())) left.push_back(entry.path().filename());
  EXPECT_EQ(left, std::vector<std::string>{store.file(uuid(2)).filename()});
  // A purged digest is forgotten: the same output is written again.
  ASSERT_TRUE(store.save("a\n", uuid(1), now, false));
  EXPECT_TRUE(fs::exists(store.file(uuid(1))));
  store.purge({});
  EXPECT_TRUE(fs::is_empty(store.directory()));
}

TEST(ScrollbackStoreDisplay, ReplayEndsOnAFreshLine) {
  const std::string end = "\x1b]8;;\x1b\\\x1b[0m\r\n";
  EXPECT_EQ(ScrollbackStore::display(""), end);
  EXPECT_EQ(ScrollbackStore::display("\n \n\x1b[0m\n"), end);
  // The surplus blank line goes, each line feed becomes a carriage return and line feed, and the
  // closing sequence follows.
  EXPECT_EQ(ScrollbackStore::display("a\nb\n\n"), "a\r\nb\r\n" + end);
}

TEST(ScrollbackStoreLines, NewestAndBlankEnds) {
  EXPECT_EQ(ScrollbackStore::newest("ab\ncd\n", 6), "ab\ncd\n");
  EXPECT_EQ(ScrollbackStore::newest("ab\ncd\n", 3), "cd\n");
  // The last 4 bytes begin with the line feed that ends "ab", which is not a whole line, so the
  // result is the same as for 3.
  EXPECT_EQ(ScrollbackStore::newest("ab\ncd\n", 4), "cd\n");
  EXPECT_EQ(ScrollbackStore::newest("ab\ncd\n", 2), "");
  // A no-break space, a tab and a lone reset all count as blank. In the last case below, a line
  // without an ending gains one.
  EXPECT_EQ(ScrollbackStore::withoutBlankEnd("a\n\xC2\xA0\t\n\x1b[0m"), "a\n");
  EXPECT_EQ(ScrollbackStore::withoutBlankEnd("\x1b]8;;x\x1b\\\n"), "");
  EXPECT_EQ(ScrollbackStore::withoutBlankEnd("a"), "a\n");
}

}  // namespace
}  // namespace orvane
