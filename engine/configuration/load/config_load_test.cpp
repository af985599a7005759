// Default files, files by path, includes and the command line, read from a
// temporary folder with the environment pointing into it.
#include "engine/configuration/load/config_load.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "engine/configuration/load/config_expand_paths.h"
#include "engine/configuration/load/config_template.h"
#include "engine/configuration/load/files_test_util.h"
#include "engine/configuration/load/load_test_util.h"
#include "engine/input/input_test_util.h"

namespace plinket::config {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

// A temporary home for one test. `folder` has to be declared before `process`, whose initializer
// already asks it for paths; members are built in the order of declaration.
struct Home {
  TestFolder folder;
  TestProcess process{{"HOME=" + folder.path("home"), "XDG_CONFIG_HOME=" + folder.path("xdg"),
                       "XDG_DATA_HOME=" + folder.path("data")}};

  // Where app_support_path() ends up when neither application support file opens: `config.plinket`
  // in the data folder.
  std::string template_path() const { return folder.path("data/dev.orvane.plinket/config.plinket"); }

  // Checks that loading succeeds and hands back what was logged meanwhile, so the tests can tell
  // which files were read or written.
  std::string load_defaults(TestConfig& record) {
    return input::test_logged(
        [&] { EXPECT_TRUE(config_load_default_files(record.config, c_allocator(), config_process_environment())); });
  }
};

TEST(ConfigLoadDefaultFiles, WritesTheTemplateOnceWhereNoFileIs) {
  Home home;
  TestConfig first;
  EXPECT_THAT(home.load_defaults(first), HasSubstr("info(config): creating template config file: path=" + home.template_path()));
  std::string text = home.folder.read("data/dev.orvane.plinket/config.plinket");
  EXPECT_EQ(text, config_template_text(home.template_path()));
  // The count is tied to the template's text and has to follow whenever a line is added or
  // removed.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 52);
  std::istringstream lines(text);
  std::string line;
  // Six reads leave the sixth line in `line`, the one that tells the user where the file is.
  for (int i = 0; i < 6; ++i) std::getline(lines, line);
  EXPECT_EQ(line, "#   " + home.template_path());
  EXPECT_TRUE(text.ends_with("# resize-overlay-duration = 4s 200ms\n"));

  // Same home, new record: the template written by the first load is now an ordinary default file,
  // so it is read and not written again.
  TestConfig second;
  std::string logged = home.load_defaults(second);
  EXPECT_THAT(logged, Not(HasSubstr("creating template")));
  EXPECT_THAT(logged, HasSubstr("reading configuration file path=" + home.template_path()));
}

// A single value and a list show the order in two ways: the later file's 11 overrides the 9, while
// the families add up to A, B.
TEST(ConfigLoadDefaultFiles, BothXdgFilesLoadLegacyFirst) {
  Home home;
  std::string legacy = home.folder.write("xdg/plinket/config", "font-size = 9\nfont-family = A\n");
  std::string preferred = home.folder.write("xdg/plinket/config.plinket", "font-size = 11\nfont-family = B\n");
  TestConfig record;
  std::string logged = home.load_defaults(record);
  // One string covers both warnings, which also proves that no other line is logged between them.
  EXPECT_THAT(logged, HasSubstr("warning(config): both config files `" + legacy + "` and `" + preferred +
                                "` exist.\nwarning(config): loading them both in that order\n"));
  EXPECT_THAT(logged, Not(HasSubstr("creating template")));
  EXPECT_EQ(record.config.font_size, 11.0f);
  EXPECT_THAT(record.config.font_family.list.span(), ElementsAre("A", "B"));
}

// The two files take different ways through the loader. The empty one comes back as an error that
// load_optional() turns into "found" with no diagnostic; the folder is handled inside
// config_load_file, which records a diagnostic and reports success. Either one is enough to hold
// back the template.
TEST(ConfigLoadDefaultFiles, AnEmptyOrOddFileCountsAsFound) {
  Home home;
  std::string empty = home.folder.write("xdg/plinket/config", "");
  std::filesystem::create_directories(home.folder.path("xdg/plinket/config.plinket"));
  TestConfig record;
  std::string logged = home.load_defaults(record);
  EXPECT_THAT(logged, HasSubstr("warning: error reading optional config file, not loading err=error.FileIsEmpty path=" + empty));
  EXPECT_THAT(logged, HasSubstr("warning(config): config-file " + home.folder.path("xdg/plinket/config.plinket") +
                                ": not reading because it is not a file"));
  EXPECT_THAT(logged, Not(HasSubstr("creating template")));
  EXPECT_FALSE(std::filesystem::exists(home.template_path()));
  // The empty file sets nothing; the folder is a file not read.
  EXPECT_THAT(test_messages(record.config),
              ElementsAre("config-file " + home.folder.path("xdg/plinket/config.plinket") +
                          ": not reading because it is not a file"));
}

// A default file that is there but cannot be opened is named, so that
// settings left unread do not pass unnoticed.
TEST(ConfigLoadDefaultFiles, AFileThatCannotBeOpenedIsNamed) {
  // The link points to its own name, so opening it fails with an error other than FileNotFound,
  // even for a user who may read every file. load_optional() then counts it as found, which is why
  // no template appears.
  Home home;
  std::filesystem::create_directories(home.folder.path("xdg/plinket"));
  std::filesystem::create_symlink("config", home.folder.path("xdg/plinket/config"));
  TestConfig record;
  home.load_defaults(record);
  EXPECT_THAT(test_messages(record.config),
              ElementsAre("error reading config file " + home.folder.path("xdg/plinket/config") +
                          ": error.FileOpenFailed"));
  EXPECT_FALSE(std::filesystem::exists(home.template_path()));
}

// With no `config.plinket`, app_support_path() falls back to `config`, the same path as the legacy
// file. load_pair() gets no second path in that case; loading the file twice would give the
// families A, A.
TEST(ConfigLoadDefaultFiles, OnlyTheLegacyAppSupportFileLoadsOnce) {
  Home home;
  std::string legacy = home.folder.write("data/dev.orvane.plinket/config", "font-family = A\n");
  TestConfig record;
  std::string logged = home.load_defaults(record);
  EXPECT_THAT(logged, Not(HasSubstr("both config files")));
  EXPECT_THAT(record.config.font_family.list.span(), ElementsAre("A"));
}

// Loads the file, then its includes.
void load_with_includes(TestConfig& record, const std::string& path) {
  // The file comes first because its `config-file` lines fill the list that the second call walks
  // through.
  EXPECT_TRUE(config_load_file(record.config, c_allocator(), path));
  EXPECT_TRUE(config_load_recursive_files(record.config, c_allocator()));
}

TEST(ConfigLoadRecursiveFiles, MissingCyclesAndKinds) {
  Home home;
  std::string main = home.folder.write("c/main", "config-file = ?missing.conf\nconfig-file = extra.conf\n"
                                                 "config-file = self.conf\nconfig-file = dir\n");
  home.folder.write("c/self.conf", "config-file = self.conf\nfont-feature = x\n");
  std::filesystem::create_directories(home.folder.path("c/dir"));
  TestConfig record;
  load_with_includes(record, main);
  EXPECT_THAT(test_messages(record.config),
              ElementsAre("error opening config-file " + home.folder.path("c/extra.conf") + ": error.FileNotFound",
                          "config-file " + home.folder.path("c/dir") + ": not reading because file type is directory",
                          "config-file " + home.folder.path("c/self.conf") + ": cycle detected"));
  // A single "x" shows that self.conf was read once, before its second mention was refused.
  EXPECT_THAT(record.config.font_feature.list.span(), ElementsAre("x"));
  // Include problems are recorded among the replay steps, so a record rebuilt from them reports
  // the same problems.
  EXPECT_EQ(test_steps(record.config).back(),
            "diagnostic:config-file " + home.folder.path("c/self.conf") + ": cycle detected");
}

// The main file, read through a linked folder, is named back by its
// include: that one name is the cycle, and the main file is not read a
// second time, which would double its lists and call its own includes
// cycles.
TEST(ConfigLoadRecursiveFiles, AnIncludeNamingTheFileAlreadyReadIsTheOnlyCycle) {
  // The file is opened as linked/main but remembered by its real path c/main, which is also what
  // `main` in back.conf expands to. If the given path were remembered instead, the two names would
  // differ and the feature list would become x, x.
  Home home;
  home.folder.write("c/main", "font-feature = x\nconfig-file = ?missing.conf\nconfig-file = back.conf\n");
  home.folder.write("c/back.conf", "config-file = main\n");
  std::filesystem::create_directory_symlink(home.folder.path("c"), home.folder.path("linked"));
  TestConfig record;
  load_with_includes(record, home.folder.path("linked/main"));
  EXPECT_THAT(test_messages(record.config),
              ElementsAre("config-file " + home.folder.path("c/main") + ": cycle detected"));
  EXPECT_THAT(record.config.font_feature.list.span(), ElementsAre("x"));
}

// `font-size` is 9 from the main file, then 10 from the argument, then 20 from extra.conf, because
// includes are read last. more.conf is named by an include and not by the main file, so the walk
// has to pick up entries added while it runs.
TEST(ConfigLoadRecursiveFiles, IncludesWinAndReplayBeforeTheCommand) {
  Home home;
  home.folder.write("c/extra.conf", "font-size = 20\nconfig-file = more.conf\n");
  home.folder.write("c/more.conf", "font-thicken = true\n");
  std::string main = home.folder.write("c/main", "config-file = extra.conf\nfont-size = 9\n");
  TestConfig record;
  EXPECT_TRUE(config_load_file(record.config, c_allocator(), main));
  // No program name here: config_load_cli_args expects the arguments that follow it.
  std::vector<std::string_view> argv = {"--font-size=10", "-e", "vim"};
  EXPECT_TRUE(config_load_cli_args(record.config, c_allocator(), argv));
  EXPECT_TRUE(config_load_recursive_files(record.config, c_allocator()));
  EXPECT_EQ(record.config.font_size, 20.0f);
  EXPECT_TRUE(record.config.font_thicken);
  std::vector<std::string> steps = test_steps(record.config);
  // Everything from `dash_e` on, the working directory step of the command line included, was cut
  // off before the includes and put back after them. So the steps of more.conf come first and the
  // command's three steps close the list.
  EXPECT_THAT(std::vector<std::string>(steps.end() - 5, steps.end()),
              ElementsAre("arg:--font-thicken=true", "expand:" + home.folder.path("c"), "dash_e", "arg:vim",
                          "expand:" + std::filesystem::current_path().string()));

  // Replaying must give the same result as loading. The command is still just `vim`, so no step of
  // an include has been taken for one of its words.
  TestConfig rebuilt;
  test_replay(rebuilt, record.config);
  EXPECT_EQ(rebuilt.config.font_size, 20.0f);
  // Has to stop the test on failure, as the next line dereferences the optional.
  ASSERT_TRUE(rebuilt.config.initial_command);
  EXPECT_THAT(rebuilt.config.initial_command->direct, ElementsAre("vim"));
}

// The family comes before the switch that discards the files and still survives, because the
// rebuild replays all steps of the command line, not just those after the switch.
TEST(ConfigLoadCliArgs, DefaultFilesOffKeepsOnlyTheCommandLine) {
  Home home;
  std::string file = home.folder.write("c/main", "font-size = 9\nfont-family = A\n");
  TestConfig record;
  EXPECT_TRUE(config_load_file(record.config, c_allocator(), file));
  std::vector<std::string_view> argv = {"--font-family=B", "--config-default-files=false"};
  std::string logged = input::test_logged([&] { EXPECT_TRUE(config_load_cli_args(record.config, c_allocator(), argv)); });
  EXPECT_THAT(logged, HasSubstr("info(config): config-default-files unset, discarding configuration from default files"));
  // 13 is the default size: the file's 9 went away with the old record, and no argument sets
  // another.
  EXPECT_EQ(record.config.font_size, 13.0f);
  EXPECT_THAT(record.config.font_family.list.span(), ElementsAre("B"));
  // A flag left set would let the next family, from an include for example, wipe out B.
  EXPECT_FALSE(record.config.font_family.replace_on_next);
}

// Only the first family given replaces the list from the files; the second is added to it, hence
// B, C and not just C.
TEST(ConfigLoadCliArgs, AFamilyReplacesTheFilesFamilies) {
  Home home;
  TestConfig record;
  record.load({{"font-family", "A"}});
  std::vector<std::string_view> argv = {"--font-family=B", "--font-family=C"};
  EXPECT_TRUE(config_load_cli_args(record.config, c_allocator(), argv));
  EXPECT_THAT(record.config.font_family.list.span(), ElementsAre("B", "C"));
}

// `a/b` is a link to `real`, so the folder's name and its real place differ. `sub/x` exists and
// gets its real path under `real`. `../x` does not exist and is worked out from the name alone,
// giving a/x. `loop` links to itself and cannot be resolved.
TEST(ConfigExpandPaths, RelativeHomeAndBroken) {
  Home home;
  std::filesystem::create_directories(home.folder.path("real/sub"));
  home.folder.write("real/sub/x", "");
  std::filesystem::create_directories(home.folder.path("a"));
  std::filesystem::create_directory_symlink(home.folder.path("real"), home.folder.path("a/b"));
  std::filesystem::create_symlink("loop", home.folder.path("a/b/loop"));
  std::string file = home.folder.write("a/b/config", "custom-shader = sub/x\ncustom-shader = ../x\n"
                                                     "custom-shader = ~/shaders/crt.glsl\ncustom-shader = ?loop\n"
                                                     "custom-shader = ~\n");
  TestConfig record;
  EXPECT_TRUE(config_load_file(record.config, c_allocator(), home.folder.path("a/b/config")));
  std::vector<std::string> paths;
  for (const Path& path : record.config.custom_shader.span()) {
    paths.push_back((path.kind == PathKind::optional ? "?" : "") + std::string(path.text));
  }
  // The unresolvable entry keeps its place in the list as an empty path and is no longer optional,
  // or "?" would stand here. A lone `~` is taken as a file name in the folder, since only a
  // leading `~/` means the home folder.
  EXPECT_THAT(paths, ElementsAre(home.folder.path("real/sub/x"), home.folder.path("a/x"),
                                 home.folder.path("home") + "/shaders/crt.glsl", "", home.folder.path("a/b/~")));
  EXPECT_THAT(test_messages(record.config), ElementsAre("error resolving file path loop: error.SymLinkLoop"));
}

// A path without a slash has no folder part, so file_folder() asks for the current folder; the
// shader must then expand to c/x.glsl.
TEST(ConfigExpandPaths, ABareFileNameExpandsAgainstTheCurrentFolder) {
  Home home;
  home.folder.write("c/config", "custom-shader = x.glsl\n");
  std::string saved = std::filesystem::current_path().string();
  std::filesystem::current_path(home.folder.path("c"));
  TestConfig record;
  EXPECT_TRUE(config_load_file(record.config, c_allocator(), "config"));
  // The current folder belongs to the whole process. It is restored before the first assertion
  // that can end the test, so a failure does not move the tests that follow.
  std::filesystem::current_path(saved);
  ASSERT_EQ(record.config.custom_shader.count, 1u);
  EXPECT_EQ(record.config.custom_shader[0].text, home.folder.path("c/x.glsl"));
}

// HOME is 1031 bytes long, a slash and 1030 letters, too much for the expansion buffer. The call
// itself succeeds: the path is blanked, so nothing opens a cut-off name, and the message quotes
// the path as it was written.
TEST(ConfigExpandPaths, AHomeTooLongBlanksThePath) {
  TestProcess process{{"HOME=/" + std::string(1030, 'h')}};
  TestConfig record;
  record.load({{"custom-shader", "~/x"}});
  EXPECT_TRUE(config_expand_paths(record.config, "/"));
  EXPECT_EQ(record.config.custom_shader[0].text, "");
  EXPECT_THAT(test_messages(record.config), ElementsAre("error expanding home directory for path ~/x: error.BufferTooSmall"));
}

// The same three bytes stand at the start of the file and at the end of the title.
// fill_first_block() skips the first mark, without which the key would not be recognised; the
// second is part of the value and stays.
TEST(ConfigLoadOpenFile, SkipsAByteOrderMarkAtTheStartOnly) {
  Home home;
  std::string file = home.folder.write("c/config", "\xEF\xBB\xBFtitle = a\xEF\xBB\xBF\n");
  TestConfig record;
  std::string logged = input::test_logged([&] { EXPECT_TRUE(config_load_file(record.config, c_allocator(), file)); });
  EXPECT_THAT(logged, HasSubstr("info(config): skipping UTF-8 byte order mark"));
  EXPECT_EQ(record.config.title.value_or(""), "a\xEF\xBB\xBF");
  EXPECT_TRUE(test_messages(record.config).empty());
}

// A file cut short by a line too long is named at that line, also after a
// rebuild, so that it never passes for a whole file.
TEST(ConfigLoadOpenFile, ALineTooLongIsNamedWhereTheFileStops) {
  Home home;
  std::string file = home.folder.write("c/config", "font-size = 9\ntitle = " + std::string(5000, 'x') +
                                                       "\nfont-thicken\n");
  TestConfig record;
  input::test_logged([&] { EXPECT_TRUE(config_load_file(record.config, c_allocator(), file)); });
  const std::string named = file + ":2: line longer than 4094 bytes, the rest of the file is not read";
  EXPECT_THAT(test_messages(record.config), ElementsAre(named));
  EXPECT_EQ(record.config.font_size, 9.0f);
  EXPECT_FALSE(record.config.font_thicken);
  // The message is a replay step of its own, so the rebuilt record carries it without opening the
  // file again.
  TestConfig rebuilt;
  test_replay(rebuilt, record.config);
  EXPECT_THAT(test_messages(rebuilt.config), ElementsAre(named));
}

// Each source sets `font-size` in turn: 9 in the default file, 10 on the command line, 11 in the
// include, which is read last and wins. The argument list starts with the program name here,
// because config_load_all takes it from the process and drops the first entry itself.
TEST(ConfigLoadAll, FilesCommandLineIncludesAndFinalisation) {
  TestFolder folder;
  folder.write("xdg/plinket/config.plinket", "font-size = 9\nconfig-file = extra\nwindow-width = 5\n");
  folder.write("xdg/plinket/extra", "font-size = 11\n");
  TestProcess process{{"HOME=" + folder.path("home"), "XDG_CONFIG_HOME=" + folder.path("xdg"),
                       "XDG_DATA_HOME=" + folder.path("data"), "PLINKET_MAC_LAUNCH_SOURCE=app"},
                      {"plinket", "--font-size=10", "--font-thicken"}};
  auto config = config_load_all(c_allocator());
  ASSERT_TRUE(config);
  EXPECT_EQ(config->font_size, 11.0f);
  EXPECT_TRUE(config->font_thicken);
  // The file asks for 5; finalisation raises it to 10.
  EXPECT_EQ(config->window_width, 10u);
  // Neither a file nor an argument sets it, so the value comes from finalisation.
  EXPECT_TRUE(config->working_directory.has_value());
  // config_load_all hands over a bare record, not a TestConfig, so the test has to free it itself.
  config_deinit(*config);
}

}  // namespace
}  // namespace plinket::config
