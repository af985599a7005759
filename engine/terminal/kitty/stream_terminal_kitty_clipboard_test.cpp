/*
 * Drives the protocol from end to end: OSC 5522 bytes are fed to a stream terminal, the callbacks
 * of KittyHost play the clipboard, and the bytes written back are compared with strings built by
 * osc and reply. The `host` log gets a line for each clipboard request and a "write" line for each
 * reply sent, so an answered request usually takes two entries. A KittyHost keeps its clipboard,
 * grants and pending write between calls, so the order of requests within a test matters. The last
 * tests use a FailingAllocator to check error paths and leaks.
 */
#include "engine/terminal/kitty/stream_terminal_kitty_clipboard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/terminal/stream_terminal_test_util.h"

namespace plinket::terminal {
namespace stream_terminal_kitty_clipboard_test {

// Standard base64 with padding, three bytes to four characters. For "hi" the group is 0x686900,
// whose 6-bit parts 26, 6 and 36 give "aGk", and the missing third byte gives "=".
std::string b64(std::string_view text) {
  static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  for (size_t i = 0; i < text.size(); i += 3) {
    const size_t n = std::min<size_t>(3, text.size() - i);
    // The cast to uint8_t keeps bytes from 0x80 up from being sign-extended into the rest of the
    // group.
    uint32_t group = uint32_t(uint8_t(text[i])) << 16;
    if (n > 1) group |= uint32_t(uint8_t(text[i + 1])) << 8;
    if (n > 2) group |= uint8_t(text[i + 2]);
    out += kAlphabet[(group >> 18) & 63];
    out += kAlphabet[(group >> 12) & 63];
    out += n > 1 ? kAlphabet[(group >> 6) & 63] : '=';
    out += n > 2 ? kAlphabet[group & 63] : '=';
  }
  return out;
}

// Builds one OSC 5522 string, ended by BEL or by ESC and a backslash. An empty payload leaves out
// its semicolon too, so the command then has metadata only.
std::string osc(std::string_view metadata, std::string_view payload = {}, bool bel = false) {
  std::string out = "\x1b]5522;" + std::string(metadata);
  if (!payload.empty()) out += ";" + std::string(payload);
  return out + (bel ? "\x07" : "\x1b\\");
}

// The answer the terminal sends: metadata as given, payload text base64'd.
std::string reply(std::string_view metadata, std::string_view payload = {}, bool bel = false) {
  return osc(metadata, payload.empty() ? std::string() : b64(payload), bel);
}

// A host whose clipboard holds `contents`; it answers reads with `read_tag`
// and writes with `write_outcome`, each `replies` times, and keeps one line
// per request in `host`.
struct KittyHost : StreamTerminalTest {
  // MIME type and data, in the order in which the host offers them.
  std::vector<std::pair<std::string, std::string>> clipboard;
  ClipboardReadReply::Tag read_tag = ClipboardReadReply::Tag::contents;
  ClipboardWriteOutcome write_outcome{};
  bool remember = false;
  // 0 plays a host that never answers, 2 one that answers twice.
  int replies = 1;
  std::vector<std::string> written_contents;
  ClipboardReadRequest last_read;
  bool last_granted = false;

