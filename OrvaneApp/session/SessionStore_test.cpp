/*
 * Drives a SessionStore against a real defaults domain in a temporary folder. Stored bytes are
 * mostly planted directly through the fixture, so that load meets content save would refuse to
 * write. The tests then follow what load gives back, what stands in the domain afterwards, what
 * went to standard error and which files appeared beside the domain's. Window and workspace
 * recovery is checked both through load and by calling recovered directly.
 */
#include "OrvaneApp/session/SessionStore.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "OrvaneApp/session/TerminalSession_test_util.h"
#include "platform/foundation/UserDefaults.h"

namespace orvane {
namespace {

using namespace session_test;
using ::testing::internal::CaptureStderr;
using ::testing::internal::GetCapturedStderr;

// The members depend on each other in this order: the domain is opened inside the folder, and the
// store is built on the domain. Destruction runs backwards, so the fixture lets go of the domain
// before the folder object is destroyed.
struct SessionStoreTest : ::testing::Test {
  TempFolder folder;
  std::shared_ptr<platform::UserDefaults> defaults = platform::UserDefaults::open("dev.orvane.Test", folder.path);
  SessionStore store{defaults};

  // Writes past the store, which therefore has no record of these bytes as its own last save. The
  // value must be of the data type, because a string under the same key does not load.
  void storeText(const std::string& text) {
    defaults->set(SessionStore::storageKey, platform::DefaultsData(text.begin(), text.end()));
  }
  void storeSession(const TerminalSession& session) { storeText(session.encode()); }
};

// A window of three workspaces, the middle one selected.
TerminalSession::Group threeWorkspaces() {
  auto a = workspace({terminal("/a")});
  auto b = workspace({terminal("/b")});
  auto c = workspace({terminal("/c")});
  return group({a, b, c}, 1);
}

TEST_F(SessionStoreTest, NothingStoredOrAnotherVersionLoadsAsNothing) {
  EXPECT_FALSE(store.load());
  auto old = oneTerminal();
  // The session is sound apart from its version, so the version alone makes it load as nothing.
  old.version = 1;
  storeSession(old);
  EXPECT_FALSE(store.load());
  storeText("not json");
  EXPECT_FALSE(store.load());
  defaults->set(SessionStore::storageKey, std::string("{}"));  // a string, not data
  EXPECT_FALSE(store.load());
  // No windows, but active index 3: a session without windows is valid only with index 0, and
  // there is no window to recover.
  storeSession(session({}, 3));
  EXPECT_FALSE(store.load());
}

// A width of 50 lies under the minimum of 80 and makes just that workspace invalid. With 1 bad and
// selected, 0 and 2 remain and old 2 takes over at index 1. With 2 bad and selected, nothing
// follows, so the last one left, index 1, is taken. With 0 bad, the selected 2 survives and merely
// moves down to index 1.
TEST_F(SessionStoreTest, ABadWorkspaceIsDroppedAndTheSelectionMovesOn) {
  struct Case {
    int bad;
    int64_t selected;
    int64_t expected;
  };
  // Selected and dropped: the next one takes over, or the last when none follows.
  for (const Case c : {Case{1, 1, 1}, Case{2, 2, 1}, Case{0, 2, 1}}) {
    auto s = session({threeWorkspaces()});
    s.groups[0].selectedWorkspace = c.selected;
    s.groups[0].workspaces[c.bad].canvas.columns[0].width = 50;
    storeSession(s);
    auto loaded = store.load();
    ASSERT_TRUE(loaded) << c.bad;
    ASSERT_EQ(loaded->groups[0].workspaces.size(), 2u);
    EXPECT_EQ(loaded->groups[0].selectedWorkspace, c.expected) << c.bad;
    EXPECT_TRUE(loaded->isValid());
  }
}

TEST_F(SessionStoreTest, RecoveryWorksAtTheLevelOfWindowsAndWorkspaces) {
  const std::string sound = R"({"canvas":{"viewportX":0,"swipeToPan":false,"columns":[{"width":800,"layout":
      {"terminal":{"directory":"/"}}}]},"focusedPane":0})";
  // Puts the given workspace first and the sound one second, with index 1 selected. When the first
  // is dropped, the selection has to be repaired to 0 for the loaded session to be valid. The
  // group fields follow the workspace list and so must begin with their own comma.
  auto text = [&](std::string groupFields, std::string firstWorkspace) {
    return R"({"version":2,"activeGroup":0,"groups":[{"selectedWorkspace":1,"workspaces":[)" + firstWorkspace + "," +
           sound + "]" + groupFields + "}]}";
  };
  struct Case {
    const char* what;
    std::string stored;
    size_t workspaces;  // 0: the window is dropped, nothing loads
    bool frame, name;
  };
  const std::string badID = R"({"canvas":{"viewportX":0,"swipeToPan":false,"columns":[]},"focusedPane":0,"id":"x"})";
  const std::string twoKinds = R"({"canvas":{"viewportX":0,"swipeToPan":false,"columns":[{"width":800,"layout":
      {"terminal":{"directory":"/"},"split":{}}}]},"focusedPane":0})";
  // The damage has three reaches. A frame that cannot be read, or preferences that are no object,
  // cost the whole window. A frame that reads but is too small, or an unusable name, costs only
  // that field. A bad workspace, including one whose title is too long, is dropped while its
  // neighbour stays. The names of 300 and 256 characters stand on either side of the limit, which
  // is itself allowed.
  const Case cases[] = {
      {"workspace id no UUID", text("", badID), 1, false, false},
      {"pane with two kinds", text("", twoKinds), 1, false, false},
      {"frame without height", text(R"(,"frame":{"x":0,"y":0,"width":800})", sound), 0, false, false},
      {"frame of 100 x 100", text(R"(,"frame":{"x":0,"y":0,"width":100,"height":100})", sound), 2, false, false},
      {"name a number", text(R"(,"name":7,"frame":{"x":0,"y":0,"width":800,"height":600})", sound), 2, true, false},
      {"name of 300 characters", text(R"(,"name":")" + std::string(300, 'n') + "\"", sound), 2, false, false},
      {"name of 256 characters", text(R"(,"name":")" + std::string(256, 'n') + "\"", sound), 2, false, true},
      {"preferences a string", text(R"(,"preferences":"wide")", sound), 0, false, false},
      {"title of 300 characters",
       text("", R"({"canvas":{"viewportX":0,"swipeToPan":false,"columns":[{"width":800,"layout":
      {"terminal":{"directory":"/"}}}]},"focusedPane":0,"title":")" +
                    std::string(300, 't') + "\"}"),
       1, false, false},
  };
  for (const auto& c : cases) {
    storeText(c.stored);
    auto loaded = store.load();
    if (c.workspaces == 0) {
      EXPECT_FALSE(loaded) << c.what;
      continue;
    }
    ASSERT_TRUE(loaded) << c.what;
    ASSERT_EQ(loaded->groups.size(), 1u);
    EXPECT_EQ(loaded->groups[0].workspaces.size(), c.workspaces) << c.what;
    EXPECT_EQ(loaded->groups[0].frame.has_value(), c.frame) << c.what;
    EXPECT_EQ(loaded->groups[0].name.has_value(), c.name) << c.what;
    EXPECT_TRUE(loaded->isValid()) << c.what;
  }
}

