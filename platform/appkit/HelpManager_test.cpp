/*
 * Tries the anchor scanner on literal HTML, then HelpManager on a small book written to a
 * temporary folder. Before each test the fixture writes the pages and an info dictionary that
 * names them, and it removes the folder afterwards, so a test may rewrite or delete pages freely.
 * Expected URLs are built from the same path that is registered.
 */
#include "platform/appkit/HelpManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace orvane::platform {
namespace {

namespace fs = std::filesystem;

TEST(HelpPageAnchors, NamesOfLinksAndIdsOfAnyElementInOrder) {
  // The `>` inside the quoted alt would end the img tag early if quotes were ignored, and
  // `picture` would be missing. The empty name, `data-id`, the meta element's name and the link in
  // the comment must all stay out.
  const std::vector<std::string> anchors = helpPageAnchors(
      "<html><head><meta name=\"viewport\" content=\"x\"></head>"
      "<body><h1 ID='top'>T</h1><!-- <a name=\"hidden\"> -->"
      "<a href=\"#x\" NAME=\"agent-skills\">A</a><section class=\"s\" id=shortcuts>"
      "<a name=\"\">empty</a><p data-id=\"no\">x</p><img alt=\"a > b\" id=\"picture\"/></section>");
  EXPECT_EQ(anchors, (std::vector<std::string>{"top", "agent-skills", "shortcuts", "picture"}));
}

TEST(HelpPageAnchors, AnUnendedTagOrQuoteEndsTheScan) {
  // The second tag breaks off inside its quoted value, so `two` is dropped while `one`, complete
  // before it, is kept.
  EXPECT_EQ(helpPageAnchors("<a name=\"one\"><a name=\"two"), std::vector<std::string>{"one"});
  EXPECT_TRUE(helpPageAnchors("<!-- <a name=x>").empty());
  EXPECT_TRUE(helpPageAnchors("<<<>>> < a name=x>").empty());
}

class HelpManagerBooks : public ::testing::Test {
 protected:
  void SetUp() override {
    resources = fs::temp_directory_path() / ("help-manager-" + std::to_string(::getpid()));
    // Pages left by an earlier run with the same process id would otherwise join the book.
    fs::remove_all(resources);
    fs::create_directories(resources / "Help");
    std::ofstream(resources / "Help/index.html") << "<h1 id=\"welcome\">Orvane Help</h1>";
    // `welcome` is in both pages, and agents.html sorts before index.html, so the start page loses
    // the duplicate.
    std::ofstream(resources / "Help/agents.html") << "<a name=\"agent-skills\"></a><h2 id=\"welcome\">dup</h2>";
    std::ofstream(resources / "Help/notes.txt") << "<a name=\"not-a-page\">";
    info["CFBundleHelpBookName"] = std::string("Orvane Help");
    info["CFBundleHelpBookFolder"] = std::string("Help");
  }
  void TearDown() override { fs::remove_all(resources); }

  std::string fileURL(const std::string& page) { return "file://" + (resources / "Help" / page).string(); }

  fs::path resources;
  DefaultsDictionary info;
  // Each test has its own manager rather than the shared one, so no book carries over.
  HelpManager manager;
};

TEST_F(HelpManagerBooks, AnchorsLeadToTheirPagesAndIndexToTheStartPage) {
  ASSERT_TRUE(manager.registerBooks(resources.string(), info));
  EXPECT_EQ(manager.anchorURL("index", "Orvane Help"), fileURL("index.html"));
  EXPECT_EQ(manager.anchorURL("agent-skills", "Orvane Help"), fileURL("agents.html") + "#agent-skills");
  // The first page in name order keeps an anchor that two pages give.
  EXPECT_EQ(manager.anchorURL("welcome", "Orvane Help"), fileURL("agents.html") + "#welcome");
  EXPECT_EQ(manager.anchorURL("not-a-page", "Orvane Help"), std::nullopt);
  EXPECT_EQ(manager.anchorURL("agent-skills", "Other Help"), std::nullopt);
}

TEST_F(HelpManagerBooks, RegisteringAgainReadsThePagesAfresh) {
  ASSERT_TRUE(manager.registerBooks(resources.string(), info));
  // Opening the stream truncates the page, and the temporary closes it at the end of the
  // statement, before the pages are read again.
  std::ofstream(resources / "Help/agents.html") << "<a name=\"moved\"></a>";
  ASSERT_TRUE(manager.registerBooks(resources.string(), info));
  EXPECT_EQ(manager.anchorURL("agent-skills", "Orvane Help"), std::nullopt);
  EXPECT_EQ(manager.anchorURL("moved", "Orvane Help"), fileURL("agents.html") + "#moved");
}

TEST_F(HelpManagerBooks, NoBookWithoutItsNameItsFolderOrItsStartPage) {
  struct Case {
    const char* what;
    std::string key;
    DefaultsValue value;
  };
  // Each case spoils one key of a good dictionary. `Help/../Help` leads to the real folder, so its
  // refusal is for being a path, not for where it ends.
  const Case cases[] = {
      {"no name", "CFBundleHelpBookName", DefaultsValue{std::string()}},
      {"a name that is no text", "CFBundleHelpBookName", DefaultsValue{true}},
      {"a folder out of the resources", "CFBundleHelpBookFolder", DefaultsValue{std::string("..")}},
      {"a folder path", "CFBundleHelpBookFolder", DefaultsValue{std::string("Help/../Help")}},
      {"a folder that is not there", "CFBundleHelpBookFolder", DefaultsValue{std::string("Missing")}},
  };
  for (const Case& c : cases) {
    DefaultsDictionary changed = info;
    changed[c.key] = c.value;
    HelpManager fresh;
    EXPECT_FALSE(fresh.registerBooks(resources.string(), changed)) << c.what;
    EXPECT_EQ(fresh.anchorURL("index", "Orvane Help"), std::nullopt) << c.what;
  }
  // Comes last because the cases above need the start page in place to fail for their own reason.
  fs::remove(resources / "Help/index.html");
  EXPECT_FALSE(manager.registerBooks(resources.string(), info)) << "no start page";
}

}  // namespace
}  // namespace orvane::platform
