// What a program finds after its terminal changes size under it: its
// wrapped line wrapped again with the cursor and the saved cursor at the
// same places in it, its pen, and the hyperlink it had begun, which goes
// on in what it prints after the resize; on the alternate screen, lines
// kept as they were, and the main screen's line wrapped again under it;
// and the in-band report of each new size a program asked for.
#include <cstdio>
#include <map>
#include <sstream>
#include <string>

#include "OrvaneApp/display_test/ScreenText_test_util.h"

namespace orvane::testing {
namespace {

// What the programs below share: the terminal's size, writing to it,
// asking a question answered before a status report, waiting, and
// telling the test the size they started at ("before") and the answers
// they had ("after", each a name and the bytes in hex).
constexpr std::string_view kProgramSteps = R"(import fcntl, os, select, struct, termios, time, tty
home = os.environ['HOME']
fd = os.open('/dev/tty', os.O_RDWR)
tty.setraw(fd)
def size():
    return struct.unpack('HHHH', fcntl.ioctl(fd, termios.TIOCGWINSZ, b'\0' * 8))[:2]
def write(data):
    os.write(fd, data)
def ask(question):
    mark = b'\x1b[0n'
    write(question + b'\x1b[5n')
    reply, end = b'', time.time() + 60
    while not reply.endswith(mark) and time.time() < end:
        if select.select([fd], [], [], 0.5)[0]:
            reply += os.read(fd, 4096)
    return reply[:-len(mark)] if reply.endswith(mark) else b'?' + reply
def until(done):
    end = time.time() + 60
    while not done() and time.time() < end:
        time.sleep(0.02)
# Once the terminal has fewer columns than `columns`, the size and the
# answers to the named questions. The size may change more than once: the
# answers are those of a size that held while they were asked.
def narrower(questions):
    end = time.time() + 60
    while True:
        until(lambda: size()[1] < columns)
        narrow = size()
        answers = [('size', ('%d %d' % narrow).encode())] + [(name, ask(q)) for name, q in questions]
        if size() == narrow or time.time() > end:
            return answers
def ready():
    open(home + '/before.part', 'w').write('%d %d\n' % (rows, columns))
    os.rename(home + '/before.part', home + '/before')
def done(answers):
    with open(home + '/after.part', 'w') as out:
        for name, answer in answers:
            out.write(name + '\t' + answer.hex() + '\n')
    os.rename(home + '/after.part', home + '/after')
    time.sleep(600)
rows, columns = size()
)";

// On row 8 of the cleared screen: a line five cells longer than the
// terminal, the cursor saved there, five more cells, then a red pen and a
// hyperlink begun with "linked-". Once the terminal has fewer columns,
// asks where the cursor is and what the pen is, and writes "narrow"; once
// the size is back, prints "kept", ends the link and the pen and asks
// where the cursor and the saved cursor are.
constexpr std::string_view kResizedLine = R"(write(b'\x1b[?25l\x1b[2J\x1b[8;1H' + b'x' * (columns + 5) + b'\x1b7' + b'y' * 5)
write(b'\x1b[31m\x1b]8;id=kept;https://example.com/kept\x1b\\linked-')
ready()
answers = narrower([('narrow cursor', b'\x1b[6n'), ('pen', b'\x1bP$qm\x1b\\')])
open(home + '/narrow', 'w').close()
until(lambda: size() == (rows, columns))
write(b'kept\x1b]8;;\x1b\\\x1b[m')
answers.append(('cursor', ask(b'\x1b[6n')))
answers.append(('saved cursor', ask(b'\x1b8\x1b[6n')))
done(answers)
)";

std::map<std::string, std::string> answersIn(const std::string& text) {
  std::map<std::string, std::string> answers;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    const size_t tab = line.find('\t');
    if (tab == std::string::npos) continue;
    std::string bytes;
    for (size_t i = tab + 1; i + 1 < line.size(); i += 2) bytes += char(std::stoi(line.substr(i, 2), nullptr, 16));
    answers[line.substr(0, tab)] = bytes;
  }
  return answers;
}

// Starts the shared steps and `steps` in the terminal `window` and gives
// it the keyboard: `rows` and `columns` are the size it started at.
void startProgram(XServer& x, const fs::path& home, ::Window window, std::string_view steps, int& rows,
                  int& columns) {
  std::ofstream(home / "program.py") << kProgramSteps << steps;
  // The prompt's line goes with the history it is pushed into: a prompt as
  // long as the machine's user and host names would wrap there once the
  // terminal narrows, and its new row would count above the cursor.
  x.type("printf '\\e[H\\e[2J\\e[3J'; python3 $HOME/program.py\n");
  ASSERT_TRUE(waitFor([&] { return readFile(home / "before").ends_with('\n'); })) << "the program did not start";
  std::istringstream(readFile(home / "before")) >> rows >> columns;
  x.focus(window);
}

