// Clipboard requests between a surface and its host: what the host is asked
// for, what the program receives when a request is completed or denied, and
// when the user is asked first.
#include "engine/runtime/clipboard/surface_start_clipboard_request.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/runtime/clipboard/kitty_paste_event.h"
#include "engine/runtime/clipboard/surface_clipboard_reply.h"
#include "engine/runtime/clipboard/surface_complete_clipboard_request.h"
#include "engine/runtime/clipboard/surface_deny_clipboard_request.h"
#include "engine/runtime/runtime_test_util.h"
#include "engine/runtime/surface_mailbox.h"
#include "engine/terminal/stream_terminal.h"

namespace plinket::runtime {
namespace {

// One call that reached the host's read callback. `request` is the opaque handle that a later
// completion or denial must hand back.
struct ReadCall {
  plinket_clipboard_e clipboard = PLINKET_CLIPBOARD_STANDARD;
  void* request = nullptr;
  std::vector<std::string> mimes;
  bool list = false;
};

// Filled by the callback below, which does not use its user data and so cannot reach the fixture.
// The fixture's constructor resets both, so no test sees the calls or the chosen result of an
// earlier one.
std::vector<ReadCall> g_reads;
uint32_t g_read_result = PLINKET_CLIPBOARD_READ_STARTED;

// Plays the host: copies the requested types, records the call and returns whatever the test put
// in g_read_result. It never completes the request itself; the test does that later, as a host
// that answers asynchronously would.
plinket_clipboard_read_result_e read_clipboard(void*, plinket_clipboard_e clipboard, void* request,
                                               const char* const* mimes, size_t count, bool list) {
  ReadCall call{clipboard, request, {}, list};
  for (size_t i = 0; i < count; ++i) call.mimes.emplace_back(mimes[i]);
  g_reads.push_back(call);
  return static_cast<plinket_clipboard_read_result_e>(g_read_result);
}

using Entries = std::vector<std::pair<std::string, std::string>>;  // MIME type, data

// An app, a surface and a stream wired to one terminal. The order of the members matters: the
// surface is built on the app, and `s` refers into `ts`.
struct ClipboardRequests : testing::Test {
  TestApp app;
  TestSurface ts{app, 40, 6};
  Surface& s = ts.surface;
  terminal::TerminalStream stream;

  ClipboardRequests() {
    g_reads.clear();
    g_read_result = PLINKET_CLIPBOARD_READ_STARTED;
    app.embedded->runtime.read_clipboard_cb = read_clipboard;
    app.embedded->runtime.supports_selection_clipboard = true;
    // The stream writes to the surface's own terminal, so a mode that a test switches on with an
    // escape sequence is the one the surface looks at.
    stream.handler.terminal = &ts.t.terminal;
    // Reads ask by default; tests of consent set it again.
    ts.config.clipboard_read = ClipboardAccess::allow;
    ts.config.clipboard_write = ClipboardAccess::allow;
  }
  ~ClipboardRequests() override { stream_terminal_deinit(stream); }

  // Posts the message and ticks the app once, so the host's callback has run by the time this
  // returns.
  void deliver(const SurfaceMessage& message) {
    ts.post(message);
    app.tick();
  }

  // The host's answer through the C interface.
  void complete(void* request, const Entries& entries, bool confirmed = false, bool remember = false,
                std::vector<const char*> available = {}) {
    // The C entries only borrow from `entries`, which outlives the call. Each size is passed
    // along, so the data needs no terminator.
    std::vector<plinket_clipboard_content_s> contents;
    for (const auto& [mime, data] : entries) contents.push_back({mime.c_str(), data.data(), data.size()});
    const plinket_clipboard_complete_s completion{.contents = contents.data(),
                                                  .contents_len = contents.size(),
                                                  .mime_types = available.data(),
                                                  .mime_types_len = available.size(),
                                                  .confirmed = confirmed,
                                                  .remember = remember};
    plinket_surface_complete_clipboard_request(&s, &completion, request);
  }

  // Expects exactly one read since the last take and clears the list, so a following check counts
  // new calls only.
  void* take_read() {
    EXPECT_EQ(g_reads.size(), 1u);
    void* request = g_reads.empty() ? nullptr : g_reads.back().request;
    g_reads.clear();
    return request;
  }
  // The handle inside is the one the second, confirmed completion has to carry.
  RecordedConfirm take_confirm() {
    EXPECT_EQ(app.host.confirms.size(), 1u);
    RecordedConfirm confirm = app.host.confirms.back();
    app.host.confirms.clear();
    return confirm;
  }

