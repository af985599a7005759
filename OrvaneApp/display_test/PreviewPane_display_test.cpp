// Preview panes in the running application: a program in a terminal opens
// a local page beside it through the query socket, the page's title shows
// in the pane's record, and the program reads the page's text, its console
// and a script's value and focuses the preview; a web verb aimed at a
// terminal is refused; after a quit the preview comes back with the
// session; a new preview opens as wide as the width set for new previews;
// the New Preview command opens a file named relative to the terminal's
// folder; Find in All Panes finds a word on the page, and the
// find bar of a focused preview says when the page lacks the text, and keys
// typed into a page reach it, also after its find bar; a page
// without a background shows the terminals' colour behind it when opened
// on Orvane's, and is veiled like an inactive terminal until it has the
// focus; what a page is refused shows in a banner that fades; a page's
// console error shows as a red count on its sidebar
// row, whose tool tip tells the count, and the icon the page declares
// stands for it there; a page that
// did not load says so and its Reload button loads it; a file the page
// cannot show fails a first load and leaves a shown page; the page's context
// menu goes back and forward through its history, saves the page as a
// PDF, copies its address and identifier, opens it in the browser,
// reloads, prints, names and closes it, and shows the chords of its items;
// a local page reads only within the folder its preview grants; a server's
// redirect on the web is followed and one to a local file never shows it;
// a shown file that is deleted fails its reload and shows again once written;
// the console verb lists a served page's failed loads, errors and
// rejections; reads of a page that did not load say so and why; the
// folder a preview grants comes back with it after a quit; a whole-page
// picture of a very tall page shows the page's top within the limits.

#include <cairo.h>

#include <algorithm>
#include <array>
#include <fstream>

#include "OrvaneApp/display_test/Automation_test_util.h"
#include "OrvaneApp/display_test/LoopbackSSHD_test_util.h"
#include "OrvaneApp/display_test/OtherProgram_test_util.h"
#include "OrvaneApp/display_test/PngPixels_test_util.h"
#include "OrvaneApp/display_test/SavedSession_test_util.h"

namespace orvane::testing {
namespace {

// The preview record of a list reply, or null.
json previewIn(const json& list) {
  if (!list.is_object()) return nullptr;
  for (const json& pane : list["terminals"])
    if (pane.value("kind", "") == "preview") return pane;
  return nullptr;
}

class PreviewPaneDisplay : public AutomationDisplay {
 protected:
  // The reply lines once there are `count`, answering every question the
  // run asks with "Until It Exits" (buttons: Never, Once, Until It Exits).
  std::vector<json> answered(pid_t pid, ::Window main, const fs::path& file, size_t count) {
    std::vector<json> lines;
    const auto deadline = std::chrono::steady_clock::now() + 90s;
    while (std::chrono::steady_clock::now() < deadline) {
      lines = replies(file, count, 1s);
      if (lines.size() >= count) break;
      for (::Window w : x.windowsOf(pid)) {
        if (w == main) continue;
        // Until it has drawn itself it takes no clicks.
        if (waitFor([&] { return buttonsDrawn(w); }, 10s)) clickButton(pid, w, 2, 3);
      }
    }
    return lines;
  }

  void writePage() {
    fs::create_directories(home / "site");
    std::ofstream(home / "site/index.html")
        << "<!doctype html><title>Garden Notes</title><body>Alpha beta<br>gamma<br>delta<br> <br>"
           "<script>console.error('sprout', 7)</script>";
  }

  // A page in the site folder, and a terminal of that background and a
  // preview narrow enough to show side by side.
  void pageBesideTerminal(const std::string& file, const std::string& html, const std::string& background) {
    fs::create_directories(home / "site");
    std::ofstream(home / "site" / file) << "<!doctype html>" << html;
    presetDefault(home, "importedTerminalSettings", R"({"string": "[\"--background=)" + background + R"(\"]"})");
    presetDefault(home, "newTerminalColumns", R"({"integer": 40})");
    presetDefault(home, "newPreviewColumns", R"({"integer": 30})");
  }

  // New windows show the full sidebar, 260 wide:
  // {"sidebar":{"visible":true,"width":260,"style":"full"}}.
  static constexpr int kSidebar = 260;
  void presetFullSidebar() {
    presetDefault(home, "lastWindowPreferences",
                  R"({"data": "eyJzaWRlYmFyIjp7InZpc2libGUiOnRydWUsIndpZHRoIjoyNjAsInN0eWxlIjoiZnVsbCJ9fQ=="})");
  }
  std::vector<unsigned long> sidebar(::Window window) {
    return x.pixels(window, 0, 0, kSidebar, x.sizeOf(window).height);
  }
  // The sidebar's pixels of which `is` holds.
  size_t sidebarPixels(::Window window, bool (*is)(unsigned long)) {
    const std::vector<unsigned long> shown = sidebar(window);
    return size_t(std::count_if(shown.begin(), shown.end(), is));
  }
  // Clicks the workspace's header, its first line of text, to unfold its
  // rows; `beforeClick` looks at the sidebar once the header is there.
  bool unfoldWorkspace(::Window window, const std::function<void()>& beforeClick = {}) {
    std::optional<int> header;
    if (!waitFor([&] {
          const std::vector<unsigned long> shown = sidebar(window);
          const int height = int(shown.size() / kSidebar);
          for (int y = 30; y < height && !header; ++y)
            for (int column = 50; column < 240 && !header; ++column) {
              const unsigned long p = shown[size_t(y * kSidebar + column)];
              if (std::max({(p >> 16) & 0xff, (p >> 8) & 0xff, p & 0xff}) < 160) header = y + 5;
            }
          return header.has_value();
        }, 20s)) {
      ADD_FAILURE() << "no workspace header";
      return false;
    }
    if (beforeClick) beforeClick();
    x.click(window, 130, *header);
    x.click(window, 130, *header);
    return true;
  }
};

TEST_F(PreviewPaneDisplay, AQueryOpensALocalPageBesideTheTerminalAndReadsIt) {
  writePage();
  App app(home, environment());
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);

  x.type("$Q webOpen url=file://$HOME/site/index.html alias=notes -- list -- cat id=@notes -- tail id=@notes "
         "lines=2 -- webEval id=@notes 'text=document.title.length' -- webConsole id=@notes -- focus id=@notes "
         "-- webReload id=. "
         ">$HOME/open.txt\n");
  const std::vector<json> read = answered(app.pid(), window, home / "open.txt", 8);
  ASSERT_EQ(read.size(), 8u) << readFile(home / "open.txt");

  const json opened = data(read[0]);
  ASSERT_TRUE(opened.is_object()) << read[0].dump();
  EXPECT_EQ(opened["state"], "loaded");
  EXPECT_EQ(opened["title"], "Garden Notes");
  EXPECT_EQ(opened["created"], true);
  EXPECT_EQ(opened.value("id", "").size(), 32u);

  // The preview is a pane of the terminal's workspace, titled by its page.
  const json preview = previewIn(data(read[1]));
  ASSERT_TRUE(preview.is_object()) << read[1].dump();
  EXPECT_EQ(preview["title"], "Garden Notes");
  EXPECT_EQ(preview["id"], opened["id"]);
  EXPECT_EQ(preview.value("alias", ""), "notes");

  EXPECT_EQ(read[2].value("data", "").find("Alpha beta\ngamma\ndelta\n"), 0u) << read[2].dump();
  EXPECT_EQ(read[3].value("data", ""), "gamma\ndelta\n") << read[3].dump();
  EXPECT_EQ(read[4].value("data", ""), "12") << read[4].dump();
  const json console = data(read[5]);
  ASSERT_TRUE(console.is_object()) << read[5].dump();
  ASSERT_EQ(console["entries"].size(), 1u) << console.dump();
  EXPECT_EQ(console["entries"][0]["level"], "error");
  EXPECT_EQ(console["entries"][0]["text"], "sprout 7");

  EXPECT_EQ(read[6]["ok"], true) << read[6].dump();

