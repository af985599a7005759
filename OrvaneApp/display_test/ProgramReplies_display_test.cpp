// What a program in the terminal reads back when it asks: the colours of
// the user's settings and the ones it set itself, through the xterm colour
// sequences and the kitty colour protocol, the answers of the kitty
// graphics and glyph registration protocols, and the terminal's size and
// the cursor's place. A helper in the terminal sends each question followed
// by a status request, so that the status answer marks where its reply
// ends, and writes what came back to a file. The terminal also says what
// it is, which modes and settings are in force, and whether it is seen.
#include <fcntl.h>
#include <glib.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "OrvaneApp/display_test/StagedApp_test_util.h"

namespace orvane::testing {
namespace {

// Reads questions from the file in its first argument, one a line as a
// name, a tab and the question in hex; writes each name, a tab and the
// reply in hex to the file in its second argument, and "END" after the last.
constexpr std::string_view kAsker = R"(import os, select, sys, termios, time, tty
questions = [line.rstrip('\n').split('\t') for line in open(sys.argv[1])]
out = open(sys.argv[2], 'w')
fd = os.open('/dev/tty', os.O_RDWR)
saved = termios.tcgetattr(fd)
tty.setraw(fd)
mark = b'\x1b[0n'
for name, question in questions:
    os.write(fd, bytes.fromhex(question) + b'\x1b[5n')
    reply = b''
    end = time.time() + 60
    while not reply.endswith(mark) and time.time() < end:
        if select.select([fd], [], [], 0.5)[0]:
            reply += os.read(fd, 4096)
    out.write(name + '\t' + (reply[:-len(mark)] if reply.endswith(mark) else b'?' + reply).hex() + '\n')
    out.flush()
termios.tcsetattr(fd, termios.TCSADRAIN, saved)
out.write('END\n')
)";

std::string hex(const std::string& bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  for (unsigned char c : bytes) out += {kDigits[c >> 4], kDigits[c & 15]};
  return out;
}

std::string unhex(const std::string& text) {
  std::string out;
  for (size_t i = 0; i + 1 < text.size(); i += 2) out += char(std::stoi(text.substr(i, 2), nullptr, 16));
  return out;
}

// Escapes shown as text in a failure's message.
std::string shown(const std::string& bytes) {
  std::string out;
  for (char c : bytes) out += c == '\x1b' ? std::string("\\e") : c == '\a' ? std::string("\\a") : std::string(1, c);
  return out;
}

struct Question {
  std::string name;
  std::string asked;
  std::string expected;
};

const std::string kEsc = "\x1b", kSt = "\x1b\\", kBel = "\a";

class ProgramRepliesDisplay : public OrvaneDisplay {
 protected:
  // Asks the questions in order in the application's terminal and compares
  // every reply.
  void ask(App& app, const std::vector<Question>& questions) {
    const ::Window terminal = start(app);
    ASSERT_NE(terminal, 0u);
    std::map<std::string, std::string> replies = answers(questions);
    for (const Question& q : questions)
      EXPECT_EQ(shown(replies[q.name]), shown(q.expected)) << q.name << ", asked " << shown(q.asked);
  }

