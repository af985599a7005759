/*
 * Builds the made-up terminals from fixed tables. One index selects the title in allTitles(), the
 * command in kCommands and the output in lines(), so the three must keep the same order.
 * terminal() joins them and takes the folder from the title even when the build output replaces
 * the rest.
 */
#include "OrvaneApp/welcome/WelcomeDemoSamples.h"

namespace orvane {

namespace {

// Entry i is typed in the folder of title i, the four projects before the three research ones:
// entry 5, "python train.py", goes with "~/Research/experiments".
constexpr std::array<std::string_view, 7> kCommands{
    "ls -lah", "git status", "npm run dev", "rg --files docs", "ls", "python train.py", "psql research"};

// Sample addresses of a dev server: the loopback and a private network.
std::vector<std::string> lines(size_t index) {
  switch (index) {
    case 0: {
      constexpr std::string_view owner = "ada";
      const std::array<std::pair<std::string_view, std::string_view>, 5> rows{{
          {"drwxr-xr-x  12 ", "  staff   384B Oct 17 10:42 ."},
          {"drwxr-xr-x   8 ", "  staff   256B Oct 16 18:30 .."},
          {"drwxr-xr-x  24 ", "  staff   768B Oct 17 10:41 Sources"},
          {"drwxr-xr-x  10 ", "  staff   320B Oct 17 10:40 Tests"},
          {"-rw-r--r--   1 ", "  staff   2.1K Oct 17 10:38 README.md"},
      }};
      std::vector<std::string> out{"total 48"};
      // The owner is spliced between the two halves, so the spaces around it come from the end of
      // the first and the start of the second.
      for (const auto& [before, after] : rows)
        out.push_back(std::string(before) + std::string(owner) + std::string(after));
      return out;
    }
    case 1:
      return {"On branch main",
              "Your branch is up to date with 'origin/main'.",
              "",
              "Changes not staged for commit:",
              "  modified:   src/app.ts",
              "  modified:   src/styles.css"};
    case 2:
      return {"> api@1.0.0 dev",
              "> vite --host",
              "",
              "  VITE v7.1.2  ready in 128 ms",
              "",
              "  \u279C  Local:   http://localhost:5173/",
              "  \u279C  Network: http://192.168.1.24:5173/"};
    case 3:
      return {"docs/getting-started.md", "docs/keyboard-shortcuts.md", "docs/workspaces.md",
              "docs/terminal-icons.md",  "docs/configuration.md",      "docs/changelog.md"};
    case 4:
      return {"attention-is-all-you-need.pdf", "scaling-laws.pdf", "chinchilla.pdf", "reading-list.md"};
    case 5:
      return {"epoch 1/3  loss 2.418  acc 0.412",       "epoch 2/3  loss 1.307  acc 0.688",
              "epoch 3/3  loss 0.842  acc 0.811",       "",
              "Saved checkpoint to runs/0042/model.pt", "Done in 4m 12s"};
    case 6:
      return {"psql (17.2)",     "Type \"help\" for help.",   "",
              "research=> \\dt", " public | runs    | table", " public | metrics | table"};
    default:
      return {};
  }
}

}  // namespace

const std::vector<std::string_view>& WelcomeDemoSamples::allTitles() {
  // Built on the first call and kept from then on, so the returned reference stays valid.
  static const std::vector<std::string_view> titles = [] {
    std::vector<std::string_view> all(projectTitles.begin(), projectTitles.end());
    all.insert(all.end(), researchTitles.begin(), researchTitles.end());
    return all;
  }();
  return titles;
}

// Trailing slashes go first: "~/Projects/api/" gives "api", while "/" and "" end up empty and give
// "~". A title without a slash comes back whole.
std::string WelcomeDemoSamples::folder(std::string_view title) {
  while (!title.empty() && title.back() == '/') title.remove_suffix(1);
  if (title.empty()) return "~";
  const size_t slash = title.rfind('/');
  return std::string(slash == std::string_view::npos ? title : title.substr(slash + 1));
}

WelcomeDemoSamples::Terminal WelcomeDemoSamples::terminal(size_t index, bool building) {
  const auto& titles = allTitles();
  Terminal out;
  // An index past the last title stands for an empty title, which folder() turns into "~".
  out.folder = folder(index < titles.size() ? titles[index] : std::string_view{});
  // The build output wins over the index, even one out of range; without it such an index leaves
  // command and lines empty.
  if (building) {
    out.command = "swift build";
    out.lines = {"Building for debugging\u2026", "[24/24] Linking Orvane", "Build complete! (1.42s)"};
  } else if (index < kCommands.size()) {
    out.command = std::string(kCommands[index]);
    out.lines = lines(index);
  }
  return out;
}

}  // namespace orvane