// The answers the program wrote once it was done; `what` names what it
// waited for.
void awaitAnswers(const fs::path& home, std::string_view what, std::map<std::string, std::string>& answers) {
  ASSERT_TRUE(waitFor([&] { return fs::exists(home / "after"); })) << "the program never saw " << what;
  answers = answersIn(readFile(home / "after"));
}

// Three steps of the font size, larger with `key` XK_equal, smaller with
// XK_minus.
void stepFont(XServer& x, KeySym key) {
  for (int step = 0; step < 3; ++step) x.chord({XK_Control_L, XK_Shift_L}, key);
}

// A larger font until the program has seen its terminal narrow, then the
// smaller one until it is done; `answers` what it wrote.
void narrowAndBack(XServer& x, const fs::path& home, std::map<std::string, std::string>& answers) {
  stepFont(x, XK_equal);
  ASSERT_TRUE(waitFor([&] { return fs::exists(home / "narrow"); })) << "the program never saw the size change";
  stepFont(x, XK_minus);
  ASSERT_NO_FATAL_FAILURE(awaitAnswers(home, "the size come back", answers));
}

// The rows and columns a program told in its answer `name`.
std::pair<int, int> sizeIn(std::map<std::string, std::string>& answers, const std::string& name = "size") {
  int rows = 0, columns = 0;
  std::istringstream(answers[name]) >> rows >> columns;
  return {rows, columns};
}

// The cursor report for 1-based `row` and `column`.
std::string place(int row, int column) {
  return "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "R";
}

// A larger font narrows the terminal under the program and the smaller one
// gives its width back: the wrapped line is wrapped again each time with
// the cursor and the saved cursor where they were in it, the pen stays,
// and what the program prints after the resizes is still its hyperlink,
// underlined with the rest of it while Ctrl holds the pointer there.
TEST_F(OrvaneDisplay, AResizeKeepsTheCursorsPlaceInItsLineThePenAndTheHyperlink) {
  App app(home);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  const std::optional<CellGrid> grid = measureCells(x, window);
  ASSERT_TRUE(grid);
  int rows = 0, columns = 0;
  ASSERT_NO_FATAL_FAILURE(startProgram(x, home, window, kResizedLine, rows, columns));
  ASSERT_GT(columns, 20);
  std::map<std::string, std::string> answers;
  ASSERT_NO_FATAL_FAILURE(narrowAndBack(x, home, answers));

  const auto [narrowRows, narrowColumns] = sizeIn(answers);
  ASSERT_GT(narrowColumns, 0);
  ASSERT_LT(narrowColumns, columns);
  // The cursor stood past "linked-", that many cells into the line of row 8.
  const int offset = columns + 10 + 7;
  EXPECT_EQ(answers["narrow cursor"], place(8 + offset / narrowColumns, offset % narrowColumns + 1))
      << narrowColumns << " columns";
  EXPECT_EQ(answers["pen"], "\x1bP1$r0;31m\x1b\\");
  EXPECT_EQ(answers["cursor"], place(9, offset + 4 - columns + 1));
  EXPECT_EQ(answers["saved cursor"], place(9, 6));

  // "linked-" and "kept" lie in row 9 from column 11.
  const std::pair<int, int> before{10, 17}, after{17, 21};
  const auto ink = [&](std::pair<int, int> cells) { return inkInCells(x, window, *grid, 8, cells); };
  // The text as drawn once it holds still.
  size_t plainBefore = 0, plainAfter = 0;
  ASSERT_TRUE(waitFor([&] {
    plainBefore = ink(before);
    plainAfter = ink(after);
    return x.settle(window) && plainAfter > 0 && ink(before) == plainBefore && ink(after) == plainAfter;
  })) << "nothing printed after the resizes";
  const auto [px, py] = grid->at(18, 8);
  moveTo(x, px, py);
  holdKey(x, XK_Control_L, true);
  EXPECT_TRUE(waitFor([&] { return ink(after) > plainAfter; }, 10s)) << "what came after the resizes is no link";
  EXPECT_TRUE(waitFor([&] { return ink(before) > plainBefore; }, 10s)) << "the link is not one link";
  holdKey(x, XK_Control_L, false);
}