TEST(SessionStoreRecovery, IndicesAreRepaired) {
  // The first workspace has three terminals, so focus 7 is brought down to 2. The second has only
  // a preview, and there 0 is the one valid focus. The third could not be read, which leaves two
  // workspaces, and the selection 10 becomes the last of them, 1.
  auto three = workspace({split(terminal(), terminal()), terminal()}, 7);
  auto previews = workspace({preview()}, 3);
  SessionStore::RecoveredGroup window{{three, previews, std::nullopt}, 10, {}, {}, {}};
  auto result = SessionStore::recovered({std::nullopt, window, std::nullopt}, 0);
  ASSERT_TRUE(result);
  EXPECT_EQ(result->groups[0].workspaces[0].focusedPane, 2);
  EXPECT_EQ(result->groups[0].workspaces[1].focusedPane, 0);
  EXPECT_EQ(result->groups[0].selectedWorkspace, 1);
  EXPECT_EQ(result->activeGroup, 0);  // the dropped active window hands over to the next
  // An index below the range is repaired to the first item, while the active window 2, dropped
  // with nothing after it, falls back to the last survivor, 1.
  window.selectedWorkspace = -1;
  EXPECT_EQ(SessionStore::recovered({window, window, std::nullopt}, 2)->activeGroup, 1);
  EXPECT_EQ(SessionStore::recovered({window}, 0)->groups[0].selectedWorkspace, 0);
  // A window that was read but has lost all its workspaces counts as lost too, so nothing is left
  // to return.
  EXPECT_FALSE(SessionStore::recovered({std::nullopt, SessionStore::RecoveredGroup{{std::nullopt}, 0, {}, {}, {}}}, 0));
}