  // The replies by question name, asked in the started application's
  // terminal; empty when the helper did not finish.
  std::map<std::string, std::string> answers(const std::vector<Question>& questions) {
    std::ofstream(home / "ask.py") << kAsker;
    {
      std::ofstream list(home / "questions.txt");
      for (const Question& q : questions) list << q.name << '\t' << hex(q.asked) << '\n';
    }
    x.type("python3 $HOME/ask.py $HOME/questions.txt $HOME/replies.txt\n");
    std::map<std::string, std::string> replies;
    const bool ended =
        waitFor([&] { return readFile(home / "replies.txt").find("END\n") != std::string::npos; }, 120s);
    EXPECT_TRUE(ended) << readFile(home / "replies.txt");
    if (!ended) return replies;
    std::istringstream lines(readFile(home / "replies.txt"));
    for (std::string line; std::getline(lines, line);) {
      const size_t tab = line.find('\t');
      if (tab != std::string::npos) replies[line.substr(0, tab)] = unhex(line.substr(tab + 1));
    }
    return replies;
  }
};

// The user's colours, as an imported settings file leaves them.
void presetColours(const fs::path& home) {
  presetDefault(home, "importedTerminalSettings",
                R"({"string": "[\"--background=#102030\", \"--foreground=#e0d0c0\", \"--cursor-color=#33cc99\", )"
                R"(\"--palette=1=#aa0011\", \"--palette=2=#00bb22\"]"})");
}

TEST_F(ProgramRepliesDisplay, ColourQuestionsAnswerTheUsersColoursAndThoseTheProgramSet) {
  presetColours(home);
  App app(home);
  ask(app, {
               {"palette entry", kEsc + "]4;1;?" + kBel, kEsc + "]4;1;rgb:aaaa/0000/1111" + kBel},
               {"two entries, each with the terminator asked with", kEsc + "]4;1;?;2;?" + kSt,
                kEsc + "]4;1;rgb:aaaa/0000/1111" + kSt + kEsc + "]4;2;rgb:0000/bbbb/2222" + kSt},
               {"foreground", kEsc + "]10;?" + kSt, kEsc + "]10;rgb:e0e0/d0d0/c0c0" + kSt},
               {"background", kEsc + "]11;?" + kBel, kEsc + "]11;rgb:1010/2020/3030" + kBel},
               {"cursor", kEsc + "]12;?" + kBel, kEsc + "]12;rgb:3333/cccc/9999" + kBel},
               {"foreground then background", kEsc + "]10;?;?" + kBel,
                kEsc + "]10;rgb:e0e0/d0d0/c0c0" + kBel + kEsc + "]11;rgb:1010/2020/3030" + kBel},
               {"kitty colours", kEsc + "]21;foreground=?;background=?;cursor=?;2=?" + kSt,
                kEsc + "]21;foreground=rgb:e0/d0/c0;background=rgb:10/20/30;cursor=rgb:33/cc/99;2=rgb:00/bb/22" + kSt},
               {"entry set by the program", kEsc + "]4;1;rgb:12/34/56" + kBel + kEsc + "]4;1;?" + kBel,
                kEsc + "]4;1;rgb:1212/3434/5656" + kBel},
               {"entry reset to the user's", kEsc + "]104;1" + kBel + kEsc + "]4;1;?" + kBel,
                kEsc + "]4;1;rgb:aaaa/0000/1111" + kBel},
               {"background set by the program", kEsc + "]11;#405060" + kBel + kEsc + "]11;?" + kBel,
                kEsc + "]11;rgb:4040/5050/6060" + kBel},
               {"background reset to the user's", kEsc + "]111" + kBel + kEsc + "]11;?" + kBel,
                kEsc + "]11;rgb:1010/2020/3030" + kBel},
               // A full reset gives the palette back but keeps the
               // background that the program chose.
               {"entry after a full reset",
                kEsc + "]4;1;rgb:12/34/56" + kBel + kEsc + "c" + kEsc + "]4;1;?" + kBel,
                kEsc + "]4;1;rgb:aaaa/0000/1111" + kBel},
               {"background after a full reset",
                kEsc + "]11;#405060" + kBel + kEsc + "c" + kEsc + "]11;?" + kBel,
                kEsc + "]11;rgb:4040/5050/6060" + kBel},
           });
}

// An xterm colour list is taken in order until an item that is no colour
// of the terminal's: a named colour and a question in one sequence, an
// index past the palette that ends the list, a colour given with spaces
// around it, and resets of some entries among faulty ones.
TEST_F(ProgramRepliesDisplay, XtermColourListsAreTakenInOrderUntilTheirFirstFault) {
  presetColours(home);
  App app(home);
  ask(app, {
               {"named colour then a question", kEsc + "]4;1;red;2;?" + kBel + kEsc + "]4;1;?" + kBel,
                kEsc + "]4;2;rgb:0000/bbbb/2222" + kBel + kEsc + "]4;1;rgb:ffff/0000/0000" + kBel},
               {"an index past the palette ends the list", kEsc + "]4;1;?;300;?;2;?" + kBel,
                kEsc + "]4;1;rgb:ffff/0000/0000" + kBel},
               {"spaces around the colour", kEsc + "]11;  #405060	" + kBel + kEsc + "]11;?" + kBel,
                kEsc + "]11;rgb:4040/5050/6060" + kBel},
               {"background reset by an empty list", kEsc + "]111;;" + kBel + kEsc + "]11;?" + kBel,
                kEsc + "]11;rgb:1010/2020/3030" + kBel},
               {"entries reset past a faulty one",
                kEsc + "]4;2;#000000" + kBel + kEsc + "]104;1;x;2" + kBel + kEsc + "]4;1;?;2;?" + kBel,
                kEsc + "]4;1;rgb:aaaa/0000/1111" + kBel + kEsc + "]4;2;rgb:0000/bbbb/2222" + kBel},
           });
}

// A kitty colour list is taken item by item: what it sets, resets and asks
// is answered in order, and a faulty item is passed over without the
// others. A program asking for the status protocol is told it is there;
// a question mark with a space is no question.
TEST_F(ProgramRepliesDisplay, KittyColourListsAreTakenItemByItemAndTheStatusQuestionIsAnswered) {
  presetColours(home);
  App app(home);
  ask(app, {
               {"status question", kEsc + "]7501;?" + kBel, kEsc + "]7501;?" + kBel},
               {"status question with st", kEsc + "]7501;?" + kSt, kEsc + "]7501;?" + kSt},
               {"status question with a space", kEsc + "]7501; ?" + kBel, ""},
               {"set then asked in one list", kEsc + "]21;5=#123456;5=?" + kSt, kEsc + "]21;5=rgb:12/34/56" + kSt},
               {"set, then asked with the xterm sequence", kEsc + "]21;6=#abcdef" + kSt + kEsc + "]4;6;?" + kBel,
                kEsc + "]4;6;rgb:abab/cdcd/efef" + kBel},
               {"reset to the user's, with and without an equals sign", kEsc + "]21;1=#000000;1;2=#000000;2=;1=?;2=?" + kBel,
                kEsc + "]21;1=rgb:aa/00/11;2=rgb:00/bb/22" + kBel},
               {"leading zeros and spaces around the question", kEsc + "]21;002= ? " + kSt,
                kEsc + "]21;2=rgb:00/bb/22" + kSt},
               {"unknown keys and an empty item passed over",
                kEsc + "]21;Foreground=?;256=?;;1=?;selection_foreground=#zz;2=?" + kSt,
                kEsc + "]21;1=rgb:aa/00/11;2=rgb:00/bb/22" + kSt},
               {"background set, then reset and asked with the xterm sequence",
                kEsc + "]21;background=#405060;background=?" + kSt + kEsc + "]21;background" + kSt + kEsc + "]11;?" +
                    kBel,
                kEsc + "]21;background=rgb:40/50/60" + kSt + kEsc + "]11;rgb:1010/2020/3030" + kBel},
           });
}

// The terminal's own answers: its device attributes, the clipboard
// feature among them, nothing for the tertiary ones, an empty answerback,
// no title or screen checksum, which a program could read back, and what
// of a kitty notification it shows.
TEST_F(ProgramRepliesDisplay, TheTerminalSaysWhatItIsAndAnswersBackNothing) {
  App app(home);
  ask(app, {
               {"primary attributes", kEsc + "[c", kEsc + "[?62;22;52c"},
               {"secondary attributes", kEsc + "[>c", kEsc + "[>1;10;0c"},
               {"tertiary attributes", kEsc + "[=c", ""},
               {"answerback", "\x05", ""},
               {"title, not reported unless the user allows it", kEsc + "]2;Build log" + kSt + kEsc + "[21t", ""},
               {"checksum, not reported unless the user allows it", kEsc + "[5;5HA" + kEsc + "[1;1;5;5;5;5*y", ""},
               {"checksum options, ignored unless the user allows them",
                kEsc + "[1#y" + kEsc + "[5;5HA" + kEsc + "[1;1;5;5;5;5*y", ""},
               {"capabilities", kEsc + "P+q5463;636f6c6f7273" + kSt,
                kEsc + "P1+r5463" + kSt + kEsc + "P1+r636F6C6F7273=323536" + kSt},
               {"setting", kEsc + "P$qm" + kSt, kEsc + "P1$r0m" + kSt},
               {"notifications shown", kEsc + "]99;i=n1:p=?;" + kBel,
                kEsc + "]99;i=n1:p=?;p=title,body,?:a=focus" + kBel},
           });
}

// The size questions answer the grid that the terminal's program sees, the
// text area's pixels are those of its cells, and the cursor's place counts
// from the margins in origin mode.
TEST_F(ProgramRepliesDisplay, SizeAndPlaceQuestionsAnswerTheTerminalsOwnGrid) {
  App app(home);
  ASSERT_NE(start(app), 0u);
  x.type("stty size >$HOME/size.part && mv $HOME/size.part $HOME/size.txt\n");
  ASSERT_TRUE(waitFor([&] { return fs::exists(home / "size.txt"); })) << "stty did not run";
  int rows = 0, columns = 0;
  std::istringstream(readFile(home / "size.txt")) >> rows >> columns;
  ASSERT_GT(rows, 0);
  ASSERT_GT(columns, 0);
  const std::string grid = std::to_string(rows) + ";" + std::to_string(columns) + "t";
  const std::vector<Question> questions = {
      {"text area", kEsc + "[18t", kEsc + "[8;" + grid},
      {"screen", kEsc + "[19t", kEsc + "[9;" + grid},
      {"place in origin mode", kEsc + "[5;10r" + kEsc + "[?6h" + kEsc + "[2;3H" + kEsc + "[6n",
       kEsc + "[2;3R"},
      {"extended place", kEsc + "[?6l" + kEsc + "[r" + kEsc + "[4;7H" + kEsc + "[?6n", kEsc + "[?4;7;1R"},
      {"cell", kEsc + "[16t", ""},
      {"pixels", kEsc + "[14t", ""},
      // Each request of the in-band reports, also when they are on, is
      // answered with one report at once.
      {"in-band", kEsc + "[?2048h", ""},
      {"in-band again", kEsc + "[?2048h", ""},
      {"in-band off", kEsc + "[?2048l", ""},
  };
  std::map<std::string, std::string> replies = answers(questions);
  for (const Question& q : questions) {
    if (q.expected.empty()) continue;
    EXPECT_EQ(shown(replies[q.name]), shown(q.expected)) << q.name << ", asked " << shown(q.asked);
  }
  int height = 0, width = 0, areaHeight = 0, areaWidth = 0;
  ASSERT_EQ(std::sscanf(replies["cell"].c_str(), "\x1b[6;%d;%dt", &height, &width), 2)
      << shown(replies["cell"]);
  ASSERT_EQ(std::sscanf(replies["pixels"].c_str(), "\x1b[4;%d;%dt", &areaHeight, &areaWidth), 2)
      << shown(replies["pixels"]);
  EXPECT_GT(height, 0);
  EXPECT_GT(width, 0);
  EXPECT_EQ(areaHeight, rows * height);
  EXPECT_EQ(areaWidth, columns * width);
  const std::string inBand = kEsc + "[48;" + std::to_string(rows) + ";" + std::to_string(columns) + ";" +
                             std::to_string(areaHeight) + ";" + std::to_string(areaWidth) + "t";
  EXPECT_EQ(shown(replies["in-band"]), shown(inBand));
  EXPECT_EQ(shown(replies["in-band again"]), shown(inBand));
  EXPECT_EQ(shown(replies["in-band off"]), "");
}

// A program that asks which modes are on hears what it set, the modes
// that can never be on and the numbers that are no mode; the 132-column
// switch where the program allowed it, and the cursor across the
// alternate screen and a full reset; the engine's
// name and version, the keyboard flags it pushed, the margins and the cursor's
// shape come back as it left them; a capability it asks the terminal for
// is what the terminfo entry of its shell says.
TEST_F(ProgramRepliesDisplay, ModeAndSettingReportsFollowWhatTheProgramSet) {
  App app(home);
  ASSERT_NE(start(app), 0u);
  x.type("stty size >$HOME/size.part && mv $HOME/size.part $HOME/size.txt\n");
  ASSERT_TRUE(waitFor([&] { return fs::exists(home / "size.txt"); })) << "stty did not run";
  int rows = 0, columns = 0;
  std::istringstream(readFile(home / "size.txt")) >> rows >> columns;
  ASSERT_GT(rows, 0);
  ASSERT_GT(columns, 0);
  const std::string csi = kEsc + "[";
  // Where the cursor stands once sent to column 200 of the first row: the
  // last column.
  const std::string farRight = csi + "1;200H" + csi + "6n";
  const auto lastColumn = [&](int n) { return csi + "1;" + std::to_string(n) + "R"; };
  const std::vector<Question> questions = {
      {"wraparound, on from the start", csi + "?7$p", csi + "?7;1$y"},
      {"wraparound turned off", csi + "?7l" + csi + "?7$p" + csi + "?7h", csi + "?7;2$y"},
      {"insert, an ANSI mode", csi + "4$p", csi + "4;2$y"},
      {"an ANSI mode that is never on", csi + "1$p", csi + "1;4$y"},
      {"a DEC mode that is never on", csi + "?117$p", csi + "?117;4$y"},
      {"no such mode", csi + "?9999$p", csi + "?9999;0$y"},
      {"bracketed paste", csi + "?2004h" + csi + "?2004$p" + csi + "?2004l", csi + "?2004;1$y"},
      {"application cursor keys", csi + "?1h" + csi + "?1$p" + csi + "?1l", csi + "?1;1$y"},
      {"synchronized output", csi + "?2026h" + csi + "?2026$p" + csi + "?2026l", csi + "?2026;1$y"},
      {"synchronized output ended", csi + "?2026$p", csi + "?2026;2$y"},
      {"button mouse mode", csi + "?1002h" + csi + "?1002$p" + csi + "?1002l", csi + "?1002;1$y"},
      {"saved and restored",
       csi + "?2004h" + csi + "?2004s" + csi + "?2004l" + csi + "?2004r" + csi + "?2004$p" + csi + "?2004l",
       csi + "?2004;1$y"},
      {"keyboard flags", csi + "?u", csi + "?0u"},
      {"keyboard flags pushed", csi + ">5u" + csi + "?u" + csi + "<u", csi + "?5u"},
      // Each screen keeps its own keyboard flags.
      {"keyboard flags of each screen",
       csi + ">5u" + csi + "?1049h" + csi + "?u" + csi + ">3u" + csi + "?1049l" + csi + "?u" + csi + "<u",
       csi + "?0u" + csi + "?5u"},
      {"alternate screen left by restoring the saved mode",
       csi + "3;4H" + csi + "?1049s" + csi + "?1049h" + csi + "9;9H" + csi + "?1049r" + csi + "?1049$p" + csi + "6n",
       csi + "?1049;2$y" + csi + "3;4R"},
      {"extended place", csi + "1;1H" + csi + "?6n", csi + "?1;1;1R"},
      {"margins", kEsc + "P$qr" + kSt, kEsc + "P1$r1;" + std::to_string(rows) + "r" + kSt},
      {"margins set", csi + "3;9r" + kEsc + "P$qr" + kSt + csi + "r", kEsc + "P1$r3;9r" + kSt},
      {"margins after a soft reset", csi + "3;9r" + csi + "!p" + kEsc + "P$qr" + kSt,
       kEsc + "P1$r1;" + std::to_string(rows) + "r" + kSt},
      {"side margins while they are off", kEsc + "P$qs" + kSt, kEsc + "P0$r" + kSt},
      {"side margins", csi + "?69h" + csi + "2;30s" + kEsc + "P$qs" + kSt + csi + "?69l",
       kEsc + "P1$r2;30s" + kSt},
      {"cursor shape", csi + "4 q" + kEsc + "P$q q" + kSt + csi + "0 q", kEsc + "P1$r4 q" + kSt},
      {"keyboard flags set, added to and taken from",
       csi + ">1u" + csi + "=12u" + csi + "?u" + csi + "=3;2u" + csi + "?u" + csi + "=9;3u" + csi + "?u" + csi + "<u",
       csi + "?12u" + csi + "?15u" + csi + "?6u"},
      {"keyboard flags popped past the first", csi + ">1u" + csi + ">2u" + csi + "<9u" + csi + "?u", csi + "?0u"},
      {"pen", csi + "1;3;4:2;91;48:2::1:2:3m" + kEsc + "P$qm" + kSt + csi + "m",
       kEsc + "P1$r0;1;3;4:2;91;48:2::1:2:3m" + kSt},
      {"a setting it does not know", kEsc + "P$qx" + kSt, kEsc + "P0$r" + kSt},
      {"a capability in lower case", kEsc + "P+q6b6d" + kSt, kEsc + "P1+r6B6D" + kSt},
      {"the terminal's name", kEsc + "P+q544E" + kSt, kEsc + "P1+r544E=787465726D2D706C696E6B6574" + kSt},
      {"version", csi + ">q", ""},
      {"132 columns refused", csi + "?3h" + csi + "?3$p" + farRight, csi + "?3;2$y" + lastColumn(columns)},
      // Allowed, the switch homes the cursor; turning the permission off
      // gives the pane's own width back.
      {"132 columns and back to 80",
       csi + "?40h" + csi + "2;4H" + csi + "?3h" + csi + "6n" + farRight + csi + "?3l" + farRight + csi + "?40l" +
           farRight,
       csi + "1;1R" + lastColumn(132) + lastColumn(80) + lastColumn(columns)},
      // The second entry saves into the alternate screen, so leaving
      // restores the cursor saved at the first.
      {"alternate screen entered twice",
       csi + "3;4H" + csi + "?1049h" + csi + "5;5H" + csi + "?1049h" + csi + "?1049l" + csi + "6n", csi + "3;4R"},
      {"alternate screen left while on the main screen",
       csi + "3;4H" + kEsc + "7" + csi + "7;7H" + csi + "?1049l" + csi + "6n", csi + "3;4R"},
      {"full reset on the alternate screen", csi + "?1049h" + kEsc + "c" + csi + "?1049$p" + csi + "6n",
       csi + "?1049;2$y" + csi + "1;1R"},
      {"line drawing pairs", kEsc + "P+q61637363" + kSt, ""},
  };
  std::map<std::string, std::string> replies = answers(questions);
  for (const Question& q : questions) {
    if (q.expected.empty()) continue;
    EXPECT_EQ(shown(replies[q.name]), shown(q.expected)) << q.name << ", asked " << shown(q.asked);
  }
  // The line drawing pairs are those of the terminfo entry the shell reads.
  x.type("tput acsc >$HOME/acsc.part && mv $HOME/acsc.part $HOME/acsc.txt\n");
  ASSERT_TRUE(waitFor([&] { return fs::exists(home / "acsc.txt"); })) << "tput did not run";
  std::string pairs = hex(readFile(home / "acsc.txt"));
  for (char& c : pairs) c = char(std::toupper(static_cast<unsigned char>(c)));
  EXPECT_EQ(shown(replies["line drawing pairs"]), shown(kEsc + "P1+r61637363=" + pairs + kSt));
  const std::string version = replies["version"];
  EXPECT_TRUE(version.starts_with(kEsc + "P>|plinket ") && version.ends_with(kSt) &&
              version.size() > kEsc.size() + 11 + kSt.size())
      << shown(version);
}

// A program that asks to hear whether it can be seen is told at once, and
// again when new columns take its pane out of the view.
TEST_F(ProgramRepliesDisplay, AProgramHearsWhenItsPaneLeavesTheView) {
  App app(home);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  std::ofstream(home / "seen.py") << R"(import os, sys, termios, tty
fd = os.open('/dev/tty', os.O_RDWR)
saved = termios.tcgetattr(fd)
tty.setraw(fd)
out = open(sys.argv[1], 'wb', buffering=0)
os.write(fd, b'\x1b[?2033h')
while True:
    data = os.read(fd, 100)
    if b'q' in data: break
    out.write(data)
os.write(fd, b'\x1b[?2033l')
termios.tcsetattr(fd, termios.TCSADRAIN, saved)
)";
  const fs::path heard = home / "seen.txt";
  x.type("python3 $HOME/seen.py " + heard.string() + "\n");
  ASSERT_TRUE(waitFor([&] { return readFile(heard).find(kEsc + "[?999;1n") != std::string::npos; }))
      << shown(readFile(heard));
  const auto unseen = [&] { return readFile(heard) == kEsc + "[?999;1n" + kEsc + "[?999;2n"; };
  EXPECT_TRUE(waitFor([&] {
    x.chord({XK_Control_L, XK_Shift_L}, XK_d);
    return waitFor(unseen, 5s);
  }, 60s)) << shown(readFile(heard));
}