  // The caller's own pane is a terminal.
  EXPECT_EQ(read[7]["ok"], false);
  EXPECT_EQ(read[7]["code"], -1708);
  EXPECT_NE(read[7].value("message", "").find(" is a terminal; this command needs a preview."), std::string::npos)
      << read[7].dump();
}

// What a served page's console reports as the console verb lists it: a
// picture that did not load, an error thrown by a script with where it was
// thrown, a promise rejected with no handler; a page that posts a message
// of the application's own level gets an ordinary one. (The page view
// hides a local page's thrown errors behind "Script error.".)
TEST_F(PreviewPaneDisplay, TheConsoleVerbListsAPagesFailedLoadsErrorsAndRejections) {
  fs::create_directories(home / "site");
  std::ofstream(home / "site/index.html")
      << "<!doctype html><title>Noisy Notes</title><body>noise<img src='missing.png'>\n"
         "<script>\n"
         "window.webkit.messageHandlers.orvaneConsole.postMessage({level: 'refused', text: 'posed'});\n"
         "Promise.reject(new Error('nope'));\n"
         "throw new Error('boom');\n"
         "</script>";
  const int port = freeLoopbackPort();
  ASSERT_NE(port, 0);
  App app(home, environment());
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  x.type("(exec timeout 120 python3 -m http.server " + std::to_string(port) +
         " --bind 127.0.0.1 --directory $HOME/site >/dev/null 2>&1) &\n");
  ASSERT_TRUE(waitFor([port] { return listensOnLoopback(port); }, 30s)) << "no server";
  const std::string address = "http://127.0.0.1:" + std::to_string(port) + "/";
  x.type("$Q webOpen url=" + address + "index.html alias=notes -- webConsole id=@notes >$HOME/open.txt\n");
  const std::vector<json> read = answered(app.pid(), window, home / "open.txt", 2);
  ASSERT_EQ(read.size(), 2u) << readFile(home / "open.txt");
  const json console = data(read[1]);
  ASSERT_TRUE(console.is_object()) << read[1].dump();
  std::vector<std::pair<std::string, std::string>> entries;
  for (const json& entry : console["entries"]) entries.emplace_back(entry["level"], entry["text"]);
  const auto has = [&](const std::string& level, const std::string& text) {
    return std::any_of(entries.begin(), entries.end(), [&](const auto& e) {
      return e.first == level && e.second.find(text) != std::string::npos;
    });
  };
  EXPECT_TRUE(has("log", "posed")) << console.dump();
  EXPECT_FALSE(has("refused", "")) << console.dump();
  EXPECT_TRUE(has("error", "Failed to load " + address + "missing.png")) << console.dump();
  EXPECT_TRUE(has("error", "Error: boom (" + address + "index.html:5:")) << console.dump();
  EXPECT_TRUE(has("error", "Unhandled rejection: Error: nope")) << console.dump();
}

// A page's confirm() and prompt() show no dialog and its window.open()
// opens none: they answer false, null and null to the page, and the
// console lists each as refused with its text.
TEST_F(PreviewPaneDisplay, APagesDialogsAndWindowsAreAnsweredAsRefusedAndListedSo) {
  fs::create_directories(home / "site");
  std::ofstream(home / "site/index.html")
      << "<!doctype html><title>Asking</title><body>asking<script>"
         "document.title = 'Asked ' + confirm('sure?') + ' ' + prompt('name?', 'guest') + ' ' +"
         "  window.open('http://127.0.0.1:9/elsewhere');</script>";
  App app(home, environment());
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  x.type(
      "$Q webOpen url=file://$HOME/site/index.html alias=asking -- webEval id=@asking text=document.title "
      "-- webConsole id=@asking >$HOME/open.txt\n");
  const std::vector<json> read = answered(app.pid(), window, home / "open.txt", 3);
  ASSERT_EQ(read.size(), 3u) << readFile(home / "open.txt");
  EXPECT_EQ(read[1].value("data", ""), "\"Asked false null null\"") << read[1].dump();
  const json console = data(read[2]);
  ASSERT_TRUE(console.is_object()) << read[2].dump();
  std::vector<std::string> refused;
  for (const json& entry : console["entries"])
    if (entry.value("level", "") == "refused") refused.push_back(entry.value("text", ""));
  EXPECT_EQ(refused, (std::vector<std::string>{"confirm() not shown, answered false: sure?",
                                               "prompt() not shown, answered null: name?",
                                               "New window refused: http://127.0.0.1:9/elsewhere"}))
      << console.dump();
}

// A follower hears a preview show its page, with the page's address as
// the page's word, and the window select another workspace.
TEST_F(PreviewPaneDisplay, AFollowerHearsAPreviewShowItsPageAndAnotherWorkspaceSelected) {
  writePage();
  App app(home, environment());
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  ASSERT_TRUE(
      follow(app, window,
             "$Q --frames=3 events follow=true newOnly=true types=preview.navigated,workspace.selected "
             ">$HOME/events.txt &\n",
             home / "events.txt"));
  x.focus(window);
  x.type("$Q webOpen url=file://$HOME/site/index.html alias=notes >$HOME/open.txt\n");
  const std::vector<json> open = answered(app.pid(), window, home / "open.txt", 1);
  ASSERT_EQ(open.size(), 1u) << readFile(home / "open.txt");
  std::vector<json> lines = replies(home / "events.txt", 2);
  ASSERT_EQ(lines.size(), 2u) << readFile(home / "events.txt");
  const json navigated = lines[1]["event"];
  EXPECT_EQ(navigated.value("type", ""), "preview.navigated") << navigated.dump();
  EXPECT_EQ(navigated.value("pane", ""), data(open[0]).value("id", "")) << navigated.dump() << open[0].dump();
  EXPECT_EQ(navigated["untrusted"].value("url", ""), "file://" + (home / "site/index.html").string())
      << navigated.dump();

  x.focus(window);
  x.chord({XK_Control_L, XK_Shift_L}, XK_t);
  lines = replies(home / "events.txt", 3);
  ASSERT_EQ(lines.size(), 3u) << readFile(home / "events.txt");
  const json selected = lines[2]["event"];
  EXPECT_EQ(selected.value("type", ""), "workspace.selected") << selected.dump();
  EXPECT_EQ(selected.value("workspace", ""), "Workspace 2") << selected.dump();
  EXPECT_EQ(selected.value("workspaceId", "").size(), 32u) << selected.dump();
}

// A page that did not load answers a caller's open with its failure, and
// each read of it after says the page failed to load and why.
TEST_F(PreviewPaneDisplay, ReadsOfAPageThatFailedToLoadSaySo) {
  const int port = freeLoopbackPort();
  ASSERT_NE(port, 0);
  App app(home, environment());
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  x.type("$Q webOpen url=http://127.0.0.1:" + std::to_string(port) +
         "/ alias=gone -- cat id=@gone -- webEval id=@gone text=1 >$HOME/open.txt\n");
  const std::vector<json> read = answered(app.pid(), window, home / "open.txt", 3);
  ASSERT_EQ(read.size(), 3u) << readFile(home / "open.txt");
  const json opened = data(read[0]);
  ASSERT_TRUE(opened.is_object()) << read[0].dump();
  EXPECT_EQ(opened["state"], "failed");
  const std::string why = opened.value("error", "");
  EXPECT_NE(why, "") << opened.dump();
  for (size_t i = 1; i < 3; ++i) {
    EXPECT_EQ(read[i].value("ok", true), false) << read[i].dump();
    EXPECT_EQ(read[i].value("message", ""), "The page failed to load: " + why) << read[i].dump();
  }
}

// New Terminal Below with a page focused stacks a terminal under the page
// in its column, and it starts in the folder of the shell nearest it.
TEST_F(PreviewPaneDisplay, NewTerminalBelowAFocusedPageStacksOneUnderItInTheNearestShellsFolder) {
  writePage();
  App app(home, environment());
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  x.type("cd $HOME/site\n");
  x.type("$Q --delay=2 webOpen url=file://$HOME/site/index.html alias=notes -- focus id=@notes >$HOME/open.txt\n");
  ASSERT_EQ(answered(app.pid(), window, home / "open.txt", 2).size(), 2u) << readFile(home / "open.txt");
  x.focus(window);
  x.chord({XK_Control_L, XK_Shift_L, XK_Alt_L}, XK_d);
  x.type("pwd >$HOME/below.txt; $Q layoutGet >$HOME/layout.json\n");
  ASSERT_TRUE(waitFor([&] { return readFile(home / "below.txt") == (home / "site").string() + "\n"; }))
      << readFile(home / "below.txt");
  const std::vector<json> layout = answered(app.pid(), window, home / "layout.json", 1);
  ASSERT_EQ(layout.size(), 1u) << readFile(home / "layout.json");
  const json columns = data(layout[0])["workspace"]["columns"];
  ASSERT_EQ(columns.size(), 2u) << layout[0].dump();
  const json stacked = columns[1]["panes"];
  ASSERT_EQ(stacked.size(), 2u) << layout[0].dump();
  EXPECT_EQ(stacked[0]["kind"], "preview");
  EXPECT_EQ(stacked[1]["kind"], "terminal");
}

// webOpen by an alias a preview carries loads the page in that preview and
// leaves its place alone; webOpen naming a workspace that none is called
// opens the preview in a new workspace of that name, behind the caller's;
// a terminal's verb aimed at a preview is refused by its name.
TEST_F(PreviewPaneDisplay, AnAliasedPreviewTakesTheNewPageAndAnUnknownWorkspaceIsMadeBehind) {
  writePage();
  std::ofstream(home / "site/other.html") << "<!doctype html><title>Second Page</title><body>Other";
  App app(home, environment());
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);

  x.type("$Q webOpen url=file://$HOME/site/index.html alias=notes -- webOpen url=file://$HOME/site/other.html "
         "alias=notes workspace=Elsewhere -- webOpen url=file://$HOME/site/index.html workspace=Pages -- insert "
         "id=@notes text=x -- list workspaces=true >$HOME/open.txt\n");
  const std::vector<json> read = answered(app.pid(), window, home / "open.txt", 5);
  ASSERT_EQ(read.size(), 5u) << readFile(home / "open.txt");
  const json first = data(read[0]), again = data(read[1]), behind = data(read[2]);
  ASSERT_TRUE(first.is_object() && again.is_object() && behind.is_object()) << readFile(home / "open.txt");
  EXPECT_EQ(first["created"], true);
  EXPECT_EQ(again["created"], false);
  EXPECT_EQ(again["id"], first["id"]);
  EXPECT_EQ(again["title"], "Second Page");
  EXPECT_EQ(behind["created"], true);
  EXPECT_NE(behind["id"], first["id"]);

  EXPECT_EQ(read[3]["ok"], false);
  EXPECT_EQ(read[3]["code"], -1708);
  EXPECT_EQ(read[3].value("message", ""), "@notes is a preview; this command needs a terminal.") << read[3].dump();

  const json workspaces = data(read[4]);
  ASSERT_TRUE(workspaces.is_object()) << read[4].dump();
  ASSERT_EQ(workspaces["workspaces"].size(), 2u) << workspaces.dump();
  EXPECT_EQ(workspaces["workspaces"][0]["selected"], true) << workspaces.dump();
  EXPECT_EQ(workspaces["workspaces"][0]["panes"], 2) << workspaces.dump();
  EXPECT_EQ(workspaces["workspaces"][1]["title"], "Pages") << workspaces.dump();
  EXPECT_EQ(workspaces["workspaces"][1]["selected"], false) << workspaces.dump();
  EXPECT_EQ(workspaces["workspaces"][1]["panes"], 1) << workspaces.dump();

  // Each page the preview showed is logged, its address and title apart
  // as the page's own.
  x.focus(window);
  x.type("$Q events id=@notes types=preview.navigated >$HOME/events.txt\n");
  const std::vector<json> events = answered(app.pid(), window, home / "events.txt", 1);
  ASSERT_EQ(events.size(), 1u) << readFile(home / "events.txt");
  const json log = data(events[0]);
  ASSERT_TRUE(log.is_object()) << events[0].dump();
  ASSERT_EQ(log["events"].size(), 2u) << log.dump();
  const std::string pages[][2] = {{"index.html", "Garden Notes"}, {"other.html", "Second Page"}};
  for (size_t i = 0; i < 2; ++i) {
    const json& event = log["events"][i];
    EXPECT_EQ(event["pane"], first["id"]) << event.dump();
    EXPECT_EQ(event.value("alias", ""), "notes") << event.dump();
    EXPECT_EQ(event["untrusted"].value("url", ""), "file://" + (home / "site" / pages[i][0]).string())
        << event.dump();
    EXPECT_EQ(event["untrusted"].value("title", ""), pages[i][1]) << event.dump();
  }
}

// The page is zoomed to the terminals' font from the first preview of the
// run: at the default 13 points, 13/16, so the page, as wide as the
// window here, takes the window's width as 16/13 as many CSS pixels. Its
// opening is logged as the program's that asked for it.
TEST_F(PreviewPaneDisplay, APreviewAProgramOpensIsZoomedToTheFontAndLoggedAsTheProgramsOpening) {
  writePage();
  App app(home, environment());
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  x.type("$Q webOpen url=file://$HOME/site/index.html alias=notes -- webEval id=@notes "
         "'text=window.outerWidth / window.innerWidth' >$HOME/open.txt\n");
  const std::vector<json> opened = answered(app.pid(), window, home / "open.txt", 2);
  ASSERT_EQ(opened.size(), 2u) << readFile(home / "open.txt");
  const std::string id = data(opened[0]).value("id", "");
  EXPECT_NEAR(std::stod(opened[1].value("data", "0")), 0.8125, 0.01) << opened[1].dump();

  x.focus(window);
  x.type("$Q events types=pane.opened >$HOME/events.txt\n");
  const std::vector<json> events = answered(app.pid(), window, home / "events.txt", 1);
  ASSERT_EQ(events.size(), 1u) << readFile(home / "events.txt");
  const json log = data(events[0]);
  ASSERT_TRUE(log.is_object()) << events[0].dump();
  json preview;
  for (const json& event : log["events"])
    if (event.value("pane", "") == id) preview = event;
  ASSERT_TRUE(preview.is_object()) << log.dump();
  EXPECT_EQ(preview["kind"], "preview");
  EXPECT_EQ(preview["actor"]["kind"], "program") << preview.dump();
  EXPECT_EQ(preview["actor"]["program"], "orvane_query_client");
}