TEST_F(SessionStoreTest, SavingWritesOncePerChangeAndReadsBack) {
  auto s = session({threeWorkspaces()});
  // A session without windows is valid and is saved and loaded as such, which is different from
  // loading nothing.
  EXPECT_TRUE(store.save(session({})));
  EXPECT_EQ(store.load(), session({}));
  EXPECT_TRUE(store.save(s));
  EXPECT_EQ(store.load(), s);
  // The same session again: the stored value is not touched.
  storeText("marker");
  EXPECT_TRUE(store.save(s));
  // The marker is still there because the store compares with the bytes it saved last, not with
  // what the domain holds now. A change made behind its back is therefore not overwritten until
  // the session itself changes.
  EXPECT_EQ(defaults->data(SessionStore::storageKey), platform::DefaultsData({'m', 'a', 'r', 'k', 'e', 'r'}));
  // A new store (a new launch) writes on its first save.
  SessionStore again{defaults};
  EXPECT_TRUE(again.save(s));
  EXPECT_EQ(again.load(), s);
}

TEST_F(SessionStoreTest, InvalidPartsAreCutAwayOrTheSaveIsRefused) {
  auto s = session({threeWorkspaces()});
  // A canvas without columns is invalid, so the third workspace is cut and the other two are
  // written. The save still counts as a success, and the line on standard error is the only sign
  // of the loss.
  s.groups[0].workspaces[2].canvas.columns.clear();
  CaptureStderr();
  EXPECT_TRUE(store.save(s));
  EXPECT_EQ(GetCapturedStderr(), "Orvane: saved the terminal session without its invalid parts\n");
  EXPECT_EQ(store.load()->groups[0].workspaces.size(), 2u);

  auto before = defaults->data(SessionStore::storageKey);
  // The only workspace of the only window is invalid, so cutting leaves no window, and the save is
  // refused instead of replacing a good session with an empty one.
  auto broken = session({group({workspace({})})});
  CaptureStderr();
  EXPECT_FALSE(store.save(broken));
  EXPECT_EQ(GetCapturedStderr(), "Orvane: could not save an invalid terminal session\n");
  EXPECT_EQ(defaults->data(SessionStore::storageKey), before);
  CaptureStderr();
  EXPECT_FALSE(store.save(session({}, 3)));
  EXPECT_EQ(GetCapturedStderr(), "Orvane: could not save an invalid terminal session\n");
}

// Where the store kept damaged bytes: the files beside the domain's.
std::vector<std::filesystem::path> keptAside(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> kept;
  // Directory order is unspecified, so callers should ask for exactly one match before they use
  // the first.
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().filename().string().starts_with("dev.orvane.Test.json.terminalSession.unreadable-"))
      kept.push_back(entry.path());
  }
  return kept;
}