  // A callback that is switched off is not set here, which is how the tests reach the paths for a
  // host without clipboard access.
  explicit KittyHost(bool read = true, bool write = true) : StreamTerminalTest(10, 3, true) {
    // Captured OSC strings get an allocator and limit of their own, so large payloads fit.
    stream.parser.osc_parser.alloc = c_allocator();
    stream.parser.osc_parser.capture_max_bytes = 8u << 20;
    HostCallbacks& c = handler().callbacks;
    if (read) {
      c.clipboard_read = [](StreamTerminalHandler& h, const ClipboardReadRequest& r) {
        // The callback captures nothing; it finds its host through the handler.
        KittyHost& host = static_cast<KittyHost&>(self(h));
        std::string line = "clipboard_read";
        for (std::string_view type : r.mime_types) line += " " + std::string(type);
        if (r.list_types) line += " list";
        if (!r.name.empty()) line += " name=" + std::string(r.name);
        if (r.granted) line += " granted";
        if (r.can_remember) line += " can_remember";
        host.host.push_back(line);
        // Holds views into the clipboard, and lives until the replies below have been made.
        std::vector<ClipboardContent> contents;
        for (const auto& [mime, data] : host.clipboard) {
          contents.push_back({mime, {reinterpret_cast<const uint8_t*>(data.data()), data.size()}});
        }
        // Replies from inside the callback, while the handler's context is still valid.
        for (int i = 0; i < host.replies; ++i) {
          r.reply.function(r.reply.context,
                           ClipboardReadReply{.tag = host.read_tag, .contents = contents, .remember = host.remember});
        }
      };
    }
    if (write) {
      c.clipboard_write = [](StreamTerminalHandler& h, const ClipboardWriteRequest& r) {
        KittyHost& host = static_cast<KittyHost&>(self(h));
        // The kind is logged as a number: the tests below see 0 by default and 2 for loc=primary.
        std::string line = "clipboard_write " + std::to_string(int(r.kind));
        for (const ClipboardContent& content : r.contents) {
          line += " " + std::string(content.mime) + "=" + std::string(content.data.begin(), content.data.end());
        }
        if (!r.name.empty()) line += " name=" + std::string(r.name);
        if (r.granted) line += " granted";
        if (r.can_remember) line += " can_remember";
        host.host.push_back(line);
        for (int i = 0; i < host.replies; ++i) r.done.function(r.done.context, host.write_outcome);
      };
    }
  }

