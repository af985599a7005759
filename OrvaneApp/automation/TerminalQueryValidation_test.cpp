/*
 * Runs tables of queries through validate() and compares the sentence and code that come back,
 * then tests ForwardTarget::parse, on which the forward verb depends. Each query table goes to
 * expectCases, which takes an empty expected sentence as a pass. The sentences are compared whole,
 * so rewording one in the validator means changing its rows here. Where a query breaks several
 * rules, its row also fixes which check comes first.
 */
#include <gtest/gtest.h>

#include "OrvaneApp/automation/TerminalQuery.h"
#include "OrvaneApp/base/ForwardTarget.h"

namespace orvane {
namespace {

using V = TerminalQuery::Verb;
using Texts = std::vector<std::string>;

// The refusal is a view that owns no text, so it must point at something that outlives the table:
// a literal or kInvalidDot, not a temporary string. Queries are written with designated
// initialisers, which C++ requires in the order the fields are declared.
struct Case {
  TerminalQuery query;
  std::string_view refusal;  // empty: the query passes
};

// Uses EXPECT, so a failed row doesn't hide the rows after it. The index and the query's JSON in
// the message show which row failed, as the rows carry no names.
void expectCases(std::span<const Case> cases) {
  for (size_t i = 0; i < cases.size(); ++i) {
    auto result = cases[i].query.validate();
    std::string got = result ? "" : result.error().message;
    EXPECT_EQ(got, cases[i].refusal) << "case " << i << ": " << QueryCodec::json(cases[i].query.toJSON());
    // Guarded because error() may be read only when the result holds one. Refusals from reference,
    // alias and placement rules must carry -1700 too.
    if (!result) {
      EXPECT_EQ(result.error().code, -1700);
    }
  }
}

// Shared by the events and focus rows. It shows that validate() refuses "." as an ID rather than
// resolving it. The escape is an en dash, so a hyphen in the sentence would not match.
const std::string kInvalidDot =
    "Invalid terminal reference \".\": use an ID (4\u201332 hex digits) or @alias. Find them with 'orvane ls'.";

// The same option on two verbs shows where a branch stops looking: lines = 0 passes on
// settingsExport and fails on tail. Workspaces passes on whoami and on a list with a workspace
// filter, but not on tail, even with a valid ID.
TEST(TerminalQueryValidation, BranchesLookOnlyAtTheirOptions) {
  // The NUL row gives its length, 3, since a string built from the bare literal would end at "a"
  // and pass. 1048577 is 1024 * 1024 + 1, one byte over the limit.
  const Case cases[] = {
      {{.verb = V::whoami, .screen = true, .lines = 5, .workspaces = true}, ""},
      {{.verb = V::whoami, .all = true}, "whoami takes no arguments."},
      {{.verb = V::whoami, .id = "abcd"}, "whoami takes no arguments."},
      {{.verb = V::settingsExport, .lines = 0, .follow = true, .workspaces = true}, ""},
      {{.verb = V::settingsExport, .id = "abcd"}, "Settings commands take no terminal."},
      {{.verb = V::settingsKeys, .scale = 2}, "Settings commands take no terminal."},
      {{.verb = V::themeImport, .text = "x", .name = " \n "}, "Theme import needs a name."},
      {{.verb = V::themeImport, .text = "x", .force = true, .name = "Dusk", .apply = true}, ""},
      {{.verb = V::settingsImport, .text = std::string("a\0b", 3)}, "Give a settings file of UTF-8 text, at most 1 MiB."},
      {{.verb = V::settingsImport, .text = std::string(1048577, 'x')}, "Give a settings file of UTF-8 text, at most 1 MiB."},
      {{.verb = V::settingsImport, .text = "x", .apply = true}, "Only theme import takes a name, replacing or applying."},
      {{.verb = V::themeList, .text = "x"}, "Only settings import and theme import take a file."},
      {{.verb = V::themeImport, .text = "x", .name = "n", .check = true}, "Only settings import takes check."},
      {{.verb = V::list, .workspace = "Build", .workspaces = true}, ""},
      {{.verb = V::list, .alias = "api", .workspaces = true},
       "Listing workspaces takes only --workspace; not a pane, an alias or a kind."},
      {{.verb = V::tail, .id = "abcd", .workspaces = true},
       "Listing workspaces takes only --workspace; not a pane, an alias or a kind."},
      {{.verb = V::tail}, "A terminal ID or @alias is required."},
      {{.verb = V::list}, ""},
      {{.verb = V::tail, .id = "abcd", .lines = 0}, "Row count must be a positive integer."},
      {{.verb = V::cat, .id = "abcd", .all = true}, "Only layout get takes all."},
      {{.verb = V::cat, .id = "abcd", .since = 1}, "Only events takes a sequence number, types, an exit filter or follow."},
      {{.verb = V::cat, .id = "abcd", .check = true}, "Only settings and theme commands take a name, check or apply."},
  };
  expectCases(cases);
}

// Covers options that depend on one another: newOnly needs follow and excludes since, while exit
// needs either no type list or command.finished alone.
TEST(TerminalQueryValidation, Events) {
  // command.finished comes first here, so the comparison with front() finds no fault; the refusal
  // comes from the list's size of 2.
  Texts finishedAndStarted{"command.finished", "command.started"};
  Texts many;
  // Sixty-five distinct names, t0 to t64, hold no repeat, so the refusal can come from the limit
  // of 64 alone.
  for (int i = 0; i < 65; ++i) many.push_back("t" + std::to_string(i));
  const Case cases[] = {
      {{.verb = V::events, .follow = true, .newOnly = true}, ""},
      {{.verb = V::events, .newOnly = true}, "Only a follower can start from now."},
      {{.verb = V::events, .since = 3, .follow = true, .newOnly = true}, "Follow from a sequence number or from now, not both."},
      {{.verb = V::events, .types = finishedAndStarted, .exit = "zero"}, "An exit filter applies to command.finished only."},
      {{.verb = V::events, .exit = "zero"}, ""},
      {{.verb = V::events, .types = Texts{"command.finished"}, .exit = "nonzero"}, ""},
      {{.verb = V::events, .exit = "one"}, "The exit filter is zero or nonzero."},
      {{.verb = V::events, .types = many}, "Give each event type once."},
      {{.verb = V::events, .types = Texts{"bell", "bell"}}, "Give each event type once."},
      {{.verb = V::events, .types = Texts{}}, "Give each event type once."},
      {{.verb = V::events, .workspace = ""}, "The workspace name is empty."},
      {{.verb = V::events, .id = "."}, kInvalidDot},
      {{.verb = V::events, .all = true}, "Only layout get takes all."},
      {{.verb = V::events, .text = "x"}, "Events takes a pane, a workspace, types, a sequence number and an exit filter."},
  };
  expectCases(cases);
}

TEST(TerminalQueryValidation, Layout) {
  // The workspace built with length 1 holds a single NUL. It is not empty, so the NUL test is what
  // refuses it; without the length the string would be empty and reach the same sentence by the
  // other test.
  const Case cases[] = {
      {{.verb = V::layoutGet, .workspace = "Build"}, ""},
      {{.verb = V::layoutGet, .id = "abcd", .all = true}, "Get one workspace, by a pane or its ID or title, or all."},
      {{.verb = V::layoutGet, .check = true}, "Get takes a pane, a workspace, or all."},
      {{.verb = V::layoutGet, .workspace = std::string("\0", 1)}, "The workspace is empty."},
      {{.verb = V::layoutSet, .workspace = "Build", .text = "{}"}, "Layout commands take a pane or a document."},
      {{.verb = V::layoutSet, .text = "{}", .check = true}, ""},
      {{.verb = V::layoutSet, .text = ""}, "Give a layout document of UTF-8 JSON, at most 1 MiB."},
      {{.verb = V::layoutSet, .id = "abcd", .text = "{}"}, "Set takes a document."},
      {{.verb = V::layoutSchema, .all = true}, "Schema takes nothing."},
  };
  expectCases(cases);
}

// Several limits are tested from both sides: at 10000 and 10001, insert text of 65536 and 65537
// bytes, scale 3 and 4. The rows name the pane "abcd" because targetChecks demands an ID; without
// it the passing rows would fail.
TEST(TerminalQueryValidation, ReadingTextAndSessions) {
  // With the slash, the two long socket paths are 103 and 104 bytes. A token of 32 capital A's is
  // refused where 32 small ones pass, so capital digits don't count. The script of 262145 bytes is
  // 256 * 1024 + 1.
  const Case cases[] = {
      {{.verb = V::context, .id = "abcd", .at = 10000}, ""},
      {{.verb = V::context, .id = "abcd", .at = 10001}, "At counts from 1, the newest command, up to 10000."},
      {{.verb = V::context, .id = "abcd", .recent = 100}, ""},
      {{.verb = V::context, .id = "abcd", .at = 2, .recent = 100}, "List 1 to 100 recent commands, or read one with at."},
      {{.verb = V::cat, .id = "abcd", .recent = 1}, "Only context takes at or a recent count."},
      {{.verb = V::screenshot, .id = "abcd", .full = true, .scale = 3}, ""},
      {{.verb = V::screenshot, .id = "abcd", .scale = 4}, "Scale must be 1 to 3."},
      {{.verb = V::context, .id = "abcd", .full = true}, "Only a screenshot takes a scale or the whole content."},
      {{.verb = V::insert, .id = "abcd", .text = std::string(65536, 'x'), .run = true}, ""},
      {{.verb = V::insert, .id = "abcd", .text = std::string(65537, 'x')}, "Insert text is limited to 64 KiB."},
      {{.verb = V::insert, .id = "abcd", .text = ""}, "Insert requires nonempty text."},
      {{.verb = V::insert, .id = "abcd", .text = std::string("a\0", 2)}, "Insert text cannot contain NUL."},
      {{.verb = V::webEval, .id = "abcd", .text = std::string(262145, 'x')}, "Eval requires a script of at most 256 KiB."},
      {{.verb = V::tail, .id = "abcd", .text = "x"}, "Only insert and eval take text."},
      {{.verb = V::cat, .id = "abcd", .run = true}, "Only insert runs what it types."},
      {{.verb = V::sshSession, .id = "abcd", .socket = "/" + std::string(102, 's'), .pid = 9}, ""},
      {{.verb = V::sshSession, .id = "abcd", .socket = "/" + std::string(103, 's'), .pid = 9},
       "An SSH session needs an absolute socket path and a process ID."},
      {{.verb = V::sshSession, .id = "abcd", .socket = "/s", .pid = 0},
       "An SSH session needs an absolute socket path and a process ID."},
      {{.verb = V::sshSession, .id = "abcd", .socket = "/s", .pid = 9, .agentToken = std::string(32, 'a'), .host = "dev"}, ""},
      {{.verb = V::sshSession, .id = "abcd", .socket = "/s", .pid = 9, .agentToken = std::string(32, 'A'), .host = "dev"},
       "An agent channel needs a token of 32 hexadecimal digits and a host name."},
      {{.verb = V::sshSession, .id = "abcd", .socket = "/s", .pid = 9, .host = "dev"}, "Only an agent channel takes a host."},
      {{.verb = V::cat, .id = "abcd", .shared = true}, "Only SSH session registration takes a socket."},
  };
  expectCases(cases);
}

// A later check is reached only when the earlier ones pass, so a refused row is often valid
// otherwise: the download with a peer has good files and a good destination, and the open with
// place "left" has a good URL and ID.
TEST(TerminalQueryValidation, TransfersAndTargets) {
  // The path with a newline starts with a slash, so the newline alone refuses it, and the sentence
  // shows it escaped. On web open, a file URL with the host "elsewhere" and an https URL with no
  // host are both refused. The place "left:nothex" parses and fails afterwards on its reference,
  // while "north" fails in the parse itself and brings the parser's sentence.
  const Case cases[] = {
      {{.verb = V::upload, .id = "abcd", .files = Texts{"notes.txt"}},
       "Upload paths must be absolute, without NUL or newlines: \"notes.txt\""},
      {{.verb = V::upload, .id = "abcd", .files = Texts{"notes.txt"}, .peer = "beef"}, ""},
      {{.verb = V::upload, .id = "abcd", .files = Texts{"/a\nb"}}, "Upload paths must be absolute, without NUL or newlines: \"/a\\nb\""},
      {{.verb = V::upload, .id = "abcd", .files = Texts{}}, "Upload requires 1 to 256 files."},
      {{.verb = V::upload, .id = "abcd", .files = Texts(257, "/a")}, "Upload requires 1 to 256 files."},
      {{.verb = V::upload, .id = "abcd", .files = Texts{"/a"}, .destination = ""}, "The remote destination must be a single-line path."},
      {{.verb = V::download, .id = "abcd", .files = Texts{"a"}, .destination = "tmp"}, "Download needs an absolute local destination directory."},
      {{.verb = V::download, .id = "abcd", .files = Texts{""}, .destination = "/tmp"}, "Download requires 1 to 256 single-line remote paths."},
      {{.verb = V::cat, .id = "abcd", .force = true}, "Only upload and download take files, a destination or force."},
      {{.verb = V::download, .id = "abcd", .files = Texts{"a"}, .destination = "/t", .peer = "beef"}, "Only upload takes a source terminal."},
      {{.verb = V::forward, .id = "abcd", .target = "db.internal:5432", .close = true}, ""},
      {{.verb = V::forward, .id = "abcd", .target = "host:0"}, "Forward needs a remote port, or host:port, such as 8080 or db.internal:5432."},
      {{.verb = V::cat, .id = "abcd", .close = true}, "Only forward takes a port."},
      {{.verb = V::webOpen, .alias = "docs", .url = "https://example.org/a", .background = "orvane"}, ""},
      {{.verb = V::webOpen, .url = "file:///tmp/index.html"}, ""},
      {{.verb = V::webOpen, .url = "file://elsewhere/tmp/index.html"}, "Open needs an http, https or file URL."},
      {{.verb = V::webOpen, .url = "javascript:alert(1)"}, "Open needs an http, https or file URL."},
      {{.verb = V::webOpen, .url = "https:///path"}, "Open needs an http, https or file URL."},
      {{.verb = V::webOpen, .id = "abcd", .url = "https://x.org", .place = "left"}, "Give a place or a workspace, not both."},
      {{.verb = V::webOpen, .id = "abcd", .workspace = "W", .url = "https://x.org"},
       "Open a column beside a pane or in a workspace, not both."},
      {{.verb = V::webOpen, .url = "https://x.org", .place = "left:nothex"},
       "Invalid terminal reference \"nothex\": use an ID (4\u201332 hex digits) or @alias. Find them with 'orvane ls'."},
      {{.verb = V::webOpen, .url = "https://x.org", .place = "north"},
       "A place starts with left, right, above or below, not \"north\". Place a pane as POS[:REF][:SIZE]: left, right, "
       "above or below; a pane ID, @alias or .; and a width such as 120c or a share such as 30%."},
      {{.verb = V::webOpen, .alias = "@docs", .url = "https://x.org"},
       "An alias must be 1\u2013128 UTF-8 bytes, without slashes, control characters, surrounding whitespace, or a leading @."},
      {{.verb = V::webOpen, .url = "https://x.org", .background = "dark"}, "The background is system or orvane."},
      {{.verb = V::webOpen, .kind = "web", .url = "https://x.org"}, "Open takes a URL, an alias, and a terminal or a workspace."},
      {{.verb = V::focus, .id = "abcd", .place = "left"}, "Only open takes a place."},
      {{.verb = V::list, .id = "abcd", .kind = "terminal"}, "List one terminal by reference, or filter by alias, workspace and kind."},
      {{.verb = V::list, .alias = "api", .kind = "web"}, ""},
      {{.verb = V::list, .kind = "Terminal"}, "Kind must be terminal or preview."},
      {{.verb = V::alias, .id = "abcd", .alias = "api"}, ""},
      {{.verb = V::alias, .id = "abcd", .alias = ""}, ""},
      {{.verb = V::alias, .id = "abcd", .alias = "a/b"},
       "An alias must be 1\u2013128 UTF-8 bytes, without slashes, control characters, surrounding whitespace, or a leading @."},
      {{.verb = V::focus, .id = "abcd", .alias = "api"}, "Alias, workspace and kind filters apply only to ls."},
      {{.verb = V::focus, .id = "."}, kInvalidDot},
  };
  expectCases(cases);
}

// Accepted input is a port, host:port or [address]:port. A bare port gets the host localhost, but
// its description stays "8080".
TEST(ForwardTargetParse, AcceptsPortsHostsAndBracketedAddressesOnly) {
  struct Row {
    std::string_view text;
    std::optional<ForwardTarget> target;
    std::string_view description;
  };
  // An address with colons needs brackets: "::1:22" is refused, "[::1]:22" gives host "::1" and
  // port 22. Brackets take addresses, not names, so "[host]:80" fails. Ports 0 and 65536 fail, and
  // the long run of nines must be refused rather than wrap round to a small number. A plus sign is
  // accepted and dropped from the description.
  const Row rows[] = {
      {"8080", ForwardTarget{"localhost", 8080}, "8080"},
      {"db.internal:5432", ForwardTarget{"db.internal", 5432}, "db.internal:5432"},
      {"[::1]:22", ForwardTarget{"::1", 22}, "[::1]:22"},
      {"host:+80", ForwardTarget{"host", 80}, "host:80"},
      {"::1:22", std::nullopt, ""},
      {"host:0", std::nullopt, ""},
      {"host:65536", std::nullopt, ""},
      {"host:", std::nullopt, ""},
      {"-host:80", std::nullopt, ""},
      {"[host]:80", std::nullopt, ""},
      {"[::1]22", std::nullopt, ""},
      {"ho st:80", std::nullopt, ""},
      {"host:99999999999999999999", std::nullopt, ""},
  };
  for (const Row& row : rows) {
    auto target = ForwardTarget::parse(row.text);
    EXPECT_EQ(target, row.target) << row.text;
    if (target) {
      EXPECT_EQ(target->description(), row.description);
    }
  }
  // The host is stored without brackets, as the table shows; sshHost() puts them back.
  EXPECT_EQ(ForwardTarget::parse("[::1]:22")->sshHost(), "[::1]");
}

}  // namespace
}  // namespace orvane
