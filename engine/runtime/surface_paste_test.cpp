// Text pasted into a surface with a real terminal: what the program is
// sent, when the host is asked first, and what a read-only surface or a
// failing allocator leaves behind.
#include "engine/runtime/surface_paste.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/failing_allocator.h"
#include "engine/runtime/clipboard/surface_complete_clipboard_request.h"
#include "engine/runtime/runtime_test_util.h"
#include "engine/runtime/surface_mailbox.h"
#include "engine/terminal/page/page_list.h"
#include "engine/terminal/stream_terminal.h"

namespace plinket::runtime {
namespace {

constexpr std::string_view kBracketsOn = "\x1b[?2004h";

// A surface joined to a real terminal, a stream that feeds that terminal program output, and the
// host's recorded questions. app comes first because ts is built from it, and members are built in
// the order they are declared.
struct PasteSurface {
  TestApp app;
  TestSurface ts{app};
  Surface& s = ts.surface;
  terminal::TerminalStream stream;
  config::TestConfig record;

  explicit PasteSurface(std::initializer_list<std::string_view> arguments = {}) {
    stream.handler.terminal = &ts.t.terminal;
    ts.configure(record, arguments);
  }
  // Questions the test left unanswered still hold their request records, so they are freed here;
  // answer removes the ones it handles from the list, which keeps a record from being freed twice.
  ~PasteSurface() {
    for (RecordedConfirm& confirm : app.host.confirms) {
      clipboard_host_request_free(s.app_allocator, static_cast<ClipboardHostRequest*>(confirm.request));
    }
    stream_terminal_deinit(stream);
  }
  // s and the stream's terminal pointer refer into this very object, so a copy would work on the
  // original's surface.
  PasteSurface(const PasteSurface&) = delete;
  PasteSurface& operator=(const PasteSurface&) = delete;

  void feed(std::string_view bytes) { stream_next_slice(stream, bytes); }

  // History above the viewport, which is then scrolled to its top.
  void scroll_up() {
    // The lines have to outnumber the grid's rows, or no history forms above the viewport.
    for (int i = 0; i < 12; ++i) feed("line\r\n");
    terminal::viewport_scroll(*ts.t.terminal.active, {.tag = terminal::ScreenScrollTag::top});
    ASSERT_FALSE(at_bottom());
  }
  bool at_bottom() const {
    return ts.t.terminal.active->pages.viewport_kind == terminal::ViewportKind::active;
  }

