/*
 * Checks where a link printed by a remote shell leads, how it is shown, and what resolving,
 * hovering over and opening it do. The TerminalRemoteLinkRoute tests ask for a decision alone, on
 * a fake terminal whose fields are set by hand. The TerminalRemoteLinkSSH tests go through an SSH
 * master connection, with base_/remote playing the remote folder, so a test changes the remote
 * side by writing files there. Their helpers turn callbacks into plain return values by running
 * the main loop until the answer has arrived.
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
using testing::RemoteFakeTerminal;
using LinkKind = RemoteLinkRoute::Kind;
namespace TR = TerminalRemote;

// One terminal serves the whole test. After the table its fields are taken away one at a time, so
// each later check builds on the state the earlier ones left.
TEST(TerminalRemoteLinkRoute, DecidesWhereAPrintedLinkLeads) {
  testing::LiveSocketSession live;
  auto t = std::make_shared<RemoteFakeTerminal>();
  t->session = live.session;
  t->remoteOutput = true;
  t->shellDirectory = "/srv";
  // A file URL with an empty host, localhost, the host's short name in capitals or its full name
  // must all give this same route; another host's name gives unavailable.
  const RemoteLinkRoute remoteHosts{LinkKind::remote, "/etc/hosts"};
  struct Case {
    std::string link;
    bool hyperlink;
    RemoteLinkRoute route;
  } cases[] = {
      {"src/main.cpp:12", false, {LinkKind::remote, "src/main.cpp:12"}},
      {"src/main.cpp", true, {LinkKind::local}},
      {"file:///etc/hosts", true, remoteHosts},
      {"file://localhost/etc/hosts", false, remoteHosts},
      {"file://BUILD/etc/hosts", false, remoteHosts},
      {"file://build.example.org/etc/hosts", false, remoteHosts},
      {"file://other.example.org/etc/hosts", false, {LinkKind::unavailable}},
      {"file:///a%20b", false, {LinkKind::remote, "/a b"}},
      {"file:///etc/hosts?x=1", false, {LinkKind::unavailable}},
      {"file:///etc/hosts#top", false, {LinkKind::unavailable}},
      {"file:///", false, {LinkKind::remote, "/"}},
      {"https://example.com/", false, {LinkKind::local}},
      {"mailto:me@example.com", false, {LinkKind::local}},
      {"a\u202Eb", false, {LinkKind::unavailable}},
      {"http://localhost:3000/x", false,
       {LinkKind::forward, {}, RemoteWebURL::parse("http://localhost:3000/x"), {"localhost", 3000}}},
  };
  for (const auto& c : cases) EXPECT_EQ(TR::remoteLinkRoute(*t, c.link, c.hyperlink), c.route) << c.link;

  // A loopback URL is forwarded only while the host can be reached; without that it is opened like
  // an ordinary web link.
  t->reachesHost = false;
  EXPECT_EQ(TR::remoteLinkRoute(*t, "http://localhost:3000/x", false).kind, LinkKind::local);
  // With no known shell directory there is nothing to place a relative path against, so the link
  // leads nowhere rather than to a local file of the same name.
  t->shellDirectory.reset();
  EXPECT_EQ(TR::remoteLinkRoute(*t, "src/main.cpp", false).kind, LinkKind::unavailable);
  t->remoteOutput = false;
  EXPECT_EQ(TR::remoteLinkRoute(*t, "src/main.cpp", false).kind, LinkKind::local);
}

// Behind a remote client whose host runs no shell of ours, the files its
// output names are the host's, with no session to reach them through.
TEST(TerminalRemoteLinkRoute, FilesNamedBehindAPlainRemoteClientLeadNowhere) {
  RemoteFakeTerminal t;
  // The client's name is matched in capitals too, and no session is set on this terminal.
  t.application = "SSH";
  const struct {
    std::string link;
    bool hyperlink;
    LinkKind kind;
  } cases[] = {
      {"/etc/hosts", false, LinkKind::unavailable},
      {"src/notes.txt:3", false, LinkKind::unavailable},
      {"file:///etc/hosts", true, LinkKind::unavailable},
      {"FILE://localhost/etc/hosts", false, LinkKind::unavailable},
      {"notes.txt", true, LinkKind::local},
      {"https://example.com/", true, LinkKind::local},
      {"http://localhost:3000/", false, LinkKind::local},
  };
  // The same kind of text is judged by how it was printed: src/notes.txt:3 as plain text is a path
  // on the host, while notes.txt as a hyperlink has no file scheme and stays local.
  for (const auto& c : cases) EXPECT_EQ(TR::remoteLinkRoute(t, c.link, c.hyperlink).kind, c.kind) << c.link;
  t.application = "vim";
  EXPECT_EQ(TR::remoteLinkRoute(t, "/etc/hosts", false).kind, LinkKind::local);
  // A launcher in front whose child is the client.
  t.application = "plinket";
  // The name in front no longer says it is a client, so this flag alone must turn the path from
  // local to unavailable.
  t.clientInFront = true;
  EXPECT_EQ(TR::remoteLinkRoute(t, "/etc/hosts", false).kind, LinkKind::unavailable);
}

TEST(TerminalRemoteLinkRoute, DisplayNamesTheHostAndTheShellsDirectory) {
  RemoteFakeTerminal t;
  t.shellDirectory = "/srv";
  // A relative path is joined to the shell's directory, but one starting with ~ is left as typed.
  EXPECT_EQ(TR::remoteLinkDisplay(t, "src/a.c", std::nullopt), "build.example.org:/srv/src/a.c");
  EXPECT_EQ(TR::remoteLinkDisplay(t, "~/a.c", std::nullopt), "build.example.org:~/a.c");
  // Once the real path is known it replaces the link's text and the shell's directory.
  EXPECT_EQ(TR::remoteLinkDisplay(t, "a.c", "/srv/real/a.c"), "build.example.org:/srv/real/a.c");
  // The root directory must not double the slash: "/" and "a.c" give "/a.c". Without a host name
  // the word "remote" stands in.
  t.shellDirectory = "/";
  t.host.reset();
  EXPECT_EQ(TR::remoteLinkDisplay(t, "a.c", std::nullopt), "remote:/a.c");
}

class TerminalRemoteLinkSSH : public testing::SSHMasterTest {
 protected:
  void SetUp() override {
    SSHMasterTest::SetUp();
    // A skip in the base class ends only its own SetUp, so this one has to stop by itself before
    // it uses master_.
    if (IsSkipped()) return;
    fs::create_directories(base_ / "remote" / "folder");
    std::ofstream(base_ / "remote" / "folder" / "inside") << "in";
    std::ofstream(base_ / "remote" / "note.txt") << "note";
    t_->session = SSHSession::make(master_->process->pid(), master_->socket, false, "/usr/bin/ssh");
    t_->remoteOutput = true;
    t_->shellDirectory = (base_ / "remote").string();
    t_->store = std::make_shared<RemoteDownloadStore>(base_ / "store", nullptr);
  }
  void TearDown() override {
    // The session is let go while the base fixture's state is still up.
    t_->session.reset();
    SSHMasterTest::TearDown();
  }
  std::expected<RemoteItem, RemoteTransferFailure> resolve(const std::string& link) {
    // The callback shares ownership of the result, so an answer that comes after the wait has
    // given up still writes to live memory. The other helpers do the same.
    auto result = std::make_shared<std::optional<std::expected<RemoteItem, RemoteTransferFailure>>>();
    TR::resolveRemoteLink(t_, link, false, [result](auto r) { *result = std::move(r); });
    EXPECT_TRUE(testing::runMainUntil([&] { return result->has_value(); }));
    return result->value_or(std::unexpected(RemoteTransferFailure{"no answer"}));
  }
  std::optional<std::string> hover(const std::string& link) {
    // The outer optional says whether an answer came, the inner one whether there is a preview.
    // Both cases of "none" return nullopt, but a missing answer has already failed the
    // expectation.
    auto result = std::make_shared<std::optional<std::optional<std::string>>>();
    TR::remoteHoverPreview(t_, link, [result](auto r) { *result = std::move(r); });
    EXPECT_TRUE(testing::runMainUntil([&] { return result->has_value(); }));
    return result->value_or(std::nullopt);
  }
  std::pair<RemoteLinkOutcome, std::string> open(const std::string& link, bool preview) {
    // Outcomes pile up over a test, so the wait is for one more than before; otherwise a second
    // open would return the first one's outcome.
    const size_t before = t_->outcomes.size();
    TR::openRemoteLink(t_, link, preview);
    EXPECT_TRUE(testing::runMainUntil([&] { return t_->outcomes.size() > before; }));
    return t_->outcomes.size() > before ? t_->outcomes.back() : std::pair<RemoteLinkOutcome, std::string>{};
  }

  std::shared_ptr<RemoteFakeTerminal> t_ = std::make_shared<RemoteFakeTerminal>();
};

TEST_F(TerminalRemoteLinkSSH, ResolvedLinksAreCachedAndMissingOnesExplained) {
  auto item = resolve("note.txt:3");
  ASSERT_TRUE(item) << item.error().message;
  // The ":3" is a line number and no part of the path; 4 is the length of "note".
  EXPECT_EQ(*item, (RemoteItem{(base_ / "remote" / "note.txt").string(), false, 4}));
  fs::remove(base_ / "remote" / "note.txt");
  EXPECT_EQ(resolve("note.txt:3"), item);  // from the cache
  auto missing = resolve("gone.txt");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().message, "No such file or folder.");
}

TEST_F(TerminalRemoteLinkSSH, HoverPreviewsFetchOnceAndNeverTooMuch) {
  auto first = hover("note.txt");
  ASSERT_TRUE(first);
  std::ifstream fetched(*first);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(fetched), {}), "note");
  std::ofstream(base_ / "remote" / "note.txt") << "changed";
  // With the link cache emptied the path has to be resolved again, so only the remembered preview
  // can explain the same local file coming back after the remote one changed.
  t_->linkCache.clear();
  EXPECT_EQ(hover("note.txt"), first);  // the recent preview, not a second fetch

  std::ofstream(base_ / "remote" / "big");
  // One byte over the limit, made by stretching an empty file, so no content has to be written.
  fs::resize_file(base_ / "remote" / "big", TR::remotePreviewLimit + 1);
  EXPECT_FALSE(hover("big"));
  EXPECT_FALSE(hover("folder"));
  // A file this computer would not preview shows nothing.
  t_->localOutcome = [](const std::string& link, bool, bool) {
    return RemoteLinkOutcome{RemoteLinkOutcome::Kind::open, link};
  };
  // The path exists and is small; what refuses it is the local outcome above, which is open and
  // not a preview.
  EXPECT_FALSE(hover("folder/inside"));
}

TEST_F(TerminalRemoteLinkSSH, OpeningAFolderDownloadsAndShowsItButAPreviewBeeps) {
  const auto [beep, beepDisplay] = open("folder", true);
  EXPECT_EQ(beep.kind, RemoteLinkOutcome::Kind::unavailable);
  EXPECT_EQ(beepDisplay, "build.example.org:" + (base_ / "remote" / "folder").string());

  const auto [shown, display] = open("folder", false);
  // An assertion, because the text is used as a local path in the next check.
  ASSERT_EQ(shown.kind, RemoteLinkOutcome::Kind::show) << shown.text;
  EXPECT_TRUE(fs::exists(fs::path(shown.text) / "inside"));
  EXPECT_EQ(display, "build.example.org:" + (base_ / "remote" / "folder").string());

  const auto [file, fileDisplay] = open("note.txt", false);
  EXPECT_EQ(file.kind, RemoteLinkOutcome::Kind::open);
  // Only the file name is compared, since the folder around it is made afresh for the download.
  EXPECT_EQ(fs::path(file.text).filename(), "note.txt");

  const auto [denied, deniedDisplay] = open("nothing", false);
  EXPECT_EQ(denied, (RemoteLinkOutcome{RemoteLinkOutcome::Kind::deny, "No such file or folder."}));
}

}  // namespace
}  // namespace orvane