// The glyph registration protocol answers a program that asks what it
// takes, whether a codepoint is registered, and to clear registrations.
TEST_F(ProgramRepliesDisplay, GlyphRegistrationQuestionsAreAnswered) {
  App app(home);
  const std::string glyph = kEsc + "_25a1;";
  ask(app, {
               {"formats", glyph + "s" + kSt, glyph + "s;fmt=glyf" + kSt},
               {"an unregistered codepoint", glyph + "q;cp=e000" + kSt, glyph + "q;cp=e000;status=" + kSt},
               {"a query without a codepoint", glyph + "q" + kSt, ""},
               {"clear all", glyph + "c" + kSt, glyph + "c;status=0" + kSt},
               {"clear outside the namespace", glyph + "c;cp=41" + kSt,
                glyph + "c;status=1;reason=out_of_namespace" + kSt},
               {"an empty outline", glyph + "r;cp=e000;" + kSt,
                glyph + "r;cp=e000;status=1;reason=malformed_payload" + kSt},
           });
}

TEST_F(ProgramRepliesDisplay, KittyGraphicsAnswersSayWhatBecameOfEachImage) {
  // Two by two red pixels, and too few of them.
  const std::string red = "/wAA/wAA/wAA/wAA", tooFew = "/wAA";
  App app(home);
  ask(app, {
               {"query", kEsc + "_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA" + kSt, kEsc + "_Gi=31;OK" + kSt},
               {"shown", kEsc + "_Gi=5,s=2,v=2,a=T,f=24;" + red + kSt, kEsc + "_Gi=5;OK" + kSt},
               {"too little data", kEsc + "_Gi=6,s=2,v=2,a=T,f=24;" + tooFew + kSt,
                kEsc + "_Gi=6;EINVAL: invalid data" + kSt},
               {"no such image", kEsc + "_Ga=p,i=999" + kSt, kEsc + "_Gi=999;ENOENT: image not found" + kSt},
               {"in two chunks", kEsc + "_Ga=t,i=11,s=2,v=2,f=24,m=1;" + red.substr(0, 8) + kSt + kEsc + "_Gm=0;" +
                                     red.substr(8) + kSt,
                kEsc + "_Gi=11;OK" + kSt},
               {"compressed", kEsc + "_Ga=t,i=12,s=1,v=1,f=24,o=z;eJz7z8AAAAMAAQA=" + kSt, kEsc + "_Gi=12;OK" + kSt},
               {"compressed but cut short", kEsc + "_Ga=t,i=13,s=1,v=1,f=24,o=z;eJz7z8AAAAMAAQ==" + kSt,
                kEsc + "_Gi=13;EINVAL: decompression failed" + kSt},
               {"quiet success", kEsc + "_Ga=t,i=8,q=1,s=2,v=2,f=24;" + red + kSt, ""},
               {"quiet but failing", kEsc + "_Ga=t,i=9,q=1,s=3,v=3,f=24;" + red + kSt,
                kEsc + "_Gi=9;EINVAL: invalid data" + kSt},
               {"silent", kEsc + "_Ga=t,i=9,q=2,s=3,v=3,f=24;" + red + kSt, ""},
               {"placed where the cursor was, which moves past it",
                kEsc + "[2J" + kEsc + "[1;1H" + kEsc + "_Ga=T,i=15,s=2,v=2,f=24,c=4,r=2;" + red + kSt + kEsc + "[6n",
                kEsc + "_Gi=15;OK" + kSt + kEsc + "[2;5R"},
               {"deleted without an answer", kEsc + "_Ga=d,d=I,i=15" + kSt, ""},
               // Each screen keeps images of its own.
               {"stored on the main screen", kEsc + "_Ga=t,i=40,s=2,v=2,f=24;" + red + kSt, kEsc + "_Gi=40;OK" + kSt},
               {"not on the alternate screen", kEsc + "[?1049h" + kEsc + "_Ga=p,i=40" + kSt,
                kEsc + "_Gi=40;ENOENT: image not found" + kSt},
               {"there again once the main screen is back", kEsc + "[?1049l" + kEsc + "_Ga=p,i=40" + kSt,
                kEsc + "_Gi=40;OK" + kSt},
           });
}

