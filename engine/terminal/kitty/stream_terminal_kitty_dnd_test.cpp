/*
 * Feeds OSC 72 sequences through a test terminal and checks three results: the bytes written back,
 * the events the host sees, and the state left on the terminal. DndHost turns each event into a
 * line of text and keeps it in the same list as the "write" entries, so the order of replies and
 * events can be compared. Tests of data requests first send t=a to create the state, then call
 * record_drop to stand in for the host's side of a drop. The memory tests make a chosen allocation
 * fail and look at what survives.
 */
#include "engine/terminal/kitty/stream_terminal_kitty_dnd.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/terminal/kitty/kitty_dnd.h"
#include "engine/terminal/kitty/kitty_dnd_commands.h"
#include "engine/terminal/stream_terminal_test_util.h"

namespace plinket::terminal {
namespace stream_terminal_kitty_dnd_test {

class StreamTerminalKittyDnd : public StreamTerminalLogTest {};

// NUL bytes are shown as a visible backslash and 0, so that expected strings can tell where each
// MIME type ends.
std::string printable(std::span<const uint8_t> bytes) {
  std::string out;
  for (uint8_t b : bytes) out += b == 0 ? std::string("\\0") : std::string(1, char(b));
  return out;
}

// Separators are printed as numbers: 32 is the space of an accept list, 0 the NUL of a MIME list.
std::string describe(const KittyDndEvent& event) {
  using Tag = KittyDndEventTag;
  switch (event.tag) {
    case Tag::accept:
      return "accept \"" + printable(event.accept.types) + "\" " + std::to_string(event.accept.separator) + " " +
             (event.accept.accepting ? "true" : "false");
    case Tag::mime_list:
      return "mime_list \"" + printable(event.mime_list.types) + "\" " + std::to_string(event.mime_list.separator) +
             " " + std::to_string(event.mime_list.operation);
    case Tag::data_request:
      return "data_request \"" + printable(event.data_request.mime) + "\" " +
             std::to_string(event.data_request.serial) + " " + std::to_string(event.data_request.index);
    case Tag::drop_done:
      return "drop_done " + std::to_string(event.drop_done.operation);
  }
  return "?";
}

// Records every kitty_dnd event beside the replies.
struct DndHost : StreamTerminalTest {
  explicit DndHost(bool dnd_callback = true) : StreamTerminalTest(10, 3, true) {
    if (!dnd_callback) return;
    handler().callbacks.kitty_dnd = [](StreamTerminalHandler& h, const KittyDndEvent& event) {
      self(h).host.push_back(describe(event));
    };
  }

  // bel picks the terminator, BEL or ESC backslash. Replies are expected to end the same way as
  // the command they answer.
  void dnd(std::string_view body, bool bel = true) {
    feed("\x1b]72;" + std::string(body) + (bel ? "\x07" : "\x1b\\"));
  }

  // Empties the list as it returns it, so the next check sees only what came after. Replies are
  // kept apart in written, but each also leaves a "write" line here.
  std::vector<std::string> take_host() { return std::exchange(host, {}); }
  std::string take_written() { return std::exchange(written, {}); }

