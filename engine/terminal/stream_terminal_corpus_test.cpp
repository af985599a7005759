// Recorded output of real programs (a shell session with colours, ls, a vim
// session, top refreshing) replayed into 80x24 must give the committed
// screen dumps, whichever way the bytes are split. The fixtures come from
// testdata/corpus/record.sh; PLINKET_UPDATE_CORPUS=1 rewrites the dumps.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>

#include "plinket_source_dir.h"
#include "engine/terminal/page/page_check_test_util.h"
#include "engine/terminal/stream_terminal_test_util.h"

namespace plinket::terminal {
namespace stream_terminal_corpus_test {

std::string corpus_path(std::string_view file) {
  return std::string(PLINKET_SOURCE_DIR) + "/engine/terminal/testdata/corpus/" + std::string(file);
}

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream out;
  out << in.rdbuf();
  return out.str();
}

// One line per row, "text|flags" (the widths only where a row has a wide
// cell), then the cursor.
std::string dump(StreamTerminalTest& st) {
  ProbeState state = st.state();
  std::string out;
  for (const std::string& row : state.rows) {
    const size_t widths = row.rfind('|');
    const bool narrow = row.find_first_not_of('1', widths + 1) == std::string::npos;
    out += narrow ? row.substr(0, widths) : row;
    out += '\n';
  }
  return out + "cursor " + state.cursor + "\n";
}

class StreamTerminalCorpus : public ::testing::TestWithParam<std::string_view> {};

TEST_P(StreamTerminalCorpus, ReplayGivesTheRecordedScreen) {
  const std::string input = read_file(corpus_path(std::string(GetParam()) + ".bin"));
  ASSERT_FALSE(input.empty()) << "missing fixture " << GetParam();
  const std::string expected_path = corpus_path(std::string(GetParam()) + ".screen");

  StreamTerminalTest whole(80, 24);
  whole.feed(input);
  const std::string screen = dump(whole);
  std::vector<std::string> problems = screen_check(whole.screen());
  EXPECT_TRUE(problems.empty()) << problems.front();

  if (const char* update = std::getenv("PLINKET_UPDATE_CORPUS"); update != nullptr && update[0] == '1') {
    std::ofstream(expected_path, std::ios::binary) << screen;
  }
  EXPECT_EQ(screen, read_file(expected_path));

  // Split anywhere: the same screen.
  std::mt19937 rng(11);
  StreamTerminalTest split(80, 24);
  for (size_t at = 0; at < input.size();) {
    const size_t n = std::min<size_t>(1 + rng() % 17, input.size() - at);
    split.feed(std::string_view(input).substr(at, n));
    at += n;
  }
  EXPECT_EQ(dump(split), screen);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, StreamTerminalCorpus, ::testing::Values("shell", "ls", "vim", "top"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace stream_terminal_corpus_test
}  // namespace plinket::terminal