  // Feeds the bytes and returns what was written back.
  std::string send(std::string_view bytes) {
    // Cleared first, so that the result holds only the answers to these bytes. The `host` log is
    // not cleared and keeps growing.
    written.clear();
    feed(bytes);
    return written;
  }
};

class StreamTerminalKittyClipboard : public StreamTerminalLogTest {};

// The MIME type as it stands in metadata, where it is base64 too.
const std::string kPlain = b64("text/plain");

TEST_F(StreamTerminalKittyClipboard, ReadAnswersOkDataDoneEndedLikeTheRequest) {
  KittyHost st;
  st.clipboard = {{"text/html", "<b>"}, {"text/plain", "hi"}};
  // The request ends with BEL, and so does each of the three strings of the answer.
  EXPECT_EQ(st.send(osc("type=read", b64("text/plain"), true)),
            reply("type=read:status=OK", {}, true) + reply("type=read:status=DATA:mime=" + kPlain, "hi", true) +
                reply("type=read:status=DONE", {}, true));
  EXPECT_EQ(st.host, (std::vector<std::string>{"clipboard_read text/plain", "write"})) << "one write call";

  // The "." asks for the list of types. It reaches the host as `list` and not as a type, and the
  // list comes before the data. The location is repeated in the OK string only.
  EXPECT_EQ(st.send(osc("type=read:id=x1:loc=primary", b64(". text/plain image/png"))),
            reply("type=read:status=OK:loc=primary:id=x1") +
                reply("type=read:status=DATA:id=x1:mime=" + b64("."), "text/html text/plain\n") +
                reply("type=read:status=DATA:id=x1:mime=" + kPlain, "hi") + reply("type=read:status=DONE:id=x1"))
      << "a type the host lacks is left out";
  EXPECT_EQ(st.host.back(), "write");
  // The last entry is the "write" of the reply, so the request is the one before it.
  EXPECT_EQ(st.host[st.host.size() - 2], "clipboard_read text/plain image/png list");
}

TEST_F(StreamTerminalKittyClipboard, ReadAnswersCutIntoChunks) {
  KittyHost st;
  // 10000 bytes are sent as 4096 + 4096 + 1808, each chunk encoded by itself.
  st.clipboard = {{"text/plain", std::string(10000, 'x')}};
  const std::string out = st.send(osc("type=read", b64("text/plain")));
  EXPECT_EQ(out, reply("type=read:status=OK") + reply("type=read:status=DATA:mime=" + kPlain, std::string(4096, 'x')) +
                     reply("type=read:status=DATA:mime=" + kPlain, std::string(4096, 'x')) +
                     reply("type=read:status=DATA:mime=" + kPlain, std::string(1808, 'x')) +
                     reply("type=read:status=DONE"));
}

TEST_F(StreamTerminalKittyClipboard, ReadFailuresAndRefusals) {
  struct Case {
    std::string_view name;
    ClipboardReadReply::Tag tag;
    int replies;
    std::string_view status;
  };
  const Case cases[] = {
      {"denied", ClipboardReadReply::Tag::denied, 1, "EPERM"},
      {"unsupported", ClipboardReadReply::Tag::unsupported, 1, "ENOSYS"},
      {"busy", ClipboardReadReply::Tag::busy, 1, "EBUSY"},
      {"failed", ClipboardReadReply::Tag::failed, 1, "EIO"},
      {"never replies", ClipboardReadReply::Tag::denied, 0, "EPERM"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    KittyHost st;
    st.read_tag = c.tag;
    // With 0 replies the tag is not used: EPERM then comes from clipboard_read, which finds the
    // context without a reply.
    st.replies = c.replies;
    EXPECT_EQ(st.send(osc("type=read:id=r", b64("text/plain"))),
              reply("type=read:status=" + std::string(c.status) + ":id=r"));
  }

  // A read without a callback is refused with EPERM, whereas a write without one gets ENOSYS.
  KittyHost without(false, false);
  EXPECT_EQ(without.send(osc("type=read:id=r", b64("text/plain"), true)), reply("type=read:status=EPERM:id=r", {}, true));

  KittyHost st;
  st.clipboard = {{"text/plain", "hi"}};
  for (std::string_view payload : {"dGV4dC9wbGFpbg", "dGV4dC9wbGFp!g==", "dGV4 dC9w", "/w=="}) {
    EXPECT_EQ(st.send(osc("type=read", payload)), "") << payload << ": not base64 or not UTF-8";
  }
  // The payload is decoded before the host is asked, so none of these requests reached it.
  EXPECT_TRUE(st.host.empty());

  // The second reply must change nothing in the output; it only leaves the warning checked below.
  st.replies = 2;
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(st.send(osc("type=read", b64("text/plain"))),
            reply("type=read:status=OK") + reply("type=read:status=DATA:mime=" + kPlain, "hi") +
                reply("type=read:status=DONE"));
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "warning(stream_terminal): clipboard read replied more than once, ignoring\n");
}

TEST_F(StreamTerminalKittyClipboard, MalformedMetadataIsIgnored) {
  KittyHost st;
  st.clipboard = {{"text/plain", "hi"}};
  // One byte more than a password may have. This rejects the whole request, unlike an overlong
  // name, which is dropped on its own further down.
  const std::string long_pw = "type=read:pw=" + b64(std::string(129, 'p'));
  for (std::string_view metadata : {"type=read:bogus", "type=read:", "", "type=reed", "Type=read", "id=1",
                                    "type=read:pw=YQ", "type=read:pw=/w==", "type=read:name=!!!!", long_pw.c_str()}) {
    SCOPED_TRACE(metadata);
    EXPECT_EQ(st.send(osc(metadata, b64("text/plain"))), "");
  }
  EXPECT_TRUE(st.host.empty());

  // The host has no type called "nothing", so the answer is just OK and DONE, which keeps the
  // check on the id short.
  EXPECT_EQ(st.send(osc("type=read:id=a b!c:id=x_y-z.+1", b64("nothing"))),
            reply("type=read:status=OK:id=x_y-z.+1") + reply("type=read:status=DONE:id=x_y-z.+1"))
      << "a later item replaces an earlier one";
  // Without a later id the first one is used, with its space and exclamation mark removed. The
  // unknown key is ignored.
  EXPECT_EQ(st.send(osc("type=read:id=a b!c:other=1", b64("nothing"))),
            reply("type=read:status=OK:id=abc") + reply("type=read:status=DONE:id=abc"));
  // An id is cut to 512 bytes and not rejected.
  const std::string long_id(600, 'i');
  EXPECT_EQ(st.send(osc("type=read:id=" + long_id, b64("nothing"))),
            reply("type=read:status=OK:id=" + long_id.substr(0, 512)) +
                reply("type=read:status=DONE:id=" + long_id.substr(0, 512)));
  // Emptied so that front() is the request that follows.
  st.host.clear();
  st.send(osc("type=read:name=" + b64(std::string(257, 'n')), b64("text/plain")));
  EXPECT_EQ(st.host.front(), "clipboard_read text/plain") << "a name too long is dropped";
}

TEST_F(StreamTerminalKittyClipboard, WritesInChunks) {
  KittyHost st;
  EXPECT_EQ(st.send(osc("type=write:id=w")), "") << "nothing answered yet";
  // Both chunks are whole base64 groups; their data is joined to "hello world".
  EXPECT_EQ(st.send(osc("type=wdata:mime=" + kPlain, "aGVsbG8g")), "");
  EXPECT_EQ(st.send(osc("type=wdata:mime=" + kPlain, "d29ybGQ=")), "");
  // The id comes from the request that opened the write, the terminator from the one that ended
  // it.
  EXPECT_EQ(st.send(osc("type=wdata", {}, true)), reply("type=write:status=DONE:id=w", {}, true));
  EXPECT_EQ(st.host, (std::vector<std::string>{"clipboard_write 0 text/plain=hello world", "write"}));
  EXPECT_EQ(st.handler().kitty_clipboard.pending, nullptr);

  st.host.clear();
  st.feed(osc("type=write:loc=primary"));
  // The pieces are 2, 1, 1, 3 and 1 characters long, so both groups of four are complete only
  // across chunks.
  for (std::string_view chunk : {"aG", "V", "s", "bG8", "="}) st.feed(osc("type=wdata:mime=" + kPlain, chunk));
  st.feed(osc("type=wdata:mime=" + b64("text/html"), b64("<p>")));
  // Returning to text/plain after text/html starts its data anew, but the type keeps its first
  // place in the list.
  st.feed(osc("type=wdata:mime=" + kPlain, b64("again")));
  EXPECT_EQ(st.send(osc("type=wdata")), reply("type=write:status=DONE"));
  EXPECT_EQ(st.host.front(), "clipboard_write 2 text/plain=again text/html=<p>")
      << "a group split across chunks decodes; a reopened type restarts";
}

TEST_F(StreamTerminalKittyClipboard, WriteFailures) {
  struct Case {
    std::string_view name;
    std::vector<std::string> chunks;
    std::string_view status;
  };
  const std::string html = "type=wdata:mime=" + b64("text/html");
  const std::string plain = "type=wdata:mime=" + kPlain;
  // The cases fail at different points: most in the chunk's data, "carry at the end" when the
  // write is closed, and "bad pw in wdata" already in parsing the metadata, where
  // stream_terminal_kitty_clipboard itself ends the write.
  const Case cases[] = {
      {"exclamation mark", {osc(plain, "aGk!")}, "EINVAL"},
      {"white space", {osc(plain, "aG k")}, "EINVAL"},
      {"data after padding", {osc(plain, "aGk="), osc(plain, "aGk=")}, "EINVAL"},
      {"padding inside", {osc(plain, "aG==aGk=")}, "EINVAL"},
      {"carry into another type", {osc(plain, "aGk"), osc(html, "aGk=")}, "EINVAL"},
      {"carry at the end", {osc(plain, "aGk"), osc("type=wdata")}, "EINVAL"},
      {"mime not base64", {osc("type=wdata:mime=text/plain", "aGk=")}, "EINVAL"},
      {"alias without mime", {osc("type=walias", b64("TEXT"))}, "EINVAL"},
      {"alias not base64", {osc("type=walias:mime=" + kPlain, "VEVY!A==")}, "EINVAL"},
      {"bad pw in wdata", {osc(plain + ":pw=YQ", "aGk=")}, "EINVAL"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    KittyHost st;
    st.feed(osc("type=write:id=w"));
    std::string out;
    // Answers to all chunks are joined, so the comparison also shows that there was exactly one.
    for (const std::string& chunk : c.chunks) out += st.send(chunk);
    EXPECT_EQ(out, reply("type=write:status=" + std::string(c.status) + ":id=w"));
    EXPECT_EQ(st.send(osc(plain, "aGk=")) + st.send(osc("type=wdata")), "") << "the write is gone";
    // The only entry is the error reply: a broken write is not offered to the host.
    EXPECT_TRUE(st.host.size() == 1 && st.host[0] == "write");
  }

  KittyHost without(true, false);
  EXPECT_EQ(without.send(osc("type=write:id=w", {}, true)), reply("type=write:status=ENOSYS:id=w", {}, true));
  // The refused request left nothing pending, so its chunks are met with silence and do not repeat
  // the error.
  EXPECT_EQ(without.send(osc("type=wdata:mime=" + kPlain, "aGk=")) + without.send(osc("type=wdata")), "");

  KittyHost idle;
  EXPECT_EQ(idle.send(osc("type=wdata:mime=" + kPlain, "aGk=")) + idle.send(osc("type=walias:mime=" + kPlain)) +
                idle.send(osc("type=wdata")) + idle.send(osc("type=wdata:pw=YQ")),
            "")
      << "chunks without a write get no answer";
}

TEST_F(StreamTerminalKittyClipboard, WriteOutcomes) {
  struct Case {
    ClipboardWriteOutcome::Tag tag;
    int replies;
    std::string_view status;
  };
  using O = ClipboardWriteOutcome::Tag;
  // In the last case the host never reports an outcome, and the default EPERM is sent although its
  // tag says done.
  const Case cases[] = {{O::denied, 1, "EPERM"}, {O::unsupported, 1, "ENOSYS"}, {O::busy, 1, "EBUSY"},
                        {O::invalid, 1, "EINVAL"}, {O::failed, 1, "EIO"},       {O::done, 1, "DONE"},
                        {O::done, 0, "EPERM"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    KittyHost st;
    st.write_outcome.tag = c.tag;
    st.replies = c.replies;
    st.feed(osc("type=write"));
    EXPECT_EQ(st.send(osc("type=wdata")), reply("type=write:status=" + std::string(c.status)));
    EXPECT_EQ(st.host.front(), "clipboard_write 0") << "an empty write has no contents";
  }

  // The first outcome decides the answer, the second is only logged.
  KittyHost twice;
  twice.replies = 2;
  twice.write_outcome.tag = O::busy;
  twice.feed(osc("type=write"));
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(twice.send(osc("type=wdata")), reply("type=write:status=EBUSY"));
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "warning(stream_terminal): clipboard write replied more than once, ignoring\n");

  KittyHost replaced;
  // Leaves a write with data pending, for the next request to replace.
  replaced.feed(osc("type=write:id=a") + osc("type=wdata:mime=" + kPlain, "aGk="));
  EXPECT_EQ(replaced.send(osc("type=write:id=b")), "") << "a new write drops the pending one silently";
  EXPECT_EQ(replaced.send(osc("type=wdata")), reply("type=write:status=DONE:id=b"));
  // The data collected for the first write must not turn up in the second.
  EXPECT_EQ(replaced.host.front(), "clipboard_write 0");
}

TEST_F(StreamTerminalKittyClipboard, Aliases) {
  KittyHost st;
  st.feed(osc("type=write"));
  st.feed(osc("type=wdata:mime=" + kPlain, b64("hi")));
  // The names are separated by spaces or tabs, and a run of them counts as one. text/plain is
  // already a representation and adds nothing.
  st.feed(osc("type=walias:mime=" + kPlain, b64("UTF8_STRING  text/plain\tTEXT")));
  // This points TEXT at image/png instead. That type is never sent, so TEXT is missing from the
  // result although the request before had tied it to text/plain.
  st.feed(osc("type=walias:mime=" + b64("image/png"), b64("TEXT " + std::string(257, 'x'))));
  st.feed(osc("type=walias:mime=" + kPlain, b64("STRING")));
  EXPECT_EQ(st.send(osc("type=wdata")), reply("type=write:status=DONE"));
  EXPECT_EQ(st.host.front(), "clipboard_write 0 text/plain=hi UTF8_STRING=hi STRING=hi")
      << "an alias naming a representation adds nothing; one whose target is missing is left out";
}

TEST_F(StreamTerminalKittyClipboard, TooManyTypesAndAliases) {
  KittyHost st;
  st.feed(osc("type=write"));
  // Fills the write with exactly 64 types, t/0 to t/63; the next one is over the limit.
  for (int i = 0; i < 64; ++i) st.feed(osc("type=wdata:mime=" + b64("t/" + std::to_string(i)), b64("x")));
  std::string aliases;
  // 70 names for 64 places: a0 to a63 are kept, and the rest give a single warning.
  for (int i = 0; i < 70; ++i) aliases += "a" + std::to_string(i) + " ";
  ::testing::internal::CaptureStderr();
  st.feed(osc("type=wdata:mime=" + b64("t/64"), b64("y")));
  st.feed(osc("type=walias:mime=" + b64("t/0"), b64(aliases)));
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "warning(kitty_clipboard): clipboard write has too many MIME types, ignoring mime=t/64\n"
            "warning(kitty_clipboard): clipboard write has too many aliases, ignoring\n");
  // Going over either limit drops the surplus but does not end the write.
  EXPECT_EQ(st.send(osc("type=wdata")), reply("type=write:status=DONE"));
  const std::string& line = st.host.front();
  // The leading space and "=x" make this match a whole entry of the line.
  EXPECT_NE(line.find(" t/63=x"), std::string::npos);
  EXPECT_EQ(line.find("t/64"), std::string::npos);
  EXPECT_NE(line.find(" a63=x"), std::string::npos);
  EXPECT_EQ(line.find("a64"), std::string::npos);
}

TEST_F(StreamTerminalKittyClipboard, TransferLimit) {
  KittyHost st;
  EXPECT_EQ(st.handler().kitty_clipboard.transfer_limit, 67'108'864u);
  // "hello " has exactly 6 bytes and is accepted; the single byte after it exceeds the limit and
  // ends the write.
  st.handler().kitty_clipboard.transfer_limit = 6;
  st.feed(osc("type=write:id=big"));
  EXPECT_EQ(st.send(osc("type=wdata:mime=" + kPlain, b64("hello "))), "");
  EXPECT_EQ(st.send(osc("type=wdata:mime=" + kPlain, b64("w"))), reply("type=write:status=EFBIG:id=big"));
  EXPECT_EQ(st.handler().kitty_clipboard.pending, nullptr);
}

// With `name` and `pw` a program can have the user's answer remembered; a
// remembered answer reaches the host as `granted`.
TEST_F(StreamTerminalKittyClipboard, GrantsRememberAnswers) {
  KittyHost st;
  st.clipboard = {{"text/plain", "hi"}};
  const std::string who = ":name=" + b64("vim") + ":pw=" + b64("secret");
  st.remember = true;
  const std::string out = st.send(osc("type=read:id=1" + who, b64("text/plain")));
  // The search starts at 1 to skip the opening ESC, so the text runs up to the terminator of the
  // first string. The password is repeated in the OK string.
  EXPECT_EQ(out.substr(0, out.find('\x1b', 1)), "\x1b]5522;type=read:status=OK:id=1:pw=" + b64("secret"));
  st.send(osc("type=read" + who, b64("text/plain")));
  // Same password without a name: nothing is looked up and nothing is recorded, although the host
  // still asks to remember.
  st.send(osc("type=read:pw=" + b64("secret"), b64("text/plain")));
  // Odd entries are the "write" lines of the replies, so the three requests are at 0, 2 and 4.
  EXPECT_EQ(st.host[0], "clipboard_read text/plain name=vim can_remember");
  EXPECT_EQ(st.host[2], "clipboard_read text/plain name=vim granted can_remember");
  EXPECT_EQ(st.host[4], "clipboard_read text/plain") << "no grant lookup without a name";
  ASSERT_EQ(st.handler().kitty_clipboard.grants.count, 1u);

  st.host.clear();
  st.write_outcome = {.tag = ClipboardWriteOutcome::Tag::done, .remember = true};
  // The first write finds a grant for reading only, and its remembered outcome adds writing; the
  // second write is then granted.
  for (int i = 0; i < 2; ++i) st.feed(osc("type=write" + who) + osc("type=wdata"));
  EXPECT_EQ(st.host[0], "clipboard_write 0 name=vim can_remember") << "a read grant does not allow writing";
  EXPECT_EQ(st.host[2], "clipboard_write 0 name=vim granted can_remember");
  // Both permissions are in one entry, because the password is the key.
  const KittyClipboardGrant& grant = st.handler().kitty_clipboard.grants.items[0];
  EXPECT_TRUE(grant.read && grant.write && !grant.once);

  ::testing::internal::CaptureStderr();
  // ESC c is a full reset, which must clear the grants. The literal is split because "\x1bc" would
  // be read as one longer hex escape.
  st.feed("\x1b" "c");
  EXPECT_EQ(::testing::internal::GetCapturedStderr().find("secret"), std::string::npos);
  EXPECT_EQ(st.handler().kitty_clipboard.grants.count, 0u);
  EXPECT_EQ(st.handler().kitty_clipboard.grants.capacity, 0u);
}

TEST_F(StreamTerminalKittyClipboard, OneTimeGrantIsUsedUpByTheFirstLookup) {
  KittyHost st;
  st.clipboard = {{"text/plain", "hi"}};
  const Allocator allocator = st.screen().allocator;
  const std::string pw = "once";
  // The two flags at the end mean a grant for reading, used once.
  ASSERT_TRUE(kitty_clipboard_record_grant(st.handler().kitty_clipboard.grants, allocator,
                                           {reinterpret_cast<const uint8_t*>(pw.data()), pw.size()}, false, true));
  const std::string who = ":name=" + b64("x") + ":pw=" + b64(pw);
  // Asks for the type list only, so there is no type to look up a grant for.
  st.send(osc("type=read" + who, b64(".")));
  EXPECT_EQ(st.handler().kitty_clipboard.grants.count, 1u) << "a type list alone looks up nothing";
  st.send(osc("type=read" + who, b64("text/plain")));
  st.send(osc("type=read" + who, b64("text/plain")));
  // The entries at 0 and 1 belong to the type list request. The grant serves the next read and is
  // gone for the one after it.
  EXPECT_EQ(st.host[2], "clipboard_read text/plain name=x granted can_remember");
  EXPECT_EQ(st.host[4], "clipboard_read text/plain name=x can_remember");
  EXPECT_EQ(st.handler().kitty_clipboard.grants.count, 0u);
}

TEST(KittyClipboardGrants, RecordAndConsume) {
  FailingAllocator memory;
  const Allocator allocator = memory.allocator();
  KittyClipboardGrantList list;
  auto key = [](const std::string& text) {
    return std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size());
  };
  std::vector<std::string> keys;
  // One key more than the list holds, so the last insertion pushes out k0.
  for (int i = 0; i < 33; ++i) keys.push_back("k" + std::to_string(i));
  for (const std::string& k : keys) ASSERT_TRUE(kitty_clipboard_record_grant(list, allocator, key(k), false, false));
  EXPECT_EQ(list.count, 32u);
  EXPECT_EQ(kitty_clipboard_find_grant(list, key("k0")), nullptr) << "the oldest goes";
  EXPECT_NE(kitty_clipboard_find_grant(list, key("k32")), nullptr);

