/*
 * Checks the defaults file format first, by round trips and by literal texts, then runs
 * UserDefaults against real files in a temporary folder. A change reaches the disk by two paths
 * here: flush(), which waits for the file, and the main loop's turn, which hands the write to
 * another thread. Edits from outside are played by writing the domain's file directly. Where a
 * message matters, standard error is captured around the open or the flush that causes it. The
 * folder is declared before the instance that uses it, so it is removed after the test has let go
 * of that instance.
 */
#include "platform/foundation/UserDefaults.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <future>
#include <iterator>
#include <thread>

#include "platform/dispatch/MainLoop.h"

namespace orvane::platform {
namespace {

using namespace std::chrono_literals;

// A fresh folder for as long as the object lives. Do not copy it: the copy's destructor would
// remove the folder while the original still uses it.
struct Folder {
  std::filesystem::path path;
  Folder() {
    // mkdtemp replaces the six X's in place, so the pattern has to be a writable array, not a
    // pointer to a literal.
    char pattern[] = "/tmp/orvane-defaults-XXXXXX";
    path = mkdtemp(pattern);
  }
  ~Folder() { std::filesystem::remove_all(path); }
  // The file's bytes, white space included. A file that does not exist gives the empty string,
  // because the stream yields no characters; the test that polls for a write relies on that.
  std::string read(const std::string& name) const {
    std::ifstream file(path / name);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  }
  // Truncates the file and writes it in place, so an existing file keeps its inode, unlike a
  // replacement by rename. The temporary stream closes at the end of the statement, so the text is
  // in the file on return. The folder must exist already.
  void write(const std::string& name, std::string_view text) const { std::ofstream(path / name) << text; }
};

TEST(DefaultsValue, EveryTypeRoundTripsThroughTheFileFormat) {
  DefaultsDictionary domain{
      {"appIcon", "braille"},
      {"count", 3},
      {"ratio", 0.25},
      {"enabled", true},
      {"blob", DefaultsData{0, 1, 2, 255}},
      {"seen", DefaultsDate{1.5e9}},
      {"recent", DefaultsArray{"a", 2}},
      {"window", DefaultsDictionary{{"x", 10}, {"title", "é"}}},
  };
  const std::string text = defaultsEncode(domain);
  EXPECT_NE(text.find("\n\t\"appIcon\": {\"string\":\"braille\"},\n"), std::string::npos) << text;
  EXPECT_EQ(defaultsDecode(text), domain);
  // An empty domain reads back as an empty dictionary, which is not the same as none: none stands
  // for a text that is no domain.
  EXPECT_EQ(defaultsEncode({}), "{}\n");
  EXPECT_EQ(defaultsDecode(defaultsEncode({})), DefaultsDictionary{});
}

// Encoding alone is compared, since some rows cannot come back as they went in: NaN is written as
// null, and the invalid byte as U+FFFD. A whole-numbered date keeps its ".0", and dictionary keys
// come out sorted, "a" before "k\t", whatever order they were given in.
TEST(DefaultsValue, EachValueIsWrittenAsCompactJSON) {
  const struct Case {
    DefaultsValue value;
    std::string_view text;
  } cases[] = {
      {"a\"b\\\n\x01", R"({"string":"a\"b\\\n\u0001"})"},
      {"\xff", "{\"string\":\"\xef\xbf\xbd\"}"},  // invalid UTF-8 replaced
      {"é", "{\"string\":\"é\"}"},
      {int64_t{-5}, R"({"integer":-5})"},
      {0.1, R"({"real":0.1})"},
      {std::nan(""), R"({"real":null})"},
      {false, R"({"boolean":false})"},
      {DefaultsDate{1.5e9}, R"({"date":1500000000.0})"},
      {DefaultsData{0, 1, 2, 255}, R"({"data":"AAEC/w=="})"},
      {DefaultsArray{}, R"({"array":[]})"},
      {DefaultsDictionary{{"k\t", 1}, {"a", DefaultsArray{true}}},
       R"({"dictionary":{"a":{"array":[{"boolean":true}]},"k\t":{"integer":1}}})"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(defaultsEncode({{"v", c.value}}), "{\n\t\"v\": " + std::string(c.text) + "\n}\n");
  }
}

// A value nested `depth` arrays deep, around an integer.
DefaultsValue nested(int depth) {
  // Built from the inside out: each pass moves the value so far into a new array of one item, so
  // depth 2 gives [[1]] and depth 0 the bare integer.
  DefaultsValue value(1);
  for (int i = 0; i < depth; ++i) {
    DefaultsArray items;
    items.push_back(std::move(value));
    value = std::move(items);
  }
  return value;
}

// The text of that value, its colons followed by `colon`.
std::string nestedValue(int depth, std::string_view colon) {
  // With ":" as the colon, depth 2 gives {"array":[{"array":[{"integer":1}]}]}. The closing pairs
  // must match the opening ones in number, or the text would be refused for its syntax and not for
  // its depth.
  std::string text;
  for (int i = 0; i < depth; ++i) text += "{\"array\"" + std::string(colon) + "[";
  text += "{\"integer\"" + std::string(colon) + "1}";
  for (int i = 0; i < depth; ++i) text += "]}";
  return text;
}

// The text of a domain whose one entry is that value.
std::string nestedText(int depth) { return R"({"deep": )" + nestedValue(depth, ": ") + "}"; }

TEST(DefaultsValue, NestingIsReadUpToItsLimitAndWrittenInLinearText) {
  // The limit is inclusive: a value exactly that many arrays deep is read, and one more level
  // refuses the whole text, not just the entry.
  std::optional<DefaultsDictionary> read = defaultsDecode(nestedText(defaultsDepthLimit));
  ASSERT_TRUE(read);
  EXPECT_EQ(read->at("deep"), nested(defaultsDepthLimit));
  EXPECT_FALSE(defaultsDecode(nestedText(defaultsDepthLimit + 1)));
  // Far deeper than any stack would take, refused before it is parsed.
  EXPECT_FALSE(defaultsDecode(nestedText(20000)));
  // Brackets in a text are no nesting, behind an escaped quote neither.
  const std::string brackets = std::string(200, '[') + std::string(200, '{');
  // The key holds 400 opening brackets that are never closed, and the string holds the same after
  // an escaped quote. A depth count that took \" for the end of the string would see 400 further
  // levels.
  std::optional<DefaultsDictionary> text =
      defaultsDecode(R"({")" + brackets + R"(": {"string": "\")" + brackets + R"("}})");
  ASSERT_TRUE(text);
  EXPECT_EQ(text->at(brackets), DefaultsValue("\"" + brackets));

