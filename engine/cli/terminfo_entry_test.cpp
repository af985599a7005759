// The built-in terminfo entry as tic reads it: the header, one line per
// capability, values byte for byte; and the terminal's own capability
// answers agreeing with it.
#include "engine/cli/terminfo_entry.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "engine/cli/cli_test_util.h"
#include "engine/terminal/xtgettcap_table.h"

namespace plinket::cli {
namespace {

std::string source() {
  ByteWriterGrowing growing(c_allocator());
  EXPECT_TRUE(terminfo_source_write(growing.writer));
  std::string text(byte_writer_growing_text(growing));
  byte_writer_growing_free(growing);
  return text;
}

TEST(TerminfoEntry, HeaderAndOneLinePerCapability) {
  const std::string text = source();
  ASSERT_TRUE(text.starts_with("xterm-plinket|plinket|Plinket terminal emulator,\n\tam,\n\tbce,\n")) << text;
  size_t lines = 0;
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = text.find('\n', start);
    ASSERT_NE(end, std::string::npos);
    EXPECT_EQ(text.substr(end - 1, 1), ",") << text.substr(start, end - start);
    if (lines > 0) {
      EXPECT_EQ(text[start], '\t');
    }
    ++lines;
    start = end + 1;
  }
  EXPECT_EQ(lines, 271u);
  EXPECT_TRUE(text.ends_with("\trs1=\\E]\\E\\\\\\Ec,\n\tsc=\\E7,\n"));
}

TEST(TerminfoEntry, ValuesAreWrittenAsStored) {
  const std::string text = source();
  for (std::string_view line : {
           "\tcolors#256,\n\tcols#80,\n\tit#8,\n\tlines#24,\n\tpairs#32767,\n\tacsc=++\\,\\,--..00",
           "\tkDC=\\E[3;2~,\n\tkDC3=\\E[3;3~,\n",
           "\tkUP5=\\E[1;5A,\n",
           "\tkf1=\\EOP,\n\tkf10=\\E[21~,\n\tkf11=\\E[23~,\n",
           "\tkf13=\\E[1;2P,\n",
           "\tkf29=\\E[15;5~,\n",
           "\tkf49=\\E[1;3P,\n",
           "\tkf63=\\E[1;4R,\n\tkf7=\\E[18~,\n",
           "\tkbs=^?,\n\tkcbt=\\E[Z,\n",
           "\tvpa=\\E[%i%p1%dd,\n\tkDC=",
           "\tkri=\\E[1;2A,\n\trs1=",
       }) {
    EXPECT_NE(text.find(line), std::string::npos) << line;
  }
}

// Terminfo's notation made bytes: \E, ^X, backslash escapes and octal.
// Parameter codes (%...) stay as they are.
std::string terminfo_bytes(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '^' && i + 1 < text.size()) {
      const char n = text[++i];
      out += n == '?' ? '\x7f' : char(n & 0x1F);
    } else if (c == '\\' && i + 1 < text.size()) {
      const char n = text[++i];
      if (n >= '0' && n <= '7') {
        int value = 0;
        for (int digits = 0; digits < 3 && i < text.size() && text[i] >= '0' && text[i] <= '7'; ++digits)
          value = value * 8 + (text[i++] - '0');
        --i;
        out += char(value);
      } else {
        static const std::map<char, char> kEscapes = {{'E', '\x1b'}, {'e', '\x1b'}, {'n', '\n'}, {'r', '\r'},
                                                      {'t', '\t'},   {'b', '\b'},   {'f', '\f'}, {'s', ' '}};
        const auto found = kEscapes.find(n);
        out += found != kEscapes.end() ? found->second : n;
      }
    } else {
      out += c;
    }
  }
  return out;
}

std::string hex(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : bytes) out += {kDigits[c >> 4], kDigits[c & 15]};
  return out;
}

std::string unhex(std::string_view text) {
  std::string out;
  for (size_t i = 0; i + 1 < text.size(); i += 2) out += char(std::stoi(std::string(text.substr(i, 2)), nullptr, 16));
  return out;
}

// A program that asks the terminal for a capability hears what the
// terminfo entry installed for it says: the two descriptions are kept
// apart, and must not drift.
TEST(TerminfoEntry, TheTerminalsCapabilityAnswersSayWhatTheEntrySays) {
  // The entry's patterns for the version and attribute replies do not
  // match what the terminal replies ("plinket 1.4.1-dev" has no final a,
  // the attribute reply has its >); the answers give ones that do.
  const std::set<std::string_view> kPatternsOfTheirOwn = {"rv", "xr"};
  const std::string text = source();
  size_t compared = 0;
  for (size_t start = text.find('\n') + 1; start < text.size();) {
    const size_t end = text.find(",\n", start);
    ASSERT_NE(end, std::string::npos);
    const std::string_view line = std::string_view(text).substr(start + 1, end - start - 1);
    start = end + 2;
    const size_t split = line.find_first_of("=#");
    const std::string_view name = line.substr(0, split);
    if (kPatternsOfTheirOwn.contains(name)) continue;
    const std::string key = hex(name);
    const auto reply = terminal::xtgettcap_reply({reinterpret_cast<const uint8_t*>(key.data()), key.size()});
    if (!reply) continue;
    const std::string answer(reply->begin(), reply->end());
    const std::string prefix = "\x1bP1+r" + key;
    ASSERT_TRUE(answer.starts_with(prefix) && answer.ends_with("\x1b\\")) << name;
    const std::string_view value = std::string_view(answer).substr(prefix.size(), answer.size() - prefix.size() - 2);
    if (split == std::string_view::npos) {
      EXPECT_EQ(value, "") << name;
    } else if (line[split] == '#') {
      EXPECT_EQ(unhex(value.substr(1)), line.substr(split + 1)) << name;
    } else {
      EXPECT_EQ(terminfo_bytes(unhex(value.substr(1))), terminfo_bytes(line.substr(split + 1))) << name;
    }
    ++compared;
  }
  EXPECT_GT(compared, 250u);
}

// What the remote host does with the text.
TEST(TerminfoEntry, TicCompilesIt) {
  if (access("/usr/bin/tic", X_OK) != 0) GTEST_SKIP() << "no tic here";
  test::TestHome home;
  const std::string file = home.write("xterm-plinket.src", source());
  const std::string out = (home.root / "terminfo").string();
  const int err = memfd_create("err", MFD_CLOEXEC);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, err, STDERR_FILENO);
  std::vector<std::string> arguments{"-x", "-o", out, file};
  const std::vector<std::string> environment{"PATH=/usr/bin:/bin"};
  const std::string tic = "/usr/bin/tic";
  test::ExecVectors vectors(tic, arguments, environment);
  pid_t pid = -1;
  ASSERT_EQ(posix_spawn(&pid, tic.c_str(), &actions, nullptr, vectors.argv.data(), vectors.envp.data()), 0);
  std::string note;
  EXPECT_EQ(test::wait_bounded(pid, note), 0) << note;
  posix_spawn_file_actions_destroy(&actions);
  EXPECT_EQ(test::read_all(err), "");
  close(err);
  EXPECT_TRUE(std::filesystem::exists(home.root / "terminfo/x/xterm-plinket"));
}

}  // namespace
}  // namespace plinket::cli