// View > Increase and Decrease Font Size reach a focused preview as they
// reach a terminal: its page zooms by a tenth a step, so that the page,
// in a pane that keeps its width, is as many CSS pixels wide as before
// divided by the zoom. A program in the terminal reads the width before
// and between the steps, each request two seconds after the one before.
TEST_F(PreviewPaneDisplay, TheFontSizeKeysZoomAFocusedPreview) {
  writePage();
  App app(home, environment());
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  const std::string width = " -- webEval id=@notes text=window.innerWidth";
  x.type("$Q --delay=2 webOpen url=file://$HOME/site/index.html alias=notes -- focus id=@notes" + width + width +
         width + " >$HOME/zoom.txt\n");
  const std::vector<json> asked = answered(app.pid(), window, home / "zoom.txt", 3);
  ASSERT_EQ(asked.size(), 3u) << readFile(home / "zoom.txt");
  x.focus(window);
  // Two steps up before the next read, one down before the last.
  x.chord({XK_Control_L, XK_Shift_L}, XK_equal);
  x.chord({XK_Control_L, XK_Shift_L}, XK_equal);
  ASSERT_EQ(replies(home / "zoom.txt", 4).size(), 4u) << readFile(home / "zoom.txt");
  x.chord({XK_Control_L, XK_Shift_L}, XK_minus);
  const std::vector<json> read = replies(home / "zoom.txt", 5);
  ASSERT_EQ(read.size(), 5u) << readFile(home / "zoom.txt");
  const auto widthOf = [](const json& reply) { return std::stod(reply.value("data", "0")); };
  const double before = widthOf(read[2]);
  ASSERT_GT(before, 0) << read[2].dump();
  EXPECT_NEAR(widthOf(read[3]), before / 1.21, 3) << read[3].dump();
  EXPECT_NEAR(widthOf(read[4]), before / 1.1, 3) << read[4].dump();
}

// Edit > Select All, Copy and Paste reach a focused preview's page as
// they reach a terminal: all of the page is copied for another program,
// and what that program offers is pasted into the page's field.
TEST_F(PreviewPaneDisplay, SelectAllCopyAndPasteReachAFocusedPreview) {
  fs::create_directories(home / "site");
  std::ofstream(home / "site/index.html")
      << "<!doctype html><title>Form</title><body><p>copied-from-the-page</p><input id=field>";
  OtherProgram other;
  ASSERT_TRUE(other.ready()) << "no GTK display";
  App app(home, environment());
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  x.type("$Q --delay=3 webOpen url=file://$HOME/site/index.html alias=form -- focus id=@form -- webEval id=@form "
         "text=1 -- webEval id=@form 'text=document.getElementById(\"field\").focus()' -- webEval id=@form "
         "'text=document.getElementById(\"field\").value' >$HOME/form.txt\n");
  ASSERT_EQ(answered(app.pid(), window, home / "form.txt", 3).size(), 3u) << readFile(home / "form.txt");
  x.focus(window);
  x.chord({XK_Control_L, XK_Shift_L}, XK_a);
  x.chord({XK_Control_L, XK_Shift_L}, XK_c);
  std::optional<std::string> copied;
  EXPECT_TRUE(other.pumpUntil(
      [&] { return (copied = other.readText()).value_or("").find("copied-from-the-page") != std::string::npos; },
      20s))
      << copied.value_or("(nothing)");

  other.offer("pasted-words");
  ASSERT_EQ(replies(home / "form.txt", 4).size(), 4u) << readFile(home / "form.txt");
  x.chord({XK_Control_L, XK_Shift_L}, XK_v);
  // The page reads the offer from the other program while it runs.
  std::vector<json> read;
  other.pumpUntil([&] { return (read = replies(home / "form.txt", 5, 0s)).size() >= 5; }, 40s);
  ASSERT_EQ(read.size(), 5u) << readFile(home / "form.txt");
  EXPECT_EQ(read[4].value("data", ""), "\"pasted-words\"") << read[4].dump();
}

// A preview opened beside the terminal lies off the screen, scrolled out
// of the canvas: its screenshot is still of the page at the pane's size,
// its text dark on the page's white.
TEST_F(PreviewPaneDisplay, APreviewOffTheScreenIsPhotographedAtItsSize) {
  fs::create_directories(home / "site");
  std::ofstream(home / "site/index.html")
      << "<!doctype html><title>Shot</title><body style='background:#fff;color:#000;font-size:40px'>Alpha beta";
  App app(home, environment());
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  x.type("$Q webOpen url=file://$HOME/site/index.html alias=notes -- screenshot id=@notes >$HOME/shot.txt\n");
  const std::vector<json> read = answered(app.pid(), window, home / "shot.txt", 2);
  ASSERT_EQ(read.size(), 2u) << readFile(home / "shot.txt");
  const json shot = data(read[1]);
  ASSERT_TRUE(shot.is_object()) << read[1].dump().substr(0, 400);
  EXPECT_GT(shot.value("width", 0), 200);
  EXPECT_GT(shot.value("height", 0), 100);
  const fs::path png = home / "shot.png";
  std::ofstream(png, std::ios::binary) << base64Decoded(shot["png"]);
  const std::optional<PngPixels> image = readPng(png);
  ASSERT_TRUE(image) << "not a PNG";
  const int width = image->width, height = image->height;
  int dark = 0, light = 0;
  for (const uint32_t pixel : image->pixels) {
    const int shade = brightness(pixel);
    dark += shade < 80;
    light += shade > 200;
  }
  EXPECT_GT(dark, 50) << "no text in a " << width << "x" << height << " picture";
  EXPECT_GT(light, width * height / 2) << width << "x" << height;
}

// The picture of a page without a background of its own is on white, as
// the page shows, and with Orvane's background on the terminals' colour:
// no pixel of it is left transparent.
TEST_F(PreviewPaneDisplay, ThePictureOfAPageWithoutABackgroundIsOnWhiteOrTheTerminalsColour) {
  fs::create_directories(home / "site");
  std::ofstream(home / "site/index.html")
      << "<!doctype html><title>Bare</title><body style='font-size:40px'>Alpha";
  presetDefault(home, "importedTerminalSettings", R"({"string": "[\"--background=#203040\"]"})");
  App app(home, environment());
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  x.type(
      "$Q webOpen url=file://$HOME/site/index.html alias=bare -- screenshot id=@bare "
      "-- webOpen url=file://$HOME/site/index.html alias=tinted background=orvane -- screenshot id=@tinted "
      ">$HOME/shot.txt\n");
  const std::vector<json> read = answered(app.pid(), window, home / "shot.txt", 4);
  ASSERT_EQ(read.size(), 4u) << readFile(home / "shot.txt");
  const struct {
    size_t reply;
    uint32_t colour;
  } cases[] = {{1, 0xffffff}, {3, 0x203040}};
  for (const auto& c : cases) {
    const json shot = data(read[c.reply]);
    ASSERT_TRUE(shot.is_object()) << read[c.reply].dump().substr(0, 400);
    const fs::path png = home / "shot.png";
    std::ofstream(png, std::ios::binary) << base64Decoded(shot["png"]);
    const std::optional<PngPixels> image = readPng(png);
    ASSERT_TRUE(image) << "not a PNG";
    const auto clear =
        std::count_if(image->pixels.begin(), image->pixels.end(), [](uint32_t p) { return p >> 24 != 0xff; });
    const auto behind = std::count_if(image->pixels.begin(), image->pixels.end(), [&](uint32_t p) {
      return XServer::distance(p & 0xffffff, c.colour) < 12;
    });
    EXPECT_EQ(clear, 0) << std::hex << c.colour << std::dec << ": of " << image->pixels.size();
    EXPECT_GT(behind, long(image->pixels.size() / 2))
        << std::hex << c.colour << std::dec << ": of " << image->pixels.size();
  }
}

// A picture of a whole page far taller than the limits is cut to them and
// says so; the page's top, where it begins, is in it, although the page
// view draws the page taller than one drawing surface can hold.
TEST_F(PreviewPaneDisplay, AWholePagePictureOfATallPageIsCutToTheLimitsAndSaysSo) {
  fs::create_directories(home / "site");
  std::ofstream(home / "site/index.html")
      << "<!doctype html><title>Tall</title><body style='margin:0;background:#fff'>"
         "<div style='height:40px;background:#000'></div><div style='height:100000px'></div>";
  App app(home, environment());
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  x.type("$Q webOpen url=file://$HOME/site/index.html alias=tall -- screenshot id=@tall full=true "
         ">$HOME/shot.txt\n");
  const std::vector<json> read = answered(app.pid(), window, home / "shot.txt", 2);
  ASSERT_EQ(read.size(), 2u) << readFile(home / "shot.txt");
  const json shot = data(read[1]);
  ASSERT_TRUE(shot.is_object()) << read[1].dump().substr(0, 400);
  EXPECT_EQ(shot["truncated"], true);
  const int width = shot.value("width", 0), height = shot.value("height", 0);
  EXPECT_LE(height, 16000);
  EXPECT_LE(double(width) * height, 48000000.0);
  const fs::path png = home / "shot.png";
  std::ofstream(png, std::ios::binary) << base64Decoded(shot["png"]);
  const std::optional<PngPixels> image = readPng(png);
  ASSERT_TRUE(image) << "not a PNG";
  ASSERT_EQ(image->height, height);
  EXPECT_LT(brightness(image->pixels[size_t(10 * width + width / 2)]), 80) << "the page's top is not in it";
  EXPECT_GT(brightness(image->pixels[size_t((height - 10) * width + width / 2)]), 200);
}

TEST_F(PreviewPaneDisplay, APreviewComesBackAfterAQuit) {
  writePage();
  std::string id;
  {
    App app(home, environment());
    const ::Window window = start(app);
    ASSERT_NE(window, 0u);
    x.type("$Q webOpen url=file://$HOME/site/index.html alias=notes >$HOME/open.txt\n");
    const std::vector<json> opened = answered(app.pid(), window, home / "open.txt", 1);
    ASSERT_EQ(opened.size(), 1u);
    id = data(opened[0]).value("id", "");
    ASSERT_EQ(id.size(), 32u) << opened[0].dump();
    ASSERT_TRUE(waitFor([&] { return savedSessionIn(home).dump().find("site/index.html") != std::string::npos; }))
        << "the preview was not saved";
    ASSERT_EQ(kill(app.pid(), SIGTERM), 0);
    EXPECT_EQ(app.waitForExit(), 0);
  }

  App again(home, environment());
  const ::Window window = start(again);
  ASSERT_NE(window, 0u);
  x.type("$Q cat id=@notes -- list >$HOME/again.txt\n");
  const std::vector<json> read = answered(again.pid(), window, home / "again.txt", 2);
  ASSERT_EQ(read.size(), 2u) << readFile(home / "again.txt");
  EXPECT_EQ(read[0].value("data", "").find("Alpha beta\n"), 0u) << read[0].dump();
  const json preview = previewIn(data(read[1]));
  ASSERT_TRUE(preview.is_object()) << read[1].dump();
  EXPECT_EQ(preview["id"], id);
  EXPECT_EQ(preview["title"], "Garden Notes");
}

// A preview opens in a column as wide as the width stored for new
// previews, in characters of the terminal font, not the default 100.
TEST_F(PreviewPaneDisplay, ANewPreviewOpensAsWideAsTheWidthSetForNewPreviews) {
  writePage();
  presetDefault(home, "newPreviewColumns", R"({"integer": 40})");
  App app(home, environment());
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  x.type("$Q webOpen url=file://$HOME/site/index.html >$HOME/open.txt\n");
  ASSERT_EQ(answered(app.pid(), window, home / "open.txt", 1).size(), 1u);
  x.focus(window);
  x.type("$Q layoutGet >$HOME/get.json\n");
  const std::vector<json> got = answered(app.pid(), window, home / "get.json", 1);
  ASSERT_EQ(got.size(), 1u);
  const json columns = data(got[0])["workspace"]["columns"];
  ASSERT_EQ(columns.size(), 2u) << got[0].dump();
  EXPECT_NEAR(columns[1].value("width", 0), 40, 1) << got[0].dump();
}