// Image data a program damaged, or a file named for it that holds no
// image: each is refused with its error, and the terminal goes on
// answering, a named pipe never waited on.
TEST_F(ProgramRepliesDisplay, KittyImagesOfDamagedDataAreRefusedWithTheirErrors) {
  const std::string g = kEsc + "_G";
  const auto answer = [&](const std::string& ids, const std::string& text) { return g + ids + ";" + text + kSt; };
  const auto base64 = [](const std::string& bytes) {
    gchar* encoded = g_base64_encode(reinterpret_cast<const guchar*>(bytes.data()), bytes.size());
    std::string text(encoded);
    g_free(encoded);
    return text;
  };
  const fs::path pipe = home / "image.pipe";
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  const std::string png = std::string("\x89PNG\r\n\x1a\n", 8);
  App app(home);
  ask(app, {
               {"not base64", g + "a=t,i=30,s=1,v=1,f=24;!!!!" + kSt, answer("i=30", "EINVAL: invalid data")},
               {"too little data", g + "a=t,i=31,s=2,v=2,f=24;AAAA" + kSt, answer("i=31", "EINVAL: invalid data")},
               {"not a PNG", g + "a=t,i=32,f=100;" + base64("not an image at all") + kSt,
                answer("i=32", "EINVAL: invalid data")},
               {"a PNG cut after its signature", g + "a=t,i=33,f=100;" + base64(png + "\0\0\0\rIHDR") + kSt,
                answer("i=33", "EINVAL: invalid data")},
               {"not zlib", g + "a=t,i=34,s=1,v=1,f=24,o=z;" + base64("plainly not zlib") + kSt,
                answer("i=34", "EINVAL: decompression failed")},
               {"a named pipe", g + "a=t,i=35,s=1,v=1,f=24,t=f;" + base64(pipe.string()) + kSt,
                answer("i=35", "EINVAL: invalid data")},
               {"a folder", g + "a=t,i=36,s=1,v=1,f=24,t=f;" + base64(home.string()) + kSt,
                answer("i=36", "EINVAL: invalid data")},
               {"a missing file", g + "a=t,i=37,s=1,v=1,f=24,t=f;" + base64((home / "nothing").string()) + kSt,
                answer("i=37", "EINVAL: invalid data")},
           });
}

