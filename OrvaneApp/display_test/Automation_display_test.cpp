// The running application's query socket as a program in one of its
// terminals meets it: a client that speaks the socket's frames lists the
// terminals, reads a pane's text, types into it, and is asked by a dialog
// before it may run commands; the user's answer holds for that run of the
// program only.
#include <sys/stat.h>

#include <nlohmann/json.hpp>

#include "OrvaneApp/display_test/StagedApp_test_util.h"

namespace orvane::testing {
namespace {

using nlohmann::json;

class AutomationDisplay : public OrvaneDisplay {
 protected:
  std::map<std::string, std::string> environment() const { return {{"Q", ORVANE_QUERY_CLIENT}}; }

  // The reply lines a client wrote to `file`, once there are `count`.
  std::vector<json> replies(const fs::path& file, size_t count, std::chrono::seconds limit = 40s) {
    std::vector<json> lines;
    waitFor(
        [&] {
          lines.clear();
          std::istringstream text(readFile(file));
          for (std::string line; std::getline(text, line);) lines.push_back(json::parse(line, nullptr, false));
          return lines.size() >= count;
        },
        limit);
    return lines;
  }

  // The result record inside a successful reply.
  static json data(const json& reply) {
    if (!reply.is_object() || !reply.value("ok", false) || !reply.contains("data")) return nullptr;
    return json::parse(reply["data"].get<std::string>(), nullptr, false);
  }

  // A window of the application other than its terminal window.
  std::optional<::Window> dialog(pid_t pid, ::Window main, std::chrono::seconds limit = 30s) {
    std::optional<::Window> found;
    waitFor(
        [&] {
          for (::Window w : x.windowsOf(pid))
            if (w != main) found = w;
          return found.has_value();
        },
        limit);
    // Until it has drawn itself it takes no clicks.
    if (found) std::this_thread::sleep_for(700ms);
    return found;
  }

  // Clicks the dialog's button `index` of `count`, counted from the left:
  // the buttons share the bottom row of the dialog equally.
  void clickButton(::Window dialog, size_t index, size_t count) {
    XWindowAttributes attributes;
    ASSERT_TRUE(XGetWindowAttributes(x.display, dialog, &attributes));
    const int width = attributes.width / static_cast<int>(count);
    x.click(dialog, width * static_cast<int>(index) + width / 2, attributes.height - 24);
  }
};

TEST_F(AutomationDisplay, AClientInATerminalListsReadsAndTypesIntoIt) {
  App app(home, environment());
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);

  // The socket is the user's own, in the private runtime folder.
  const fs::path folder = home / "run/orvane";
  struct stat folderStat{}, socketStat{};
  ASSERT_EQ(lstat(folder.c_str(), &folderStat), 0);
  EXPECT_EQ(folderStat.st_mode & 07777, 0700u);
  ASSERT_EQ(lstat((folder / (std::to_string(app.pid()) + ".sock")).c_str(), &socketStat), 0);
  EXPECT_TRUE(S_ISSOCK(socketStat.st_mode));
  EXPECT_EQ(socketStat.st_mode & 0777, 0600u);

  x.type("echo mark-$((6*7)); $Q list -- cat id=. >$HOME/read.txt\n");
  const std::vector<json> read = replies(home / "read.txt", 2);
  ASSERT_EQ(read.size(), 2u) << readFile(home / "read.txt");
  const json list = data(read[0]);
  ASSERT_TRUE(list.is_object()) << read[0].dump();
  EXPECT_EQ(list["version"], 3);
  ASSERT_EQ(list["terminals"].size(), 1u);
  const std::string id = list["terminals"][0]["id"];
  EXPECT_EQ(id.size(), 32u);
  // A read's data is the pane's text itself.
  EXPECT_EQ(read[1]["ok"], true);
  EXPECT_NE(read[1].value("data", "").find("\nmark-42\n"), std::string::npos) << read[1].dump();

  // Typed into its own pane while the shell waits at its prompt: the
  // program owns that pane, so nothing is asked.
  x.type("$Q --delay=1 insert id=" + id.substr(0, 8) + " 'text=echo typed-$((3*4))' >$HOME/insert.txt &\n");
  const std::vector<json> inserted = replies(home / "insert.txt", 1);
  ASSERT_EQ(inserted.size(), 1u);
  EXPECT_EQ(inserted[0]["ok"], true) << inserted[0].dump();
  x.type("\n");
  x.type("$Q tail id=. lines=20 >$HOME/tail.txt\n");
  const std::vector<json> tail = replies(home / "tail.txt", 1);
  ASSERT_EQ(tail.size(), 1u);
  EXPECT_NE(tail[0].value("data", "").find("\ntyped-12\n"), std::string::npos) << tail[0].dump();
  EXPECT_EQ(x.windowsOf(app.pid()).size(), 1u) << "no question was asked";
}

TEST_F(AutomationDisplay, RunningCommandsIsAskedAndTheAnswerLastsForTheRun) {
  App app(home, environment());
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);

  // Buttons from the left: Never, Once, Until It Exits.
  x.type("$Q --delay=1 insert id=. 'text=echo one >$HOME/one.txt' run=true >$HOME/denied.txt &\n");
  std::optional<::Window> question = dialog(app.pid(), window);
  ASSERT_TRUE(question) << "no question was asked: " << readFile(home / "denied.txt");
  clickButton(*question, 0, 3);
  const std::vector<json> denied = replies(home / "denied.txt", 1);
  ASSERT_EQ(denied.size(), 1u);
  EXPECT_EQ(denied[0]["ok"], false);
  EXPECT_EQ(denied[0]["code"], -10005);
  EXPECT_NE(denied[0].value("message", "").find("did not allow orvane_query_client to run commands"),
            std::string::npos)
      << denied[0].dump();

  // One run asks once: its second request goes through unasked.
  x.type("$Q --delay=1 insert id=. 'text=echo two >$HOME/two.txt' run=true -- insert id=. "
         "'text=echo three >$HOME/three.txt' run=true >$HOME/allowed.txt &\n");
  question = dialog(app.pid(), window);
  ASSERT_TRUE(question) << "the new run was not asked";
  clickButton(*question, 2, 3);
  const std::vector<json> allowed = replies(home / "allowed.txt", 2);
  ASSERT_EQ(allowed.size(), 2u) << readFile(home / "allowed.txt");
  EXPECT_EQ(allowed[0]["ok"], true) << allowed[0].dump();
  EXPECT_EQ(allowed[1]["ok"], true) << allowed[1].dump();
  EXPECT_TRUE(waitFor([&] { return readFile(home / "three.txt") == "three\n"; }, 20s));
  EXPECT_EQ(readFile(home / "two.txt"), "two\n");
  EXPECT_FALSE(fs::exists(home / "one.txt")) << "the refused command ran";

  // The answer went with the run that got it.
  x.type("$Q --delay=1 insert id=. 'text=echo four' run=true >$HOME/again.txt &\n");
  question = dialog(app.pid(), window);
  EXPECT_TRUE(question) << "a later run was not asked again";
  if (question) clickButton(*question, 0, 3);
  EXPECT_EQ(replies(home / "again.txt", 1).size(), 1u);
}

}  // namespace
}  // namespace orvane::testing