TEST_F(PreviewPaneDisplay, NewPreviewOpensAFileNamedRelativeToTheTerminalsFolder) {
  writePage();
  presetDefault(home, "keyboardShortcuts", R"({"dictionary": {"web-new": {"array": [{"string": "ctrl+alt+y"}]}}})");
  App app(home, environment());
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  // The keyboard goes to the new preview, so the program that looks for
  // it runs in the background from the start.
  x.type("(for i in $(seq 600); do $Q list >$HOME/list.txt; grep -q preview $HOME/list.txt && break; sleep 0.1; "
         "done; : >$HOME/listed) &\n");
  ASSERT_TRUE(waitFor([&] { return fs::exists(home / "list.txt"); }));
  x.chord({XK_Control_L, XK_Alt_L}, XK_y);
  const std::optional<::Window> sheet = dialog(app.pid(), window);
  ASSERT_TRUE(sheet) << "New Preview asked nothing";
  // A name that does not resolve would leave the alert that says so.
  x.type("site/index.html\n");
  ASSERT_TRUE(waitFor([&] { return fs::exists(home / "listed"); }, 90s)) << readFile(home / "list.txt");
  const json preview = previewIn(data(json::parse(readFile(home / "list.txt"), nullptr, false)));
  EXPECT_TRUE(preview.is_object()) << readFile(home / "list.txt");
  EXPECT_EQ(x.windowsOf(app.pid()).size(), 1u) << "an alert stayed";
}

// Find in All Panes searches the page too: the preview is the only pane
// with the word, so the first result is its line, and choosing it focuses
// the preview and finds the word in it. The panes' focus is read from a
// program that lists them in the background.
TEST_F(PreviewPaneDisplay, FindInAllPanesFindsAWordOnAPageAndOpensThePreviewAtIt) {
  fs::create_directories(home / "site");
  std::ofstream(home / "site/index.html") << "<!doctype html><title>Seeds</title><body>spring<br>sow the marigolds";
  // Find in All Panes at a key the user gave it.
  presetDefault(home, "keyboardShortcuts", R"({"dictionary": {"window-find-all": {"array": [{"string": "ctrl+alt+y"}]}}})");
  App app(home, environment());
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  x.type("$Q webOpen url=file://$HOME/site/index.html >$HOME/open.txt\n");
  const std::vector<json> open = answered(app.pid(), window, home / "open.txt", 1);
  ASSERT_EQ(open.size(), 1u);
  ASSERT_EQ(data(open[0]).value("state", ""), "loaded") << open[0].dump();
  x.focus(window);
  x.type("clear; (while :; do $Q list >$HOME/list.tmp; mv $HOME/list.tmp $HOME/list.txt; sleep 0.2; done) &\n");
  const auto previewFocused = [&] {
    const json preview = previewIn(data(json::parse(readFile(home / "list.txt"), nullptr, false)));
    return preview.is_object() && preview.value("focused", false);
  };
  ASSERT_TRUE(waitFor([&] { return fs::exists(home / "list.txt"); }));
  ASSERT_FALSE(previewFocused());

  // Return takes the first result, once the search has one: until then it
  // may close the switcher with nothing chosen, and the search is asked
  // again. No window manager gives the terminal window the keys back.
  const auto switcher = [&] { return x.windowsOf(app.pid()).size() >= 2; };
  bool opened = false;
  for (int tries = 0; tries < 10 && !opened; ++tries) {
    x.chord({XK_Control_L, XK_Alt_L}, XK_y);
    ASSERT_TRUE(waitFor(switcher, 20s)) << "no switcher";
    x.type("marigold");
    waitFor([&] { return !switcher(); }, 2s);
    if (switcher()) x.key(XK_Return, false);
    ASSERT_TRUE(waitFor([&] { return !switcher(); }, 20s)) << "the switcher stayed";
    x.focus(window);
    opened = waitFor(previewFocused, 5s);
  }
  EXPECT_TRUE(opened) << readFile(home / "list.txt");
}

class PreviewPaneReaderDisplay : public AutomationSettingsDisplay {
 protected:
  // The page, and the chord of New Preview, before the start.
  void writePage(const std::string& html) {
    stillTextCursor();
    fs::create_directories(home / "site");
    std::ofstream(home / "site/index.html") << html;
    presetDefault(home, "keyboardShortcuts",
                  R"({"dictionary": {"web-new": {"array": [{"string": "ctrl+alt+y"}]}}})");
  }
  // The started application's window, with the page in a preview beside
  // the terminal that has the keys; 0 when no window showed.
  ::Window showPage(App& app) {
    const ::Window window = start(app);
    const auto ask = [&] { x.chord({XK_Control_L, XK_Alt_L}, XK_y); };
    if (window != 0) openPreview(app.pid(), window, ask, "site/index.html");
    return window;
  }
  // Whether a line of the accessible tree holds `text`; the tree in `read`.
  bool treeHolds(const App& app, const std::string& text, std::string& read) {
    return (read = atspi("tree " + std::to_string(app.pid()))).find(text) != std::string::npos;
  }
  // Whether the preview comes to show the page titled `title`; the tree
  // in `read`.
  bool showsTitle(const App& app, const std::string& title, std::string& read) {
    return waitFor([&] { return treeHolds(app, "\tslider\t" + title + "\t", read); });
  }
  // The middles of an open menu's lines of text, greyed ones too, top to
  // bottom; read across its middle, clear of the dark margin around it.
  std::vector<int> menuLines(::Window menu) {
    const auto size = x.sizeOf(menu);
    const int from = size.width / 4, to = size.width / 2;
    const std::vector<unsigned long> shown = x.pixels(menu, from, 0, to - from, size.height);
    std::vector<bool> text(size_t(size.height), false);
    for (int y = 0; y < size.height && !shown.empty(); ++y) {
      int dark = 0;
      for (int column = 0; column < to - from; ++column)
        dark += XServer::distance(shown[size_t(y * (to - from) + column)], 0xffffff) > 200;
      text[size_t(y)] = dark > 0 && dark < (to - from) / 2;
    }
    return XServer::runMiddles(text, 6);
  }
  // Opens the page's menu with a click on `page` and chooses `item`, the
  // line `fromEnd` counted back from the menu's last, once the pointer
  // resting on it has given it the focus.
  void chooseFromPageMenu(const App& app, ::Window window, const Box& page, const std::string& item,
                          size_t fromEnd) {
    x.click(window, page.midX(), page.midY(), 3);
    std::vector<::Window> menu;
    ASSERT_TRUE(waitFor([&] {
      return (menu = x.popUpWindows(app.pid())).size() == 1 && x.settle(menu.front());
    })) << "no menu opened for "
        << item;
    const std::vector<int> lines = menuLines(menu.front());
    ASSERT_GE(lines.size(), fromEnd);
    x.pointerAt(menu.front(), x.sizeOf(menu.front()).width / 2, lines[lines.size() - fromEnd]);
    ASSERT_TRUE(waitFor([&] {
      return atspi("states " + std::to_string(app.pid()) + " 'menu item' '" + item + "'").find("focused\n") !=
             std::string::npos;
    })) << item
        << " did not take the focus";
    x.key(XK_Return, false);
    ASSERT_TRUE(waitFor([&] { return x.popUpWindows(app.pid()).empty() && x.keyboardFree(); }))
        << "the menu stayed";
  }
  // Where the page lies once it shows, else none.
  std::optional<Box> pageOf(const App& app) {
    std::optional<Box> page;
    waitFor([&] { return (page = extents(app, "filler", "WebKitWebView")).has_value(); });
    return page;
  }
  // The page titled `title` shown beside the terminal: its window and where
  // the page lies; none when it did not show.
  std::optional<std::pair<::Window, Box>> shownPage(App& app, const std::string& title) {
    const ::Window window = showPage(app);
    std::string read;
    if (window == 0 || !showsTitle(app, title, read)) return std::nullopt;
    const std::optional<Box> page = pageOf(app);
    if (!page) return std::nullopt;
    return std::pair{window, *page};
  }
  // A page that takes a title of its own at each load.
  static constexpr const char* kTitledByLoad =
      "<!doctype html><title>Fresh Leaf</title><body>leaf<script>document.title = 'Leaf ' + Math.random()</script>";
  // The title of the page's load once it shows, else empty.
  std::string loadTitle(const App& app) {
    std::string read;
    constexpr std::string_view kSlider = "\tslider\t";
    if (!waitFor([&] { return treeHolds(app, std::string(kSlider) + "Leaf 0.", read); })) return "";
    const size_t from = read.find(std::string(kSlider) + "Leaf 0.") + kSlider.size();
    return read.substr(from, read.find('\t', from) - from);
  }
  // Whether a load after the one titled `title` shows.
  bool reloaded(const App& app, const std::string& title) {
    std::string read;
    return waitFor(
        [&] { return treeHolds(app, "\tslider\tLeaf 0.", read) && !treeHolds(app, "\tslider\t" + title + "\t", read); });
  }
  // The page of kTitledByLoad shown beside the terminal: its window, the
  // title of its load and where it lies; no window when it did not show.
  struct TitledPage {
    ::Window window = 0;
    std::string title;
    Box page;
  };
  TitledPage showTitledPage(App& app) {
    TitledPage shown;
    const ::Window window = showPage(app);
    shown.title = window != 0 ? loadTitle(app) : "";
    const std::optional<Box> page = shown.title.empty() ? std::nullopt : pageOf(app);
    if (page) shown = {window, shown.title, *page};
    return shown;
  }
  // A page whose title names the last key it heard.
  void writeListeningPage() {
    writePage("<!doctype html><title>Quiet</title><body>listening"
              "<script>addEventListener('keydown', e => { document.title = 'Heard ' + e.key })</script>");
  }
  // Shows that page, clicks into it and types p, which the page hears.
  void typeIntoListeningPage(App& app) {
    const ::Window window = showPage(app);
    ASSERT_NE(window, 0u);
    std::string read;
    ASSERT_TRUE(waitFor([&] { return treeHolds(app, "\tslider\tQuiet\t", read); })) << read;
    std::optional<Box> page;
    ASSERT_TRUE(waitFor([&] { return (page = extents(app, "filler", "WebKitWebView")).has_value(); }));
    x.click(window, page->midX(), page->midY());
    x.type("p");
    ASSERT_TRUE(waitFor([&] { return treeHolds(app, "\tslider\tHeard p\t", read); })) << read;
  }
  // Goes to the workspace's terminal, named "~", as a screen reader does,
  // and types `line` there until it has made `file`: the keys reach the
  // terminal a moment after the press.
  void typeIntoTerminal(const App& app, const std::string& line, const fs::path& file) {
    ASSERT_TRUE(press(app, "Go to ~"));
    ASSERT_TRUE(waitFor([&] {
      x.type(line + "\n");
      return waitFor([&] { return fs::exists(file); }, 2s);
    })) << "the terminal took no keys";
  }
};

// What a preview refuses shows in its banner, which a screen reader reads.
TEST_F(PreviewPaneReaderDisplay, AScreenReaderReadsWhatThePreviewRefused) {
  // Asked again every second, so that the banner, which fades five seconds
  // after the last refusal, stays.
  writePage(
      "<!doctype html><title>Alerts</title><body>x<script>setInterval(() => alert('hi'), 1000)</script>");
  App app(home, environment());
  ASSERT_NE(showPage(app), 0u);
  std::string read;
  EXPECT_TRUE(waitFor([&] { return treeHolds(app, "\talert() not shown: hi", read); })) << read;
}

