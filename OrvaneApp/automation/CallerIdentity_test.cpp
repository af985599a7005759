/*
 * Builds small process trees in memory and asks the caller walk who sent a request, so no real
 * process is read. A Tree holds the rows, and its identify method passes a lookup over them to
 * CallerIdentity::identify, with a rule that looks through a peer running kHelper. The tests then
 * compare the answer, as a whole or as short text through programName: first the names the walk
 * picks, then keys, callers outside the application, the pane's root, and peers that are shells or
 * wrappers. The last test calls the name and script helpers directly.
 */
#include "OrvaneApp/automation/CallerIdentity.h"

#include <gtest/gtest.h>

#include <map>

namespace orvane::caller_identity_test {
namespace {

using namespace CallerIdentity;

// Stands for the application's own process. It has no row in a tree; a row that gives it as parent
// is a pane's root.
constexpr int32_t kApp = 100;
const std::string kHelper = "/opt/orvane/libexec/orvane/orvane";

// A process tree below the application: each row names its parent.
struct Tree {
  std::map<int32_t, Process> processes;
  Tree& add(int32_t pid, int32_t parent, std::string executable, std::vector<std::string> arguments,
            std::optional<Signing> signing = std::nullopt) {
    // The start time is derived from the pid, so an expected run can be written by hand: pid 201
    // starts at 1000 + 201 = 1201.
    processes[pid] = Process{pid,
                             parent,
                             std::move(executable),
                             std::move(arguments),
                             1000u + static_cast<uint64_t>(pid),
                             std::move(signing)};
    return *this;
  }
  Caller identify(int32_t peer, std::set<std::string> installedShells = {"/usr/local/bin/fish"}) const {
    // The rule compares the full path, so a peer running another executable, a shell included, is
    // not looked through.
    Skipping skipHelper = [](const Process& p) { return p.executable == kHelper; };
    // A pid without a row reads as a process that cannot be read, which is how the tests below
    // break an ancestry.
    return CallerIdentity::identify(peer, kApp, skipHelper, installedShells,
                                    [this](int32_t pid) -> std::optional<Process> {
                                      auto found = processes.find(pid);
                                      if (found == processes.end()) return std::nullopt;
                                      return found->second;
                                    });
  }
};

// The angle brackets keep the two answers without a program apart from the program names the cases
// expect.
std::string programName(const Caller& caller) {
  if (auto* identified = std::get_if<Caller::Identified>(&caller.value)) return identified->program.name;
  if (std::holds_alternative<Caller::User>(caller.value)) return "<user>";
  return "<outside>";
}

// The pane's login shell is 200; the companion, the peer, is the last row.
struct Case {
  std::string what;
  std::vector<std::pair<std::string, std::vector<std::string>>> chain;  // below the shell, in order
  std::string expected;
};

TEST(CallerIdentity, NamesTheNearestRecognisableProcess) {
  // Inline code after -c has no file to name, so python3 stands alone, while -m keeps its module.
  // For node, --require takes ./setup.js as its value, which leaves /w/app.js as the script. A
  // shell or wrapper outside the installed places is named instead of looked through, as is an
  // installed shell that runs a script. The long name is cut to 79 letters and an ellipsis, 80
  // characters in all, which shows that nameLimit counts characters and not bytes.
  const Case cases[] = {
      {"companion at the prompt", {}, "<user>"},
      {"python3 -m venv", {{"/usr/bin/python3.11", {"python3", "-m", "venv"}}}, "python3 -m venv"},
      {"python3 -c code", {{"/usr/bin/python3", {"python3", "-c", "print(1)"}}}, "python3"},
      {"node --require value",
       {{"/usr/bin/node", {"node", "--require", "./setup.js", "/w/app.js"}}},
       "node app.js"},
      {"zsh script", {{"/bin/zsh", {"zsh", "./build.sh"}}}, "zsh build.sh"},
      {"time wrapper", {{"/usr/bin/time", {"time", "orvane"}}}, "<user>"},
      {"interactive zsh then a tool", {{"/bin/zsh", {"zsh"}}, {"/opt/tool/bin/tool", {"tool"}}}, "tool"},
      {"zsh elsewhere", {{"/opt/zsh/bin/zsh", {"/opt/zsh/bin/zsh"}}}, "zsh"},
      {"sudo elsewhere", {{"/opt/bin/sudo", {"sudo", "orvane"}}}, "sudo"},
      {"installed fish with a script", {{"/usr/local/bin/fish", {"fish", "/w/run.fish"}}}, "fish run.fish"},
      {"osascript with a script",
       {{"/usr/bin/osascript", {"osascript", "/w/do.scpt"}}, {"/bin/sh", {"sh", "-c", "x"}}},
       "osascript do.scpt"},
      {"nearest wins", {{"/opt/a/outer", {"outer"}}, {"/opt/b/inner", {"inner"}}}, "inner"},
      {"long name", {{"/opt/" + std::string(90, 'n'), {"n"}}}, std::string(79, 'n') + "\u2026"},
  };
  for (const Case& c : cases) {
    Tree tree;
    tree.add(200, kApp, "/bin/zsh", {"-zsh"});
    int32_t pid = 200;
    // Each row becomes the child of the one before it. With two rows, the login shell 200 has
    // child 201, which has child 202, and the companion is added as 203; with an empty chain the
    // companion is 201, directly below the shell.
    for (const auto& [executable, arguments] : c.chain) {
      tree.add(pid + 1, pid, executable, arguments);
      ++pid;
    }
    tree.add(pid + 1, pid, kHelper, {"orvane", "list"});
    Caller caller = tree.identify(pid + 1);
    EXPECT_EQ(programName(caller), c.expected) << c.what;
    if (auto* identified = std::get_if<Caller::Identified>(&caller.value)) {
      EXPECT_EQ(identified->pane, 200) << c.what;
      // The rows carry no signing record, so a key here would have come from something other than
      // a signature.
      EXPECT_FALSE(identified->program.key) << c.what;
      EXPECT_FALSE(identified->program.host) << c.what;
    } else if (auto* user = std::get_if<Caller::User>(&caller.value)) {
      EXPECT_EQ(user->pane, 200) << c.what;
    }
  }
}

TEST(CallerIdentity, KeysComeOnlyFromStableSignatures) {
  Tree tree;
  tree.add(200, kApp, "/bin/zsh", {"-zsh"});
  // A team signature gives the team and the identifier joined by a colon.
  tree.add(201, 200, "/opt/t", {"t"}, Signing{"dev.tool", "TEAM1", false, false});
  // A platform signature counts as stable without a team, and its key starts with "apple" in the
  // team's place.
  tree.add(202, 200, "/opt/p", {"p"}, Signing{"com.apple.p", std::nullopt, true, false});
  // The team is set on purpose: adhoc alone has to rule out the key, whatever else the record
  // holds.
  tree.add(203, 200, "/opt/a", {"a"}, Signing{"adhoc", "TEAM1", false, true});
  // std::get throws when the caller is not an identified program, so a wrong kind of answer fails
  // the test instead of reading as a missing key.
  auto key = [&](int32_t pid) { return std::get<Caller::Identified>(tree.identify(pid).value).program.key; };
  EXPECT_EQ(key(201), "TEAM1:dev.tool");
  EXPECT_EQ(key(202), "apple:com.apple.p");
  EXPECT_EQ(key(203), std::nullopt);
  // The run pairs the pid with the start time, so a later process that reuses the pid is a
  // different run.
  EXPECT_EQ(std::get<Caller::Identified>(tree.identify(201).value).program.run,
            (CallerIdentity::Run{201, 1201}));
}

TEST(CallerIdentity, OutsideWhenTheAncestryDoesNotReachTheApplication) {
  Tree tree;
  // The chain ends at pid 1 without passing the application.
  tree.add(300, 1, "/usr/bin/bash", {"bash"});
  tree.add(301, 300, "/opt/tool", {"tool"});
  EXPECT_EQ(tree.identify(301), Caller::outside());
  EXPECT_EQ(tree.identify(999), Caller::outside());  // no such process

  // Each process is the other's parent, so the walk has to end by itself and not wait for a root.
  Tree cycle;
  cycle.add(400, 401, "/opt/x", {"x"});
  cycle.add(401, 400, "/opt/y", {"y"});
  EXPECT_EQ(cycle.identify(400), Caller::outside());

  Tree broken;
  broken.add(500, 499, "/opt/x", {"x"});  // its parent cannot be read
  EXPECT_EQ(broken.identify(500), Caller::outside());
}

TEST(CallerIdentity, APeerWhoseParentIsTheApplicationIsThePanesRoot) {
  Tree tree;
  tree.add(200, kApp, "/bin/zsh", {"-zsh"});
  // This process is the peer and the pane's root at once, so the walk has no ancestor to turn to.
  tree.add(210, kApp, "/opt/tool", {"tool"});
  EXPECT_EQ(programName(tree.identify(210)), "tool");
  // Only the peer is looked through, never an ancestor.
  tree.add(211, kApp, kHelper, {"orvane"});
  // Peer 212 is looked through by the rule, but its parent 211 runs the same executable and is
  // named all the same.
  tree.add(212, 211, kHelper, {"orvane"});
  EXPECT_EQ(programName(tree.identify(212)), "orvane");
}

// A shell or wrapper that sends has taken the place of the program that
// connected (neither can connect), so it is that program, never the prompt.
TEST(CallerIdentity, AShellOrWrapperThatSendsStandsForItself) {
  const struct {
    std::string executable;
    std::vector<std::string> arguments;
    std::string expected;
  } cases[] = {
      {"/bin/bash", {"/bin/bash", "-c", "cat request >&3"}, "bash"},
      {"/bin/zsh", {"-zsh"}, "zsh"},
      {"/usr/bin/env", {"env", "x"}, "env"},
      {"/usr/bin/bash", {"bash", "./send.sh"}, "bash send.sh"},
  };
  // The whole Caller is compared, so the pane and the run are checked with the name. The run must
  // be that of 201 itself, not of the shell above it.
  for (const auto& c : cases) {
    Tree tree;
    tree.add(200, kApp, "/bin/zsh", {"-zsh"});
    tree.add(201, 200, c.executable, c.arguments);
    EXPECT_EQ(tree.identify(201),
              Caller::program(Program{c.expected, {201, 1201}, std::nullopt, std::nullopt}, 200))
        << c.executable;
  }
  // The pane's own shell, sending itself, is no user either.
  Tree root;
  root.add(200, kApp, "/bin/zsh", {"-zsh"});
  EXPECT_EQ(programName(root.identify(200)), "zsh");
}

TEST(CallerIdentity, ScriptsAndNames) {
  // The minor version and a login shell's leading dash are dropped. Node is lowered to its
  // interpreter name, while Tool, which is no known interpreter, keeps its capital.
  EXPECT_EQ(name("/usr/bin/python3.12"), "python3");
  EXPECT_EQ(name("-zsh"), "zsh");
  EXPECT_EQ(name("/opt/Node"), "node");
  EXPECT_EQ(name("/opt/Tool"), "Tool");
  // The -I option takes lib as its value, and -- ends the options, so the next word is the script
  // even though it starts with a dash.
  EXPECT_EQ(script(Process{1, 0, "/usr/bin/ruby", {"ruby", "-I", "lib", "--", "-x.rb"}, 0, {}}), "-x.rb");
  // A lone dash means standard input, so there is no script file.
  EXPECT_EQ(script(Process{1, 0, "/usr/bin/perl", {"perl", "-"}, 0, {}}), std::nullopt);
  EXPECT_EQ(script(Process{1, 0, "/usr/bin/python3", {"python3", "-m"}, 0, {}}), std::nullopt);
  // Without knowing that --rcfile takes a value, the lookup would stop at rc.
  EXPECT_EQ(script(Process{1, 0, "/bin/bash", {"bash", "--rcfile", "rc", "job.sh"}, 0, {}}), "job.sh");
  // A bare name counts as installed, but a path under /usr/local does not while the set of
  // installed shells is empty.
  EXPECT_TRUE(isInstalled("zsh", {}));
  EXPECT_FALSE(isInstalled("/usr/local/bin/zsh", {}));
}

}  // namespace
}  // namespace orvane::caller_identity_test