  // Builds the record of a kitty read. Its strings are copied into the record's own arena and so
  // last as long as it does; the tests pass the record on as a payload and do not free it.
  KittyClipboardReadRecord* kitty_read(std::vector<std::string_view> types, std::string_view name = {},
                                       std::string_view pw = {}) {
    KittyClipboardReadRecord* record = kitty_clipboard_read_record_create(c_allocator());
    for (std::string_view type : types)
      record->mime_types[record->mime_type_count++] = kitty_clipboard_record_copy(record->arena, type);
    record->id = kitty_clipboard_record_copy(record->arena, "r1");
    record->name = {kitty_clipboard_record_copy(record->arena, name), name.size()};
    record->pw = {kitty_clipboard_record_copy(record->arena, pw), pw.size()};
    return record;
  }
  // Builds the record of a kitty write. There is room for four entries however many are given, so
  // a test may pass no more than that.
  KittyClipboardWriteRecord* kitty_write(const Entries& entries) {
    KittyClipboardWriteRecord* record = kitty_clipboard_write_record_create(c_allocator());
    auto* stored = static_cast<KittyClipboardWriteEntry*>(
        terminal::block_arena_alloc(record->arena.arena, c_allocator(), sizeof(KittyClipboardWriteEntry) * 4, 8));
    for (size_t i = 0; i < entries.size(); ++i) {
      const char* data = kitty_clipboard_record_copy(record->arena, entries[i].second);
      stored[i] = {kitty_clipboard_record_copy(record->arena, entries[i].first),
                   {reinterpret_cast<const uint8_t*>(data), entries[i].second.size()}};
    }
    record->entries = {stored, entries.size()};
    record->id = kitty_clipboard_record_copy(record->arena, "w1");
    return record;
  }
  // A request's payload is an integer: the kitty kinds carry the address of their record in it,
  // while the pastes and OSC 52 reads below pass a plain 0 or 1.
  uintptr_t payload(void* record) { return reinterpret_cast<uintptr_t>(record); }
};

// The number picks the letter in the reply: 0 is answered with "c" and 1 with "s".
SurfaceMessage osc52_read(uint32_t clipboard) {
  SurfaceMessage message;
  message.tag = SurfaceMessageTag::clipboard_read;
  message.clipboard.clipboard = clipboard;
  return message;
}

// The program gets plain text even though the host lists HTML first and calls its text
// "UTF8_STRING": neither the order nor the exact name "text/plain" decides.
TEST_F(ClipboardRequests, AnOsc52ReadIsAnsweredWithTheHostsTextInBase64) {
  deliver(osc52_read(0));
  ASSERT_EQ(g_reads.size(), 1u);
  EXPECT_EQ(g_reads[0].mimes, std::vector<std::string>{"text/plain"});
  EXPECT_FALSE(g_reads[0].list);
  complete(take_read(), {{"text/html", "<b>x</b>"}, {"UTF8_STRING", "abc"}});
  EXPECT_EQ(ts.written(), "\x1b]52;c;YWJj\x1b\\");
}

// A program that waits for its reply must get one, so a denial sends the prefix and the terminator
// with no base64 between them.
TEST_F(ClipboardRequests, ADeniedOsc52ReadStillAnswersWithNothing) {
  const std::pair<uint32_t, std::string_view> cases[] = {{0, "\x1b]52;c;\x1b\\"}, {1, "\x1b]52;s;\x1b\\"}};
  for (const auto& [clipboard, reply] : cases) {
    deliver(osc52_read(clipboard));
    plinket_surface_deny_clipboard_request(&s, take_read());
    EXPECT_EQ(ts.written(), reply);
  }
}

// Takes two rounds. The unconfirmed completion writes nothing and hands the text to the confirm
// callback; the second, on the handle from that callback and marked confirmed, sends it.
TEST_F(ClipboardRequests, AskMeansTheUserConfirmsAnOsc52Read) {
  ts.config.clipboard_read = ClipboardAccess::ask;
  deliver(osc52_read(0));
  complete(take_read(), {{"text/plain", "secret"}});
  EXPECT_EQ(ts.written(), "");
  RecordedConfirm confirm = take_confirm();
  EXPECT_EQ(confirm.kind, PLINKET_CLIPBOARD_REQUEST_OSC_52_READ);
  EXPECT_EQ(confirm.contents, (Entries{{"text/plain", "secret"}}));
  complete(confirm.request, {{"text/plain", "secret"}}, true);
  EXPECT_EQ(ts.written(), "\x1b]52;c;c2VjcmV0\x1b\\");
}

// Two refusals with the same result, 2. In the first the host is asked and does not serve the
// read; in the second "deny" ends the request before the host is called.
TEST_F(ClipboardRequests, ReadsTheHostOrTheConfigurationRefuse) {
  g_read_result = PLINKET_CLIPBOARD_READ_NOT_SERVED;
  auto refused = surface_start_clipboard_request(s, PLINKET_CLIPBOARD_SELECTION, {.payload = 1, .kind = 0});
  ASSERT_TRUE(refused);
  EXPECT_EQ(*refused, 2u);  // the request was freed; a leak would show
  // Drops the call of the first half, so the emptiness check at the end speaks for the denied
  // request alone.
  g_reads.clear();

  ts.config.clipboard_read = ClipboardAccess::deny;
  auto denied = surface_start_clipboard_request(s, PLINKET_CLIPBOARD_STANDARD,
                                                {.payload = 0, .kind = PLINKET_CLIPBOARD_REQUEST_OSC_52_READ});
  ASSERT_TRUE(denied);
  EXPECT_EQ(*denied, 2u);
  EXPECT_TRUE(g_reads.empty());
}

// Calls the reply function directly and pops its message from the io mailbox, because only there
// can the length of the allocation be seen.
TEST_F(ClipboardRequests, AReadReplyIsSizedExactly) {
  const uint8_t one = 'a';
  ASSERT_TRUE(surface_osc52_read_reply(s, {&one, 1}, terminal::ClipboardKind::standard, false));
  auto message = mailbox_pop(&ts.io_mailbox);
  ASSERT_TRUE(message);
  // A prefix of 7 bytes, "YQ==" and a terminator of 2 bytes.
  EXPECT_EQ(termio::termio_message_payload<termio::OwnedBytes>(*message).len, 13u);
  // The popped message owns its bytes, and no io thread is there to free them.
  termio_message_deinit(*message);

  ts.config.clipboard_read = ClipboardAccess::ask;
  auto refused = surface_osc52_read_reply(s, {&one, 1}, terminal::ClipboardKind::standard, false);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), Error::UnauthorizedPaste);
  EXPECT_EQ(ts.written(), "");
}

