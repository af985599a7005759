/*
 * Drives the protocol from raw OSC 5522 sequences and compares the replies to the program and the
 * records for the host, both turned into text. A table covers the ordinary and refused requests,
 * and smaller tests cover the deny policy's log line and permanent grants. The last two tests make
 * one allocation fail at a time, moving the failure along from run to run, and check that a write
 * or read ends either complete or with nothing sent to the host.
 */
#include "engine/termio/handler_kitty_clipboard.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/terminal/kitty/kitty_base64_test_util.h"
#include "engine/termio/termio_stream_test_util.h"
#include "engine/termio/termio_test_util.h"

namespace plinket::termio {
namespace {

using runtime::SurfaceMessageTag;

// Payloads, mimes, names and passwords all travel in base64, so the cases pass nearly all of them
// through this.
std::string b64(std::string_view text) {
  return terminal::base64({reinterpret_cast<const uint8_t*>(text.data()), text.size()});
}

// An empty payload leaves out the second semicolon as well, so the sequence then carries metadata
// only.
std::string osc(std::string_view metadata, std::string_view payload = {}, bool bel = false) {
  std::string out = "\x1b]5522;" + std::string(metadata);
  if (!payload.empty()) out += ";" + std::string(payload);
  return out + (bel ? "\x07" : "\x1b\\");
}

// Without an id the whole ":id=" part is missing, not just its value.
std::string write_reply(std::string_view status, std::string_view id, bool bel = false) {
  std::string out = "\x1b]5522;type=write:status=" + std::string(status);
  if (!id.empty()) out += ":id=" + std::string(id);
  out += bel ? "\x07" : "\x1b\\";
  // As the fixture shows a reply too long to travel inside its message.
  return out.size() > kWriteInlineCapacity ? "owned:" + out : out;
}

// The words list, granted and bel appear only when set, so an expected text without them also
// asserts that they are off. The location is printed as its number: 0 when the request names none,
// 2 for loc=primary.
std::string describe_read(const runtime::KittyClipboardReadRecord& r) {
  std::string out = "read";
  for (std::string_view type : r.types()) out += " " + std::string(type);
  out += r.list_types ? " list" : "";
  out += " id=" + std::string(r.id) + " pw=" + std::string(r.pw) + " name=" + std::string(r.name);
  out += " loc=" + std::to_string(int(r.location)) + (r.granted ? " granted" : "") + (r.bel ? " bel" : "");
  return out;
}

// Entries come out in the record's order as mime=data, so an alias shows as a second entry with
// the same data.
std::string describe_write(const runtime::KittyClipboardWriteRecord& w) {
  std::string out = "write";
  for (const runtime::KittyClipboardWriteEntry& entry : w.entries) {
    // Each copy ends in a NUL the host may rely on.
    EXPECT_EQ(entry.mime.data()[entry.mime.size()], '\0');
    EXPECT_EQ(entry.data.data()[entry.data.size()], '\0');
    out += " " + std::string(entry.mime) + "=" + std::string(entry.data.begin(), entry.data.end());
  }
  out += " id=" + std::string(w.id) + " pw=" + std::string(w.pw) + " name=" + std::string(w.name);
  out += " loc=" + std::to_string(int(w.location)) + (w.granted ? " granted" : "") + (w.bel ? " bel" : "");
  return out;
}

// Messages of other kinds are described too, so an unexpected one makes the comparison fail
// instead of going unnoticed.
std::vector<std::string> records(StreamFixture& f) {
  std::vector<std::string> out;
  for (runtime::SurfaceMessage& message : f.messages()) {
    if (message.tag == SurfaceMessageTag::kitty_clipboard_read)
      out.push_back(describe_read(*message.kitty_clipboard_read));
    else if (message.tag == SurfaceMessageTag::kitty_clipboard_write)
      out.push_back(describe_write(*message.kitty_clipboard_write));
    else
      out.push_back(StreamFixture::describe(message));
    // The text was built first because the record's strings go with the message.
    StreamFixture::release(message);
  }
  return out;
}

// Inputs are fed in order to one handler, and the replies and records are compared after the last
// of them, so an empty list means that nothing of that kind may appear.
struct Case {
  std::string name;
  std::vector<std::string> input;
  std::vector<std::string> replies;
  std::vector<std::string> records;
  ClipboardWritePolicy policy = ClipboardWritePolicy::ask;
  // Grants on "pw" before the input: once for a one-time read grant.
  bool once_grant = false;
  bool permanent_write_grant = false;
};

// The password here is the one the tests record grants for, so a request carrying both this name
// and this password can match a grant.
const std::string kName = b64("app");
const std::string kPw = b64("pw");

// The limit is 8 bytes of decoded data in every case. In the EFBIG case "123456" takes 6, and
// "789" would bring it to 9, so the write ends there and the closing wdata finds nothing pending.
// In the alias case "hel" and "lo" share a mime and join into "hello", which the alias then
// repeats. "YW" is half of a four-character base64 group, so closing that write gives EINVAL.
std::vector<Case> cases() {
  // Types in a read are separated by spaces, tabs or newlines. In the one-time grant case two
  // equal reads follow each other, and only the first is granted. In the case of a read with no
  // type, the first read asks only for the list, so the grant is still there for the second. Where
  // a chunk carries an id of its own, such as "zz" or "other", the reply or record still shows the
  // id the write was opened with.
  return {
      {"five types and a list: the first four kept",
       {osc("type=read:id=r1", b64("a/1 b/2 . c/3\td/4\n e/5"))},
       {},
       {"read a/1 b/2 c/3 d/4 list id=r1 pw= name= loc=0"}},
      {"a named read with the pw of a one-time grant uses it up",
       {osc("type=read:id=r:name=" + kName + ":pw=" + kPw, b64("text/plain")),
        osc("type=read:id=r:name=" + kName + ":pw=" + kPw, b64("text/plain"), true)},
       {},
       {"read text/plain id=r pw=pw name=app loc=0 granted", "read text/plain id=r pw=pw name=app loc=0 bel"},
       ClipboardWritePolicy::ask,
       true},
      {"a read without a name is never granted and carries no pw",
       {osc("type=read:pw=" + kPw, b64("text/plain"))},
       {},
       {"read text/plain id= pw= name= loc=0"},
       ClipboardWritePolicy::ask,
       true},
      {"a read of no type leaves the grant unused",
       {osc("type=read:name=" + kName + ":pw=" + kPw, b64(".")),
        osc("type=read:loc=primary:name=" + kName + ":pw=" + kPw, b64("x"))},
       {},
       {"read list id= pw=pw name=app loc=0", "read x id= pw=pw name=app loc=2 granted"},
       ClipboardWritePolicy::ask,
       true},
      {"a read whose payload is not base64 or not UTF-8 is dropped",
       {osc("type=read", "abc"), osc("type=read", b64("\xff\xfe"))},
       {},
       {}},
      {"no known type: nothing", {osc("type=bogus:id=1"), osc("id=1")}, {}, {}},
      {"a denied write gets EPERM and leaves nothing for its data",
       {osc("type=write:id=w1", {}, true), osc("type=wdata:id=w1:mime=" + b64("text/plain"), b64("hi")),
        osc("type=wdata:id=w1")},
       {write_reply("EPERM", "w1", true)},
       {},
       ClipboardWritePolicy::deny},
      {"a denied write without an id gets no :id=",
       {osc("type=write")},
       {write_reply("EPERM", "")},
       {},
       ClipboardWritePolicy::deny},
      {"a complete write with an alias goes to the host",
       {osc("type=write:id=w:loc=primary:name=" + kName + ":pw=" + kPw),
        osc("type=wdata:mime=" + b64("text/plain"), b64("hel")),
        osc("type=wdata:mime=" + b64("text/plain"), b64("lo")),
        osc("type=walias:mime=" + b64("text/plain"), b64("UTF8_STRING")),
        osc("type=wdata:id=other", {}, true)},
       {},
       {"write text/plain=hello UTF8_STRING=hello id=w pw=pw name=app loc=2 bel"}},
      {"an empty write is sent with no entries",
       {osc("type=write:id=e"), osc("type=wdata")},
       {},
       {"write id=e pw= name= loc=0"}},
      {"a pw without a name is not handed over",
       {osc("type=write:pw=" + kPw), osc("type=wdata")},
       {},
       {"write id= pw= name= loc=0"}},
      {"a new write silently replaces the pending one",
       {osc("type=write:id=a"), osc("type=wdata:mime=" + b64("a"), b64("old")), osc("type=write:id=b"),
        osc("type=wdata:mime=" + b64("b"), b64("new")), osc("type=wdata")},
       {},
       {"write b=new id=b pw= name= loc=0"}},
      {"beyond the limit: EFBIG and the write is gone",
       {osc("type=write:id=big"), osc("type=wdata:mime=" + b64("t"), b64("123456")),
        osc("type=wdata:mime=" + b64("t"), b64("789")), osc("type=wdata")},
       {write_reply("EFBIG", "big")},
       {}},
      {"walias without a mime: EINVAL and the write ends",
       {osc("type=write:id=al"), osc("type=walias", b64("x"), true), osc("type=wdata")},
       {write_reply("EINVAL", "al", true)},
       {}},
      {"data that is not base64: EINVAL with the pending write's id",
       {osc("type=write:id=d"), osc("type=wdata:id=zz:mime=" + b64("t"), "a*cd")},
       {write_reply("EINVAL", "d")},
       {}},
      {"a mime that is not base64: EINVAL",
       {osc("type=write:id=m"), osc("type=wdata:mime=abc", b64("x"))},
       {write_reply("EINVAL", "m")},
       {}},
      {"base64 left over at the end: EINVAL",
       {osc("type=write:id=c"), osc("type=wdata:mime=" + b64("t"), "YW"), osc("type=wdata")},
       {write_reply("EINVAL", "c")},
       {}},
      {"malformed metadata interrupts a pending write only for its chunks",
       {osc("type=write:id=p"), osc("type=read:pw=***"), osc("type=wdata:pw=***")},
       {write_reply("EINVAL", "p")},
       {}},
      {"malformed metadata without a pending write is ignored", {osc("type=wdata:pw=***")}, {}, {}},
      {"chunks without a pending write are ignored",
       {osc("type=wdata:mime=" + b64("t"), b64("x")), osc("type=walias"), osc("type=wdata")},
       {},
       {}},
  };
}

TEST(HandlerKittyClipboardTest, RequestsAndTheirReplies) {
  for (const Case& c : cases()) {
    StreamFixture f;
    TermioStreamHandler& handler = f.handler();
    handler.clipboard_write = c.policy;
    // Small enough that a few characters of data go past it.
    handler.clipboard_write_limit = 8;
    const uint8_t pw[] = {'p', 'w'};
    if (c.once_grant) {
      ASSERT_TRUE(terminal::kitty_clipboard_record_grant(handler.kitty_clipboard_grants.entries,
                                                         handler.alloc, pw, false, true));
    }
    // Each sequence is fed on its own, so a pending write has to survive from one feed to the
    // next.
    for (const std::string& input : c.input) f.feed(input);
    EXPECT_EQ(f.replies(), c.replies) << c.name;
    EXPECT_EQ(records(f), c.records) << c.name;
    // Holds for completed, refused and aborted writes alike, so a case that opens a write must
    // also bring it to an end.
    EXPECT_EQ(handler.kitty_clipboard, nullptr) << c.name;
  }
}

// The space and the dollar sign are dropped from the id, so "a b$c" comes back as "abc" in the
// reply.
TEST(HandlerKittyClipboardTest, DenyIsLoggedAndAnIdIsFiltered) {
  StreamFixture f;
  f.handler().clipboard_write = ClipboardWritePolicy::deny;
  std::string log = capture_log([&] { f.feed(osc("type=write:id=a b$c")); });
  EXPECT_NE(log.find("application attempted to write clipboard, but 'clipboard-write' is set to deny"),
            std::string::npos)
      << log;
  EXPECT_EQ(f.replies(), std::vector<std::string>{write_reply("EPERM", "abc")});
}

// Two writes with the same password are both granted, unlike the one-time grant in the table. The
// read that follows is not, as a grant for writing does not cover reading.
TEST(HandlerKittyClipboardTest, PermanentWriteGrantHoldsForEveryWrite) {
  StreamFixture f;
  TermioStreamHandler& handler = f.handler();
  handler.clipboard_write_limit = 64;
  const uint8_t pw[] = {'p', 'w'};
  ASSERT_TRUE(handler_clipboard_grant_permanent(handler.kitty_clipboard_grants, handler.alloc, pw,
                                                ClipboardGrantKind::write));
  const std::string write = osc("type=write:name=" + kName + ":pw=" + kPw) + osc("type=wdata");
  f.feed(write + write + osc("type=read:name=" + kName + ":pw=" + kPw, b64("t")));
  EXPECT_EQ(records(f), (std::vector<std::string>{"write id= pw=pw name=app loc=0 granted",
                                                  "write id= pw=pw name=app loc=0 granted",
                                                  "read t id= pw=pw name=app loc=0"}));
}

// Whichever allocation of the closing sequences fails, the write ends with
// EIO or its whole data reaches the host, nothing leaks, and the failure is
// one action-error line.
TEST(HandlerKittyClipboardTest, OutOfMemoryEndsTheWriteWithEio) {
  // The data is sent in one chunk, and the alias makes the host's record hold it twice.
  const std::string data(300, 'x');
  bool failed_once = false;
  for (size_t nth = 0; nth < 40; ++nth) {
    StreamFixture f;
    f.handler().clipboard_write_limit = 1024;
    // Fed before the failure is armed, so a write is pending in every run when the allocations
    // start to fail.
    f.feed(osc("type=write:id=w"));
    f.allocator.fail_all_after = false;
    // Counted from the allocations made so far, so nth 0 hits the first one made by the sequences
    // below and higher values hit later ones. A value past the last allocation gives a run without
    // a failure.
    f.allocator.fail_index = f.allocator.allocations + nth;
    std::string log = capture_log([&] {
      // The ids make the parse itself allocate.
      f.feed(osc("type=wdata:id=c:mime=" + b64("text/plain"), b64(data)) +
             osc("type=walias:id=c:mime=" + b64("text/plain"), b64("a")) + osc("type=wdata:id=c"));
    });
    // Switches the failure off, so that collecting the results cannot run into it.
    f.allocator.fail_index = SIZE_MAX;
    std::vector<std::string> replies = f.replies();
    std::vector<std::string> sent = records(f);
    // The null check at the end of the loop is skipped too, as a lost closing sequence can leave
    // the write pending.
    if (sent.empty() && replies.empty()) continue;  // the OSC parser lost the sequence
    if (!replies.empty()) {
      // Without this flag the test would also pass if no run had reached the EIO path.
      failed_once = true;
      EXPECT_EQ(replies, std::vector<std::string>{write_reply("EIO", "w")}) << nth;
      EXPECT_TRUE(sent.empty()) << nth;
      EXPECT_NE(log.find("error handling VT action action=.kitty_clipboard err=error.OutOfMemory"),
                std::string::npos)
          << nth << log;
    } else {
      // No reply means that the write got through, and then the data must be whole under both
      // names; a record with a part missing would be a failure.
      EXPECT_EQ(sent,
                std::vector<std::string>{"write text/plain=" + data + " a=" + data + " id=w pw= name= loc=0"})
          << nth;
    }
    EXPECT_EQ(f.handler().kitty_clipboard, nullptr) << nth;
  }
  EXPECT_TRUE(failed_once);
}

// A run ends in one of three ways: the error is logged and nothing is sent, the whole record is
// sent, or neither happens because the sequence never got as far as the read.
TEST(HandlerKittyClipboardTest, OutOfMemoryOfAReadIsLoggedAndSendsNothing) {
  bool failed_once = false;
  for (size_t nth = 0; nth < 20; ++nth) {
    StreamFixture f;
    f.allocator.fail_all_after = false;
    f.allocator.fail_index = f.allocator.allocations + nth;
    std::string log = capture_log([&] { f.feed(osc("type=read:id=r", b64("text/plain"))); });
    f.allocator.fail_index = SIZE_MAX;
    std::vector<std::string> sent = records(f);
    if (log.find("action=.kitty_clipboard err=error.OutOfMemory") != std::string::npos) {
      failed_once = true;
      EXPECT_TRUE(sent.empty()) << nth;
    } else if (!sent.empty()) {
      EXPECT_EQ(sent, std::vector<std::string>{"read text/plain id=r pw= name= loc=0"}) << nth;
    }
    // A read gets no reply from this side in any of these runs, even when it fails.
    EXPECT_TRUE(f.replies().empty()) << nth;
  }
  // Shows that at least one run made the read itself fail, so the checks above were not passed
  // over.
  EXPECT_TRUE(failed_once);
}

}  // namespace
}  // namespace plinket::termio
