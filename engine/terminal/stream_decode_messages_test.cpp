// Every warning of CSI and ESC decoding, as it reaches standard error: one
// input per text, some texts by more than one road. A rejected sequence
// yields no action.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "engine/terminal/stream_decode_test_util.h"

namespace plinket::terminal {
namespace stream_decode_messages_test {

using testing::decode;
using testing::decode_through_table;

// One case: the bytes fed to the decoder and the complete log they must produce. Both views point
// at string literals, which live as long as the program, so nothing is copied or owned. A view
// made from a literal ends at its first zero byte, so an input containing NUL would need an
// explicit length.
struct Message {
  // A hex escape takes in every hex digit that follows it. The rows work because the character
  // after \x1b is never a hex digit. An input such as ESC followed directly by "c" would have to
  // be split into two adjacent literals, or the escape would swallow the "c".
  std::string_view input;
  // Holds everything logged for the input, with level, scope and final newline, not just a part to
  // search for. It may span several lines: ESC 0x81 first logs an info line about running the C1
  // byte as ESC A, then the charset warning, and both must appear in that order.
  std::string_view log;
};

// Blanks in the expected texts are significant. In a formatted sequence the intermediates stand
// between two separating blanks, so ESC [ 5N shows two blanks before the brace, while ESC [ 1;2 q
// shows three because its intermediate is itself a blank. Rows ending in "intermediates: "
// followed by a newline, such as ESC [ q, need that trailing blank too. Several inputs may share a
// text: A, k and E all reach the cursor up warning, and each row pins one of those ways. Rows
// don't depend on their order, since the warned values are reset before every decode.
constexpr Message kMessages[] = {
    // CSI, followed by the formatted sequence.
    {"\x1b[5N", "warning(stream): unimplemented CSI action: ESC [  { 5 } N\n"},
    {"\x1b[?i", "warning(stream): unimplemented CSI action: ESC [ ? {  } i\n"},
    {"\x1b[~", "warning(stream): unimplemented CSI action: ESC [  {  } ~\n"},
    {"\x1b[2$}", "warning(stream): unimplemented CSI callback: ESC [ $ { 2 } }\n"},
    {"\x1b[}", "warning(stream): unimplemented CSI callback: ESC [  {  } }\n"},
    {"\x1b[1;2A", "warning(stream): invalid cursor up command: ESC [  { 1, 2 } A\n"},
    {"\x1b[1;2k", "warning(stream): invalid cursor up command: ESC [  { 1, 2 } k\n"},
    {"\x1b[2;3E", "warning(stream): invalid cursor up command: ESC [  { 2, 3 } E\n"},
    {"\x1b[1;2B", "warning(stream): invalid cursor down command: ESC [  { 1, 2 } B\n"},
    {"\x1b[1;2F", "warning(stream): invalid cursor down command: ESC [  { 1, 2 } F\n"},
    {"\x1b[1;2C", "warning(stream): invalid cursor right command: ESC [  { 1, 2 } C\n"},
    {"\x1b[1;2D", "warning(stream): invalid cursor left command: ESC [  { 1, 2 } D\n"},
    {"\x1b[1;2j", "warning(stream): invalid cursor left command: ESC [  { 1, 2 } j\n"},
    {"\x1b[1;2G", "warning(stream): invalid HPA command: ESC [  { 1, 2 } G\n"},
    {"\x1b[1;2`", "warning(stream): invalid HPA command: ESC [  { 1, 2 } `\n"},
    {"\x1b[1;2;3H", "warning(stream): invalid CUP command: ESC [  { 1, 2, 3 } H\n"},
    {"\x1b[1;2;3f", "warning(stream): invalid CUP command: ESC [  { 1, 2, 3 } f\n"},
    {"\x1b[1;2I", "warning(stream): invalid horizontal tab command: ESC [  { 1, 2 } I\n"},
    {"\x1b[1;2Z", "warning(stream): invalid horizontal tab back command: ESC [  { 1, 2 } Z\n"},
    {"\x1b[1;2L", "warning(stream): invalid IL command: ESC [  { 1, 2 } L\n"},
    {"\x1b[1;2M", "warning(stream): invalid DL command: ESC [  { 1, 2 } M\n"},
    {"\x1b[1;2P", "warning(stream): invalid delete characters command: ESC [  { 1, 2 } P\n"},
    {"\x1b[1;2S", "warning(stream): invalid scroll up command: ESC [  { 1, 2 } S\n"},
    {"\x1b[1;2T", "warning(stream): invalid scroll down command: ESC [  { 1, 2 } T\n"},
    {"\x1b[1;2X", "warning(stream): invalid erase characters command: ESC [  { 1, 2 } X\n"},
    {"\x1b[1;2a", "warning(stream): invalid HPR command: ESC [  { 1, 2 } a\n"},
    {"\x1b[1;2b", "warning(stream): invalid print repeat command: ESC [  { 1, 2 } b\n"},
    {"\x1b[1;2d", "warning(stream): invalid VPA command: ESC [  { 1, 2 } d\n"},
    {"\x1b[1;2e", "warning(stream): invalid VPR command: ESC [  { 1, 2 } e\n"},
    {"\x1b[1;2@", "warning(stream): invalid ICH command: ESC [  { 1, 2 } @\n"},
    {"\x1b[?@", "warning(stream): ignoring unimplemented CSI @: ESC [ ? {  } @\n"},
    {"\x1b[4J", "warning(stream): invalid erase display command: ESC [  { 4 } J\n"},
    {"\x1b[1;2J", "warning(stream): invalid erase display command: ESC [  { 1, 2 } J\n"},
    {"\x1b[>J", "warning(stream): invalid erase display command: ESC [ > {  } J\n"},
    {"\x1b[3K", "warning(stream): invalid erase line command: ESC [  { 3 } K\n"},
    {"\x1b[?$K", "warning(stream): invalid erase line command: ESC [ ?$ {  } K\n"},
    {"\x1b[3W", "warning(stream): invalid cursor tabulation control: ESC [  { 3 } W\n"},
    {"\x1b[0;2W", "warning(stream): invalid cursor tabulation control: ESC [  { 0, 2 } W\n"},
    {"\x1b[?4W", "warning(stream): invalid cursor tabulation control: ESC [ ? { 4 } W\n"},
    {"\x1b[>5W", "warning(stream): invalid cursor tabulation control: ESC [ > { 5 } W\n"},
    {"\x1b[1;2g", "warning(stream): invalid tab clear command: ESC [  { 1, 2 } g\n"},
    {"\x1b[>4h", "warning(stream): invalid set mode command: ESC [ > { 4 } h\n"},
    {"\x1b[?$l", "warning(stream): invalid set mode command: ESC [ ?$ {  } l\n"},
    {"\x1b[?5$n", "warning(stream): invalid set mode command: ESC [ ?$ { 5 } n\n"},
    {"\x1b[>3m", "warning(stream): invalid setModifyKeyFormat: ESC [ > { 3 } m\n"},
    {"\x1b[>5m", "warning(stream): invalid setModifyKeyFormat: ESC [ > { 5 } m\n"},
    {"\x1b[>4;2;0m", "warning(stream): invalid setModifyKeyFormat: ESC [ > { 4, 2, 0 } m\n"},
    {"\x1b[7n", "warning(stream): invalid device status report command: ESC [  { 7 } n\n"},
    {"\x1b[5;1n", "warning(stream): invalid device status report command: ESC [  { 5, 1 } n\n"},
    {"\x1b[?5n", "warning(stream): invalid device status report command: ESC [ ? { 5 } n\n"},
    {"\x1b[?6;1n",
     "warning(stream): invalid device status report command: ESC [ ? { 6, 1 } n\n"},
    {"\x1b[?1;2$p", "warning(stream): invalid DECRQM command: ESC [ ?$ { 1, 2 } p\n"},
    {"\x1b[$p", "warning(stream): invalid DECRQM command: ESC [ $ {  } p\n"},
    {"\x1b[1!p", "warning(stream): invalid DECSTR command: ESC [ ! { 1 } p\n"},
    {"\x1b[1;2 q", "warning(stream): invalid set cursor style command: ESC [   { 1, 2 } q\n"},
    {"\x1b[3\"q", "warning(stream): invalid set protected mode command: ESC [ \" { 3 } q\n"},
    {"\x1b[1;1\"q",
     "warning(stream): invalid set protected mode command: ESC [ \" { 1, 1 } q\n"},
    {"\x1b[1;2;3r", "warning(stream): invalid DECSTBM command: ESC [  { 1, 2, 3 } r\n"},
    {"\x1b[1;2;3s", "warning(stream): invalid DECSLRM command: ESC [  { 1, 2, 3 } s\n"},
    {"\x1b[>2s", "warning(stream): invalid XTSHIFTESCAPE command: ESC [ > { 2 } s\n"},
    {"\x1b[>0;1s", "warning(stream): invalid XTSHIFTESCAPE command: ESC [ > { 0, 1 } s\n"},
    {"\x1b[$s", "warning(stream): unknown CSI s with intermediate: ESC [ $ {  } s\n"},
    {"\x1b[>r", "warning(stream): unknown CSI s with intermediate: ESC [ > {  } r\n"},
    {"\x1b[$u", "warning(stream): unknown CSI s with intermediate: ESC [ $ {  } u\n"},
    {"\x1b[?$s",
     "warning(stream): ignoring unimplemented CSI s with intermediates: ESC [ ?$ {  } s\n"},
    {"\x1b[1 !r",
     "warning(stream): ignoring unimplemented CSI s with intermediates: ESC [  ! { 1 } r\n"},
    {"\x1b[?8t",
     "warning(stream): ignoring unimplemented CSI t with intermediates: ESC [ ? { 8 } t\n"},
    {"\x1b[t", "error(stream): ignoring CSI t with no parameters: ESC [  {  } t\n"},
    {"\x1b[8;1;2;3t",
     "warning(stream): ignoring CSI 8 t with extra parameters: ESC [  { 8, 1, 2, 3 } t\n"},
    {"\x1b[14;2t",
     "warning(stream): ignoring CSI 14 t with extra parameters: ESC [  { 14, 2 } t\n"},
    {"\x1b[16;1t",
     "warning(stream): ignoring CSI 16 t with extra parameters: ESC [  { 16, 1 } t\n"},
    {"\x1b[18;1t",
     "warning(stream): ignoring CSI 18 t with extra parameters: ESC [  { 18, 1 } t\n"},
    {"\x1b[19;1t",
     "warning(stream): ignoring CSI 19 t with extra parameters: ESC [  { 19, 1 } t\n"},
    {"\x1b[21;1t",
     "warning(stream): ignoring CSI 21 t with extra parameters: ESC [  { 21, 1 } t\n"},
    {"\x1b[22t", "warning(stream): ignoring CSI 22/23 t with extra parameters: ESC [  { 22 } t\n"},
    {"\x1b[22;1t",
     "warning(stream): ignoring CSI 22/23 t with extra parameters: ESC [  { 22, 1 } t\n"},
    {"\x1b[23;0;0;0t",
     "warning(stream): ignoring CSI 22/23 t with extra parameters: ESC [  { 23, 0, 0, 0 } t\n"},
    {"\x1b[99t", "warning(stream): ignoring CSI t with unimplemented parameter: ESC [  { 99 } t\n"},
    {"\x1b[=32u", "warning(stream): invalid setKittyKeyboard command: ESC [ = { 32 } u\n"},
    {"\x1b[=5;0u", "warning(stream): invalid setKittyKeyboard command: ESC [ = { 5, 0 } u\n"},
    {"\x1b[>32u", "warning(stream): invalid pushKittyKeyboard command: ESC [ > { 32 } u\n"},
    {"\x1b[= u", "warning(stream): ignoring unimplemented CSI u: ESC [ =  {  } u\n"},
    {"\x1b[1;2#y", "warning(stream): invalid XTCHECKSUM command: ESC [ # { 1, 2 } y\n"},
    {"\x1b[1;2;3;4;5;6;7*y",
     "warning(stream): invalid DECRQCRA command: ESC [ * { 1, 2, 3, 4, 5, 6, 7 } y\n"},
    {"\x1b[y", "warning(stream): ignoring unimplemented CSI y: ESC [  {  } y\n"},
    {"\x1b[1$y", "warning(stream): ignoring unimplemented CSI y: ESC [ $ { 1 } y\n"},
    {"\x1b[#*y", "warning(stream): ignoring unimplemented CSI y: ESC [ #* {  } y\n"},
    {"\x1b[1;2'}", "warning(stream): invalid DECIC command: ESC [ ' { 1, 2 } }\n"},
    {"\x1b[1;2'~", "warning(stream): invalid DECDC command: ESC [ ' { 1, 2 } ~\n"},
    {"\x1b[?c", "warning(stream): invalid device attributes command: ESC [ ? {  } c\n"},
    {"\x1b[ c", "warning(stream): invalid device attributes command: ESC [   {  } c\n"},
    // CSI, followed by the intermediate bytes as received.
    {"\x1b[?5A", "warning(stream): ignoring unimplemented CSI A with intermediates: ?\n"},
    {"\x1b[?5k", "warning(stream): ignoring unimplemented CSI A with intermediates: ?\n"},
    {"\x1b[ B", "warning(stream): ignoring unimplemented CSI B with intermediates:  \n"},
    {"\x1b[>C", "warning(stream): ignoring unimplemented CSI C with intermediates: >\n"},
    {"\x1b[=D", "warning(stream): ignoring unimplemented CSI D with intermediates: =\n"},
    {"\x1b[<j", "warning(stream): ignoring unimplemented CSI D with intermediates: <\n"},
    {"\x1b[?E", "warning(stream): ignoring unimplemented CSI E with intermediates: ?\n"},
    {"\x1b[?F", "warning(stream): ignoring unimplemented CSI F with intermediates: ?\n"},
    {"\x1b[?G", "warning(stream): ignoring unimplemented CSI G with intermediates: ?\n"},
    {"\x1b[?`", "warning(stream): ignoring unimplemented CSI G with intermediates: ?\n"},
    {"\x1b[?H", "warning(stream): ignoring unimplemented CSI H with intermediates: ?\n"},
    {"\x1b[>1;2f", "warning(stream): ignoring unimplemented CSI H with intermediates: >\n"},
    {"\x1b[?I", "warning(stream): ignoring unimplemented CSI I with intermediates: ?\n"},
    {"\x1b[?L", "warning(stream): ignoring unimplemented CSI L with intermediates: ?\n"},
    {"\x1b[?M", "warning(stream): ignoring unimplemented CSI M with intermediates: ?\n"},
    {"\x1b[?P", "warning(stream): ignoring unimplemented CSI P with intermediates: ?\n"},
    {"\x1b[?S", "warning(stream): ignoring unimplemented CSI S with intermediates: ?\n"},
    {"\x1b[?T", "warning(stream): ignoring unimplemented CSI T with intermediates: ?\n"},
    {"\x1b[?5!W", "warning(stream): ignoring unimplemented CSI W with intermediates: ?!\n"},
    {"\x1b[?X", "warning(stream): ignoring unimplemented CSI X with intermediates: ?\n"},
    {"\x1b[?Z", "warning(stream): ignoring unimplemented CSI Z with intermediates: ?\n"},
    {"\x1b[?a", "warning(stream): ignoring unimplemented CSI a with intermediates: ?\n"},
    {"\x1b[?b", "warning(stream): ignoring unimplemented CSI b with intermediates: ?\n"},
    {"\x1b[?d", "warning(stream): ignoring unimplemented CSI d with intermediates: ?\n"},
    {"\x1b[?e", "warning(stream): ignoring unimplemented CSI e with intermediates: ?\n"},
    {"\x1b[?3g", "warning(stream): ignoring unimplemented CSI g with intermediates: ?\n"},
    {"\x1b[ !m", "warning(stream): ignoring unimplemented CSI m with intermediates:  !\n"},
    {"\x1b[> n", "warning(stream): ignoring unimplemented CSI n with intermediates: > \n"},
    {"\x1b[2p", "warning(stream): ignoring unimplemented CSI p with intermediates: \n"},
    {"\x1b[?p", "warning(stream): ignoring unimplemented CSI p with intermediates: ?\n"},
    {"\x1b[q", "warning(stream): ignoring unimplemented CSI p with intermediates: \n"},
    {"\x1b[ \"q", "warning(stream): ignoring unimplemented CSI p with intermediates:  \"\n"},
    {"\x1b[$q", "warning(stream): ignoring unimplemented CSI q with intermediates: $\n"},
    // CSI, followed by a number.
    {"\x1b[9999h", "warning(stream): unimplemented mode: 9999\n"},
    {"\x1b[?9999s", "warning(stream): unimplemented save mode: 9999\n"},
    {"\x1b[?2r", "warning(stream): unimplemented restore mode: 2\n"},
    {"\x1b[7 q", "warning(stream): invalid cursor style value: 7\n"},
    {"\x1b[300g", "warning(stream): invalid tab clear mode: 300\n"},
    {"\x1b[$n", "warning(stream): unknown CSI n with intermediate: 36\n"},
    {"\x1b[?m", "warning(stream): unknown CSI m with intermediate: 63\n"},
    {"\x1b[2g", "warning(stream): unknown tab clear mode: @fromBackingInt(2)\n"},
    // ESC, followed by the formatted record or the intermediates in decimal.
    {"\x1b-A", "warning(stream): invalid charset intermediate: { 45 }\n"},
    {"\x1b()B", "warning(stream): invalid charset intermediate: { 40, 41 }\n"},
    {"\x1b/0", "warning(stream): invalid charset intermediate: { 47 }\n"},
    {"\x1b\x81",
     "info(stream): executing C1 0x81 as ESC A\n"
     "warning(stream): invalid charset intermediate: {  }\n"},
    {"\x1b(6", "warning(stream): invalid back index command: ESC ( 6\n"},
    {"\x1b(7", "warning(stream): invalid command: ESC ( 7\n"},
    {"\x1b#9", "warning(stream): invalid forward index command: ESC # 9\n"},
    {"\x1b(=", "warning(stream): unimplemented setMode: ESC ( =\n"},
    {"\x1b(>", "warning(stream): unimplemented setMode: ESC ( >\n"},
    {"\x1b#D", "warning(stream): invalid index command: ESC # D\n"},
    {"\x1b#E", "warning(stream): invalid next line command: ESC # E\n"},
    {"\x1b#H", "warning(stream): invalid tab set command: ESC # H\n"},
    {"\x1b#M", "warning(stream): invalid reverse index command: ESC # M\n"},
    {"\x1b(N", "warning(stream): invalid single shift 2 command: ESC ( N\n"},
    {"\x1b(n", "warning(stream): invalid single shift 2 command: ESC ( n\n"},
    {"\x1b(O", "warning(stream): invalid single shift 3 command: ESC ( O\n"},
    {"\x1b(o", "warning(stream): invalid single shift 3 command: ESC ( o\n"},
    {"\x1b V", "warning(stream): unimplemented ESC callback: ESC   V\n"},
    {"\x1b W", "warning(stream): unimplemented ESC callback: ESC   W\n"},
    {"\x1b Z", "warning(stream): unimplemented ESC callback: ESC   Z\n"},
    {"\x1b#c", "warning(stream): invalid full reset command: ESC # c\n"},
    {"\x1b#|", "warning(stream): invalid locking shift 3 right command: ESC # |\n"},
    {"\x1b#}", "warning(stream): invalid locking shift 2 right command: ESC # }\n"},
    {"\x1b#~", "warning(stream): invalid locking shift 1 right command: ESC # ~\n"},
    {"\x1b(C", "warning(stream): unimplemented ESC action: ESC ( C\n"},
    {"\x1b#3", "warning(stream): unimplemented ESC action: ESC # 3\n"},
    {"\x1b(8", "warning(stream): unimplemented ESC action: ESC ( 8\n"},
    {"\x1b##8", "warning(stream): unimplemented ESC action: ESC ## 8\n"},
    {"\x1b\x80",
     "info(stream): executing C1 0x80 as ESC @\n"
     "warning(stream): unimplemented ESC action: ESC  @\n"},
};

// Adds nothing to the shared fixture. A class of its own gives these cases their own suite name,
// so they can be filtered and reported apart from other tests built on the same base.
class DecodeMessagesTest : public testing::DecodeTest {};

// Runs each row twice, through decode and through decode_through_table, and holds both to the same
// expected log, so the two ways of decoding can't drift apart in what they report. The checks are
// EXPECT and not ASSERT, so one wrong text doesn't hide the rows after it and a single run lists
// every mismatch.
TEST_F(DecodeMessagesTest, EveryTextExactly) {
  // A new warning is covered by adding a row, with no change to the loop. All rows belong to one
  // test, so they share a process and any state that outlives a decode, which is why the body
  // clears the warned values itself.
  for (const Message& m : kMessages) {
    // The checks below sit on the same source lines for every row, so without this trace a failure
    // wouldn't say which input caused it. The input goes through quoted_bytes because it holds ESC
    // and other bytes that would upset a terminal if printed raw. The trace lasts until the end of
    // the iteration, so it covers both decodes.
    SCOPED_TRACE(testing::quoted_bytes(m.input));
    // Must come before the decode. Some warnings are logged once per value, and a value claimed by
    // an earlier row would silence a later one. ESC [ 22t and ESC [ 22;1t, for instance, both
    // expect the 22/23 warning, which is marked once, and each row has to see it as if for the
    // first time.
    stream_warned_values_reset_for_tests();
    // The result is kept because two parts of it are checked, the log and the decoded lines.
    testing::Decoded fast = decode(m.input);
    // Compares the whole log, so a missing line, an extra line, a wrong level or a changed blank
    // each fail. That also shows that an input logs its warning once and doesn't set off a second
    // one further along.
    EXPECT_EQ(fast.log, m.log);
    // The log alone could be right while the decoder still acted on the sequence. For ESC [ 1;2A
    // the warning must replace the cursor move, not accompany it, and only this check would notice
    // the difference. It applies to every row, so an input that both warns and yields output
    // doesn't belong in the table.
    EXPECT_TRUE(fast.lines.empty());
    // The first decode has already claimed the values of once-per-value warnings. For ESC [ 9999h
    // it claimed 9999, so without this second reset the next run would log nothing and fail
    // against "unimplemented mode: 9999", although its decoding was correct.
    stream_warned_values_reset_for_tests();
    // Only the log is compared on this run; the check for empty lines is made on the first result
    // alone. Both runs are held to the same m.log, so the added label is what tells a reader of
    // the failure output that this run, and not the first, went wrong.
    EXPECT_EQ(decode_through_table(m.input).log, m.log) << "through the table";
  }
}

}  // namespace stream_decode_messages_test
}  // namespace plinket::terminal