// The same kind of request, made twice, turns into two different reads: with the mode off the host
// is asked for text, with it on only for the names of the types it holds.
TEST_F(ClipboardRequests, APasteAsksForTextOrForTheTypesInPasteEventMode) {
  ASSERT_EQ(surface_start_clipboard_request(s, PLINKET_CLIPBOARD_STANDARD, {.payload = 0, .kind = 0}), 0u);
  ASSERT_EQ(g_reads.size(), 1u);
  EXPECT_EQ(g_reads[0].mimes, std::vector<std::string>{"text/plain"});
  EXPECT_FALSE(g_reads[0].list);
  complete(take_read(), {{"text/plain", "ls"}});
  EXPECT_EQ(ts.written(), "ls");

  // Switches on kitty paste events. The first paste above ran without them and was written as
  // plain text.
  stream_next_slice(stream, "\x1b[?5522h");
  ASSERT_EQ(surface_start_clipboard_request(s, PLINKET_CLIPBOARD_SELECTION, {.payload = 1, .kind = 0}), 0u);
  ASSERT_EQ(g_reads.size(), 1u);
  EXPECT_TRUE(g_reads[0].mimes.empty());
  EXPECT_TRUE(g_reads[0].list);
  // No contents come back, just the list of types, since the paste event carries names and no
  // data.
  complete(take_read(), {}, false, false, {"text/plain", "image/png"});
  // The password differs from run to run, so the reply is searched for fragments and not compared
  // as a whole.
  const std::string reply = ts.written();
  // Announced with a password, as the primary selection; the types travel
  // in base64 ("text/plain image/png\n").
  EXPECT_TRUE(reply.starts_with("\x1b]5522;")) << reply;
  EXPECT_NE(reply.find("pw="), std::string::npos) << reply;
  EXPECT_NE(reply.find("loc=primary"), std::string::npos) << reply;
  EXPECT_NE(reply.find("dGV4dC9wbGFpbiBpbWFnZS9wbmcK"), std::string::npos) << reply;
}