// Find in page, as the user meets it: the Find chord on a focused preview
// opens its find bar, which says when the page lacks what is typed and
// no longer once the text is found again, and Escape closes it.
TEST_F(PreviewPaneReaderDisplay, TheFindBarOfAPreviewSaysWhenThePageLacksTheText) {
  writePage("<!doctype html><title>Seeds</title><body>spring<br>sow the marigolds<br>and the sunflowers");
  App app(home, environment());
  ASSERT_NE(showPage(app), 0u);
  std::string read;
  constexpr const char* kBar = "\tentry\tFind in page\t";
  constexpr const char* kNone = "\tlabel\t0 matches\t";
  ASSERT_FALSE(treeHolds(app, kBar, read)) << read;

  x.chord({XK_Control_L, XK_Shift_L}, XK_f);
  ASSERT_TRUE(waitFor([&] { return treeHolds(app, kBar, read); })) << read;
  x.type("sunflowerz");
  EXPECT_TRUE(waitFor([&] { return treeHolds(app, kNone, read); })) << read;
  x.key(XK_BackSpace, false);
  x.type("s");
  EXPECT_TRUE(waitFor([&] { return !treeHolds(app, kNone, read); })) << read;
  x.key(XK_Escape, false);
  EXPECT_TRUE(waitFor([&] { return !treeHolds(app, kBar, read); })) << read;
}

// The wheel over a page with the canvas's pan chord held (Ctrl+Shift+Alt)
// is the canvas's, as over a terminal: the page does not scroll, and the
// wheel without it scrolls the page again.
TEST_F(PreviewPaneReaderDisplay, TheWheelWithThePanChordHeldLeavesThePageWhereItIs) {
  writePage(
      "<!doctype html><title>Tall</title><body style='width:6000px;height:6000px'>tall<script>"
      "addEventListener('scroll', () => { document.title = 'At ' + scrollX + ',' + scrollY })</script>");
  App app(home, environment());
  const auto shown = shownPage(app, "Tall");
  ASSERT_TRUE(shown) << "no page Tall";
  const auto& [window, page] = *shown;
  std::string read;
  const auto wheel = [&](unsigned button) { x.click(window, page.midX(), page.midY(), button); };
  wheel(5);
  ASSERT_TRUE(waitFor([&] {
    return treeHolds(app, "\tslider\tAt 0,", read) && !treeHolds(app, "\tAt 0,0\t", read);
  })) << "the wheel did not scroll the page: "
      << read;
  const std::array<KeySym, 3> chord{XK_Control_L, XK_Shift_L, XK_Alt_L};
  for (KeySym key : chord) XTestFakeKeyEvent(x.display, XKeysymToKeycode(x.display, key), True, CurrentTime);
  XSync(x.display, False);
  for (int step = 0; step < 3; ++step) wheel(5);
  for (KeySym key : chord) XTestFakeKeyEvent(x.display, XKeysymToKeycode(x.display, key), False, CurrentTime);
  XSync(x.display, False);
  // One step back up is where the page began, had the held steps not scrolled it.
  wheel(4);
  EXPECT_TRUE(showsTitle(app, "At 0,0", read)) << read;
}

// Shift-Return in a preview's find bar goes to the match before, each time
// it is pressed, round from the first to the last; Return goes on again.
TEST_F(PreviewPaneReaderDisplay, ShiftReturnInAPreviewsFindBarGoesBackMatchByMatch) {
  writePage(
      "<!doctype html><title>Rows</title><body><p id=one>seed</p><p id=two>seed</p><p id=three>seed</p>"
      "<script>document.addEventListener('selectionchange', () => {"
      "  const n = getSelection().anchorNode; document.title = 'At ' + (n && n.parentNode.id) })</script>");
  App app(home, environment());
  ASSERT_NE(showPage(app), 0u);
  std::string read;
  ASSERT_TRUE(showsTitle(app, "Rows", read)) << read;
  x.chord({XK_Control_L, XK_Shift_L}, XK_f);
  ASSERT_TRUE(waitFor([&] { return treeHolds(app, "\tentry\tFind in page\t", read); })) << read;
  x.type("seed");
  ASSERT_TRUE(showsTitle(app, "At one", read)) << read;
  for (const char* match : {"At three", "At two", "At one"}) {
    x.chord({XK_Shift_L}, XK_Return);
    EXPECT_TRUE(showsTitle(app, match, read)) << read;
  }
  x.key(XK_Return, false);
  EXPECT_TRUE(showsTitle(app, "At two", read)) << read;
}

// A clicked link that asks for a window of its own goes to the browser,
// and the page stays.
TEST_F(PreviewPaneReaderDisplay, AClickedLinkToANewWindowGoesToTheBrowser) {
  writePage(
      "<!doctype html><title>Leaf</title><style>a { display: block; height: 100vh }</style>"
      "<body style='margin: 0'><a href='http://127.0.0.1:8123/apart' target='_blank'>apart</a>");
  const fs::path opened = installNotingApplication(home, "x-scheme-handler/http");
  App app(home, environment());
  const auto shown = shownPage(app, "Leaf");
  ASSERT_TRUE(shown) << "no page Leaf";
  const auto& [window, page] = *shown;
  std::string read;
  x.click(window, page.midX(), page.midY());
  EXPECT_TRUE(waitFor([&] { return readFile(opened) == "http://127.0.0.1:8123/apart\n"; }))
      << readFile(opened);
  EXPECT_TRUE(showsTitle(app, "Leaf", read)) << read;
}

// Use Selection for Find on a page puts the word selected in it into the
// page's find bar, whose Return then goes on to the word's next match.
TEST_F(PreviewPaneReaderDisplay, UseSelectionForFindSearchesThePageForTheWordSelectedInIt) {
  writePage(
      "<!doctype html><title>Words</title><body style='margin: 0; font-size: 60px'>"
      "<p id=one>marigold</p><p id=two>marigold</p><script>"
      "document.addEventListener('selectionchange', () => { const n = getSelection().anchorNode;"
      "  document.title = 'At ' + (n && n.parentNode.id) + ' ' + getSelection() })</script>");
  App app(home, environment());
  const auto shown = shownPage(app, "Words");
  ASSERT_TRUE(shown) << "no page Words";
  const auto& [window, page] = *shown;
  std::string read;
  constexpr const char* kBar = "\tentry\tFind in page\t";
  // The first word, below the paragraph's top margin of one line.
  x.click(window, page.x + 60, page.y + 90);
  x.click(window, page.x + 60, page.y + 90);
  ASSERT_TRUE(showsTitle(app, "At one marigold", read)) << read;
  ASSERT_FALSE(treeHolds(app, kBar, read)) << read;
  x.chord({XK_Control_L, XK_Shift_L}, XK_e);
  ASSERT_TRUE(waitFor([&] { return treeHolds(app, kBar, read); })) << read;
  x.key(XK_Return, false);
  EXPECT_TRUE(showsTitle(app, "At two marigold", read)) << read;
}

// Keys typed into a page clicked in reach the page; Escape in its find bar
// closes the bar and gives the keys back to the page.
TEST_F(PreviewPaneReaderDisplay, KeysTypedIntoAPageReachItAndComeBackToItFromTheFindBar) {
  writeListeningPage();
  App app(home, environment());
  ASSERT_NO_FATAL_FAILURE(typeIntoListeningPage(app));
  std::string read;
  constexpr const char* kBar = "\tentry\tFind in page\t";
  x.chord({XK_Control_L, XK_Shift_L}, XK_f);
  ASSERT_TRUE(waitFor([&] { return treeHolds(app, kBar, read); })) << read;
  x.type("listen");
  x.key(XK_Escape, false);
  ASSERT_TRUE(waitFor([&] { return !treeHolds(app, kBar, read); })) << read;
  x.type("q");
  EXPECT_TRUE(waitFor([&] { return treeHolds(app, "\tslider\tHeard q\t", read); })) << read;
}

// The keys that move between panes take the focus out of a page that has
// it to the terminal beside it, and back into the page.
TEST_F(PreviewPaneReaderDisplay, ThePaneKeysTakeTheFocusOutOfAPageAndBackIn) {
  writeListeningPage();
  App app(home, environment());
  ASSERT_NO_FATAL_FAILURE(typeIntoListeningPage(app));
  std::string read;

  x.chord({XK_Control_L, XK_Alt_L, XK_Shift_L}, XK_Left);
  x.type("echo out >$HOME/out\n");
  EXPECT_TRUE(waitFor([&] { return readFile(home / "out") == "out\n"; }, 20s)) << "the terminal took no keys";
  x.chord({XK_Control_L, XK_Alt_L, XK_Shift_L}, XK_Right);
  // The page may hear the chord's Shift after a key typed at once, which
  // then no longer names the page: typed until the page names it.
  EXPECT_TRUE(waitFor([&] {
    x.type("q");
    return waitFor([&] { return treeHolds(app, "\tslider\tHeard q\t", read); }, 2s);
  })) << read;
  x.chord({XK_Control_L, XK_Shift_L}, XK_bracketleft);
  x.type("echo before >$HOME/before\n");
  EXPECT_TRUE(waitFor([&] { return readFile(home / "before") == "before\n"; }, 20s))
      << "the previous pane's key left the keys in the page";
}

// A page that did not load says so in labels a screen reader reads, and
// its Reload button, pressed as a screen reader presses it, loads the
// page again: here once a server listens where none did.
TEST_F(PreviewPaneReaderDisplay, AFailedPagesReloadButtonLoadsItAgain) {
  stillTextCursor();
  fs::create_directories(home / "site");
  std::ofstream(home / "site/index.html") << "<!doctype html><title>Served Notes</title><body>up";
  const int port = freeLoopbackPort();
  ASSERT_NE(port, 0);
  presetDefault(home, "keyboardShortcuts", R"({"dictionary": {"web-new": {"array": [{"string": "ctrl+alt+y"}]}}})");
  App app(home, environment());
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  const std::string address = "http://127.0.0.1:" + std::to_string(port) + "/";
  // The server starts once the test says so: the keys go to the preview
  // from when it opens.
  x.type("(while [ ! -e $HOME/serve ]; do sleep 0.1; done; exec timeout 120 python3 -m http.server " +
         std::to_string(port) + " --bind 127.0.0.1 --directory $HOME/site >/dev/null 2>&1) &\n");
  openPreview(app.pid(), window, [&] { x.chord({XK_Control_L, XK_Alt_L}, XK_y); }, address);
  std::string read;
  ASSERT_TRUE(waitFor([&] {
    read = atspi("tree " + std::to_string(app.pid()));
    return read.find("\tpush button\tReload") != std::string::npos &&
           read.find("\tThis page did not load") != std::string::npos && read.find(address) != std::string::npos;
  })) << read;

  const auto listening = [port] { return listensOnLoopback(port); };
  std::ofstream(home / "serve").flush();
  ASSERT_TRUE(waitFor(listening, 30s)) << "no server";
  ASSERT_TRUE(press(app, "Reload"));
  EXPECT_TRUE(waitFor([&] {
    read = atspi("tree " + std::to_string(app.pid()));
    return read.find("Served Notes") != std::string::npos && read.find("\tThis page did not load") == std::string::npos;
  })) << read;
}

// A file the page view cannot show is refused as a download. Opened in a
// new preview, nothing of it shows, and the pane says the page did not
// load and why; sent to from a page already shown, that page stays.
TEST_F(PreviewPaneReaderDisplay, AFileThePageCannotShowFailsAFirstLoadAndLeavesAShownPageInPlace) {
  writePage("<!doctype html><title>Bundle Notes</title><body>packed"
            "<script>setTimeout(() => { location.href = 'bundle.zip' }, 0)</script>");
  std::ofstream(home / "site/bundle.zip") << std::string("PK\x03\x04", 4) << std::string(256, '\x01');
  App app(home, environment());
  const ::Window window = showPage(app);
  ASSERT_NE(window, 0u);
  std::string read;
  constexpr const char* kFailed = "\tThis page did not load";
  const std::string refused = "Download refused: file://" + home.string() + "/site/bundle.zip";
  ASSERT_TRUE(waitFor([&] { return treeHolds(app, refused, read); })) << read;

  openPreview(app.pid(), window, [&] { x.chord({XK_Control_L, XK_Alt_L}, XK_y); }, "site/bundle.zip");
  ASSERT_TRUE(waitFor([&] {
    return treeHolds(app, kFailed, read) && read.find("The response cannot be shown.") != std::string::npos;
  })) << read;
  // The first preview, refused before the second was asked for, kept its page.
  const size_t failed = read.find(kFailed);
  EXPECT_EQ(read.find(kFailed, failed + 1), std::string::npos) << read;
  EXPECT_NE(read.find("Bundle Notes"), std::string::npos) << read;
}

