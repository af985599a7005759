// Configuration file lines as settings, read from files in a temporary
// folder through a small buffer, so that lines cross its refills.
#include "engine/configuration/load/line_iterator.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/configuration/load/load_test_util.h"
#include "engine/input/input_test_util.h"

namespace plinket::config {
namespace {

using testing::ElementsAre;

struct TempFile {
  std::filesystem::path path;

  explicit TempFile(std::string_view contents) {
    std::string folder = (std::filesystem::temp_directory_path() / "plinket-lines-XXXXXX").string();
    path = std::filesystem::path(mkdtemp(folder.data())) / "config";
    std::ofstream(path, std::ios::binary) << contents;
  }
  ~TempFile() { std::filesystem::remove_all(path.parent_path()); }
};

// Every line of the file applied to the record.
void load_file(TestConfig& record, const TempFile& file) {
  int fd = ::open(file.path.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  char buffer[64];
  std::string path = file.path.string();
  LineIterator iterator{fd, buffer, 0, 0, path};
  EXPECT_TRUE(cli_args_parse(record.config, c_allocator(), line_iterator_source(iterator)));
  ::close(fd);
}

TEST(LineIterator, LinesBecomeSettings) {
  struct Case {
    std::string_view contents;
    std::string_view title;
  } cases[] = {
      {"  title = \"Iosevka Term\"  ", "Iosevka Term"},
      {"title = \"", "\""},
      {"title = \"\"", ""},
      {"title=x", "x"},
      {"title= x", "x"},
      {"title =x", "x"},
      {"title = x\n", "x"},
      {"title = x\r\n", "x"},
      {"\ttitle\t=\tx y \t", "x y"},
      {"title = #x", "#x"},
      {"# title = no\ntitle = yes\n# title = no", "yes"},
  };
  for (const Case& row : cases) {
    TestConfig record;
    load_file(record, TempFile(row.contents));
    EXPECT_TRUE(test_messages(record.config).empty()) << row.contents;
    if (row.title.empty()) {
      EXPECT_FALSE(record.config.title) << row.contents;
    } else {
      EXPECT_EQ(record.config.title.value_or("(unset)"), row.title) << row.contents;
    }
  }
}

TEST(LineIterator, KeysWithoutValueAndColours) {
  TestConfig record;
  load_file(record, TempFile("background = #123abc\nfont-thicken\n"));
  EXPECT_EQ(record.config.background, (Rgb{0x12, 0x3a, 0xbc}));
  EXPECT_TRUE(record.config.font_thicken);
  EXPECT_THAT(test_steps(record.config), ElementsAre("arg:--background=#123abc", "arg:--font-thicken"));
}

TEST(LineIterator, DiagnosticsCountEveryPhysicalLine) {
  TestConfig record;
  TempFile file("# first\n\n   \n# fourth\nbogus = 1\n");
  load_file(record, file);
  EXPECT_THAT(test_messages(record.config), ElementsAre(file.path.string() + ":5:bogus: unknown field"));
}

TEST(LineIterator, ALineTooLongEndsTheFile) {
  std::string fits = "title=" + std::string(4094 - 6, 'a');
  TestConfig record;
  load_file(record, TempFile(fits + "\nfont-size = 9\n"));
  EXPECT_EQ(record.config.title->size(), 4088u);
  EXPECT_EQ(record.config.font_size, 9.0f);

  TestConfig longer;
  TempFile file("font-size = 9\n" + fits + "a\nfont-thicken\n");
  std::string logged = input::test_logged([&] { load_file(longer, file); });
  EXPECT_EQ(logged, "warning(cli): cannot read from \"" + file.path.string() + "\": error.WriteFailed\n");
  EXPECT_EQ(longer.config.font_size, 9.0f);
  EXPECT_FALSE(longer.config.title);
  EXPECT_FALSE(longer.config.font_thicken);
}

}  // namespace
}  // namespace plinket::config