// The newline could run the command at once, so nothing is written before the user agrees. The
// confirm callback sees the text unchanged; on its way to the program "\n" becomes "\r", which is
// what the Enter key sends.
TEST_F(ClipboardRequests, AnUnsafePasteIsConfirmedThenPasted) {
  ASSERT_EQ(surface_start_clipboard_request(s, PLINKET_CLIPBOARD_STANDARD, {.payload = 0, .kind = 0}), 0u);
  capture_log([&] { complete(take_read(), {{"text/plain", "rm -rf x\n"}}); });
  EXPECT_EQ(ts.written(), "");
  RecordedConfirm confirm = take_confirm();
  EXPECT_EQ(confirm.kind, PLINKET_CLIPBOARD_REQUEST_PASTE);
  EXPECT_EQ(confirm.contents, (Entries{{"text/plain", "rm -rf x\n"}}));
  complete(confirm.request, {{"text/plain", "rm -rf x\n"}}, true);
  EXPECT_EQ(ts.written(), "rm -rf x\r");
}

// "UTF8_STRING" is put to the host as "text/plain" and turned back in the answer, so the program
// finds its data under the name it used. The host delivers no image, and the reply still ends
// normally.
TEST_F(ClipboardRequests, AKittyReadAsksForTextAndAnswersUnderTheRequestedName) {
  ts.config.clipboard_read = ClipboardAccess::ask;
  KittyClipboardReadRecord* record = kitty_read({"UTF8_STRING", "image/png"});
  ASSERT_EQ(surface_start_clipboard_request(s, PLINKET_CLIPBOARD_STANDARD,
                                            {.payload = payload(record), .kind = PLINKET_CLIPBOARD_REQUEST_KITTY_READ}),
            0u);
  ASSERT_EQ(g_reads.size(), 1u);
  EXPECT_EQ(g_reads[0].mimes, (std::vector<std::string>{"text/plain", "image/png"}));
  complete(take_read(), {{"text/plain", "hi"}});
  RecordedConfirm confirm = take_confirm();
  EXPECT_EQ(confirm.kind, PLINKET_CLIPBOARD_REQUEST_KITTY_READ);
  complete(confirm.request, {{"text/plain", "hi"}}, true);
  const std::string reply = ts.written();
  // "UTF8_STRING" and "hi" in base64; no image data was offered.
  EXPECT_NE(reply.find("VVRGOF9TVFJJTkc="), std::string::npos) << reply;
  EXPECT_NE(reply.find("aGk="), std::string::npos) << reply;
  // This is "image/png" in base64: a type without data is left out of the reply.
  EXPECT_EQ(reply.find("aW1hZ2UvcG5n"), std::string::npos) << reply;
  EXPECT_NE(reply.find("DONE"), std::string::npos) << reply;
}

// Although reads are set to "ask", a request for the list of types alone goes through without a
// confirm, as it gives away none of the contents.
TEST_F(ClipboardRequests, AKittyReadOfNoTypeNeedsNoConsent) {
  ts.config.clipboard_read = ClipboardAccess::ask;
  KittyClipboardReadRecord* record = kitty_read({});
  record->list_types = true;
  ASSERT_EQ(surface_start_clipboard_request(s, PLINKET_CLIPBOARD_STANDARD,
                                            {.payload = payload(record), .kind = PLINKET_CLIPBOARD_REQUEST_KITTY_READ}),
            0u);
  EXPECT_TRUE(g_reads.back().list);
  complete(take_read(), {}, false, false, {"text/plain"});
  EXPECT_TRUE(app.host.confirms.empty());
  EXPECT_NE(ts.written().find("DONE"), std::string::npos);
}