// Answers that name an image by its number or a placement by its id, and
// the error of each request that cannot be carried out: the two ids
// together, a bad format, missing sizes, parents that are wrong or absent,
// frames and compositions of frames that do not fit.
TEST_F(ProgramRepliesDisplay, KittyGraphicsAnswersNameNumbersAndPlacementsAndEachError) {
  const std::string red = "/wAA/wAA/wAA/wAA", pixel = "AAAA", g = kEsc + "_G";
  const auto answer = [&](const std::string& ids, const std::string& text) {
    return g + ids + ";" + text + kSt;
  };
  App app(home);
  ask(app, {
               {"by number", g + "a=t,I=7,s=2,v=2,f=24;" + red + kSt, answer("i=1,I=7", "OK")},
               {"placed by number", g + "a=p,I=7,p=3,C=1" + kSt, answer("i=1,I=7,p=3", "OK")},
               {"id and number", g + "a=p,i=1,I=7" + kSt,
                answer("i=1,I=7", "EINVAL: image ID and number are mutually exclusive")},
               {"unknown format", g + "a=t,i=20,s=1,v=1,f=25;" + pixel + kSt,
                answer("i=20", "EINVAL: unsupported format")},
               {"no size", g + "a=t,i=21,f=24;" + pixel + kSt, answer("i=21", "EINVAL: dimensions required")},
               {"stored", g + "a=t,i=22,s=2,v=2,f=24;" + red + kSt, answer("i=22", "OK")},
               {"placed", g + "a=p,i=22,p=4,C=1" + kSt, answer("i=22,p=4", "OK")},
               {"its own parent", g + "a=p,i=22,p=4,P=22,Q=4,C=1" + kSt,
                answer("i=22,p=4", "EINVAL: placement cannot be its own parent")},
               {"parent image missing", g + "a=p,i=22,p=5,P=99,C=1" + kSt,
                answer("i=22,p=5", "ENOPARENT: parent image not found")},
               {"parent placement missing", g + "a=p,i=22,p=5,P=22,Q=9,C=1" + kSt,
                answer("i=22,p=5", "ENOPARENT: parent placement not found")},
               {"virtual with a parent", g + "a=p,i=22,p=5,U=1,P=22" + kSt,
                answer("i=22,p=5", "EINVAL: virtual placement cannot refer to a parent")},
               {"beside its parent", g + "a=p,i=22,p=6,P=22,Q=4,H=2" + kSt, answer("i=22,p=6", "OK")},
               {"frame of no image", g + "a=f,i=98,s=1,v=1,f=24;" + pixel + kSt,
                answer("i=98", "ENOENT: image not found")},
               {"frame larger than its image", g + "a=f,i=22,s=3,v=3,f=24;" + std::string(36, 'A') + kSt,
                answer("i=22", "EINVAL: frame dimensions exceed image")},
               {"frame", g + "a=f,i=22,s=1,v=1,f=24;" + pixel + kSt, answer("i=22,r=2", "OK")},
               {"frame on a missing base", g + "a=f,i=22,c=5,s=1,v=1,f=24;" + pixel + kSt,
                answer("i=22", "EINVAL: base frame not found")},
               {"composed from a missing frame", g + "a=c,i=22,r=9,c=1" + kSt,
                answer("i=22", "ENOENT: source frame not found")},
               {"composed onto a missing frame", g + "a=c,i=22,r=1,c=9" + kSt,
                answer("i=22", "ENOENT: destination frame not found")},
               {"composed past the edge", g + "a=c,i=22,r=1,c=2,w=3" + kSt,
                answer("i=22", "EINVAL: destination rectangle out of bounds")},
               {"composed onto itself", g + "a=c,i=22,r=1,c=1,w=2,h=1" + kSt,
                answer("i=22", "EINVAL: source and destination rectangles overlap")},
               {"composed", g + "a=c,i=22,r=1,c=2,w=1,h=1" + kSt, answer("i=22", "OK")},
               {"animation of no image", g + "a=a,i=97,s=3" + kSt, answer("i=97", "ENOENT: image not found")},
               {"animation stopped without an answer", g + "a=a,i=22,s=1" + kSt, ""},
           });
}

