// The built-in terminfo entry as tic reads it: the header, one line per
// capability, values byte for byte.
#include "engine/cli/terminfo_entry.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/cli/cli_test_util.h"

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
