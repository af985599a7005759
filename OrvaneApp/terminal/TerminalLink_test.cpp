/*
 * Checks how a link text becomes an open, confirm, reveal or deny decision, and how it is resolved
 * and displayed. Each decision is flattened into one string, so a table row compares the kind
 * together with its URL or message. Web and other schemes are judged from the text alone, while
 * the file tests build a real folder, because modes, contents, symbolic links and file types
 * change the answer. The set of local host names is passed in, which keeps the results the same on
 * every machine.
 */
#include "OrvaneApp/terminal/TerminalLink.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "OrvaneApp/base/DisplayText.h"
#include "OrvaneApp/settings/model/SettingsModel_test_util.h"

namespace orvane {
namespace {

using DecisionKind = TerminalLinkDecision::Kind;

// The names that count as this computer in file URLs. They are lower case here, yet
// "BOX.example.org" and "Box" match in the tests below, so the comparison ignores case.
const std::set<std::string, std::less<>> kHosts = {"localhost", "box.example.org", "box"};

std::string describe(const TerminalLinkDecision& d) {
  switch (d.kind) {
    case DecisionKind::open:
      return "open " + d.url;
    case DecisionKind::confirm:
      return "confirm " + d.url;
    case DecisionKind::reveal:
      return "reveal " + d.url;
    case DecisionKind::deny:
      return "deny " + d.message;
  }
  // Reached only by a value outside the enum.
  return {};
}

TEST(TerminalLink, WebMailAndOtherSchemes) {
  struct Case {
    std::string text;
    std::string decision;
  };
  // "https:/no/host" has a single slash, so what follows is a path and the host is missing. Hidden
  // characters are refused even in an otherwise good web link, and a newline at the very end is
  // enough. Accepted URLs keep their spelling, capitals included.
  const Case cases[] = {
      {"", "deny The link is empty."},
      {"https://EXAMPLE.org/a", "open https://EXAMPLE.org/a"},
      {"HTTP://example.org", "open HTTP://example.org"},
      {"https:/no/host", "deny The web link has no host."},
      {"https://", "deny The web link has no host."},
      {"mailto:someone@example.org", "open mailto:someone@example.org"},
      {"mailto:?subject=hi", "deny The mail link has no address."},
      {"ssh://host", "confirm ssh://host"},
      {"vscode://file/x", "confirm vscode://file/x"},
      {"https://ex\u200bample.org", "deny The link contains invisible or line-breaking characters."},
      {"https://example.org/\u202Egpj.exe", "deny The link contains invisible or line-breaking characters."},
      {"https://example.org/\n", "deny The link contains invisible or line-breaking characters."},
  };
  for (const Case& c : cases)
    EXPECT_EQ(describe(TerminalLink::decision(c.text, "/", true, kHosts)), c.decision) << c.text;
  // With the flag true a relative path is refused; with false, as in the file tests, the same text
  // is looked up in the working directory.
  EXPECT_EQ(describe(TerminalLink::decision("src/main.c", "/", true, kHosts)),
            "deny The link is not an absolute URL.");
}

TEST(TerminalLink, DisplayShowsEveryHiddenCharacter) {
  EXPECT_EQ(TerminalLink::displayString("https://ex\u200bample.org", "/", true),
            "https://ex\\u{200B}ample.org");
  EXPECT_EQ(TerminalLink::displayString("a\u202Eb\nc", "/", true), "a\\u{202E}b\\u{A}c");
  // The path is joined to the directory and then simplified: "x/.." cancels out and "." drops
  // away.
  EXPECT_EQ(TerminalLink::displayString("x/../y/./z", "/w", false), "/w/y/z");
  EXPECT_TRUE(TerminalLink::hasScheme("git+ssh:x"));
  // A scheme has to begin with a letter, and in the next check the slash before the colon rules
  // one out.
  EXPECT_FALSE(TerminalLink::hasScheme("1http:x"));
  EXPECT_FALSE(TerminalLink::hasScheme("src/main.c:42"));
  EXPECT_TRUE(DisplayText::isUnsafeCharacter(0xFEFF));
  // U+200A comes directly before the hidden U+200B, so this pins where the unsafe range starts.
  EXPECT_FALSE(DisplayText::isUnsafeCharacter(0x200A));
  // The count is fixed on purpose: a change to the list has to be repeated here.
  EXPECT_EQ(TerminalLink::unsafePathExtensions().size(), 28u);
  EXPECT_TRUE(TerminalLink::localHostNames().contains("localhost"));
}

struct Files {
  TestDefaults temp;
  // Read from temp, which must therefore be declared first.
  std::string root = temp.folder.string();
  Files() {
    std::filesystem::create_directories(temp.folder / "src");
    std::filesystem::create_directories(temp.folder / "Tool.app");
    std::filesystem::create_directories(temp.folder / "docs");
    write("src/main.c", "int main;\n", 0644);
    write("notes.txt", "text\n", 0644);
    // Each of these files has one reason not to open. This one is not executable and is stopped by
    // its extension, "site.WEBLOC" by an extension in capitals, "run" by its execute bits and
    // "script" by its "#!" start.
    write("build.command", "make\n", 0644);
    write("site.WEBLOC", "x", 0644);
    write("run", "data\n", 0755);
    write("script", "#!/bin/sh\necho hi\n", 0644);
    std::filesystem::create_symlink(temp.folder / "notes.txt", temp.folder / "link");
    ::mkfifo((temp.folder / "pipe").c_str(), 0600);
  }
  void write(const std::string& name, const std::string& text, mode_t mode) {
    // The stream is a temporary that closes at the end of the statement, so the text is on disk
    // before the mode is set.
    std::ofstream(temp.folder / name) << text;
    ::chmod((temp.folder / name).c_str(), mode);
  }
  std::string url(const std::string& name) const { return "file://" + root + "/" + name; }
};

TEST(TerminalLink, FilesOpenOnlyWhenTheyCannotRunCode) {
  Files f;
  struct Case {
    std::string text;
    std::string decision;
  };
  // A line and column suffix is dropped before the lookup: "src/main.c:42:7" opens "src/main.c".
  // "link" gives its target's URL, so the target is what gets judged. "docs" and "Tool.app" are
  // both folders, but only the second has an extension that can run.
  const Case cases[] = {
      {"src/main.c:42:7", "open " + f.url("src/main.c")},
      {"src/main.c:42", "open " + f.url("src/main.c")},
      {"src/missing.c:42", "deny The file does not exist or cannot be read."},
      {"notes.txt", "open " + f.url("notes.txt")},
      {"docs", "open " + f.url("docs")},
      {"./docs/../notes.txt", "open " + f.url("notes.txt")},
      {"link", "open " + f.url("notes.txt")},
      {"Tool.app", "reveal " + f.url("Tool.app")},
      {"build.command", "reveal " + f.url("build.command")},
      {"site.WEBLOC", "reveal " + f.url("site.WEBLOC")},
      {"run", "reveal " + f.url("run")},
      {"script", "reveal " + f.url("script")},
      {"pipe", "deny The link is not a regular file or folder."},
      {"/dev/null", "deny The link is not a regular file or folder."},
  };
  for (const Case& c : cases)
    EXPECT_EQ(describe(TerminalLink::decision(c.text, f.root, false, kHosts)), c.decision) << c.text;
}

TEST(TerminalLink, FileUrlsAreLocalPlainPaths) {
  Files f;
  const std::string path = f.root + "/notes.txt";
  struct Case {
    std::string text;
    std::string decision;
  };
  // An empty host, localhost and the names in kHosts are local. A fragment or a query is refused
  // although the file itself exists.
  const Case cases[] = {
      {"file://" + path, "open " + f.url("notes.txt")},
      {"file://localhost" + path, "open " + f.url("notes.txt")},
      {"file://BOX.example.org" + path, "open " + f.url("notes.txt")},
      {"file://Box" + path, "open " + f.url("notes.txt")},
      {"file://elsewhere" + path, "deny The file is on another computer (elsewhere)."},
      {"file://" + path + "#top", "deny The file link is not a plain path."},
      {"file://" + path + "?x=1", "deny The file link is not a plain path."},
      {"file://" + f.root + "/link", "open " + f.url("notes.txt")},
  };
  for (const Case& c : cases)
    EXPECT_EQ(describe(TerminalLink::decision(c.text, "/", true, kHosts)), c.decision) << c.text;
  EXPECT_EQ(TerminalLink::resolve("notes.txt", f.root, true), std::nullopt);
  EXPECT_EQ(TerminalLink::resolve("notes.txt", f.root, false), f.url("notes.txt"));
  // Resolving does not need the file to exist, and it percent-encodes the space.
  EXPECT_EQ(TerminalLink::resolve("my notes.txt", "/w", false), "file:///w/my%20notes.txt");
}

}  // namespace
}  // namespace orvane