// Sequences that are faulty or too long are dropped whole or cut where
// their fault begins (an image whose data is no base64 is answered with
// its error), and the terminal answers the next question as ever.
TEST_F(ProgramRepliesDisplay, FaultyAndOversizedSequencesAreRefusedAndTheTerminalGoesOn) {
  presetColours(home);
  std::string manyKeys;
  for (int i = 0; i < 530; ++i) manyKeys += "1=?;";
  // Past the capability question's limit of one mebibyte.
  std::string manyNames;
  for (int i = 0; i < 220000; ++i) manyNames += "436F;";
  const std::string g = kEsc + "_G", entry1 = kEsc + "]4;1;rgb:aaaa/0000/1111" + kBel;
  App app(home);
  ask(app, {
               {"palette index past the specials stops the list", kEsc + "]4;1;?;300;?;2;?" + kBel, entry1},
               {"unreadable colour stops the list", kEsc + "]10;nonsense;?" + kBel, ""},
               {"kitty colour list past its limit", kEsc + "]21;" + manyKeys + kSt, ""},
               {"unknown OSC far past any buffer", kEsc + "]12345;" + std::string(200000, 'x') + kBel, ""},
               {"colour query far past the capture", kEsc + "]11;?" + std::string(9000000, ';') + kBel, ""},
               {"colour question cancelled", kEsc + "]11;?\x18", ""},
               {"clipboard text that is no base64", kEsc + "]52;c;!!!!" + kBel, ""},
               {"program status that is no report", kEsc + "]7501;state" + kBel + kEsc + "]7501;=;=" + kBel, ""},
               {"context that is no context", kEsc + "]3008;" + std::string(5000, '=') + kBel, ""},
               {"prompt mark with faulty options", kEsc + "]133;A;aid=;=;k" + kBel + kEsc + "]133;Z" + kBel, ""},
               {"capability question past its limit", kEsc + "P+q" + manyNames + kSt, ""},
               {"setting question of three bytes", kEsc + "P$qabc" + kSt, ""},
               {"setting and capability questions cancelled", kEsc + "P$qm\x18" + kEsc + "P+q5463\x1a", ""},
               {"image question cancelled", g + "i=31,s=1,v=1,a=q,f=24;AAAA\x18", ""},
               {"device control string with too many parameters", kEsc + "P" + std::string(24, ';') + "$qm" + kSt,
                ""},
               {"glyph question past its limit", kEsc + "_25a1;q;cp=e000;" + std::string(1100000, 'x') + kSt, ""},
               {"image with an unknown action", g + "a=Z,i=5,s=1,v=1,f=24;AAAA" + kSt, ""},
               {"image whose key has no value", g + "i" + kSt, ""},
               {"image with a medium that does not exist", g + "i=5,s=1,v=1,t=x;AAAA" + kSt, ""},
               {"image whose data is no base64", g + "i=5,s=1,v=1,f=24;!!!!" + kSt,
                g + "i=5;EINVAL: invalid data" + kSt},
               {"image with an overlong number, which is passed over", g + "i=123456789012345,s=1,v=1,f=24;AAAA" + kSt,
                ""},
               {"image far larger than its data", g + "i=6,s=100000,v=100000,f=24;AAAA" + kSt,
                g + "i=6;EINVAL: dimensions too large" + kSt},
               {"and the terminal still answers", kEsc + "]4;1;?" + kBel + g + "i=7,s=1,v=1,a=q,f=24;AAAA" + kSt,
                entry1 + g + "i=7;OK" + kSt},
           });
}