  // Each level costs its few bytes, with no indentation growing per level.
  DefaultsDictionary deep;
  // Only encoding is tried at this depth. A level takes 12 bytes and the integer 13, so the value
  // is 12,013 bytes long; one tab more per level on lines of their own would make the text grow
  // with the square of the depth.
  deep.emplace("deep", nested(1000));
  EXPECT_EQ(defaultsEncode(deep), "{\n\t\"deep\": " + nestedValue(1000, ":") + "\n}\n");
}

TEST(DefaultsValue, DecodingKeepsWhatItKnows) {
  struct Case {
    std::string_view text;
    // The count of entries that survive. In the first row only "a" does: an unknown type, an
    // integer given as a string and a bare number are dropped one by one without failing the rest.
    // An entry with two types is dropped too.
    std::optional<size_t> keys;  // none: not a domain at all
  } cases[] = {
      {R"({"a": {"string": "x"}, "b": {"future": 1}, "c": {"integer": "3"}, "d": 4})", 1},
      {R"({"a": {"data": "not base64!"}})", 0},
      {R"({"a": {"string": "x", "integer": 1}})", 0},
      {R"([1, 2])", std::nullopt},
      {"{\"a\": {\"string\": \"\xff\"}}", std::nullopt},  // invalid UTF-8
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    auto decoded = defaultsDecode(c.text);
    // Comparing presence first, and stopping on a difference, is what makes *c.keys valid below:
    // it has a value whenever `decoded` has.
    ASSERT_EQ(decoded.has_value(), c.keys.has_value()) << c.text;
    if (decoded) {
      EXPECT_EQ(decoded->size(), *c.keys) << c.text;
    }
  }
}