// A page without a background of its own, opened on Orvane's background,
// shows the terminals' colour behind it where the system's would be white.
TEST_F(PreviewPaneDisplay, APageWithoutABackgroundShowsTheTerminalsColourBehindIt) {
  fs::create_directories(home / "site");
  std::ofstream(home / "site/plain.html") << "<!doctype html><title>Plain</title><body>Alpha beta";
  presetDefault(home, "importedTerminalSettings", R"({"string": "[\"--background=#203040\"]"})");
  App app(home, environment());
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  // Below the menu bar and the navigator, where the panes are.
  const XServer::Size size = x.sizeOf(window);
  constexpr int kTop = 80;
  const auto count = [&](const std::function<bool(int, int, int)>& is) {
    const std::vector<unsigned long> shown = x.pixels(window, 0, kTop, size.width, size.height - kTop);
    return std::count_if(shown.begin(), shown.end(), [&](unsigned long p) {
      return is(int((p >> 16) & 0xff), int((p >> 8) & 0xff), int(p & 0xff));
    });
  };
  const auto white = [](int r, int g, int b) { return r > 245 && g > 245 && b > 245; };
  const auto chrome = [](int r, int g, int b) {
    return std::abs(r - 0x20) + std::abs(g - 0x30) + std::abs(b - 0x40) < 12;
  };
  // The page takes the keys and the canvas brings it into view.
  x.type("$Q webOpen url=file://$HOME/site/plain.html alias=plain background=orvane -- focus id=@plain "
         ">$HOME/open.txt\n");
  ASSERT_EQ(answered(app.pid(), window, home / "open.txt", 2).size(), 2u) << readFile(home / "open.txt");
  const long area = long(size.width) * (size.height - kTop);
  EXPECT_TRUE(waitFor([&] { return count(white) < area / 100 && count(chrome) > area / 2; }))
      << count(white) << " white and " << count(chrome) << " pixels of the terminals' colour of " << area;
}

// A page beside the focused terminal is veiled in the terminals' colour by
// the inactive dimming (25 % by default); once it has the focus it shows
// unveiled.
TEST_F(PreviewPaneDisplay, APageWithoutTheFocusIsVeiledLikeAnInactiveTerminal) {
  pageBesideTerminal("white.html", "<title>White</title><body style='background:#fff'>", "#203040");
  App app(home, environment());
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  const XServer::Size size = x.sizeOf(window);
  constexpr int kTop = 80;
  const auto count = [&](unsigned long colour) {
    const std::vector<unsigned long> shown = x.pixels(window, 0, kTop, size.width, size.height - kTop);
    return std::count_if(shown.begin(), shown.end(),
                         [&](unsigned long p) { return XServer::distance(p, colour) < 12; });
  };
  // White under a quarter of #203040.
  const unsigned long veiled = 0xc7cbcf;
  const long area = long(size.width) * (size.height - kTop);
  x.type("$Q webOpen url=file://$HOME/site/white.html alias=white -- cat id=@white >$HOME/open.txt\n");
  ASSERT_EQ(answered(app.pid(), window, home / "open.txt", 2).size(), 2u) << readFile(home / "open.txt");
  EXPECT_TRUE(waitFor([&] { return count(veiled) > area / 10 && count(0xffffff) < area / 100; }))
      << count(veiled) << " veiled and " << count(0xffffff) << " white pixels of " << area;
  x.type("$Q focus id=@white >$HOME/focus.txt\n");
  ASSERT_EQ(answered(app.pid(), window, home / "focus.txt", 1).size(), 1u) << readFile(home / "focus.txt");
  EXPECT_TRUE(waitFor([&] { return count(0xffffff) > area / 10 && count(veiled) < area / 100; }))
      << count(veiled) << " veiled and " << count(0xffffff) << " white pixels of " << area;
}

// What a page is refused shows in a dark banner at the foot of the page,
// which fades away a few seconds later.
TEST_F(PreviewPaneDisplay, ARefusalShowsInABannerOverThePageThatThenFades) {
  // A terminal far from the banner's grey.
  pageBesideTerminal("alert.html", "<title>Alert</title><body style='background:#fff'><script>alert('hi')</script>",
                     "#000080");
  App app(home, environment());
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  const XServer::Size size = x.sizeOf(window);
  // The banner is black at 0.78 over the white page: near #383838. Its
  // row with the most of that fill, in the lower half, once it shows.
  const auto isBanner = [](unsigned long p) { return XServer::distance(p, 0x383838) < 24; };
  int row = 0;
  long most = 0;
  const auto findRow = [&] {
    const int top = size.height / 2;
    const std::vector<unsigned long> shown = x.pixels(window, 0, top, size.width, size.height - top);
    for (int y = 0; y < size.height - top; ++y) {
      const auto line = shown.begin() + long(y) * size.width;
      const long n = std::count_if(line, line + size.width, isBanner);
      if (n > most) most = n, row = top + y;
    }
    return most > 20;
  };
  x.type("$Q webOpen url=file://$HOME/site/alert.html alias=alert -- focus id=@alert >$HOME/open.txt\n");
  ASSERT_EQ(answered(app.pid(), window, home / "open.txt", 2).size(), 2u) << readFile(home / "open.txt");
  ASSERT_TRUE(waitFor(findRow)) << "no banner";
  // On its way out the banner's fill is a grey between its own and the
  // page's white, in at least one frame: one row of it is read at a time,
  // quickly enough to see the frames of its fade.
  const auto shade = [&](bool (*is)(int)) {
    const std::vector<unsigned long> line = x.pixels(window, 0, row, size.width, 1);
    return std::count_if(line.begin(), line.end(), [&](unsigned long p) {
      const int r = int((p >> 16) & 0xff), g = int((p >> 8) & 0xff), b = int(p & 0xff);
      return std::abs(r - g) < 4 && std::abs(g - b) < 4 && is(r);
    });
  };
  const auto between = [](int grey) { return grey > 0x58 && grey < 0xe0; };
  const auto any = [](int grey) { return grey < 0xe0; };
  bool sawFade = false;
  EXPECT_TRUE(waitFor([&] {
    sawFade = sawFade || shade(between) > most / 2;
    return shade(any) < most / 10;
  }, 20s)) << "the banner stays";
  EXPECT_TRUE(sawFade) << "the banner vanished at once";
}

// A page that logs an error shows the count in a red badge on its row of
// the full sidebar.
TEST_F(PreviewPaneDisplay, APagesConsoleErrorShowsAsARedCountOnItsSidebarRow) {
  writePage();
  presetFullSidebar();
  App app(home, environment());
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  const auto red = [&] {
    return sidebarPixels(window, [](unsigned long p) {
      const int r = int((p >> 16) & 0xff), g = int((p >> 8) & 0xff), b = int(p & 0xff);
      return r > g + 30 && r > b + 30;
    });
  };
  x.type("$Q webOpen url=file://$HOME/site/index.html alias=notes -- webConsole id=@notes >$HOME/open.txt\n");
  const std::vector<json> read = answered(app.pid(), window, home / "open.txt", 2);
  ASSERT_EQ(read.size(), 2u) << readFile(home / "open.txt");
  ASSERT_EQ(data(read[1])["entries"].size(), 1u) << read[1].dump();

  ASSERT_TRUE(unfoldWorkspace(window, [&] { EXPECT_EQ(red(), 0) << "red in the sidebar before the rows show"; }));
  EXPECT_TRUE(waitFor([&] { return red() > 100; }, 20s)) << "no red badge: " << red() << " red pixels";
}

// The red count tells in its own tool tip, one line, how many console
// errors the page made, where the rest of the row tells the row's lines.
TEST_F(PreviewPaneDisplay, APagesConsoleErrorCountTellsItselfInItsToolTip) {
  writePage();
  presetFullSidebar();
  App app(home, environment());
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  x.type("$Q webOpen url=file://$HOME/site/index.html alias=notes -- webConsole id=@notes >$HOME/open.txt\n");
  const std::vector<json> read = answered(app.pid(), window, home / "open.txt", 2);
  ASSERT_EQ(read.size(), 2u) << readFile(home / "open.txt");
  ASSERT_TRUE(unfoldWorkspace(window));
  // The badge's middle: that of the sidebar's red pixels once the sidebar
  // holds still, and only while they are one badge's worth (the folded
  // workspace's red dot, or a row still moving, would pull it aside).
  std::optional<std::pair<int, int>> badge;
  ASSERT_TRUE(waitFor([&] {
    if (!x.settle(window)) return false;
    const std::vector<unsigned long> shown = sidebar(window);
    long sumX = 0, sumY = 0, count = 0;
    long left = kSidebar, right = -1, top = long(shown.size()), bottom = -1;
    for (size_t i = 0; i < shown.size(); ++i) {
      const unsigned long p = shown[i];
      const int r = int((p >> 16) & 0xff), g = int((p >> 8) & 0xff), b = int(p & 0xff);
      if (r <= g + 30 || r <= b + 30) continue;
      const long column = long(i % kSidebar), line = long(i / kSidebar);
      sumX += column, sumY += line, ++count;
      left = std::min(left, column), right = std::max(right, column);
      top = std::min(top, line), bottom = std::max(bottom, line);
    }
    if (count <= 100 || right - left > 40 || bottom - top > 30) return false;
    badge = {int(sumX / count), int(sumY / count)};
    return true;
  }, 20s)) << "no red badge";

  const XServer::Size size = x.sizeOf(window);
  const auto away = [&] {
    x.pointerAt(window, size.width * 3 / 4, size.height / 2);
    return waitFor([&] { return x.popUpWindows(app.pid()).empty(); }, 20s);
  };
  const auto tipAt = [&](int left, int top) { return x.restingToolTip(app.pid(), window, left, top); };
  ASSERT_TRUE(away()) << "a pop-up shows before the pointer rests on the row";
  const std::optional<XServer::Size> own = tipAt(badge->first, badge->second);
  ASSERT_TRUE(own) << "no tool tip over the badge";
  ASSERT_TRUE(away()) << "the badge's tool tip stayed";
  const std::optional<XServer::Size> row = tipAt(badge->first - 60, badge->second);
  ASSERT_TRUE(row) << "no tool tip over the row";
  EXPECT_LT(own->height, row->height) << "the badge shows the row's tool tip";
}

// The icon a page declares stands for its preview on the sidebar's row.
TEST_F(PreviewPaneDisplay, APagesIconShowsOnItsSidebarRow) {
  fs::create_directories(home / "site");
  std::ofstream(home / "site/index.html")
      << "<!doctype html><title>Garden Notes</title><link rel=icon href=leaf.png><body>Alpha";
  cairo_surface_t* leaf = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 32, 32);
  cairo_t* cr = cairo_create(leaf);
  cairo_set_source_rgb(cr, 1, 0, 1);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_write_to_png(leaf, (home / "site/leaf.png").c_str());
  cairo_surface_destroy(leaf);
  presetFullSidebar();
  App app(home, environment());
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  const auto magenta = [&] {
    return sidebarPixels(window, [](unsigned long p) { return XServer::distance(p, 0xff00ff) < 60; });
  };
  x.type("$Q webOpen url=file://$HOME/site/index.html alias=notes >$HOME/open.txt\n");
  const std::vector<json> read = answered(app.pid(), window, home / "open.txt", 1);
  ASSERT_EQ(read.size(), 1u) << readFile(home / "open.txt");

  ASSERT_TRUE(unfoldWorkspace(window));
  EXPECT_TRUE(waitFor([&] { return magenta() > 60; }, 20s)) << "no icon on the row: " << magenta() << " pixels";
}