// The name of an image's file or shared memory, as a program sends it.
std::string named(const std::string& text) {
  gchar* encoded = g_base64_encode(reinterpret_cast<const guchar*>(text.data()), text.size());
  std::string out(encoded);
  g_free(encoded);
  return out;
}

// A program hands the terminal its image in a file, in a temporary file
// (which the terminal deletes once read) or in shared memory, as a local
// program may.
TEST_F(ProgramRepliesDisplay, ImagesCanComeFromAFileATemporaryFileAndSharedMemory) {
  const std::string pixel("\xff\x00\x00", 3);
  const fs::path file = home / "pixel.rgb", temporary = home / "tty-graphics-protocol-pixel.rgb";
  std::ofstream(file, std::ios::binary) << pixel;
  std::ofstream(temporary, std::ios::binary) << pixel;
  const std::string memory = "/orvane-test-pixel-" + std::to_string(getpid());
  const int fd = shm_open(memory.c_str(), O_CREAT | O_RDWR, 0600);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(write(fd, pixel.data(), pixel.size()), ssize_t(pixel.size()));
  close(fd);
  App app(home);
  ask(app, {
               {"file", kEsc + "_Ga=t,i=41,s=1,v=1,f=24,t=f;" + named(file.string()) + kSt, kEsc + "_Gi=41;OK" + kSt},
               {"temporary file", kEsc + "_Ga=t,i=42,s=1,v=1,f=24,t=t;" + named(temporary.string()) + kSt,
                kEsc + "_Gi=42;OK" + kSt},
               {"shared memory", kEsc + "_Ga=t,i=43,s=1,v=1,f=24,t=s;" + named(memory) + kSt,
                kEsc + "_Gi=43;OK" + kSt},
               {"any file as a temporary one", kEsc + "_Ga=t,i=44,s=1,v=1,f=24,t=t;" + named(file.string()) + kSt,
                kEsc + "_Gi=44;EINVAL: temporary file not named correctly" + kSt},
           });
  EXPECT_FALSE(fs::exists(temporary)) << "a temporary file is deleted once read";
  EXPECT_TRUE(fs::exists(file)) << "a file is never deleted, even when sent as a temporary one";
  if (shm_unlink(memory.c_str()) == 0) ADD_FAILURE() << "shared memory is unlinked once read";
}