TEST(UserDefaults, TypedReadsConvertLikeTheSystemDefaults) {
  Folder folder;
  auto defaults = UserDefaults::open("dev.orvane.Test", folder.path);
  defaults->set("n", 42);
  defaults->set("r", 2.75);
  defaults->set("yes", "YES");
  defaults->set("flag", true);
  // The fraction is cut off, not rounded: 2.75 gives 2.
  EXPECT_EQ(defaults->integer("r"), 2);
  EXPECT_EQ(defaults->real("n"), 42.0);
  EXPECT_TRUE(defaults->boolean("yes"));
  EXPECT_TRUE(defaults->boolean("n"));
  EXPECT_EQ(defaults->integer("flag"), 1);
  // A number converts to a string, but a Boolean does not, as the next check shows.
  EXPECT_EQ(defaults->string("n"), "42");
  EXPECT_EQ(defaults->string("flag"), std::nullopt);
  EXPECT_EQ(defaults->integer("missing"), 0);
  EXPECT_FALSE(defaults->data("n").has_value());
  defaults->registerDefaults({{"missing", 7}, {"n", 1}});
  EXPECT_EQ(defaults->integer("missing"), 7);
  EXPECT_EQ(defaults->integer("n"), 42);  // a stored value wins
  // Removing the stored 42 uncovers the registered 1; without a registered value the read would
  // give 0.
  defaults->remove("n");
  EXPECT_EQ(defaults->integer("n"), 1);
  EXPECT_EQ(defaults->keys(), (std::vector<std::string>{"flag", "r", "yes"}));  // stored values only
  defaults->flush();
  // Registered values are never written.
  EXPECT_EQ(folder.read("dev.orvane.Test.json").find("missing"), std::string::npos);
}

TEST(UserDefaults, ChangesOfOneTurnShareOneWriteThatAnotherInstanceReads) {
  Folder folder;
  auto defaults = UserDefaults::open("dev.orvane.Test", folder.path);
  defaults->set("a", 1);
  defaults->set("b", "two");
  // set() changes memory and schedules the write, so no file exists before the main loop has
  // turned.
  EXPECT_FALSE(std::filesystem::exists(folder.path / "dev.orvane.Test.json"));
  MainLoop::runUntilIdle();
  const auto deadline = std::chrono::steady_clock::now() + 5s;
  // The loop's turn only hands the write over; the writer's thread may still be busy, so the file
  // is polled. After five seconds the loop gives up and the checks below fail instead of the test
  // hanging.
  while (folder.read("dev.orvane.Test.json").find("two") == std::string::npos &&
         std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(1ms);
  }
  struct stat info {};
  ASSERT_EQ(stat((folder.path / "dev.orvane.Test.json").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  auto again = UserDefaults::open("dev.orvane.Test", folder.path);
  EXPECT_EQ(again->integer("a"), 1);
  EXPECT_EQ(again->string("b"), "two");
  // No temporary file is left beside it.
  size_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder.path)) files += entry.is_regular_file();
  EXPECT_EQ(files, 1u);
}