// The fourth case matters most: even when recovery succeeds, the original bytes are kept, since
// the next save would replace the part that was dropped.
TEST_F(SessionStoreTest, DamagedBytesAreKeptAsideBeforeASaveReplacesThem) {
  const std::string valid = oneTerminal("/a").encode();
  auto newer = oneTerminal("/a");
  newer.version = 3;
  auto oneBad = session({threeWorkspaces()});
  oneBad.groups[0].workspaces[1].canvas.columns[0].width = 50;
  const struct Case {
    const char* what;
    std::string bytes;
    bool recovers;
  } cases[] = {
      {"torn", valid.substr(0, valid.size() / 2), false},
      {"random bytes", std::string("\x93\x01\xfe{\"version\"\x00", 12), false},
      {"a newer version", newer.encode(), false},
      {"one bad workspace", oneBad.encode(), true},
  };
  for (const Case& c : cases) {
    // A folder of its own for each case keeps the count of kept files at one, whatever the cases
    // before it left behind.
    TempFolder here;
    auto domain = platform::UserDefaults::open("dev.orvane.Test", here.path);
    domain->set(SessionStore::storageKey, platform::DefaultsData(c.bytes.begin(), c.bytes.end()));
    SessionStore fresh{domain};
    CaptureStderr();
    EXPECT_EQ(fresh.load().has_value(), c.recovers) << c.what;
    // The second load meets the same bytes and must not make a second copy, which the count below
    // checks.
    EXPECT_TRUE(fresh.load().has_value() == c.recovers) << "loaded again";
    const std::string said = GetCapturedStderr();
    const auto kept = keptAside(here.path);
    ASSERT_EQ(kept.size(), 1u) << c.what << ": kept once";
    EXPECT_NE(said.find("kept it as " + kept[0].string() + "\n"), std::string::npos) << c.what << ": " << said;
    EXPECT_TRUE(fresh.save(oneTerminal("/b")));
    domain->flush();
    // Read only after the save and the flush, which shows that the copy outlives the replacement
    // and matches the stored bytes exactly. Only the owner may read or write it.
    std::ifstream file(kept[0], std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(file), {}), c.bytes) << c.what;
    EXPECT_EQ(std::filesystem::status(kept[0]).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  }
  // A value of another type is what was stored, too.
  defaults->set(SessionStore::storageKey, std::string("{}"));
  CaptureStderr();
  EXPECT_FALSE(store.load());
  GetCapturedStderr();
  EXPECT_EQ(keptAside(folder.path).size(), 1u);
}

// The limit holds for the whole session: each canvas here is well within
// its own.
TEST_F(SessionStoreTest, ASessionThatWouldStartTooManyTerminalsIsKeptAsideAndNothingLoads) {
  // Puts up to 50 terminals and one preview in a workspace and two workspaces in a window. 256
  // terminals make five full workspaces and one of 6, spread over three windows; 257 put 7 in the
  // last. The previews would push the first total over the limit if they were counted.
  const auto windows = [](int64_t count) {
    std::vector<TerminalSession::Group> groups;
    for (int64_t made = 0; made < count;) {
      std::vector<TerminalSession::Workspace> workspaces;
      for (int w = 0; w < 2 && made < count; ++w) {
        std::vector<Pane> columns;
        for (int c = 0; c < 50 && made < count; ++c, ++made) columns.push_back(terminal("/t"));
        columns.push_back(preview());
        workspaces.push_back(workspace(std::move(columns)));
      }
      groups.push_back(group(std::move(workspaces)));
    }
    return session(std::move(groups));
  };
  storeSession(windows(SessionStore::terminalLimit));
  CaptureStderr();
  ASSERT_TRUE(store.load());
  EXPECT_EQ(GetCapturedStderr(), "");

  const TerminalSession over = windows(SessionStore::terminalLimit + 1);
  // Shows that the session is valid in itself, so that the refusal below can come only from the
  // number of terminals.
  ASSERT_TRUE(over.isValid());
  storeSession(over);
  CaptureStderr();
  EXPECT_FALSE(store.load());
  EXPECT_FALSE(store.load());
  const std::string said = GetCapturedStderr();
  const auto kept = keptAside(folder.path);
  ASSERT_EQ(kept.size(), 1u);
  // Comparing the whole output also shows that two loads reported the matter once.
  EXPECT_EQ(said, "Orvane: the saved terminal session holds 257 terminals, more than the 256 a start opens; kept it as " +
                      kept[0].string() + "\n");
  std::ifstream file(kept[0], std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(file), {}), over.encode());
  // The fresh start's session replaces it.
  EXPECT_TRUE(store.save(oneTerminal("/b")));
  EXPECT_EQ(store.load(), oneTerminal("/b"));
}

TEST(SessionStoreMemory, WithoutDefaultsTheLastSaveIsKeptInMemory) {
  SessionStore store{nullptr};
  EXPECT_FALSE(store.load());
  // The null domain is a supported mode: the save reports success, and the same store object gives
  // the session back.
  EXPECT_TRUE(store.save(oneTerminal("/tmp")));
  EXPECT_EQ(store.load(), oneTerminal("/tmp"));
}

}  // namespace
}  // namespace orvane