  // The host completes the first pending question as the user answered it.
  void answer(bool approve) {
    ASSERT_FALSE(app.host.confirms.empty());
    // Copied, not referenced, because the erase below destroys the list's entry while its strings
    // are still needed for the completion.
    RecordedConfirm confirm = app.host.confirms.front();
    app.host.confirms.erase(app.host.confirms.begin());
    auto* request = static_cast<ClipboardHostRequest*>(confirm.request);
    if (!approve) {
      clipboard_host_request_free(s.app_allocator, request);
      return;
    }
    std::vector<plinket_clipboard_content_s> contents;
    // The entries point into confirm's strings, so the loop binds by reference and confirm has to
    // outlive the completion call.
    for (const auto& [mime, data] : confirm.contents)
      contents.push_back({mime.c_str(), data.data(), data.size()});
    const plinket_clipboard_complete_s completion{
        .contents = contents.data(), .contents_len = contents.size(), .confirmed = true};
    surface_complete_clipboard_request_from_host(s, completion, request);
  }
};

std::string result_name(const Result<void>& result) {
  return result ? "ok" : std::string(error_name(result.error()));
}

TEST(SurfacePaste, BytesToTheProgram) {
  using std::string_view_literals::operator""sv;
  struct Case {
    const char* name;
    std::initializer_list<std::string_view> config;
    std::string_view modes;
    std::string_view text;
    PasteSafety safety;
    const char* result;
    std::string_view sent;
  };
  constexpr PasteSafety kAsk = PasteSafety::confirm_unsafe;
  constexpr PasteSafety kAllow = PasteSafety::allow_unsafe;
  // The control byte case needs the sv suffix, since its text holds a NUL at which a plain C
  // string would end. Its Ctrl-C is written in octal because "\x03c" would take the c as a further
  // hex digit. In the inner marker only the ESC turns into a space, so "a\x1b[201~b" goes out as
  // "a [201~b" and the one real end marker is the suffix.
  const Case cases[] = {
      {"plain", {}, "", "ls -la", kAsk, "ok", "ls -la"},
      {"a command with its line feed", {}, "", "ls\n", kAsk, "UnsafePaste", ""},
      {"confirmed, the line feed is a return", {}, "", "ls\n", kAllow, "ok", "ls\r"},
      {"a lone carriage return", {}, "", "a\rb", kAsk, "UnsafePaste", ""},
      {"CR LF becomes two returns", {}, "", "a\r\nb", kAllow, "ok", "a\r\rb"},
      {"the end marker without brackets", {}, "", "a\x1b[201~", kAsk, "UnsafePaste", ""},
      {"bracketed lines are safe", {}, kBracketsOn, "a\nb\r\n", kAsk, "ok", "\x1b[200~a\nb\r\n\x1b[201~"},
      {"bracketed, the end marker inside", {}, kBracketsOn, "a\x1b[201~b", kAsk, "UnsafePaste", ""},
      {"confirmed, the inner marker loses its ESC",
       {},
       kBracketsOn,
       "a\x1b[201~b",
       kAllow,
       "ok",
       "\x1b[200~a [201~b\x1b[201~"},
      {"bracketed but not trusted",
       {"--clipboard-paste-bracketed-safe=false"},
       kBracketsOn,
       "a\nb",
       kAsk,
       "UnsafePaste",
       ""},
      {"protection off", {"--clipboard-paste-protection=false"}, "", "a\nb", kAsk, "ok", "a\rb"},
      {"NUL, Ctrl-C and DEL are blanked", {}, "", "a\0b\003c\x7f"sv, kAsk, "ok", "a b c "},
      {"tab and BEL pass", {}, "", "a\tb\x07", kAsk, "ok", "a\tb\x07"},
      {"ESC blanked, UTF-8 untouched",
       {},
       "",
       "\xc3\xa9\x1b\xe6\xbc\xa2",
       kAsk,
       "ok",
       "\xc3\xa9 \xe6\xbc\xa2"},
      {"empty", {}, kBracketsOn, "", kAsk, "ok", ""},
  };
  for (const Case& c : cases) {
    PasteSurface p(c.config);
    p.feed(c.modes);
    EXPECT_EQ(result_name(surface_complete_paste(p.s, c.text, c.safety)), c.result) << c.name;
    EXPECT_EQ(p.ts.written(), c.sent) << c.name;
  }
}

// at_bottom starts out false through scroll_up, so a true result can only come from the paste
// itself. The read-only text holds a control byte, which sends it through the rewriting path as
// well.
TEST(SurfacePaste, ViewportAndReadOnly) {
  struct Case {
    const char* name;
    std::string_view text;
    bool readonly;
    const char* result;
    bool bottom;
    std::string_view sent;
  };
  const Case cases[] = {
      {"a paste scrolls to the bottom", "x", false, "ok", true, "x"},
      {"a rejected paste stays put", "x\n", false, "UnsafePaste", false, ""},
      {"read-only scrolls but sends nothing", "a\003b", true, "ok", true, ""},
      {"an empty paste stays put", "", false, "ok", false, ""},
  };
  for (const Case& c : cases) {
    PasteSurface p;
    p.scroll_up();
    p.s.readonly = c.readonly;
    EXPECT_EQ(result_name(surface_complete_paste(p.s, c.text, PasteSafety::confirm_unsafe)), c.result)
        << c.name;
    EXPECT_EQ(p.at_bottom(), c.bottom) << c.name;
    EXPECT_EQ(p.ts.written(), c.sent) << c.name;
  }
}

// Pins the length at which a write stops fitting inside the message: 38 bytes travel in it, 39
// need an allocated copy. The markers are writes of their own, so a two byte bracketed paste makes
// three inline messages.
TEST(SurfacePaste, EachStringIsOneMessage) {
  using termio::TermioMessageTag;
  struct Case {
    const char* name;
    std::string_view modes;
    std::string text;
    std::vector<TermioMessageTag> tags;
  };
  const Case cases[] = {
      {"38 bytes travel inline", "", std::string(38, 'a'), {TermioMessageTag::write_inline}},
      {"39 bytes as a copy", "", std::string(39, 'a'), {TermioMessageTag::write_owned}},
      {"rewritten, 39 bytes as a copy", "", std::string(38, 'a') + "\x03", {TermioMessageTag::write_owned}},
      {"markers apart from the body",
       kBracketsOn,
       "ab",
       {TermioMessageTag::write_inline, TermioMessageTag::write_inline, TermioMessageTag::write_inline}},
  };
  for (const Case& c : cases) {
    PasteSurface p;
    p.feed(c.modes);
    ASSERT_TRUE(surface_complete_paste(p.s, c.text, PasteSafety::allow_unsafe)) << c.name;
    std::vector<TermioMessageTag> tags;
    // Reads the mailbox directly to see how the bytes were split. Each message is released after
    // its tag is read, because an owned write holds an allocation.
    while (auto message = mailbox_pop(&p.ts.io_mailbox)) {
      tags.push_back(message->tag);
      termio_message_deinit(*message);
    }
    EXPECT_EQ(tags, c.tags) << c.name;
  }
}

// The first allocation fails in both cases, but at different points. "a\x03" needs the rewrite
// buffer, which is asked for before anything is queued, so nothing is sent. The 39 clean bytes
// skip that buffer; the six byte start marker travels inline, then the body's copy fails and the
// end marker is never reached.
TEST(SurfacePaste, OutOfMemoryKeepsWhatWasQueued) {
  struct Case {
    const char* name;
    std::string_view modes;
    std::string text;
    std::string_view sent;
  };
  const Case cases[] = {
      {"the rewrite buffer", "", "a\x03", ""},
      {"the body's copy, after the start marker", kBracketsOn, std::string(39, 'a'), "\x1b[200~"},
  };
  for (const Case& c : cases) {
    PasteSurface p;
    p.feed(c.modes);
    FailingAllocator failing{.fail_index = 0};
    // Swapped in after the setup, so that index 0 is the first allocation the paste itself makes.
    p.s.allocator = failing.allocator();
    EXPECT_EQ(result_name(surface_complete_paste(p.s, c.text, PasteSafety::allow_unsafe)), "OutOfMemory")
        << c.name;
    EXPECT_EQ(p.ts.written(), c.sent) << c.name;
    EXPECT_EQ(failing.live_bytes, 0u) << c.name;
  }
}

// With bracketed pastes not counted as safe, the line feed holds the text back in both modes, and
// the viewport must stay up until the host approves.
TEST(SurfacePaste, UnsafeTextAsksTheHost) {
  struct Case {
    const char* name;
    std::string_view modes;
    bool approve;
    std::string_view sent;
  };
  const Case cases[] = {
      {"approved", "", true, "echo hi\r"},
      {"approved, bracketed", kBracketsOn, true, "\x1b[200~echo hi\n\x1b[201~"},
      {"denied", "", false, ""},
  };
  for (const Case& c : cases) {
    PasteSurface p({"--clipboard-paste-bracketed-safe=false"});
    p.feed(c.modes);
    p.scroll_up();
    std::string log = capture_log([&] { plinket_surface_paste_text(&p.s, "echo hi\n", 8); });
    EXPECT_NE(log.find("potentially unsafe paste detected, rejecting until confirmation"), std::string::npos);
    EXPECT_EQ(p.ts.written(), "") << c.name;
    EXPECT_FALSE(p.at_bottom()) << c.name;
    ASSERT_EQ(p.app.host.confirms.size(), 1u) << c.name;
    // A reference into the list, so these checks have to come before answer erases the entry.
    const RecordedConfirm& confirm = p.app.host.confirms.front();
    EXPECT_EQ(confirm.userdata, &p.s);
    EXPECT_EQ(confirm.kind, PLINKET_CLIPBOARD_REQUEST_PASTE);
    using Contents = std::vector<std::pair<std::string, std::string>>;
    EXPECT_EQ(confirm.contents, (Contents{{"text/plain", "echo hi\n"}})) << c.name;
    p.answer(c.approve);
    EXPECT_EQ(p.ts.written(), c.sent) << c.name;
    EXPECT_EQ(p.at_bottom(), c.approve) << c.name;
    EXPECT_TRUE(p.app.host.confirms.empty()) << c.name;
  }
}

// Committed text goes in without a question even when it holds a line feed or the end marker, yet
// it is encoded like a paste: the marker's ESC still becomes a space.
TEST(SurfacePaste, HostTextAndCommittedText) {
  struct Case {
    const char* name;
    bool committed;  // plinket_surface_text, else plinket_surface_paste_text
    std::string_view modes;
    std::string_view text;
    size_t confirms;
    std::string_view sent;
  };
  const Case cases[] = {
      {"a safe paste goes straight through", false, "", "ls", 0, "ls"},
      {"a safe bracketed paste", false, kBracketsOn, "a\nb", 0, "\x1b[200~a\nb\x1b[201~"},
      {"an empty paste asks nothing", false, "", "", 0, ""},
      {"committed lines are never held back", true, "", "a\nb", 0, "a\rb"},
      {"committed lines, bracketed", true, kBracketsOn, "a\x1b[201~", 0, "\x1b[200~a [201~\x1b[201~"},
  };
  for (const Case& c : cases) {
    PasteSurface p;
    p.feed(c.modes);
    if (c.committed) {
      plinket_surface_text(&p.s, c.text.data(), c.text.size());
    } else {
      plinket_surface_paste_text(&p.s, c.text.data(), c.text.size());
    }
    EXPECT_EQ(p.app.host.confirms.size(), c.confirms) << c.name;
    EXPECT_EQ(p.ts.written(), c.sent) << c.name;
  }
}

// Without the callback nobody can approve the text, so it must not be sent. No question is
// recorded either, which means the destructor has no request to free.
TEST(SurfacePaste, HostWithoutConfirmationDropsTheRequest) {
  PasteSurface p;
  p.app.embedded->runtime.confirm_read_clipboard_cb = nullptr;
  plinket_surface_paste_text(&p.s, "rm -rf x\n", 9);
  EXPECT_EQ(p.ts.written(), "");
}

TEST(SurfacePaste, FirstTextContent) {
  struct Case {
    const char* name;
    std::vector<plinket_clipboard_content_s> contents;
    std::optional<std::string_view> found;
  };
  // Order in the list decides, not a preference among types: UTF8_STRING wins over a later
  // text/plain. A space after the semicolon is enough to miss the match. The last case must give
  // an empty text, which differs from nullopt.
  const Case cases[] = {
      {"none", {}, std::nullopt},
      {"no text type", {{"image/png", "png", 3}, {"text/html", "<b>", 3}}, std::nullopt},
      {"the first text type wins",
       {{"image/png", "png", 3}, {"UTF8_STRING", "u", 1}, {"text/plain", "p", 1}},
       "u"},
      {"names compare exactly", {{"text/plain; charset=utf-8", "x", 1}, {"STRING", "s", 1}}, "s"},
      {"the charset form", {{"text/plain;charset=utf-8", "c", 1}}, "c"},
      {"empty text", {{"TEXT", nullptr, 0}}, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(clipboard_find_text_content(c.contents), c.found) << c.name;
}

// surface_complete_paste returns before encoding empty text, so this calls the encoder directly.
// It adds the markers even around nothing.
TEST(SurfacePaste, EncodeAnEmptyBuffer) {
  PasteEncoding bracketed = paste_encode({}, true);
  EXPECT_EQ(bracketed.prefix, kPasteStart);
  EXPECT_EQ(bracketed.body, "");
  EXPECT_EQ(bracketed.suffix, kPasteEnd);
  // Sizes are unsigned, so a sum of 0 means that each part is empty.
  PasteEncoding plain = paste_encode({}, false);
  EXPECT_EQ(plain.prefix.size() + plain.body.size() + plain.suffix.size(), 0u);
}

}  // namespace
}  // namespace plinket::runtime
