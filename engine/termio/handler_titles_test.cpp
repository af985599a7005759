/*
 * Drives the title, directory, notification and progress handlers, either directly or through OSC
 * sequences, and compares the messages sent to the host with what the terminal has stored.
 * Messages are read as short texts such as "pwd:/tmp", in the order they were sent. Reading them
 * also removes them, so a check sees only what was sent since the previous one. Refused input is
 * recognised by its log line together with the absence of messages.
 */
#include "engine/termio/handler_titles.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>

#include "engine/terminal/containers/byte_list.h"
#include "engine/terminal/osc/stream_terminal_osc_text.h"
#include "engine/terminal/terminal.h"
#include "engine/termio/termio_stream_test_util.h"
#include "engine/termio/termio_test_util.h"

namespace plinket::termio {
namespace {

std::string stored(const terminal::ByteList& list) {
  std::string_view text = terminal::byte_list_text(list);
  return std::string(text.empty() ? text : text.substr(0, text.size() - 1));
}

TEST(HandlerTitlesTest, TitlesUpTo255BytesAreSet) {
  StreamFixture f;
  // The longest title that fits a 256-byte field with its NUL; one byte more is refused below.
  std::string title(255, 't');
  handler_set_title(f.handler(), title);
  EXPECT_EQ(f.message_texts(), std::vector<std::string>{"title:" + title});
  std::string log = capture_log([&] { handler_set_title(f.handler(), std::string(256, 'u')); });
  EXPECT_NE(log.find("change title requested larger than our buffer size, ignoring"), std::string::npos);
  EXPECT_TRUE(f.message_texts().empty());
  // The refused title has not replaced the first one in the terminal either.
  EXPECT_EQ(stored(f.t.terminal.title), title);
}

TEST(HandlerTitlesTest, EmptyTitleShowsTheWorkingDirectory) {
  StreamFixture f;
  // Stored directly in the terminal, not reported through the handler, so no directory message is
  // mixed into the expected texts.
  ASSERT_TRUE(terminal::terminal_set_pwd(f.t.terminal, "/home/u"));
  f.feed("\x1b]2;prog\a\x1b]2;\a");
  EXPECT_EQ(f.message_texts(), (std::vector<std::string>{"title:prog", "title:/home/u"}));
  // The directory is only what the host shows; the terminal's own title really is empty.
  EXPECT_EQ(stored(f.t.terminal.title), "");
  EXPECT_FALSE(f.handler().program_set_title);
}

TEST(HandlerTitlesTest, WorkingDirectoryBecomesTheTitleUntilAProgramSetsOne) {
  StreamFixture f;
  handler_report_pwd(f.handler(), "file://localhost/tmp");
  EXPECT_EQ(f.message_texts(), (std::vector<std::string>{"pwd:/tmp", "title:/tmp"}));
  // From here a program owns the title, so the report of /usr sends only "pwd:/usr". The empty
  // title then shows /usr and gives up ownership, which is why /var sends both messages again.
  handler_set_title(f.handler(), "vim");
  handler_report_pwd(f.handler(), "file://localhost/usr");
  handler_set_title(f.handler(), "");
  handler_report_pwd(f.handler(), "file://localhost/var");
  EXPECT_EQ(f.message_texts(), (std::vector<std::string>{"title:vim", "pwd:/usr", "title:/usr", "pwd:/var",
                                                         "title:/var"}));
}

std::string other_case_hostname() {
  // Filled with zeros, so that a failed gethostname leaves an empty name.
  std::array<char, 72> name{};
  gethostname(name.data(), name.size());
  std::string host(name.data());
  for (char& c : host) c = std::isupper(c) ? char(std::tolower(c)) : char(std::toupper(c));
  // A name without letters comes out unchanged. The empty result tells the caller to leave that
  // case out, since such a host would be accepted as local.
  return host == name.data() ? std::string() : host;
}

TEST(HandlerTitlesTest, WorkingDirectoryReports) {
  struct Case {
    std::string url;
    std::string pwd;       // stored afterwards
    std::string message;   // the pwd-change text, or the log line when refused
  };
  const std::string long_path = "/" + std::string(300, 'p');
  // An incomplete escape such as "%2" is kept as text. A file URL loses its query and fragment,
  // while kitty-shell-cwd keeps everything after the host. User and port do not count against a
  // local host, but a port out of range makes the URL invalid. "(allocated)" marks a path long
  // enough to be sent in allocated memory.
  std::vector<Case> cases = {
      {"file://localhost/a%20b", "/a b", "pwd:/a b"},
      {"file://localhost/x%2", "/x%2", "pwd:/x%2"},
      {"kitty-shell-cwd://localhost/a%20b?x#y", "/a%20b?x#y", "pwd:/a%20b?x#y"},
      {"file://localhost/tmp?x#y", "/tmp", "pwd:/tmp"},
      {"file://user@localhost:22/tmp", "/tmp", "pwd:/tmp"},
      {"file://localhost" + long_path, long_path, "pwd:(allocated)" + long_path},
      {"file:///tmp", "", "OSC 7 uri must contain a hostname: error.UriMissingHost"},
      {"FILE://localhost/tmp", "", "OSC 7 scheme must be file or kitty-shell-cwd, got: FILE"},
      {"http://localhost/tmp", "", "OSC 7 scheme must be file or kitty-shell-cwd, got: http"},
      {"/tmp", "", "invalid url in OSC 7: error.InvalidFormat"},
      {"1file://localhost/tmp", "", "invalid url in OSC 7: error.UnexpectedCharacter"},
      {"file://localhost:99999/tmp", "", "invalid url in OSC 7: error.InvalidPort"},
      {"file://", "", "invalid url in OSC 7: error.InvalidFormat"},
      {"file://elsewhere.example/tmp", "", "OSC 7 host (elsewhere.example) must be local"},
      {"file://localhost/tmp/a%00b", "", "OSC 7 path must not contain a NUL byte"},
  };
  if (std::string host = other_case_hostname(); !host.empty()) {
    cases.push_back({"file://" + host + "/tmp", "", "OSC 7 host (" + host + ") must be local"});
  }
  for (const Case& c : cases) {
    StreamFixture f;
    // With a program's title in place, an accepted report sends the directory message alone, so
    // one expected text per case is enough.
    f.handler().program_set_title = true;
    std::string log = capture_log([&] { handler_report_pwd(f.handler(), c.url); });
    EXPECT_EQ(stored(f.t.terminal.pwd), c.pwd) << c.url;
    std::vector<std::string> texts = f.message_texts();
    // The prefix tells the two kinds of case apart: a text with "pwd:" is a message the host must
    // get, anything else is part of the expected log line.
    if (c.message.starts_with("pwd:")) {
      EXPECT_EQ(texts, std::vector<std::string>{c.message}) << c.url;
    } else {
      EXPECT_TRUE(texts.empty()) << c.url;
      EXPECT_NE(log.find(c.message), std::string::npos) << c.url << "\n" << log;
    }
  }
}

TEST(HandlerTitlesTest, LongWorkingDirectoryLeavesTheTitle) {
  StreamFixture f;
  // The path has 301 bytes: no problem as a directory, but over the 255 allowed for a title, so
  // the directory message goes out and the title is refused.
  const std::string path = "/" + std::string(300, 'p');
  std::string log = capture_log([&] { handler_report_pwd(f.handler(), "file://localhost" + path); });
  EXPECT_EQ(f.message_texts(), std::vector<std::string>{"pwd:(allocated)" + path});
  EXPECT_NE(log.find("change title requested larger than our buffer size"), std::string::npos);
}

TEST(HandlerTitlesTest, ReportWithoutPathClearsTheDirectory) {
  StreamFixture f;
  handler_report_pwd(f.handler(), "file://localhost/tmp");
  // Takes away the messages of the first report, so the last check sees only those of the second.
  f.message_texts();
  // The URL is not empty, so it is parsed and its empty path goes through apply_pwd. The title
  // then falls back to a directory that has just become empty, hence "title:" with nothing after
  // it.
  handler_report_pwd(f.handler(), "file://localhost");
  EXPECT_EQ(stored(f.t.terminal.pwd), "");
  EXPECT_EQ(f.message_texts(), (std::vector<std::string>{"pwd:", "title:"}));
}

TEST(HandlerTitlesTest, NotificationsAreCutOnCharacterBoundaries) {
  struct Case {
    std::string title, body;
    size_t title_len, body_len;
  };
  const std::string two = "\xc3\xa9";
  // A title keeps 63 bytes and a body 255. After 62 letters the two-byte character would end at
  // byte 64, so it is dropped whole; after 253 it ends exactly at 255 and stays, and after 254 it
  // no longer fits.
  const Case cases[] = {
      {std::string(70, 'a'), "b", 63, 1},
      {std::string(62, 'a') + two + "zz", std::string(255, 'b'), 62, 255},
      {"t", std::string(254, 'b') + two + "zz", 1, 254},
      {"t", std::string(253, 'b') + two + "zz", 1, 255},
  };
  for (const Case& c : cases) {
    StreamFixture f;
    handler_show_desktop_notification(f.handler(), c.title, c.body);
    std::vector<runtime::SurfaceMessage> messages = f.messages();
    ASSERT_EQ(messages.size(), 1u);
    // Reading from data() stops at the first NUL, so this also checks that the field is terminated
    // right after the cut.
    EXPECT_EQ(std::string(messages[0].notification.title.data()), c.title.substr(0, c.title_len));
    EXPECT_EQ(std::string(messages[0].notification.body.data()), c.body.substr(0, c.body_len));
  }
}

}  // namespace
}  // namespace plinket::termio

namespace plinket::termio {
namespace {

TEST(HandlerTitlesTest, ProgressReportsPassUnchanged) {
  StreamFixture f;
  f.feed("\x1b]9;4;1;42\x1b\\\x1b]9;4;3\x1b\\");
  // The second report carries no value, and its text shows none, not a 0.
  EXPECT_EQ(f.message_texts(), (std::vector<std::string>{"progress:1,42", "progress:3"}));
}

}  // namespace
}  // namespace plinket::termio