// What a program reads of a page: the text the preview shows, a script's
// value as JSON (undefined as null, a promise awaited, a line separator
// escaped) and a thrown error as its message and line.
TEST_F(PreviewPaneDisplay, AScriptsValueComesBackAsJSONAndAThrownErrorWithItsLine) {
  fs::create_directories(home / "site");
  std::ofstream(home / "site/index.html")
      << "<!doctype html><title>Long</title><body><p>top line</p><div style='height:100000px'></div>"
         "<p>far below</p>";
  App app(home, environment());
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  x.type(
      "$Q webOpen url=file://$HOME/site/index.html alias=long -- cat id=@long screen=true "
      "-- webEval id=@long 'text=undefined' -- webEval id=@long 'text=Promise.resolve(6*7)' "
      "-- webEval id=@long 'text=\"a\\u2028b\"' -- webEval id=@long 'text=1;\nthrow new TypeError(\"two\")' "
      ">$HOME/read.txt\n");
  const std::vector<json> read = answered(app.pid(), window, home / "read.txt", 6);
  ASSERT_EQ(read.size(), 6u) << readFile(home / "read.txt");
  EXPECT_EQ(read[1].value("data", ""), "top line\n") << read[1].dump();
  EXPECT_EQ(read[2].value("data", ""), "null") << read[2].dump();
  EXPECT_EQ(read[3].value("data", ""), "42") << read[3].dump();
  EXPECT_EQ(read[4].value("data", ""), "\"a\\u2028b\"") << read[4].dump();
  EXPECT_EQ(read[5]["ok"], false) << read[5].dump();
  EXPECT_EQ(read[5].value("message", ""), "TypeError: two (line 2)") << read[5].dump();
}

// A local page reads files only within the folder its preview grants: its
// own folder's and a sub-folder's pictures show, one further up does not.
// A preview opened above the page and taken down to it by the page keeps
// that folder as its root: reloaded, the page reads from the root, still
// not beyond it.
TEST_F(PreviewPaneDisplay, ALocalPageReadsOnlyWithinTheFolderItsPreviewGrants) {
  const auto picture = [](const fs::path& path) {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << "<svg xmlns='http://www.w3.org/2000/svg' width='8' height='5'/>";
  };
  for (const char* name : {"site/docs/own.svg", "site/docs/sub/inner.svg", "site/up.svg", "outside.svg"})
    picture(home / name);
  std::ofstream(home / "site/docs/page.html")
      << "<!doctype html><title>Docs page</title><img src='own.svg'><img src='sub/inner.svg'>"
         "<img src='../up.svg'><img src='../../outside.svg'>";
  std::ofstream(home / "site/index.html") << "<!doctype html><title>Site</title>";
  App app(home, environment());
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);

  // "y" for each picture that loaded, "n" for each refused.
  const std::string shown = "'text=[...document.images].map(i => i.naturalWidth ? \"y\" : \"n\").join(\"\")'";
  x.type("$Q webOpen url=file://$HOME/site/docs/page.html alias=own -- webEval id=@own " + shown +
         " -- webOpen url=file://$HOME/site/index.html alias=root -- webEval id=@root "
         "'text=location.href = \"docs/page.html\"' >$HOME/first.txt; "
         "until $Q webEval id=@root 'text=document.title' | grep -q 'Docs page'; do sleep 0.1; done; "
         "$Q webReload id=@root -- webEval id=@root " +
         shown + " >$HOME/second.txt\n");
  const std::vector<json> first = answered(app.pid(), window, home / "first.txt", 4);
  ASSERT_EQ(first.size(), 4u) << readFile(home / "first.txt");
  EXPECT_EQ(first[1].value("data", ""), "\"yynn\"") << first[1].dump();
  const std::vector<json> second = answered(app.pid(), window, home / "second.txt", 2);
  ASSERT_EQ(second.size(), 2u) << readFile(home / "second.txt");
  EXPECT_EQ(second[1].value("data", ""), "\"yyyn\"") << second[1].dump();
}

// The folder a preview grants outlives a quit: a page reached from the
// site's root still reads the root's files once the preview comes back.
TEST_F(PreviewPaneDisplay, TheFolderAPreviewGrantsComesBackAfterAQuit) {
  fs::create_directories(home / "site/docs");
  for (const char* name : {"site/docs/own.svg", "site/up.svg", "outside.svg"})
    std::ofstream(home / name) << "<svg xmlns='http://www.w3.org/2000/svg' width='8' height='5'/>";
  std::ofstream(home / "site/docs/page.html")
      << "<!doctype html><title>Docs page</title><img src='own.svg'><img src='../up.svg'>"
         "<img src='../../outside.svg'>";
  std::ofstream(home / "site/index.html") << "<!doctype html><title>Site</title>";
  const std::string shown = "'text=[...document.images].map(i => i.naturalWidth ? \"y\" : \"n\").join(\"\")'";
  {
    App app(home, environment());
    const ::Window window = start(app);
    ASSERT_NE(window, 0u);
    x.type("$Q webOpen url=file://$HOME/site/index.html alias=root -- webEval id=@root "
           "'text=location.href = \"docs/page.html\"' >$HOME/first.txt\n");
    ASSERT_EQ(answered(app.pid(), window, home / "first.txt", 2).size(), 2u) << readFile(home / "first.txt");
    ASSERT_TRUE(waitFor([&] { return savedSessionIn(home).dump().find("docs/page.html") != std::string::npos; }))
        << "the page reached was not saved";
    ASSERT_EQ(kill(app.pid(), SIGTERM), 0);
    EXPECT_EQ(app.waitForExit(), 0);
  }
  App again(home, environment());
  const ::Window window = start(again);
  ASSERT_NE(window, 0u);
  x.type("$Q webReload id=@root -- webEval id=@root " + shown + " >$HOME/again.txt\n");
  const std::vector<json> read = answered(again.pid(), window, home / "again.txt", 2);
  ASSERT_EQ(read.size(), 2u) << readFile(home / "again.txt");
  EXPECT_EQ(read[1].value("data", ""), "\"yyn\"") << read[1].dump();
}

// The page's context menu walks its history: Back is offered only once
// there is a page to go back to, and the Return key on it takes the
// preview there; Forward then returns.
TEST_F(PreviewPaneReaderDisplay, ThePagesContextMenuGoesBackAndForward) {
  // The first page moves on to the second by itself, once.
  fs::create_directories(home / "site");
  std::ofstream(home / "site/two.html") << "<!doctype html><title>Second Leaf</title><body>two";
  writePage("<!doctype html><title>First Leaf</title><body>one"
            "<script>if (history.length < 2) setTimeout(() => { location.href = 'two.html'; }, 200)</script>");
  App app(home, environment());
  const ::Window window = showPage(app);
  ASSERT_NE(window, 0u);
  std::string read;
  const auto shows = [&](const std::string& title) { return showsTitle(app, title, read); };
  ASSERT_TRUE(shows("Second Leaf")) << read;
  std::optional<Box> page;
  ASSERT_TRUE(waitFor([&] { return (page = extents(app, "filler", "WebKitWebView")).has_value(); }));
  const std::string pid = std::to_string(app.pid());
  const auto has = [&](const std::string& item, const std::string& state) {
    return atspi("states " + pid + " 'menu item' '" + item + "'").find(state + "\n") != std::string::npos;
  };
  // Opens the menu, checks what it offers, and chooses `item` with the
  // keys once the pointer resting on it has given it the focus.
  const auto choose = [&](const std::string& item, const std::string& disabled) {
    x.click(window, page->midX(), page->midY(), 3);
    std::vector<::Window> menu;
    ASSERT_TRUE(waitFor([&] { return (menu = x.popUpWindows(app.pid())).size() == 1 && x.settle(menu.front()); }))
        << "no menu opened for " << item;
    ASSERT_TRUE(waitFor([&] { return treeHolds(app, "\tmenu item\t" + disabled + "\t", read); })) << read;
    EXPECT_TRUE(has(item, "sensitive")) << item;
    EXPECT_FALSE(has(disabled, "sensitive")) << disabled;
    // Back and Forward come before the eight items the menu always ends with.
    const std::vector<int> lines = menuLines(menu.front());
    ASSERT_GE(lines.size(), 10u);
    x.pointerAt(menu.front(), x.sizeOf(menu.front()).width / 2, lines[lines.size() - (item == "Back" ? 10 : 9)]);
    ASSERT_TRUE(waitFor([&] { return has(item, "focused"); })) << item << " did not take the focus";
    x.key(XK_Return, false);
    ASSERT_TRUE(waitFor([&] { return x.popUpWindows(app.pid()).empty() && x.keyboardFree(); })) << "the menu stayed";
  };
  choose("Back", "Forward");
  EXPECT_TRUE(shows("First Leaf")) << read;
  choose("Forward", "Back");
  EXPECT_TRUE(shows("Second Leaf")) << read;
}

// Save as PDF…, the last item of the page's menu, asks where and writes
// the page there as a PDF.
TEST_F(PreviewPaneReaderDisplay, SaveAsPDFFromThePagesMenuWritesThePageWhereTheUserChose) {
  writePage("<!doctype html><title>Printed Leaf</title><body>paper");
  App app(home, environment());
  const ::Window window = showPage(app);
  ASSERT_NE(window, 0u);
  std::string read;
  ASSERT_TRUE(waitFor([&] { return treeHolds(app, "\tslider\tPrinted Leaf\t", read); })) << read;
  const std::optional<Box> page = pageOf(app);
  ASSERT_TRUE(page);
  const fs::path pdf = home / "leaf.pdf";
  saveAs(app, [&] { chooseFromPageMenu(app, window, *page, "Save as PDF\u2026", 1); }, pdf);
  ASSERT_TRUE(waitFor([&] { return fs::exists(pdf) && fs::file_size(pdf) > 0; })) << "nothing written";
  EXPECT_EQ(readFile(pdf).substr(0, 5), "%PDF-");
}

// The pane's own items of the page's menu: Copy URL and Copy Preview ID
// put the address and the identifier a query lists on the clipboard, Open
// in Browser hands the page to the desktop's browser, and Reload loads it
// again.
TEST_F(PreviewPaneReaderDisplay, ThePagesMenuCopiesItsAddressAndIdentifierOpensItElsewhereAndReloads) {
  writePage(kTitledByLoad);
  const fs::path opened = installNotingBrowser(home);
  OtherProgram other;
  ASSERT_TRUE(other.ready());
  App app(home, environment());
  const auto [window, title, page] = showTitledPage(app);
  ASSERT_NE(window, 0u) << "the page did not show";
  const auto clipboard = [&] { return other.readText().value_or(""); };

  ASSERT_NO_FATAL_FAILURE(chooseFromPageMenu(app, window, page, "Copy URL", 7));
  const std::string address = "file://" + (home / "site/index.html").string();
  EXPECT_TRUE(waitFor([&] { return clipboard() == address; })) << clipboard();
  ASSERT_NO_FATAL_FAILURE(chooseFromPageMenu(app, window, page, "Copy Preview ID", 4));
  std::string id;
  EXPECT_TRUE(waitFor([&] { return (id = clipboard()) != address; })) << id;

  ASSERT_NO_FATAL_FAILURE(chooseFromPageMenu(app, window, page, "Open in Browser", 6));
  EXPECT_TRUE(waitFor([&] { return readFile(opened) == (home / "site/index.html").string() + "\n"; }))
      << readFile(opened);
  ASSERT_NO_FATAL_FAILURE(chooseFromPageMenu(app, window, page, "Reload", 8));
  EXPECT_TRUE(reloaded(app, title)) << "the page did not load again";

  // The terminal lists the preview under the copied identifier.
  ASSERT_NO_FATAL_FAILURE(typeIntoTerminal(app, "$Q list >$HOME/list.txt", home / "list.txt"));
  const std::vector<json> lists = replies(home / "list.txt", 1);
  ASSERT_EQ(lists.size(), 1u) << readFile(home / "list.txt");
  EXPECT_EQ(previewIn(data(lists[0])).value("id", "?"), id) << lists[0].dump();
}