// The host has no separate call for clearing, so a write without entries reaches it as one empty
// "text/plain" entry.
TEST_F(ClipboardRequests, AnEmptyKittyWriteClearsTheClipboard) {
  KittyClipboardWriteRecord* record = kitty_write({});
  ASSERT_EQ(surface_start_clipboard_request(s, PLINKET_CLIPBOARD_STANDARD,
                                            {.payload = payload(record), .kind = PLINKET_CLIPBOARD_REQUEST_KITTY_WRITE}),
            0u);
  ASSERT_EQ(app.host.writes.size(), 1u);
  EXPECT_EQ(app.host.writes[0].mime, "text/plain");
  EXPECT_EQ(app.host.writes[0].data, "");
  // The fixture allows writes, so the host is not told to confirm this one.
  EXPECT_FALSE(app.host.writes[0].confirm);
  const std::string reply = ts.written();
  EXPECT_NE(reply.find("type=write"), std::string::npos) << reply;
  EXPECT_NE(reply.find("DONE"), std::string::npos) << reply;
}

// Under "ask" the entries go to the confirm callback and the host's write waits. Agreeing with
// `remember` set also sends the request's password to the io side as a grant.
TEST_F(ClipboardRequests, AKittyWriteUnderAskShowsItsEntriesAndRemembersTheGrant) {
  ts.config.clipboard_write = ClipboardAccess::ask;
  KittyClipboardWriteRecord* record = kitty_write({{"text/plain", "new"}});
  record->name = kitty_clipboard_record_copy(record->arena, "editor");
  record->pw = kitty_clipboard_record_copy(record->arena, "sesame");
  ASSERT_EQ(surface_start_clipboard_request(s, PLINKET_CLIPBOARD_STANDARD,
                                            {.payload = payload(record), .kind = PLINKET_CLIPBOARD_REQUEST_KITTY_WRITE}),
            0u);
  EXPECT_TRUE(app.host.writes.empty());
  RecordedConfirm confirm = take_confirm();
  EXPECT_EQ(confirm.kind, PLINKET_CLIPBOARD_REQUEST_KITTY_WRITE);
  EXPECT_EQ(confirm.contents, (Entries{{"text/plain", "new"}}));
  // The completion brings no contents; what gets written comes from the record, as "new" shows.
  complete(confirm.request, {}, true, true);
  ASSERT_EQ(app.host.writes.size(), 1u);
  EXPECT_EQ(app.host.writes[0].data, "new");
  // Popped before the written bytes are looked at: the grant is first in the mailbox, ahead of the
  // DONE answer, so the io side has it before the program learns of its success.
  auto grant = mailbox_pop(&ts.io_mailbox);
  ASSERT_TRUE(grant);
  ASSERT_EQ(grant->tag, termio::TermioMessageTag::grant_clipboard_write);
  auto key = termio::termio_message_payload<termio::OwnedBytes>(*grant);
  EXPECT_EQ(std::string_view(reinterpret_cast<const char*>(key.ptr), key.len), "sesame");
  termio_message_deinit(*grant);
  EXPECT_NE(ts.written().find("DONE"), std::string::npos);
}

// The requests are created by hand, without asking the host, to test the denial alone. The same
// denial answers on a normal surface and writes nothing on a read-only one.
TEST_F(ClipboardRequests, DenialsAnswerKittyRequestsWithEpermButNotOnAReadOnlySurface) {
  for (bool readonly : {false, true}) {
    s.readonly = readonly;
    ClipboardHostRequest* request = clipboard_host_request_new(
        s.app_allocator, PLINKET_CLIPBOARD_REQUEST_KITTY_READ, payload(kitty_read({"text/plain"})));
    plinket_surface_deny_clipboard_request(&s, request);
    const std::string reply = ts.written();
    if (readonly) {
      EXPECT_EQ(reply, "");
    } else {
      EXPECT_NE(reply.find("EPERM"), std::string::npos) << reply;
    }
  }
}

// The characters are random, so one password proves little: 50 of them make 1100 characters, about
// 19 for each of the 57 in the alphabet.
TEST(KittyPastePassword, TwentyTwoUnambiguousCharacters) {
  for (int i = 0; i < 50; ++i) {
    auto password = kitty_paste_password();
    ASSERT_TRUE(password);
    const std::string_view text(password->data(), password->size());
    EXPECT_EQ(text.size(), 22u);
    // Checked apart from the alphabet, so the test also fails if one of these look-alikes is ever
    // added there.
    EXPECT_EQ(text.find_first_of("01lIO"), std::string_view::npos) << text;
    EXPECT_EQ(text.find_first_not_of(kPastePasswordAlphabet), std::string_view::npos) << text;
  }
}

}  // namespace
}  // namespace plinket::runtime