TEST(UserDefaults, FlushWritesAtOnceAndTheFolderIsMadePrivate) {
  Folder folder;
  // Made earlier by someone else, open to all.
  std::filesystem::create_directory(folder.path / "orvane");
  // The mode create_directory gives depends on the umask, so it is set explicitly; the 0700 found
  // below is then surely a change.
  chmod((folder.path / "orvane").c_str(), 0755);
  auto defaults = UserDefaults::open("dev.orvane.Test", folder.path / "orvane");
  defaults->set("k", 5);
  defaults->flush();
  EXPECT_NE(folder.read("orvane/dev.orvane.Test.json").find("{\"integer\":5}"), std::string::npos);
  struct stat info {};
  ASSERT_EQ(stat((folder.path / "orvane").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  MainLoop::runUntilIdle();  // the turn's scheduled write finds nothing new
}

TEST(UserDefaults, AnUnreadableFileIsMovedAsideNeverOverwritten) {
  // Two ways to be unreadable: broken syntax, and sound JSON nested too deep. The second text is
  // about 260,000 bytes long, hence the trace of its first 20 characters.
  for (const std::string& bad : {std::string("{ not json"), nestedText(20000)}) {
    SCOPED_TRACE(bad.substr(0, 20));
    Folder folder;
    folder.write("dev.orvane.Test.json", bad);
    ::testing::internal::CaptureStderr();
    auto defaults = UserDefaults::open("dev.orvane.Test", folder.path);
    const std::string said = ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(defaults->movedAside().has_value());
    EXPECT_EQ(said, "Orvane: could not read " + (folder.path / "dev.orvane.Test.json").string() +
                        "; moved it aside to " + defaults->movedAside()->string() + " and started without it\n");
    EXPECT_EQ(folder.read(defaults->movedAside()->filename().string()), bad);
    EXPECT_EQ(defaults->integer("anything"), 0);
    defaults->set("fresh", 1);
    // This write creates a new file under the domain's name, and the one moved aside must still
    // hold its old bytes afterwards.
    defaults->flush();
    EXPECT_EQ(folder.read(defaults->movedAside()->filename().string()), bad);
    EXPECT_NE(folder.read("dev.orvane.Test.json").find("fresh"), std::string::npos);
  }
}

// A file cut short keeps the entries that stand whole before the cut; the
// file moved aside keeps everything, and the kept entries are written back.
TEST(UserDefaults, AFileCutShortKeepsTheEntriesBeforeTheCut) {
  // "a" holds 7 and not 1 because the second case cuts at the first "1}" in the text, which has to
  // be the one inside "c".
  const std::string whole =
      defaultsEncode({{"a", DefaultsValue(int64_t(7))},
                      {"b", DefaultsValue(std::string("two"))},
                      {"c", DefaultsValue(DefaultsDictionary{{"inner", DefaultsValue(int64_t(1))}})},
                      {"d", DefaultsValue(std::string("last"))}});
  const struct Case {
    const char* where;
    // Cutting before last" leaves "d" without its value, so a, b and c are kept. Cutting before 1}
    // leaves "c" open, so a and b are kept. Cutting before the first a" leaves not even one key.
    std::string cutBefore;  // the text the cut falls at
    int64_t kept;           // the entries kept, in key order
  } cases[] = {
      {"in the last value", "last\"", 3},
      {"inside a nested dictionary", "1}", 2},
      {"in the first key", "a\"", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    const std::string cut = whole.substr(0, whole.find(c.cutBefore));
    Folder folder;
    folder.write("dev.orvane.Test.json", cut);
    ::testing::internal::CaptureStderr();
    auto defaults = UserDefaults::open("dev.orvane.Test", folder.path);
    const std::string said = ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(defaults->movedAside().has_value());
    EXPECT_EQ(folder.read(defaults->movedAside()->filename().string()), cut);
    EXPECT_EQ(defaults->integer("a"), c.kept >= 1 ? 7 : 0);
    EXPECT_EQ(defaults->object("b").has_value(), c.kept >= 2);
    EXPECT_EQ(defaults->object("c").has_value(), c.kept >= 3);
    EXPECT_FALSE(defaults->object("d").has_value());
    // With nothing kept, the message is that of a wholly unreadable file, and there are no entries
    // to look for in a second instance.
    if (c.kept == 0) {
      EXPECT_NE(said.find("started without it"), std::string::npos) << said;
      continue;
    }
    EXPECT_EQ(said, "Orvane: could not read all of " + (folder.path / "dev.orvane.Test.json").string() +
                        "; moved it aside to " + defaults->movedAside()->string() + " and kept the " +
                        std::to_string(c.kept) + " values before the damage\n");
    // Nothing was set here, yet flush() has to write: the damaged file was moved away, so the kept
    // entries would otherwise be in memory alone. The second instance then finds a whole file and
    // moves nothing aside.
    defaults->flush();
    auto again = UserDefaults::open("dev.orvane.Test", folder.path);
    EXPECT_FALSE(again->movedAside().has_value());
    EXPECT_EQ(again->integer("a"), 7);
    EXPECT_EQ(again->object("c").has_value(), c.kept >= 3);
  }
}

TEST(UserDefaults, ValuesItCannotReadAreKeptInACopyAndCutWritesLeaveNothing) {
  Folder folder;
  // The text is sound JSON, so the file is still a domain: "a" is read, while "b" has an unknown
  // type and "c" bad base64. Hence a copy is made and the file itself stays in place.
  const std::string text = R"({"a": {"integer": 1}, "b": {"future": 2}, "c": {"data": "not base64!"}})";
  folder.write("dev.orvane.Test.json", text);
  // Named like a temporary file of the domain: a dot, the file's name and six characters. Opening
  // the domain removes it.
  folder.write(".dev.orvane.Test.json.x1Y2z3", "a write a kill cut short");
  ::testing::internal::CaptureStderr();
  auto defaults = UserDefaults::open("dev.orvane.Test", folder.path);
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(defaults->integer("a"), 1);
  EXPECT_FALSE(defaults->movedAside());
  EXPECT_FALSE(std::filesystem::exists(folder.path / ".dev.orvane.Test.json.x1Y2z3"));
  std::vector<std::filesystem::path> copies;
  for (const auto& entry : std::filesystem::directory_iterator(folder.path)) {
    // The name ends in the time of the copy, so it is found by its prefix.
    if (entry.path().filename().string().starts_with("dev.orvane.Test.json.unreadable-")) copies.push_back(entry.path());
  }
  ASSERT_EQ(copies.size(), 1u) << said;
  EXPECT_EQ(said, "Orvane: could not read b, c in " + (folder.path / "dev.orvane.Test.json").string() +
                      "; kept a copy of the file as " + copies[0].string() + "\n");
  defaults->set("a", 2);
  // This write drops "b" and "c" from the domain's file; from here on the copy alone holds them.
  defaults->flush();
  EXPECT_EQ(folder.read(copies[0].filename().string()), text);
  EXPECT_EQ(folder.read("dev.orvane.Test.json").find("future"), std::string::npos);
}

TEST(UserDefaults, DomainNamesThatAreNotFileNamesAreRefused) {
  Folder folder;
  // The last name needs its length given: without it the view would end at the NUL and be "a", a
  // usable file name.
  const std::string_view names[] = {"", ".", "..", "a/b", std::string_view("a\0b", 3)};
  for (std::string_view name : names) {
    EXPECT_EQ(UserDefaults::open(name, folder.path), nullptr) << name;
  }
}

// A run of failed writes is said once; the values changed meanwhile stay
// this instance's against the file an editor saved, and the first write
// that lands holds them.
TEST(UserDefaults, AFailedWriteIsReportedOnceAndLosesNothingInMemory) {
  Folder folder;
  // A regular file where the folder should be makes the writes fail, since nothing can be created
  // beneath it.
  folder.write("blocker", "a file where the folder should be");
  auto defaults = UserDefaults::open("dev.orvane.Test", folder.path / "blocker");
  ::testing::internal::CaptureStderr();
  defaults->set("kept", 9);
  defaults->flush();
  defaults->set("also", 1);
  defaults->flush();
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_TRUE(defaults->lastWriteFailed());
  EXPECT_EQ(defaults->integer("kept"), 9);
  const std::string failure = "could not save the settings in " + (folder.path / "blocker/dev.orvane.Test.json").string();
  ASSERT_NE(said.find(failure), std::string::npos) << said;
  // The search starts one past the first hit, so finding nothing means that two failed flushes
  // gave one message.
  EXPECT_EQ(said.find(failure, said.find(failure) + 1), std::string::npos) << "said twice: " << said;

  std::filesystem::remove(folder.path / "blocker");
  std::filesystem::create_directory(folder.path / "blocker");
  // The edit sets "kept" to 1 against 9 in memory. No write has landed since 9 was set, so 9 wins,
  // while "edited", never touched here, is taken in.
  folder.write("blocker/dev.orvane.Test.json", R"({"kept": {"integer": 1}, "edited": {"integer": 2}})");
  ::testing::internal::CaptureStderr();
  defaults->set("later", 3);
  defaults->flush();
  EXPECT_NE(::testing::internal::GetCapturedStderr().find("saved the settings in"), std::string::npos);
  EXPECT_FALSE(defaults->lastWriteFailed());
  std::filesystem::copy_file(folder.path / "blocker/dev.orvane.Test.json", folder.path / "dev.orvane.Test2.json");
  auto reread = UserDefaults::open("dev.orvane.Test2", folder.path);
  EXPECT_EQ(reread->integer("kept"), 9);
  EXPECT_EQ(reread->integer("also"), 1);
  EXPECT_EQ(reread->integer("edited"), 2);
  EXPECT_EQ(reread->integer("later"), 3);
}

// The file edited by hand while the domain is open: its values come in when
// asked for, once, and before every write, so that no write loses them;
// a key changed here since the last write keeps this instance's value, and
// an edit that no longer reads leaves the values in use and is kept aside.
TEST(UserDefaults, AFileEditedOutsideIsTakenInAndNoWriteLosesIt) {
  Folder folder;
  const std::string name = "dev.orvane.Test.json";
  auto defaults = UserDefaults::open("dev.orvane.Test", folder.path);
  EXPECT_FALSE(defaults->readAgainIfChangedOutside()) << "no file yet";
  defaults->set("size", 12);
  defaults->flush();
  EXPECT_FALSE(defaults->readAgainIfChangedOutside()) << "its own write is not an outside one";

  // The edit is noticed because the file's version no longer matches the one recorded at the last
  // write.
  folder.write(name, R"({"size": {"integer": 14}, "theme": {"string": "Dark"}})");
  EXPECT_TRUE(defaults->readAgainIfChangedOutside());
  EXPECT_EQ(defaults->integer("size"), 14);
  EXPECT_EQ(defaults->string("theme"), "Dark");
  EXPECT_FALSE(defaults->readAgainIfChangedOutside()) << "read twice";
  EXPECT_EQ(defaults->outsideIntakes(), 1u);

  // The edit and the local change meet in the flush, which merges by key: "size" was not set here
  // since the last write and becomes 16, "theme" was and stays "Light", and "extra" is added.
  folder.write(name, R"({"size": {"integer": 16}, "theme": {"string": "Dark"}, "extra": {"integer": 1}})");
  defaults->set("theme", "Light");
  defaults->flush();
  EXPECT_EQ(defaults->integer("size"), 16);
  EXPECT_EQ(defaults->string("theme"), "Light");
  EXPECT_EQ(defaults->outsideIntakes(), 2u) << "taken in by the write";
  const std::string written = folder.read(name);
  for (const char* kept : {"{\"integer\":16}", "Light", "extra"})
    EXPECT_NE(written.find(kept), std::string::npos) << kept << " in " << written;

  // The text ends before the entry closes, so even the 18 is not taken and "size" stays 16.
  folder.write(name, R"({"size": {"integer": 18)");
  EXPECT_FALSE(defaults->readAgainIfChangedOutside());
  EXPECT_EQ(defaults->integer("size"), 16);
  EXPECT_EQ(defaults->outsideIntakes(), 2u) << "nothing taken from a file that does not read";
  size_t copies = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder.path))
    copies += entry.path().filename().string().starts_with(name + ".unreadable-");
  EXPECT_EQ(copies, 1u) << "the edit that does not read is not kept";
}

// An edit saved after a write was asked for but before the writer got to
// it is not replaced by a text made before the edit.
TEST(UserDefaults, AnEditSavedWhileAWriteWaitsForTheWriterIsKept) {
  Folder folder;
  const std::string name = "dev.orvane.Test.json";
  auto writer = DispatchQueue::serial("test.defaults-writer");
  auto defaults = UserDefaults::open("dev.orvane.Test", folder.path, writer);
  defaults->set("size", 12);
  // Writing "size" now means it is no longer a pending change. Were it still pending, 12 would win
  // over the edit's 14 below.
  defaults->flush();
  std::promise<void> release;
  // Blocks the serial queue until the promise is kept, so a write queued behind this job cannot
  // start. The shared future can be copied, and so can the job that holds it.
  writer->async([held = release.get_future().share()] { held.wait(); });
  defaults->set("title", "one");
  MainLoop::runUntilIdle();  // the write is handed to the writer, which is busy
  folder.write(name, R"({"size": {"integer": 14}, "theme": {"string": "Dark"}})");
  // The release must come before the flush: flush() waits for the file, which is written on the
  // queue this job is holding.
  release.set_value();
  defaults->flush();
  const std::string written = folder.read(name);
  for (const char* kept : {"{\"integer\":14}", "Dark", "one"})
    EXPECT_NE(written.find(kept), std::string::npos) << kept << " in " << written;
}

}  // namespace
}  // namespace orvane::platform