// Print… asks how to print the page over its window, Set Alias… gives the
// preview the alias a query lists, and Close Preview closes it.
TEST_F(PreviewPaneReaderDisplay, ThePagesMenuPrintsNamesAndClosesThePreview) {
  writePage(kTitledByLoad);
  App app(home, environment());
  const TitledPage shown = showTitledPage(app);
  const ::Window window = shown.window;
  ASSERT_NE(window, 0u) << "the page did not show";
  std::optional<Box> page = shown.page;
  const auto closes = [&](::Window shown) {
    return waitFor([&] {
      const std::vector<::Window> now = x.windowsOf(app.pid());
      return std::find(now.begin(), now.end(), shown) == now.end();
    });
  };

  ASSERT_NO_FATAL_FAILURE(chooseFromPageMenu(app, window, *page, "Print\u2026", 2));
  std::optional<::Window> asked = dialog(app.pid(), window);
  ASSERT_TRUE(asked) << "Print asked nothing";
  EXPECT_EQ(x.transientFor(*asked), window);
  x.focus(*asked);
  x.key(XK_Escape, false);
  ASSERT_TRUE(closes(*asked)) << "the print dialog stayed";

  ASSERT_NO_FATAL_FAILURE(chooseFromPageMenu(app, window, *page, "Set Alias\u2026", 5));
  asked = dialog(app.pid(), window);
  ASSERT_TRUE(asked) << "Set Alias asked nothing";
  x.type("leaf\n");
  ASSERT_TRUE(closes(*asked)) << "the question stayed";
  ASSERT_NO_FATAL_FAILURE(typeIntoTerminal(app, "$Q list >$HOME/named.txt", home / "named.txt"));
  const std::vector<json> named = replies(home / "named.txt", 1);
  ASSERT_EQ(named.size(), 1u) << readFile(home / "named.txt");
  EXPECT_EQ(previewIn(data(named[0])).value("alias", ""), "leaf") << named[0].dump();

  ASSERT_TRUE(press(app, "Go to " + shown.title));
  // The canvas slides back to the page before the menu is opened on it.
  ASSERT_TRUE(x.settle(window) && (page = pageOf(app)));
  ASSERT_NO_FATAL_FAILURE(chooseFromPageMenu(app, window, *page, "Close Preview", 3));
  ASSERT_NO_FATAL_FAILURE(typeIntoTerminal(app, "$Q list >$HOME/list.txt", home / "list.txt"));
  const std::vector<json> lists = replies(home / "list.txt", 1);
  ASSERT_EQ(lists.size(), 1u) << readFile(home / "list.txt");
  EXPECT_TRUE(previewIn(data(lists[0])).is_null()) << lists[0].dump();
}

// The page's menu shows beside the pane's items the chords of their
// actions, the user's where given; shown there, the chords still reload
// and close the preview once the menu has closed.
TEST_F(PreviewPaneReaderDisplay, ThePagesMenuShowsTheChordsOfItsItems) {
  // Before the page's own shortcuts, which then give way.
  presetDefault(home, "keyboardShortcuts",
                R"({"dictionary": {"web-new": {"array": [{"string": "ctrl+alt+y"}]}, )"
                R"("web-reload": {"array": [{"string": "ctrl+alt+u"}]}}})");
  writePage(kTitledByLoad);
  App app(home, environment());
  const auto [window, title, page] = showTitledPage(app);
  ASSERT_NE(window, 0u) << "the page did not show";

  std::string read;
  x.click(window, page.midX(), page.midY(), 3);
  // The tree lists the menu's items before the menu holds the keys: an
  // Escape sent then would leave it to open over the chord.
  ASSERT_TRUE(waitFor([&] { return x.popUpWindows(app.pid()).size() == 1 && !x.keyboardFree(); }))
      << "no menu took the keys";
  ASSERT_TRUE(waitFor([&] { return treeHolds(app, "\tmenu item\tSave as PDF\u2026", read); })) << read;
  EXPECT_EQ(menuItemChord(read, "Reload"), "Ctrl+Alt+U") << read;
  EXPECT_EQ(menuItemChord(read, "Close Preview"), "Shift+Ctrl+W") << read;
  EXPECT_EQ(menuItemChord(read, "Copy URL"), "") << read;
  EXPECT_EQ(menuItemChord(read, "Set Alias\u2026"), "") << "an action without a chord";
  x.key(XK_Escape, false);
  ASSERT_TRUE(waitFor([&] { return x.popUpWindows(app.pid()).empty() && x.keyboardFree(); })) << "the menu stayed";

  x.chord({XK_Control_L, XK_Alt_L}, XK_u);
  EXPECT_TRUE(reloaded(app, title)) << "the chord did not load the page again";
  x.chord({XK_Control_L, XK_Shift_L}, XK_w);
  EXPECT_TRUE(waitFor([&] { return !treeHolds(app, "\tslider\tLeaf 0.", read); })) << read;
}

// A clicked link of a local page: to another local file it goes on in the
// preview; to a web site it leaves the page where it is and goes to the
// desktop's browser; of a scheme nothing on the desktop opens, it is
// refused and says why. Each link fills a third of the page.
// A shown file that is deleted fails its next load, which the pane says
// with the file's address; written again, it shows its new text at the
// failure's Reload.
TEST_F(PreviewPaneReaderDisplay, AShownFileDeletedFailsItsReloadAndShowsAgainOnceWritten) {
  writePage("<!doctype html><title>Fading Leaf</title><body>soon gone");
  App app(home, environment());
  const ::Window window = showPage(app);
  ASSERT_NE(window, 0u);
  std::string read;
  ASSERT_TRUE(showsTitle(app, "Fading Leaf", read)) << read;
  const std::optional<Box> page = pageOf(app);
  ASSERT_TRUE(page);
  const fs::path file = home / "site/index.html";
  fs::remove(file);
  ASSERT_NO_FATAL_FAILURE(chooseFromPageMenu(app, window, *page, "Reload", 8));
  EXPECT_TRUE(waitFor([&] {
    return treeHolds(app, "\tThis page did not load", read) && read.find("file://" + file.string()) != std::string::npos;
  })) << read;

  std::ofstream(file) << "<!doctype html><title>Second Growth</title><body>back";
  ASSERT_TRUE(press(app, "Reload"));
  EXPECT_TRUE(showsTitle(app, "Second Growth", read)) << read;
  EXPECT_EQ(read.find("\tThis page did not load"), std::string::npos) << read;
}

// A server's redirect stays in the preview while it keeps to the web; one
// to a local file never shows the file: either the policy refuses it in
// its words or the page view ends the page's process, which the pane says.
TEST_F(PreviewPaneReaderDisplay, ARedirectOnTheWebIsFollowedAndOneToALocalFileNeverShowsIt) {
  writePage("<!doctype html><title>Secret Leaf</title><body>private");
  const int port = freeLoopbackPort();
  ASSERT_NE(port, 0);
  const std::string secret = "file://" + (home / "site/index.html").string();
  std::ofstream(home / "serve.py")
      << "import http.server, sys\n"
         "class Hop(http.server.BaseHTTPRequestHandler):\n"
         "    def do_GET(self):\n"
         "        moves = {'/hop': '/start', '/away': '" << secret << "'}\n"
         "        if self.path in moves:\n"
         "            self.send_response(302)\n"
         "            self.send_header('Location', moves[self.path])\n"
         "            self.end_headers()\n"
         "            return\n"
         "        body = b\"<!doctype html><title>Start Leaf</title><body>start\"\n"
         "        body += b\"<script>setTimeout(() => { location.href = '/away' }, 0)</script>\"\n"
         "        self.send_response(200)\n"
         "        self.send_header('Content-Type', 'text/html')\n"
         "        self.send_header('Content-Length', str(len(body)))\n"
         "        self.end_headers()\n"
         "        self.wfile.write(body)\n"
         "    def log_message(self, *args):\n"
         "        pass\n"
         "http.server.HTTPServer(('127.0.0.1', int(sys.argv[1])), Hop).serve_forever()\n";
  App app(home, environment());
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  x.type("(exec timeout 120 python3 $HOME/serve.py " + std::to_string(port) + " >/dev/null 2>&1) &\n");
  const auto listening = [port] { return listensOnLoopback(port); };
  ASSERT_TRUE(waitFor(listening, 30s)) << "no server";
  openPreview(app.pid(), window, [&] { x.chord({XK_Control_L, XK_Alt_L}, XK_y); },
              "http://127.0.0.1:" + std::to_string(port) + "/hop");
  std::string read;
  EXPECT_TRUE(showsTitle(app, "Start Leaf", read)) << read;
  EXPECT_TRUE(waitFor([&] {
    return treeHolds(app, "Navigation to a local file refused: " + secret, read) ||
           read.find("\tThe page's process ended unexpectedly. ") != std::string::npos;
  })) << read;
  EXPECT_EQ(read.find("Secret Leaf"), std::string::npos) << read;
  EXPECT_EQ(read.find("private"), std::string::npos) << read;
}

TEST_F(PreviewPaneReaderDisplay, AClickedLinkStaysInThePreviewGoesToTheBrowserOrIsRefused) {
  fs::create_directories(home / "site");
  std::ofstream(home / "site/two.html") << "<!doctype html><title>Second Leaf</title><body>two";
  writePage("<!doctype html><title>First Leaf</title><style>a { display: block; height: 33vh }</style>"
            "<body style='margin: 0'><a href='http://127.0.0.1:8123/far'>far</a>"
            "<a href='orvane-unclaimed:leaf'>odd</a><a href='two.html'>near</a>");
  const fs::path opened = installNotingApplication(home, "x-scheme-handler/http");
  App app(home, environment());
  const ::Window window = showPage(app);
  ASSERT_NE(window, 0u);
  std::string read;
  const auto shows = [&](const std::string& title) { return showsTitle(app, title, read); };
  ASSERT_TRUE(shows("First Leaf")) << read;
  const std::optional<Box> page = pageOf(app);
  ASSERT_TRUE(page);
  const auto clickLink = [&](int third) {
    x.click(window, page->midX(), page->y + page->height * (2 * third + 1) / 6);
  };

  clickLink(0);
  EXPECT_TRUE(waitFor([&] { return readFile(opened) == "http://127.0.0.1:8123/far\n"; })) << readFile(opened);
  clickLink(1);
  EXPECT_TRUE(waitFor([&] {
    return treeHolds(app, "Opening orvane-unclaimed:leaf refused: no application can open this link.", read);
  })) << read;
  EXPECT_TRUE(shows("First Leaf")) << "a link went on in the preview: " << read;
  clickLink(2);
  EXPECT_TRUE(shows("Second Leaf")) << read;
  EXPECT_EQ(readFile(opened), "http://127.0.0.1:8123/far\n");
}

}  // namespace
}  // namespace orvane::testing