// A file's image is read from the offset and for the length the program
// gives, within the file; the system's own files, devices and folders are
// never read as images.
TEST_F(ProgramRepliesDisplay, AnImageFileIsReadWhereTheProgramSaysAndSystemFilesAreRefused) {
  // One red pixel as a PNG of 69 bytes, between four bytes before and two after.
  gsize length = 0;
  guchar* png = g_base64_decode(
      "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAIAAACQd1PeAAAADElEQVR4nGP4z8AAAAMBAQDJ/pLvAAAAAElFTkSuQmCC",
      &length);
  ASSERT_EQ(length, 69u);
  const fs::path file = home / "padded.png";
  std::ofstream(file, std::ios::binary)
      << "abcd" << std::string(reinterpret_cast<const char*>(png), length) << "zz";
  g_free(png);
  const auto fromFile = [](int id, const std::string& keys, const std::string& path) {
    return kEsc + "_Ga=t,i=" + std::to_string(id) + ",t=f," + keys + ";" + named(path) + kSt;
  };
  const auto answer = [](int id, const std::string& text) {
    return kEsc + "_Gi=" + std::to_string(id) + ";" + text + kSt;
  };
  // Any three bytes make a pixel: a refused file is not merely undecodable.
  const std::string invalid = "EINVAL: invalid data", pixel = "f=24,s=1,v=1";
  App app(home);
  ask(app,
      {
          {"from its offset for its length", fromFile(51, "f=100,O=4,S=69", file.string()), answer(51, "OK")},
          {"from the start", fromFile(52, "f=100", file.string()), answer(52, invalid)},
          {"cut short", fromFile(53, "f=100,O=4,S=30", file.string()), answer(53, invalid)},
          {"from past the end", fromFile(54, "f=100,O=300", file.string()), answer(54, invalid)},
          {"a process's file", fromFile(55, pixel, "/proc/self/environ"), answer(55, invalid)},
          {"a device", fromFile(56, pixel, "/dev/zero"), answer(56, invalid)},
          {"a folder", fromFile(57, pixel, home.string()), answer(57, invalid)},
          {"no such file", fromFile(58, "f=100", (home / "absent.png").string()), answer(58, invalid)},
      });
}

// A temporary image file is read, and then deleted, only inside a
// temporary folder: the one the application was given counts besides the
// system's, and a file elsewhere is refused and left alone.
TEST_F(ProgramRepliesDisplay, ATemporaryImageFileIsTakenOnlyFromATemporaryFolder) {
  const fs::path outside = fs::path("/var/tmp") / ("orvane-test-" + std::to_string(getpid()));
  const fs::path given = outside / "given", other = outside / "other";
  fs::create_directories(given);
  fs::create_directories(other);
  const fs::path inGiven = given / "tty-graphics-protocol-a.rgb",
                 inOther = other / "tty-graphics-protocol-b.rgb";
  for (const fs::path& file : {inGiven, inOther})
    std::ofstream(file, std::ios::binary) << std::string("\xff\x00\x00", 3);
  const auto temporary = [](int id, const fs::path& file) {
    return kEsc + "_Ga=t,i=" + std::to_string(id) + ",s=1,v=1,f=24,t=t;" + named(file.string()) + kSt;
  };
  App app(home, {{"TMPDIR", given.string()}});
  ask(app, {
               {"in the given folder", temporary(61, inGiven), kEsc + "_Gi=61;OK" + kSt},
               {"in another folder", temporary(62, inOther),
                kEsc + "_Gi=62;EINVAL: temporary file not in temp dir" + kSt},
           });
  EXPECT_FALSE(fs::exists(inGiven)) << "the file read was kept";
  EXPECT_TRUE(fs::exists(inOther)) << "the refused file was deleted";
  fs::remove_all(outside);
}

}  // namespace
}  // namespace orvane::testing