// On row 8 of the cleared main screen a line five cells longer than the
// terminal, then on row 3 of the alternate screen another. Once the
// terminal has fewer columns, asks where the cursor is, goes back to the
// main screen and asks there, telling the size it asked at.
constexpr std::string_view kAlternateScreen = R"(write(b'\x1b[2J\x1b[8;1H' + b'x' * (columns + 5))
write(b'\x1b[?1049h\x1b[3;1H' + b'a' * (columns + 5))
ready()
answers = narrower([('alternate cursor', b'\x1b[6n')])
write(b'\x1b[?1049l')
# The size may change again meanwhile: the place is that of a size that
# held while it was asked.
while True:
    held = size()
    cursor = ask(b'\x1b[6n')
    if size() == held:
        break
answers += [('main size', ('%d %d' % held).encode()), ('main cursor', cursor)]
done(answers)
)";

// A terminal narrowed while its program shows the alternate screen keeps
// that screen's lines as they were, the cursor with them, and wraps the
// main screen's line again under it: back there, the cursor stands where
// the line now ends.
TEST_F(OrvaneDisplay, AResizeOnTheAlternateScreenWrapsOnlyTheMainScreenAgain) {
  App app(home);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  int rows = 0, columns = 0;
  ASSERT_NO_FATAL_FAILURE(startProgram(x, home, window, kAlternateScreen, rows, columns));
  stepFont(x, XK_equal);
  std::map<std::string, std::string> answers;
  ASSERT_NO_FATAL_FAILURE(awaitAnswers(home, "the size change", answers));
  const auto [narrowRows, narrowColumns] = sizeIn(answers);
  ASSERT_GT(narrowColumns, 5);
  ASSERT_LT(narrowColumns, columns);
  EXPECT_EQ(answers["alternate cursor"], place(4, 6));
  const auto [mainRows, mainColumns] = sizeIn(answers, "main size");
  ASSERT_GT(mainColumns, 5);
  ASSERT_LT(mainColumns, columns);
  const int length = columns + 5;
  EXPECT_EQ(answers["main cursor"], place(8 + length / mainColumns, length % mainColumns + 1))
      << mainColumns << " columns";
}

// With in-band size reports on, the size the program reaches after it
// asked for them, then, once it turned them off and the size came back,
// what arrived meanwhile besides the answer to a status question.
constexpr std::string_view kInBandReports = R"(import re
report = re.compile(rb'\x1b\[48;(\d+);(\d+);(\d+);(\d+)t')
got = b''
def take(done):
    global got
    end = time.time() + 60
    while not done() and time.time() < end:
        if select.select([fd], [], [], 0.1)[0]:
            got += os.read(fd, 4096)
def last():
    found = report.findall(got)
    return tuple(map(int, found[-1][:2])) if found else None
write(b'\x1b[?2048h')
take(lambda: last() is not None)
got = b''
ready()
# The size may change more than once: the report and the area are those
# of a size that held while the area was asked.
end = time.time() + 60
while True:
    take(lambda: size()[1] < columns and last() == size())
    narrow = size()
    area = ask(b'\x1b[14t')
    if (size() == narrow and not report.search(area)) or time.time() > end:
        break
    got += area
answers = [('size', ('%d %d' % narrow).encode()), ('reports', got), ('area', area)]
answers.append(('turned off', ask(b'\x1b[?2048l')))
open(home + '/narrow', 'w').close()
until(lambda: size() == (rows, columns))
answers.append(('off', ask(b'')))
done(answers)
)";

// A program that asked for in-band size reports hears the terminal's new
// grid and text area when a larger font narrows it, and nothing more once
// it turned them off and the width came back.
TEST_F(OrvaneDisplay, AProgramThatAskedForInBandSizeReportsHearsEachNewSize) {
  App app(home);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  int rows = 0, columns = 0;
  ASSERT_NO_FATAL_FAILURE(startProgram(x, home, window, kInBandReports, rows, columns));
  std::map<std::string, std::string> answers;
  ASSERT_NO_FATAL_FAILURE(narrowAndBack(x, home, answers));
  const auto [narrowRows, narrowColumns] = sizeIn(answers);
  ASSERT_GT(narrowColumns, 0);
  ASSERT_LT(narrowColumns, columns);
  int height = 0, width = 0;
  ASSERT_EQ(std::sscanf(answers["area"].c_str(), "\x1b[4;%d;%dt", &height, &width), 2) << answers["area"];
  const std::string reports = answers["reports"];
  const std::string expected = "\x1b[48;" + std::to_string(narrowRows) + ";" + std::to_string(narrowColumns) + ";" +
                               std::to_string(height) + ";" + std::to_string(width) + "t";
  ASSERT_GE(reports.size(), expected.size()) << "no report of the new size";
  EXPECT_EQ(reports.substr(reports.size() - expected.size()), expected);
  EXPECT_EQ(answers["turned off"], "");
  EXPECT_EQ(answers["off"], "");
}

}  // namespace
}  // namespace orvane::testing