  // What a host would do on a drop: the offered types, from the screen's
  // allocator, which the state frees when the drop ends.
  void record_drop(std::vector<std::string_view> types) {
    // Needs a state, so a t=a must have been sent before.
    KittyDndState& state = *terminal().kitty_dnd;
    const Allocator& allocator = screen().allocator;
    size_t total = 0;
    for (std::string_view type : types) total += type.size();
    // All names share one buffer, and each entry of drop_types is a slice of it. For text/plain
    // and image/png, 10 + 9 = 19 bytes are allocated, with slices at 0 to 10 and 10 to 19.
    state.drop_types_text = allocator.alloc_array<uint8_t>(total);
    state.drop_types = allocator.alloc_array<std::span<const uint8_t>>(types.size());
    size_t at = 0;
    for (size_t i = 0; i < types.size(); ++i) {
      std::memcpy(state.drop_types_text.data() + at, types[i].data(), types[i].size());
      state.drop_types[i] = state.drop_types_text.subspan(at, types[i].size());
      at += types[i].size();
    }
    state.drop_types_present = true;
    state.dropped = true;
  }
};

using Lines = std::vector<std::string>;

constexpr std::string_view kNotDropped = "EPERM:drop data can only be requested after a drop";

// Even t=a, which would otherwise create a state, leaves the pointer null, because the callback is
// checked first.
TEST_F(StreamTerminalKittyDnd, WithoutTheCallbackNothingHappens) {
  DndHost st(false);
  st.dnd("t=q:i=7");
  st.dnd("t=a;text/plain");
  st.dnd("t=r:x=1");
  EXPECT_EQ(st.written, "");
  EXPECT_EQ(st.terminal().kitty_dnd, nullptr);
}

TEST_F(StreamTerminalKittyDnd, QueriesAndRefusalsAnswerWithoutState) {
  struct Case {
    std::string_view body;
    bool bel;
    std::string_view written;
  };
  // The t=r rows fix which fields a refusal echoes: x=2:y=5 returns both, but once Y is given y is
  // left out, so x=1:y=2:Y=-3 returns x=1:Y=-3. Fields that were not sent do not appear. In the
  // malformed rows, 4294967296 is one more than 32 bits can hold.
  const Case cases[] = {
      {"t=q", true, "\x1b]72;t=q\x07"},
      {"t=q:i=7", false, "\x1b]72;t=q:i=7\x1b\\"},
      {"t=q:i=7;payload", true, "\x1b]72;t=q:i=7\x07"},
      {"t=o:x=1", true, ""},
      {"t=o", true, "\x1b]72;t=E:m=0;EPERM:drag out is not supported by this terminal\x07"},
      {"t=p:i=4", false, "\x1b]72;t=E:i=4:m=0;EPERM:drag out is not supported by this terminal\x1b\\"},
      {"t=P", true, "\x1b]72;t=E:m=0;EPERM:drag out is not supported by this terminal\x07"},
      {"t=r:x=1", false, "\x1b]72;t=R:x=1:m=0;EPERM:drop data can only be requested after a drop\x1b\\"},
      {"t=r:x=2:y=5", true, "\x1b]72;t=R:x=2:y=5:m=0;EPERM:drop data can only be requested after a drop\x07"},
      {"t=r:y=2:Y=3", true, "\x1b]72;t=R:Y=3:m=0;EPERM:drop data can only be requested after a drop\x07"},
      {"t=r:x=1:y=2:Y=-3", true, "\x1b]72;t=R:x=1:Y=-3:m=0;EPERM:drop data can only be requested after a drop\x07"},
      {"t=r", true, ""},
      {"t=A", true, ""},
      {"t=m;a b", true, ""},
      {"t=e", true, ""},
      {"t=a:x=1;text/plain", true, ""},
      // Malformed metadata: ignored without a reply.
      {"t=q:z=1", true, ""},
      {"t=q:i=+1", true, ""},
      {"t=q:i=12345678901", true, ""},
      {"t=q:i=4294967296", true, ""},
      {"t=qq", true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    DndHost st;
    ::testing::internal::CaptureStderr();
    st.dnd(c.body, c.bel);
    // Refused and malformed commands must not log either; the warning is kept for errors such as
    // failed allocations.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(st.written, c.written);
    EXPECT_EQ(st.terminal().kitty_dnd, nullptr);
    // Replies may leave "write" lines, but no drag-and-drop event may reach the host from a
    // terminal without state.
    for (const std::string& line : st.host) EXPECT_EQ(line, "write");
  }
}

TEST_F(StreamTerminalKittyDnd, AcceptingCreatesTheStateAndStoppingFreesIt) {
  DndHost st;
  st.dnd("t=a:i=5;text/plain text/uri-list");
  EXPECT_EQ(st.take_host(), Lines{"accept \"text/plain text/uri-list\" 32 true"});
  ASSERT_NE(st.terminal().kitty_dnd, nullptr);
  EXPECT_EQ(st.terminal().kitty_dnd->reply_id, 5u);

  // Replies to requests carry the id of the last t=a.
  st.dnd("t=r:x=3");
  EXPECT_EQ(st.take_written(), "\x1b]72;t=R:x=3:i=5:m=0;" + std::string(kNotDropped) + "\x07");

  st.dnd("t=a:i=6;image/png");
  // The "write" belongs to the refused t=r above: take_written cleared the reply text but not the
  // host's list. The second t=a replaces the types instead of adding to them.
  EXPECT_EQ(st.take_host(), (Lines{"write", "accept \"image/png\" 32 true"}));
  st.dnd("t=A");
  // The state is already freed when this event is built, so it carries the defaults: no types, a
  // space and false.
  EXPECT_EQ(st.take_host(), Lines{"accept \"\" 32 false"});
  EXPECT_EQ(st.terminal().kitty_dnd, nullptr);
}

TEST_F(StreamTerminalKittyDnd, MimeListsEndEachTypeWithNul) {
  struct Case {
    std::vector<std::string_view> bodies;
    std::string_view event;
  };
  // Spaces turn into NULs and a closing NUL is added, so an empty payload still gives one NUL. An
  // o of 7 is reported as operation 0.
  const Case cases[] = {
      {{"t=m:o=2;a b"}, "mime_list \"a\\0b\\0\" 0 2"},
      {{"t=m:o=7;a b"}, "mime_list \"a\\0b\\0\" 0 0"},
      {{"t=m:o=1"}, "mime_list \"\\0\" 0 1"},
      // The second command continues the saved t=m.
      {{"t=m:m=1:o=1;a b", ";c"}, "mime_list \"a\\0bc\\0\" 0 1"},
      // A transfer stays open over t=m commands with m set, whatever their o.
      {{"t=m:m=1:o=2;a", "t=m:o=1:m=1; b", "t=m;"}, "mime_list \"a\\0b\\0\" 0 2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.event);
    DndHost st;
    st.dnd("t=a;x");
    st.take_host();
    for (std::string_view body : c.bodies) st.dnd(body);
    // One event is expected however many commands carried the list. Chunks are joined as they are:
    // "a b" followed by "c" gives the types a and bc.
    EXPECT_EQ(st.take_host(), Lines{std::string(c.event)});
    EXPECT_FALSE(st.terminal().kitty_dnd->mime_receiving);
  }
}

TEST_F(StreamTerminalKittyDnd, ChunkedSequences) {
  DndHost st;
  // t=a in chunks: accept comes once, at the end, with the whole text.
  st.dnd("t=a:m=1:i=9;text/");
  // The open sequence decides the kind, so this t=q is not run as a query; its payload is added to
  // the accept list. Likewise the i=3 below is ignored and reply_id stays 9.
  st.dnd("t=q:m=1;plain ");
  st.dnd("i=3;image/png");
  EXPECT_EQ(st.take_host(), Lines{"accept \"text/plain image/png\" 32 true"});
  EXPECT_EQ(st.terminal().kitty_dnd->reply_id, 9u);

  // Metadata without t opens a sequence that swallows the next command.
  st.dnd("m=1");
  // The saved metadata has no t, so run_command closes the sequence with this command's unset m
  // and returns without running it. The query after it is answered normally.
  st.dnd("t=q:i=1");
  EXPECT_EQ(st.take_host(), Lines{});
  st.dnd("t=q:i=2");
  EXPECT_EQ(st.take_written(), "\x1b]72;t=q:i=2\x07");

  // A full reset forgets an open sequence and keeps the rest.
  st.dnd("m=1");
  // The literal is split because "\x1bc" would be read as a single hex escape that takes in the c.
  st.feed("\x1b" "c");
  ASSERT_NE(st.terminal().kitty_dnd, nullptr);
  EXPECT_TRUE(st.terminal().kitty_dnd->accepting);
  st.dnd("t=q:i=3");
  EXPECT_EQ(st.take_written(), "\x1b]72;t=q:i=3\x07");

  // Without a state chunked sequences are not kept.
  DndHost fresh;
  // The open sequence is recorded in the temporary state, which is reset when the command ends, so
  // the t=q that follows runs on its own.
  fresh.dnd("m=1");
  fresh.dnd("t=q");
  EXPECT_EQ(fresh.written, "\x1b]72;t=q\x07");
}

TEST_F(StreamTerminalKittyDnd, DataRequestsAreQueuedAndServedFromTheStart) {
  DndHost st;
  st.dnd("t=a:i=2;text/plain");
  st.dnd("t=m:o=1;text/plain image/png");
  st.take_host();
  st.record_drop({"text/plain", "image/png"});
  // The reference stays valid through the test because the program never stops accepting, so the
  // state is not destroyed.
  KittyDndState& state = *st.terminal().kitty_dnd;

  st.dnd("t=r:x=2");
  // x counts from 1 and the event's index from 0, so x=2 asks for index 1, image/png. The first
  // serial is 1.
  EXPECT_EQ(st.take_host(), Lines{"data_request \"image/png\" 1 1"});
  EXPECT_EQ(state.in_flight, 1);
  EXPECT_EQ(state.request_count, 1u);

  // Behind the one in flight a request waits, silently.
  st.dnd("t=r:x=9", false);
  // x=9 is out of range for two types, but no error is sent while the request waits its turn.
  EXPECT_EQ(st.take_host(), Lines{});
  EXPECT_EQ(state.request_count, 2u);

  // Ending the drop frees what it owned and keeps what accepting owns.
  st.dnd("t=r:o=2");
  // The waiting request is discarded without an answer: a reply would have shown up as a "write"
  // line.
  EXPECT_EQ(st.take_host(), Lines{"drop_done 2"});
  EXPECT_FALSE(state.dropped);
  EXPECT_FALSE(state.drop_types_present);
  EXPECT_EQ(state.request_count, 0u);
  EXPECT_EQ(state.in_flight, 0);
  // The MIME list goes away with the drop, whereas the accepted types last as long as accepting
  // does.
  EXPECT_EQ(state.mime_text.data, nullptr);
  EXPECT_TRUE(state.accepting);
  EXPECT_EQ(byte_list_text(state.accepted_types), "text/plain");
  // One serial has been used, by the request that reached the host. Ending the drop does not start
  // the count again.
  EXPECT_EQ(state.next_serial, 2u);
  st.dnd("t=r");
  EXPECT_EQ(st.take_host(), Lines{});
}

TEST_F(StreamTerminalKittyDnd, RequestsThatCannotBeServedAreAnsweredAndRemoved) {
  struct Case {
    std::string_view body;
    bool bel;
    std::string_view written;
  };
  // With two types on offer, x may be 1 or 2, so 3 and -1 both fall outside. The i=4 comes from
  // the t=a, as the requests carry no id.
  const Case cases[] = {
      {"t=r:x=3", true, "\x1b]72;t=R:x=3:i=4:m=0;ENOENT:drop data request index out of bounds\x07"},
      {"t=r:x=-1", false, "\x1b]72;t=R:x=-1:i=4:m=0;ENOENT:drop data request index out of bounds\x1b\\"},
      {"t=r:x=1:y=1", true, "\x1b]72;t=R:x=1:y=1:i=4:m=0;EINVAL:remote drop data is not supported\x07"},
      {"t=r:Y=2", true, "\x1b]72;t=R:Y=2:i=4:m=0;EINVAL:remote drop data is not supported\x07"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    DndHost st;
    st.dnd("t=a:i=4;x");
    st.record_drop({"text/plain", "image/png"});
    st.take_host();
    st.dnd(c.body, c.bel);
    EXPECT_EQ(st.written, c.written);
    // The failed request must leave the queue and the in-flight slot, or it would block the
    // requests behind it.
    EXPECT_EQ(st.terminal().kitty_dnd->request_count, 0u);
    EXPECT_EQ(st.terminal().kitty_dnd->in_flight, 0);
  }
}

TEST_F(StreamTerminalKittyDnd, SerialsSkipZero) {
  DndHost st;
  st.dnd("t=a;x");
  st.record_drop({"text/plain"});
  st.take_host();
  st.terminal().kitty_dnd->next_serial = UINT32_MAX;
  st.dnd("t=r:x=1");
  // The largest serial is still handed out; the next one would wrap to 0 and becomes 1 instead.
  EXPECT_EQ(st.take_host(), Lines{"data_request \"text/plain\" 4294967295 0"});
  EXPECT_EQ(st.terminal().kitty_dnd->next_serial, 1u);
}

TEST_F(StreamTerminalKittyDnd, TooManyRequestsEndTheDrop) {
  DndHost st;
  st.dnd("t=a:i=1;x");
  st.dnd("t=m:o=2;a");
  st.record_drop({"text/plain"});
  st.take_host();
  // The first request goes to the host and stays in flight, since nothing here answers it; the
  // others fill the remaining slots behind it.
  for (uint32_t n = 0; n < kKittyDndRequestSlots; ++n) st.dnd("t=r:x=1");
  EXPECT_EQ(st.terminal().kitty_dnd->request_count, kKittyDndRequestSlots);
  st.take_host();
  st.dnd("t=r:x=1:y=3");
  // The full queue decides the error: y=3 is echoed, but the EINVAL for remote data is not what
  // comes back.
  EXPECT_EQ(st.written, "\x1b]72;t=R:x=1:y=3:i=1:m=0;EMFILE:too many drop data requests\x07");
  // The reply goes out before the event. The request has no o of its own, and the 2 matches the
  // operation given by the t=m.
  EXPECT_EQ(st.take_host(), (Lines{"write", "drop_done 2"}));
  EXPECT_FALSE(st.terminal().kitty_dnd->dropped);
  EXPECT_EQ(st.terminal().kitty_dnd->request_count, 0u);
}

TEST_F(StreamTerminalKittyDnd, StoppingDuringADropEndsItFirst) {
  DndHost st;
  st.dnd("t=a;x");
  st.record_drop({"text/plain"});
  st.take_host();
  st.dnd("t=A");
  // Both events are raised after the state is freed. drop_done still has its operation because
  // that travels in the queued event.
  EXPECT_EQ(st.take_host(), (Lines{"drop_done 0", "accept \"\" 32 false"}));
  EXPECT_EQ(st.terminal().kitty_dnd, nullptr);

  // The callback is looked up again before each event.
  DndHost clearing;
  clearing.dnd("t=a;x");
  clearing.record_drop({"text/plain"});
  clearing.handler().callbacks.kitty_dnd = [](StreamTerminalHandler& h, const KittyDndEvent& event) {
    StreamTerminalTest::self(h).host.push_back(describe(event));
    h.callbacks.kitty_dnd = nullptr;
  };
  clearing.take_host();
  clearing.dnd("t=A");
  // t=A queues two events, but the callback removes itself during the first, so the accept event
  // is not delivered.
  EXPECT_EQ(clearing.take_host(), Lines{"drop_done 0"});
}

TEST_F(StreamTerminalKittyDnd, TypeListsStopAtTheirLimit) {
  DndHost st;
  st.stream.parser.osc_parser.alloc = c_allocator();
  // The parser's capture limit is raised to four times the type limit, so that an oversized list
  // gets as far as the check under test.
  st.stream.parser.osc_parser.capture_max_bytes = 4 * kKittyDndMaxTypesBytes;
  const std::string full(kKittyDndMaxTypesBytes, 'a');
  st.dnd("t=a;" + full);
  ASSERT_EQ(st.host.size(), 1u);
  EXPECT_EQ(st.take_host()[0].size(), std::string("accept \"\" 32 true").size() + full.size());
  st.dnd("t=a;" + full + "b");
  // One byte over the limit refuses the whole list. Accepting stays on with an empty list, not
  // with a shortened one or the previous one.
  EXPECT_EQ(st.take_host(), Lines{});
  EXPECT_TRUE(st.terminal().kitty_dnd->accepting);
  EXPECT_EQ(st.terminal().kitty_dnd->accepted_types.length, 0u);

  // A chunk past the limit is dropped and the transfer stays open.
  st.dnd("t=m:m=1;" + full);
  st.dnd("t=m:m=1;b");
  EXPECT_TRUE(st.terminal().kitty_dnd->mime_receiving);
  st.dnd("t=m");
  ASSERT_EQ(st.host.size(), 1u);
  // The full first chunk plus the closing NUL; the refused "b" left nothing behind. The NUL may
  // therefore take the list one byte past the limit.
  EXPECT_EQ(st.terminal().kitty_dnd->mime_text.length, kKittyDndMaxTypesBytes + 1);
}

TEST_F(StreamTerminalKittyDnd, OutOfMemoryStopsTheCommandAndIsLogged) {
  const std::string log = "warning(stream_terminal): error handling kitty dnd err=error.OutOfMemory\n";
  {
    DndHost st;
    // fail_index is set to the number of allocations made so far, which makes the next one fail.
    // Here that is the state itself.
    st.t.general.fail_index = st.t.general.allocations;
    ::testing::internal::CaptureStderr();
    st.dnd("t=a;text/plain");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), log);
    EXPECT_EQ(st.terminal().kitty_dnd, nullptr);
    EXPECT_EQ(st.host, Lines{});
  }
  {
    // The state is made, its types cannot grow: accepting is kept.
    DndHost st;
    // One allocation further on: creating the state succeeds and storing the types fails.
    st.t.general.fail_index = st.t.general.allocations + 1;
    ::testing::internal::CaptureStderr();
    st.dnd("t=a:i=3;text/plain");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), log);
    ASSERT_NE(st.terminal().kitty_dnd, nullptr);
    // release keeps the state because accepting was already set when the error came. The accept
    // event is not raised, since the handler returns on the error first.
    EXPECT_TRUE(st.terminal().kitty_dnd->accepting);
    EXPECT_EQ(st.terminal().kitty_dnd->reply_id, 3u);
    EXPECT_EQ(st.host, Lines{});
  }
  {
    // The closing NUL of a MIME list cannot be added: the transfer stays open.
    DndHost st;
    st.dnd("t=a;x");
    // 4 bytes give room for 134, so 130 more fill the list exactly.
    const std::string rest(130, 'c');
    st.dnd("t=m:m=1;a bc");
    st.dnd("t=m:m=1;" + rest);
    st.take_host();
    KittyDndState& state = *st.terminal().kitty_dnd;
    // The list must be exactly full, 4 + 130 = 134 bytes, so that the closing NUL needs an
    // allocation. With a spare byte, t=m would succeed and the failure would not be reached.
    ASSERT_EQ(state.mime_text.length, state.mime_text.capacity);
    st.t.general.fail_index = st.t.general.allocations;
    ::testing::internal::CaptureStderr();
    st.dnd("t=m");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), log);
    EXPECT_TRUE(state.mime_receiving);
    // The space is still a space: separators have not been turned into NULs when the closing one
    // fails, so the collected text is unchanged.
    EXPECT_EQ(byte_list_text(state.mime_text), "a bc" + rest);
    EXPECT_EQ(st.host, Lines{});
  }
}

}  // namespace stream_terminal_kitty_dnd_test
}  // namespace plinket::terminal