  // Adds writing to an existing persistent read grant and asks for a one-time grant; the
  // permissions are merged and the one-time flag is not taken over.
  ASSERT_TRUE(kitty_clipboard_record_grant(list, allocator, key("k5"), true, true));
  KittyClipboardGrant* grant = kitty_clipboard_find_grant(list, key("k5"));
  EXPECT_TRUE(grant->read && grant->write && !grant->once) << "a persistent grant stays persistent";
  // Consuming affects one-time grants only, so k5 stays.
  kitty_clipboard_consume_grant(list, allocator, key("k5"));
  EXPECT_NE(kitty_clipboard_find_grant(list, key("k5")), nullptr);

  // Both calls report success although they record nothing, so a caller cannot take success to
  // mean that a grant exists.
  EXPECT_TRUE(kitty_clipboard_record_grant(list, allocator, key(""), true, false));
  EXPECT_TRUE(kitty_clipboard_record_grant(list, allocator, key(std::string(129, 'x')), true, false));
  EXPECT_EQ(list.count, 32u) << "empty and overlong keys are not recorded";

  // Starts from an empty list, so the counts below concern the one-time grant alone.
  kitty_clipboard_grants_clear(list, allocator);
  ASSERT_TRUE(kitty_clipboard_record_grant(list, allocator, key("t"), false, true));
  kitty_clipboard_consume_grant(list, allocator, key("t"));
  EXPECT_EQ(list.count, 0u);
  // Makes the very next allocation fail.
  memory.fail_index = memory.allocations;
  EXPECT_EQ(kitty_clipboard_record_grant(list, allocator, key("u"), false, true).error(), Error::OutOfMemory);
  // A failed recording must not leave a half-made entry behind.
  EXPECT_EQ(list.count, 0u);
  kitty_clipboard_grants_clear(list, allocator);
  EXPECT_EQ(memory.live_bytes, 0u);
}

// The harness's allocator checks that nothing is left when the stream goes.
TEST_F(StreamTerminalKittyClipboard, DeinitFreesAPendingWriteAndTheGrants) {
  KittyHost st;
  st.remember = true;
  st.clipboard = {{"text/plain", "hi"}};
  st.feed(osc("type=read:name=" + b64("p") + ":pw=" + b64("k"), b64("text/plain")));
  st.feed(osc("type=write:id=pending:name=" + b64("p") + ":pw=" + b64("k")));
  // Enough data that the pending write holds a sizeable buffer across the reset below.
  st.feed(osc("type=wdata:mime=" + kPlain, b64(std::string(5000, 'd'))));
  st.feed(osc("type=walias:mime=" + kPlain, b64("TEXT")));
  st.feed("\x1b" "c");
  EXPECT_NE(st.handler().kitty_clipboard.pending, nullptr) << "a reset leaves the write";
  EXPECT_EQ(st.send(osc("type=wdata")), reply("type=write:status=DONE:id=pending"));
  // Left unfinished on purpose: this write is still pending when the stream is destroyed.
  st.feed(osc("type=write") + osc("type=wdata:mime=" + kPlain, "aGk="));
}

// Every allocation of the four requests of a write fails once in turn. A
// failure in the write request leaves no write to answer; any later one
// ends the write in progress with EIO, logged, and nothing leaks.
TEST_F(StreamTerminalKittyClipboard, AllocationFailuresAnswerEio) {
  const std::string requests[] = {
      osc("type=write:id=w:name=" + b64("n")),
      // Chunks that repeat the id have metadata that needs memory too.
      osc("type=wdata:id=w:mime=" + kPlain, b64(std::string(1000, 'a'))),
      osc("type=walias:id=w:mime=" + kPlain, b64("TEXT")),
      osc("type=wdata"),
  };
  // Where each request's allocations end, counted on a run without failures.
  std::vector<size_t> ends;
  {
    KittyHost st;
    // Setting up the terminal allocates as well; only what comes after this counts.
    const size_t start = st.t.general.allocations;
    std::string out;
    for (const std::string& request : requests) {
      out += st.send(request);
      // Running totals, not counts per request.
      ends.push_back(st.t.general.allocations - start);
    }
    ASSERT_EQ(out, reply("type=write:status=DONE:id=w"));
  }
  for (size_t fail = 0; fail < ends.back(); ++fail) {
    // The first total greater than `fail` belongs to the request that makes that allocation. With
    // totals of 3, 7, 9 and 10, allocation 3 (counted from 0) is in request 1.
    const size_t failing_request = std::upper_bound(ends.begin(), ends.end(), fail) - ends.begin();
    SCOPED_TRACE(::testing::Message() << "allocation " << fail << " of request " << failing_request);
    // A new terminal for each round, so that no state or counter carries over.
    KittyHost st;
    FailingAllocator& general = st.t.general;
    general.fail_index = general.allocations + fail;
    // Just one allocation fails; the answer and the cleanup after it can allocate again.
    general.fail_all_after = false;
    ::testing::internal::CaptureStderr();
    std::string out;
    // The remaining requests are sent after the failure as well, to show that they add no second
    // answer.
    for (const std::string& request : requests) out += st.send(request);
    const std::string log = ::testing::internal::GetCapturedStderr();
    // Switches the failure off before the terminal is torn down.
    general.fail_index = SIZE_MAX;
    EXPECT_EQ(out, failing_request == 0 ? "" : reply("type=write:status=EIO:id=w"));
    EXPECT_NE(log.find("err=error.OutOfMemory"), std::string::npos) << log;
  }
}

}  // namespace stream_terminal_kitty_clipboard_test
}  // namespace plinket::terminal
