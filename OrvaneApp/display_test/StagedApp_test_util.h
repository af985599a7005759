// Helpers of the display tests that start the staged application as a
// user would: a private home, the process and its children, and the X
// server's view of its windows, pixels and keyboard.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <iostream>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "OrvaneApp/display_test/Stillness.h"
#include "orvane_stage_dir.h"
#include "pkg/sentry/crash_record.h"

// Xlib's macros last, so that they reach nothing above.
#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

extern char** environ;

namespace orvane::testing {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

inline bool waitFor(const std::function<bool()>& done, std::chrono::seconds limit = 60s) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(20ms);
  }
  return true;
}

// What a wait for a menu saw, from the lines it read last: a failure
// says which menu opened in place of the one it waited for.
inline std::string menuSeen(const std::vector<int>& lines) {
  return lines.empty() ? "no menu opened" : "a menu of " + std::to_string(lines.size()) + " lines opened";
}

inline std::string readFile(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// User and system CPU seconds from a /proc stat file: the process and all
// its threads', or one thread's.
inline double cpuSeconds(const fs::path& statFile) {
  std::string stat = readFile(statFile);
  const auto close = stat.rfind(')');
  if (close == std::string::npos) return 0;
  std::istringstream fields(stat.substr(close + 2));
  std::string field;
  double ticks = 0;
  for (int i = 3; i <= 15 && fields >> field; ++i) {
    if (i == 14 || i == 15) ticks += std::stod(field);
  }
  return ticks / double(sysconf(_SC_CLK_TCK));
}

inline double cpuSeconds(pid_t pid) { return cpuSeconds("/proc/" + std::to_string(pid) + "/stat"); }

// Seconds since the process started, from its /proc stat file.
inline double secondsRunning(pid_t pid) {
  std::string stat = readFile("/proc/" + std::to_string(pid) + "/stat");
  const auto close = stat.rfind(')');
  if (close == std::string::npos) return 0;
  std::istringstream fields(stat.substr(close + 2));
  std::string field;
  for (int i = 3; i < 22 && fields >> field; ++i) {
  }
  double startTicks = 0;
  double uptime = 0;
  if (!(fields >> startTicks) || !(std::istringstream(readFile("/proc/uptime")) >> uptime)) return 0;
  return uptime - startTicks / double(sysconf(_SC_CLK_TCK));
}

// The processes whose parent is `pid`.
inline std::vector<pid_t> childrenOf(pid_t pid) {
  std::vector<pid_t> children;
  for (const auto& entry : fs::directory_iterator("/proc")) {
    const std::string name = entry.path().filename();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream status(entry.path() / "status");
    std::string line;
    while (std::getline(status, line)) {
      if (line.rfind("PPid:", 0) == 0) {
        if (std::stoi(line.substr(5)) == pid) children.push_back(std::stoi(name));
        break;
      }
    }
  }
  return children;
}

// Every process below `pid`: a terminal's shell and the programs it started.
inline std::vector<pid_t> descendantsOf(pid_t pid) {
  std::vector<pid_t> out;
  for (pid_t child : childrenOf(pid)) {
    out.push_back(child);
    for (pid_t grandchild : descendantsOf(child)) out.push_back(grandchild);
  }
  return out;
}

// The processes below `app` whose command line is `command` (its words
// joined by NULs, as /proc gives them). Other tests' applications may run
// the same command beside this one.
inline std::vector<pid_t> runningBelow(pid_t app, std::string_view command) {
  std::vector<pid_t> found;
  for (pid_t pid : descendantsOf(app))
    if (readFile("/proc/" + std::to_string(pid) + "/cmdline") == command) found.push_back(pid);
  return found;
}

// Waits until each of the application's shells has run for longer than the
// engine's quickest normal run (a quarter of a second): a program that ends
// sooner is taken for one that could not start, and its terminal stays,
// with the reason, until a key is pressed. A test that ends a shell on
// purpose on a quick machine waits for this first.
inline bool shellsPastQuickExit(pid_t app) {
  return waitFor([&] {
    const std::vector<pid_t> shells = childrenOf(app);
    return !shells.empty() &&
           std::all_of(shells.begin(), shells.end(), [](pid_t shell) { return secondsRunning(shell) > 0.3; });
  });
}

inline bool alive(pid_t pid) { return kill(pid, 0) == 0; }

// The icon helpers at work for `home` or a home inside it: the application
// starts one detached when none runs, and it outlives the application.
inline std::vector<pid_t> iconHelpersOf(const fs::path& home) {
  std::vector<pid_t> helpers;
  const std::string own = "HOME=" + home.string();
  std::error_code error;
  for (const auto& entry : fs::directory_iterator("/proc", error)) {
    const std::string name = entry.path().filename();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::error_code unreadable;
    const fs::path exe = fs::read_symlink(entry.path() / "exe", unreadable);
    if (unreadable || exe.filename().string().rfind("orvane-dock-tile", 0) != 0) continue;
    // An ended one waits for its parent, the system, to collect it.
    const std::string stat = readFile(entry.path() / "stat");
    const size_t close = stat.rfind(')');
    if (close == std::string::npos || stat.compare(close + 1, 3, " Z ") == 0) continue;
    std::string environment = readFile(entry.path() / "environ");
    std::istringstream variables(environment);
    for (std::string variable; std::getline(variables, variable, '\0');) {
      if (variable == own || variable.rfind(own + "/", 0) == 0) {
        helpers.push_back(std::stoi(name));
        break;
      }
    }
  }
  return helpers;
}

// Ends them, so that none draws into a home the next test reuses or keeps
// the helper's bus name from the next test's own.
inline void endIconHelpers(const fs::path& home) {
  for (pid_t helper : iconHelpersOf(home)) kill(helper, SIGTERM);
  if (!waitFor([&] { return iconHelpersOf(home).empty(); }, 10s))
    for (pid_t helper : iconHelpersOf(home)) kill(helper, SIGKILL);
}

// The application's own user defaults in a home, as JSON text.
inline fs::path defaultsFile(const fs::path& home) { return home / ".config/orvane/dev.orvane.Orvane.json"; }

// Rewrites the application's defaults as an editor saves them while it
// runs: the whole file anew, in place of the old one.
inline void editDefaultsFile(const fs::path& home, const std::function<void(nlohmann::json&)>& edit) {
  const fs::path file = defaultsFile(home);
  nlohmann::json settings = nlohmann::json::parse(fs::exists(file) ? readFile(file) : "{}", nullptr, false);
  ASSERT_TRUE(settings.is_object()) << readFile(file);
  edit(settings);
  std::ofstream(home / "edited.json") << settings.dump();
  fs::rename(home / "edited.json", file);
}

// Sets a default in a home before the application starts, keeping what the
// file holds already; `value` is the stored form, e.g. {"boolean": true}.
inline void presetDefault(const fs::path& home, const std::string& key, const std::string& value) {
  const fs::path file = defaultsFile(home);
  fs::create_directories(file.parent_path());
  std::string text = fs::exists(file) ? readFile(file) : "{}";
  if (text.find("\"" + key + "\"") != std::string::npos) return;
  const size_t open = text.find('{');
  if (open == std::string::npos) text = "{}";
  const size_t next = text.find_first_not_of(" \t\r\n", text.find('{') + 1);
  const bool empty = next == std::string::npos || text[next] == '}';
  text.insert(text.find('{') + 1, "\"" + key + "\": " + value + (empty ? "" : ", "));
  std::ofstream(file) << text;
}

inline void presetBoolean(const fs::path& home, const std::string& key, bool value) {
  presetDefault(home, key, std::string("{\"boolean\": ") + (value ? "true" : "false") + "}");
}

// The engine settings the application starts with, as an imported settings
// file leaves them ("--key=value" each).
inline void presetSettings(const fs::path& home, const std::vector<std::string>& arguments) {
  std::string list;
  for (const std::string& argument : arguments) list += (list.empty() ? "\\\"" : ", \\\"") + argument + "\\\"";
  presetDefault(home, "importedTerminalSettings", "{\"string\": \"[" + list + "]\"}");
}

// Makes an application that notes the address it is given, in the file
// returned, the home's desktop default for `type` (a content type, or
// x-scheme-handler/SCHEME). A local file comes as its path: the desktop
// hands one over as a file URL or as the path.
inline fs::path installNotingApplication(const fs::path& home, const std::string& type) {
  const fs::path program = home / "noting.sh";
  const fs::path noted = home / "opened.txt";
  std::ofstream(program) << "#!/bin/sh\nprintf '%s\\n' \"${1#file://}\" >\"$HOME/opened.tmp\" && mv \"$HOME/opened.tmp\" \""
                         << noted.string() << "\"\n";
  fs::permissions(program, fs::perms::owner_all);
  fs::create_directories(home / ".local/share/applications");
  std::ofstream(home / ".local/share/applications/orvane-test-noting.desktop")
      << "[Desktop Entry]\nType=Application\nName=Noting\nExec=" << program.string() << " %u\nMimeType=" << type
      << ";\n";
  fs::create_directories(home / ".config");
  std::ofstream(home / ".config/mimeapps.list") << "[Default Applications]\n" << type << "=orvane-test-noting.desktop\n";
  return noted;
}

// The desktop's browser for web pages, as above.
inline fs::path installNotingBrowser(const fs::path& home) { return installNotingApplication(home, "text/html"); }

// The chord a menu item shows, in an accessible tree as its "tree" lines
// print it: the item's labels lie a level below it, its title and then its
// chord. Empty for an item without one, "no item" when none is `title`.
inline std::string menuItemChord(const std::string& tree, const std::string& title) {
  std::istringstream in(tree);
  int item = -1;
  std::vector<std::string> labels;
  for (std::string line; std::getline(in, line);) {
    // A client's closing word is no line of the tree.
    if (line.empty() || !std::isdigit(static_cast<unsigned char>(line[0]))) continue;
    const int depth = std::stoi(line);
    const std::string rest = line.substr(line.find('\t') + 1);
    if (item < 0) {
      if (rest == "menu item\t" + title || rest.starts_with("menu item\t" + title + "\t")) item = depth;
      continue;
    }
    if (depth <= item) break;
    if (depth == item + 1 && rest.starts_with("label\t")) labels.push_back(rest.substr(6, rest.find('\t', 6) - 6));
  }
  if (item < 0) return "no item";
  return labels.size() > 1 ? labels[1] : "";
}

// A small file system of its own at `folder`, for as long as it lives;
// `mounted` is false where this user may not mount one. It can be made
// read-only and writable again while it is in use.
struct SmallVolume {
  fs::path folder;
  bool mounted = false;
  explicit SmallVolume(fs::path at) : folder(std::move(at)) {
    fs::create_directories(folder);
    mounted = ::geteuid() == 0 && ::mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=64k") == 0;
  }
  ~SmallVolume() {
    if (mounted) ::umount2(folder.c_str(), MNT_DETACH);
  }
  SmallVolume(const SmallVolume&) = delete;
  SmallVolume& operator=(const SmallVolume&) = delete;
  bool setReadOnly(bool readOnly) {
    return ::mount("tmpfs", folder.c_str(), "tmpfs", MS_REMOUNT | (readOnly ? MS_RDONLY : 0), "size=64k") == 0;
  }
};

struct AppOptions {
  // A home the application has never run in: the welcome window shows.
  // Otherwise the welcome window is turned off before the first start.
  bool firstStart = false;
  // The executable to start; the stage's by default.
  fs::path program;
  // Where its standard output and error go; the test's own by default.
  fs::path output;
  // Adds to (or replaces in) the environment the application gets.
  std::map<std::string, std::string> environment;
  // Left out of the environment the application gets; `environment` may
  // give one back.
  std::vector<std::string> unset;
  // The command line after the program's name.
  std::vector<std::string> arguments;
};

class App {
 public:
  explicit App(const fs::path& home, const std::map<std::string, std::string>& environment)
      : App(home, AppOptions{.environment = environment}) {}
  explicit App(const fs::path& home, AppOptions options = {}) : home_(home) {
    fs::create_directories(home / ".config");
    fs::create_directories(home / "run");
    fs::permissions(home / "run", fs::perms::owner_all, fs::perm_options::replace);
    if (!options.firstStart) presetBoolean(home, "OrvaneWelcomeDontShowAgain", true);
    std::map<std::string, std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
      const std::string entry = *e;
      const auto eq = entry.find('=');
      if (eq != std::string::npos) env[entry.substr(0, eq)] = entry.substr(eq + 1);
    }
    env["HOME"] = home.string();
    env["XDG_CONFIG_HOME"] = (home / ".config").string();
    env["XDG_DATA_HOME"] = (home / ".local/share").string();
    env["XDG_STATE_HOME"] = (home / ".local/state").string();
    env["XDG_CACHE_HOME"] = (home / ".cache").string();
    env["XDG_RUNTIME_DIR"] = (home / "run").string();
    env["SHELL"] = "/bin/bash";
    for (const std::string& key : options.unset) env.erase(key);
    for (const auto& [key, value] : options.environment) env[key] = value;
    std::vector<std::string> entries;
    for (const auto& [key, value] : env) entries.push_back(key + "=" + value);
    std::vector<char*> envp;
    for (auto& entry : entries) envp.push_back(entry.data());
    envp.push_back(nullptr);
    const std::string program =
        options.program.empty() ? std::string(ORVANE_STAGE_DIR) + "/bin/orvane" : options.program.string();
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& argument : options.arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    output_ = options.output;
    if (!output_.empty() && fs::exists(output_)) outputStart_ = fs::file_size(output_);
    if (!options.output.empty()) {
      posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, options.output.c_str(), O_WRONLY | O_CREAT | O_APPEND,
                                       0600);
      posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    }
    if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
  }

  ~App() {
    if (pid_ > 0 && !exited_) {
      kill(pid_, SIGKILL);
      int status = 0;
      if (waitpid(pid_, &status, 0) == pid_ && WIFSIGNALED(status) && WTERMSIG(status) != SIGKILL) showCrashRecords();
    }
    showSanitizerReport();
  }

  pid_t pid() const { return pid_; }

  // The exit status once the process ended within the limit.
  std::optional<int> waitForExit(std::chrono::seconds limit = 60s) {
    int status = 0;
    const bool ended = waitFor(
        [&] {
          const pid_t done = waitpid(pid_, &status, WNOHANG);
          return done == pid_;
        },
        limit);
    if (!ended) return std::nullopt;
    exited_ = true;
    showSanitizerReport();
    if (WIFSIGNALED(status) && WTERMSIG(status) != SIGKILL) showCrashRecords();
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

 private:
  // A sanitizer's report in the output file of this start goes to the
  // test's own output too, where it can be read, its frames named.
  void showSanitizerReport() {
    if (output_.empty() || reportShown_ || !fs::exists(output_)) return;
    const std::string text = readFile(output_);
    const size_t asan = text.find("==ERROR: ", outputStart_);
    const size_t ubsan = text.find(": runtime error: ", outputStart_);
    const size_t found = std::min(asan, ubsan);
    if (found == std::string::npos) return;
    reportShown_ = true;
    const size_t line = text.rfind('\n', found);
    std::cerr << "The application's output " << output_.filename() << " holds a sanitizer report:\n"
              << text.substr(line == std::string::npos || line < outputStart_ ? outputStart_ : line + 1) << std::flush;
  }

  // What the crash handler wrote when a signal ended the process goes to the
  // test's output: the signal and the frames, those inside the program as
  // module and offset, which the virtual display's runner names as it does a
  // sanitizer's. The application's next start turns a record into a report.
  void showCrashRecords() {
    std::error_code error;
    for (fs::recursive_directory_iterator entry(home_ / ".cache", error), end; !error && entry != end;
         entry.increment(error)) {
      if (entry->path().extension() != ".record") continue;
      const std::string bytes = readFile(entry->path());
      if (const auto record = sentry::crash_record_read(bytes)) std::cerr << crashRecordText(*record) << std::flush;
    }
  }

  static std::string crashRecordText(const sentry::CrashRecord& record) {
    std::ostringstream text;
    text << "The application's crash handler recorded signal " << record.signal << " (" << strsignal(record.signal)
         << ", code " << record.code << ", address 0x" << std::hex << record.fault_address
         << "), innermost frame first:\n";
    for (uint32_t i = 0; i < record.frame_count; ++i) {
      const uint64_t address = record.frames[i];
      text << "    #" << std::dec << i << " 0x" << std::hex << address;
      if (record.image_path[0] != '\0' && address >= record.image_start && address < record.image_end)
        text << " (" << record.image_path << "+0x" << address - record.image_bias << ")";
      text << "\n";
    }
    return text.str();
  }

  fs::path home_;
  pid_t pid_ = -1;
  bool exited_ = false;
  fs::path output_;
  // Where this start's output begins in a file other starts wrote to.
  std::uintmax_t outputStart_ = 0;
  bool reportShown_ = false;
};

// The system beeps the X server rings, whoever rings them, from when it is
// made: its own connection, so that no other reader takes the events.
class Bells {
 public:
  Bells() {
    int opcode = 0, error = 0, major = XkbMajorVersion, minor = XkbMinorVersion;
    if (display_ != nullptr && XkbQueryExtension(display_, &opcode, &event_, &error, &major, &minor))
      XkbSelectEvents(display_, XkbUseCoreKbd, XkbBellNotifyMask, XkbBellNotifyMask);
    if (display_ != nullptr) XSync(display_, False);
  }
  ~Bells() {
    if (display_ != nullptr) XCloseDisplay(display_);
  }
  Bells(const Bells&) = delete;
  Bells& operator=(const Bells&) = delete;

  // How many have rung so far.
  int count() {
    if (display_ == nullptr) return 0;
    XSync(display_, False);
    while (XPending(display_) > 0) {
      XEvent event;
      XNextEvent(display_, &event);
      if (event.type == event_ && reinterpret_cast<XkbAnyEvent&>(event).xkb_type == XkbBellNotify) ++rung_;
    }
    return rung_;
  }

 private:
  Display* display_ = XOpenDisplay(nullptr);
  int event_ = -1;
  int rung_ = 0;
};

struct XServer {
  Display* display = XOpenDisplay(nullptr);
  // A window the application closes while the test reads it makes the
  // read fail, not the test process exit.
  XServer() {
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
  }
  ~XServer() {
    if (display != nullptr) XCloseDisplay(display);
  }

  // The mapped top-level windows the process put up, bottom to top: with a
  // window manager, the clients it manages first (inside its frames),
  // then the pop-ups it does not.
  std::vector<::Window> windowsOf(pid_t pid) {
    std::vector<::Window> found;
    const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", True);
    if (pidAtom == None) return found;
    const auto ofProcess = [&](::Window window) {
      Atom type = 0;
      int format = 0;
      unsigned long items = 0, after = 0;
      unsigned char* data = nullptr;
      bool mine = false;
      if (XGetWindowProperty(display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &items, &after,
                             &data) == Success &&
          data != nullptr) {
        XWindowAttributes attributes;
        mine = items == 1 && *reinterpret_cast<unsigned long*>(data) == static_cast<unsigned long>(pid) &&
               XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable;
        XFree(data);
      }
      return mine;
    };
    for (::Window client : windowList(DefaultRootWindow(display), "_NET_CLIENT_LIST_STACKING")) {
      if (ofProcess(client)) found.push_back(client);
    }
    ::Window root = DefaultRootWindow(display), parent = 0, *children = nullptr;
    unsigned count = 0;
    if (XQueryTree(display, root, &root, &parent, &children, &count) == 0) return found;
    for (unsigned i = 0; i < count; ++i) {
      if (ofProcess(children[i])) found.push_back(children[i]);
    }
    if (children != nullptr) XFree(children);
    return found;
  }

  // A property of window ids (or atoms) of a window; empty without one.
  std::vector<unsigned long> longs(::Window window, const char* property, Atom kind) {
    std::vector<unsigned long> values;
    const Atom atom = XInternAtom(display, property, True);
    if (atom == None) return values;
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, window, atom, 0, 1024, False, kind, &type, &format, &items, &after, &data) ==
            Success &&
        data != nullptr) {
      if (format == 32) {
        const auto* read = reinterpret_cast<const unsigned long*>(data);
        values.assign(read, read + items);
      }
      XFree(data);
    }
    return values;
  }
  std::vector<::Window> windowList(::Window window, const char* property) {
    const std::vector<unsigned long> ids = longs(window, property, XA_WINDOW);
    return {ids.begin(), ids.end()};
  }

  // The window manager's states of a client (_NET_WM_STATE_MAXIMIZED_VERT
  // and so on), by name.
  std::vector<std::string> statesOf(::Window window) {
    std::vector<std::string> names;
    for (unsigned long atom : longs(window, "_NET_WM_STATE", XA_ATOM)) {
      char* name = XGetAtomName(display, atom);
      if (name != nullptr) {
        names.emplace_back(name);
        XFree(name);
      }
    }
    return names;
  }
  bool hasState(::Window window, const std::string& state) {
    const std::vector<std::string> states = statesOf(window);
    return std::find(states.begin(), states.end(), state) != states.end();
  }

  // Where the window's top-left corner is on the screen.
  struct Place {
    int x = 0, y = 0;
    friend bool operator==(const Place&, const Place&) = default;
  };
  Place placeOf(::Window window) {
    Place place;
    ::Window child = 0;
    XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &place.x, &place.y, &child);
    return place;
  }

  // The window's title as the desktop shows it.
  std::string titleOf(::Window window) {
    const Atom name = XInternAtom(display, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    std::string title;
    if (XGetWindowProperty(display, window, name, 0, 1024, False, utf8, &type, &format, &items, &after, &data) ==
            Success &&
        data != nullptr) {
      title.assign(reinterpret_cast<char*>(data), items);
      XFree(data);
    }
    return title;
  }

  // The window a window belongs to (WM_TRANSIENT_FOR), or none.
  ::Window transientFor(::Window window) {
    ::Window parent = 0;
    return XGetTransientForHint(display, window, &parent) ? parent : 0;
  }

  // The process's mapped window with that title.
  std::optional<::Window> windowTitled(pid_t pid, const std::string& title) {
    for (::Window window : windowsOf(pid)) {
      if (titleOf(window) == title) return window;
    }
    return std::nullopt;
  }

  struct Size {
    int width = 0, height = 0;
  };
  Size sizeOf(::Window window) {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes)) return {};
    return {attributes.width, attributes.height};
  }

  // The pixels of a rectangle of the window, row by row; empty when it
  // cannot be read.
  std::vector<unsigned long> pixels(::Window window, int x, int y, int width, int height) {
    std::vector<unsigned long> out;
    XImage* image = XGetImage(display, window, x, y, width, height, AllPlanes, ZPixmap);
    if (image == nullptr) return out;
    out.reserve(static_cast<size_t>(width) * height);
    for (int row = 0; row < height; ++row) {
      for (int column = 0; column < width; ++column) out.push_back(XGetPixel(image, column, row));
    }
    XDestroyImage(image);
    return out;
  }

  // Every pixel of the window.
  std::vector<unsigned long> pixels(::Window window) {
    const Size size = sizeOf(window);
    return pixels(window, 0, 0, size.width, size.height);
  }
  // Waits until the window shows the same pixels twice in a row (a
  // blinking text cursor keeps it from that: see gtk-cursor-blink), all
  // but the places where status rings keep moving, which it keeps in
  // `movingRings`. A window mapped but not drawn yet shows one colour
  // throughout, as still as a drawn one: it is waited for too.
  // A window that goes meanwhile (destroyed, or unmapped once shown) will
  // not settle: false at once, not at the end of the wait.
  bool settle(::Window window) {
    return settleAs(window, [&] { return capture(window); }, 0, 0);
  }
  // The same for a part of the window (one that shows something).
  bool settle(::Window window, int left, int top, int width, int height) {
    return settleAs(window, [&] { return Capture{pixels(window, left, top, width, height), width}; }, left, top);
  }
  // Where the last settle saw rings move, in the window's pixels.
  std::vector<Stillness::Box> movingRings;

  // Every pixel of the window, and how many a row.
  struct Capture {
    std::vector<unsigned long> pixels;
    int width = 0;
  };
  Capture capture(::Window window) {
    const Size size = sizeOf(window);
    return {pixels(window, 0, 0, size.width, size.height), size.width};
  }
  // Settles the captures of a part of the window from (left, top): a
  // window that grows or shrinks meanwhile is read at its new size.
  bool settleAs(::Window window, const std::function<Capture()>& next, int left, int top) {
    Stillness stillness;
    movingRings.clear();
    bool shown = false, gone = false;
    const bool still = waitFor([&] {
      std::this_thread::sleep_for(150ms);
      XWindowAttributes attributes;
      if (!XGetWindowAttributes(display, window, &attributes) || (shown && attributes.map_state != IsViewable))
        return gone = true;
      shown = shown || attributes.map_state == IsViewable;
      Capture now = next();
      return stillness.still(std::move(now.pixels), now.width);
    });
    for (const Stillness::Box& ring : stillness.rings())
      movingRings.push_back({ring.left + left, ring.top + top, ring.right + left, ring.bottom + top});
    return still && !gone;
  }

  // Whether two captures of the window differ other than where the last
  // settle saw rings move.
  bool differsBesideRings(const Capture& a, const Capture& b) {
    if (a.width != b.width) return true;
    const std::optional<std::vector<Stillness::Box>> move = Stillness::changes(a.pixels, b.pixels, a.width);
    return !move || !Stillness::allWithin(*move, movingRings);
  }
  // Does what shows in the window, then waits until it has shown and the
  // window is still again. The window settles first, so that a ring
  // turning in it is not taken for what the act showed.
  bool shows(::Window window, const std::function<void()>& act) {
    if (!settle(window)) return false;
    const Capture before = capture(window);
    act();
    return waitFor([&] { return differsBesideRings(before, capture(window)); }) && settle(window);
  }

  // The pointer moved to a point of the window, and a button pressed or
  // released where it is: the steps of a drag, each given time to arrive.
  void pointerAt(::Window window, int x, int y) {
    int rootX = 0, rootY = 0;
    ::Window child = 0;
    XTranslateCoordinates(display, window, DefaultRootWindow(display), x, y, &rootX, &rootY, &child);
    XTestFakeMotionEvent(display, -1, rootX, rootY, CurrentTime);
    XSync(display, False);
    std::this_thread::sleep_for(60ms);
  }
  void button(unsigned number, bool down) {
    XTestFakeButtonEvent(display, number, down ? True : False, CurrentTime);
    XSync(display, False);
    std::this_thread::sleep_for(60ms);
  }

  // A left click at a point of the window.
  void click(::Window window, int x, int y, unsigned button = 1) {
    pointerAt(window, x, y);
    XTestFakeButtonEvent(display, button, True, CurrentTime);
    XSync(display, False);
    std::this_thread::sleep_for(30ms);
    XTestFakeButtonEvent(display, button, False, CurrentTime);
    XSync(display, False);
    std::this_thread::sleep_for(30ms);
  }

  // The mapped top-level window the process put up.
  std::optional<::Window> windowOf(pid_t pid) {
    const std::vector<::Window> all = windowsOf(pid);
    if (all.empty()) return std::nullopt;
    return all.front();
  }

  // How far apart two pixels' colours are, summed over the channels.
  // Written out channel by channel: the tests build unoptimised, and the
  // waits call this for every pixel of a window many times a second.
  static int distance(unsigned long a, unsigned long b) {
    const int blue = int(a & 0xff) - int(b & 0xff);
    const int green = int((a >> 8) & 0xff) - int((b >> 8) & 0xff);
    const int red = int((a >> 16) & 0xff) - int((b >> 16) & 0xff);
    return std::abs(blue) + std::abs(green) + std::abs(red);
  }

  // A terminal window's background: the commonest colour of a sparse grid
  // below the title, away from the edges.
  static unsigned long commonestPixel(XImage* image, int width, int height) {
    std::map<unsigned long, size_t> seen;
    for (int y = height / 4; y < height; y += 8)
      for (int x = 8; x < width - 8; x += 4) ++seen[XGetPixel(image, x, y)];
    unsigned long background = 0;
    size_t most = 0;
    for (const auto& [pixel, count] : seen)
      if (count > most) background = pixel, most = count;
    return background;
  }

  // How many pixels of the terminal's area are text: they stand out from
  // the background, where panels and margins differ from it only a little.
  size_t markedPixels(::Window window) {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes)) return 0;
    XImage* image = XGetImage(display, window, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
    if (image == nullptr) return 0;
    // The terminal's area: away from the edges, and the rows that are
    // mostly its background (the window's commonest colour), up from the
    // canvas's navigation bar at the bottom, if it shows, to the menu bar
    // or the title, whose text would count before the terminal drew.
    const unsigned long background = commonestPixel(image, attributes.width, attributes.height);
    const auto rowMarks = [&](int y) {
      size_t row = 0;
      for (int x = 8; x < attributes.width - 8; ++x) row += distance(XGetPixel(image, x, y), background) > 200;
      return row;
    };
    const auto mostlyMarked = [&](size_t row) { return 2 * row > size_t(attributes.width - 16); };
    int y = attributes.height - 9;
    while (y >= 8 && mostlyMarked(rowMarks(y))) --y;
    size_t marked = 0;
    for (; y >= 8; --y) {
      const size_t row = rowMarks(y);
      if (mostlyMarked(row)) {
        // A thin line low in the window is the focused pane's ring, and the
        // terminal lies above it; the bar over the terminal is near the top.
        int top = y;
        while (top > 8 && mostlyMarked(rowMarks(top - 1))) --top;
        if (y - top < 8 && 4 * y > 3 * attributes.height) {
          y = top;
          continue;
        }
        break;
      }
      marked += row;
    }
    XDestroyImage(image);
    return marked;
  }

  // Whether the window manager has taken the window into a frame of its own.
  bool framed(::Window window) {
    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, window, &root, &parent, &children, &count)) return false;
    if (children != nullptr) XFree(children);
    return parent != root;
  }

  // Whether the desktop shows the window full screen: in that state, and
  // as large as the screen.
  bool fullScreen(::Window window) {
    const Atom state = XInternAtom(display, "_NET_WM_STATE", False);
    const Atom full = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False);
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    bool stated = false;
    if (XGetWindowProperty(display, window, state, 0, 64, False, XA_ATOM, &type, &format, &items, &after,
                           &data) == Success &&
        data != nullptr) {
      const Atom* atoms = reinterpret_cast<const Atom*>(data);
      stated = std::find(atoms, atoms + items, full) != atoms + items;
      XFree(data);
    }
    const Screen* screen = DefaultScreenOfDisplay(display);
    const Size size = sizeOf(window);
    return stated && size.width == screen->width && size.height == screen->height;
  }

  // The horizontal middles of the menu bar's titles, left to right: the
  // runs of dark pixels along the bar, which ends above the terminal's
  // first row of text.
  std::vector<int> menuTitles(::Window window) {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes)) return {};
    constexpr int kBar = 20;
    const std::vector<unsigned long> bar = pixels(window, 0, 2, attributes.width, kBar);
    // A window that changed its size since it was asked gives no image.
    if (bar.size() != size_t(attributes.width) * kBar) return {};
    std::vector<bool> dark(size_t(attributes.width), false);
    for (int y = 0; y < kBar; ++y) {
      for (int column = 0; column < attributes.width; ++column) {
        if (distance(bar[size_t(y * attributes.width + column)], 0xffffff) > 400)
          dark[size_t(column)] = true;
      }
    }
    // A title's letters stand closer together than the titles do.
    return runMiddles(dark, 8);
  }

  // The middles of the runs of marked columns, left to right, where a run
  // goes on across gaps narrower than `gap`.
  static std::vector<int> runMiddles(const std::vector<bool>& marked, int gap) {
    const int width = int(marked.size());
    std::vector<int> middles;
    for (int column = 0; column < width;) {
      if (!marked[size_t(column)]) {
        ++column;
        continue;
      }
      int end = column, unmarked = 0;
      for (int next = column; next < width && unmarked < gap; ++next) {
        unmarked = marked[size_t(next)] ? 0 : unmarked + 1;
        if (marked[size_t(next)]) end = next;
      }
      middles.push_back((column + end) / 2);
      column = end + gap;
    }
    return middles;
  }

  // The middles of the runs of text along a row of a window, left to
  // right: the pixels that stand out from the window's background at its
  // right edge. Letters and the words of one title stand closer than
  // buttons do.
  std::vector<int> textRuns(::Window window, int y) {
    const Size size = sizeOf(window);
    const std::vector<unsigned long> row = pixels(window, 0, y - 3, size.width, 7);
    if (row.empty()) return {};
    const unsigned long background = row[size_t(size.width - 4)];
    std::vector<bool> marked(size_t(size.width), false);
    for (size_t i = 0; i < row.size(); ++i)
      if (distance(row[i], background) > 250) marked[i % size_t(size.width)] = true;
    return runMiddles(marked, 14);
  }

  // The row of the title area: the band between the menu bar and the
  // canvas's navigator track at its top, read down a column of the window
  // (three quarters across, clear of the sidebar): the first rows down
  // from the menu bar in the chrome's colour, which the chrome has just
  // above the panes.
  std::optional<int> titleAreaRow(::Window window) {
    const Size size = sizeOf(window);
    const std::vector<unsigned long> column = pixels(window, size.width * 3 / 4, 0, 1, size.height);
    if (column.empty()) return std::nullopt;
    const unsigned long background = column[column.size() * 3 / 4];
    size_t paneTop = 0;
    while (paneTop < column.size() && column[paneTop] != background) ++paneTop;
    if (paneTop == 0 || paneTop == column.size()) return std::nullopt;
    const unsigned long chrome = column[paneTop - 1];
    for (size_t y = 4; y + 4 <= paneTop; ++y) {
      bool band = true;
      for (size_t in = y; in < y + 4; ++in) band = band && distance(column[in], chrome) <= 15;
      if (band) return int(y) + 2;
    }
    return std::nullopt;
  }

  // The process's windows the desktop manages: its pop-ups (menus,
  // popovers, tooltips) carry its pid too, and come and go on their own.
  std::vector<::Window> managedWindows(pid_t pid) {
    std::vector<::Window> found;
    for (::Window window : windowsOf(pid)) {
      XWindowAttributes attributes;
      if (XGetWindowAttributes(display, window, &attributes) && !attributes.override_redirect) found.push_back(window);
    }
    return found;
  }
  // The process's pop-ups (open menus), which the desktop does not manage.
  std::vector<::Window> popUpWindows(pid_t pid) {
    std::vector<::Window> found;
    for (::Window window : windowsOf(pid)) {
      XWindowAttributes attributes;
      if (XGetWindowAttributes(display, window, &attributes) && attributes.override_redirect)
        found.push_back(window);
    }
    return found;
  }

  // The size of the tool tip that shows once the pointer rests at a point
  // of `window` and the tip has held still; none when none shows.
  std::optional<Size> restingToolTip(pid_t pid, ::Window window, int left, int top) {
    pointerAt(window, left, top);
    std::optional<Size> tip;
    const bool shown = waitFor([&] {
      const std::vector<::Window> open = popUpWindows(pid);
      if (open.empty()) return false;
      const Size now = sizeOf(open.front());
      const std::optional<Size> before = std::exchange(tip, now);
      return before && before->width == now.width && before->height == now.height && settle(open.front());
    }, 20s);
    return shown ? tip : std::nullopt;
  }

  // The vertical middles of a menu's lines of text, top to bottom: rows
  // with dark letters in them (`ink` from white), where the unpainted
  // margin around the menu is dark all along.
  std::vector<int> menuRows(::Window menu, int ink = 400) {
    const Size size = sizeOf(menu);
    const int from = size.width / 8, to = size.width / 2;
    const std::vector<unsigned long> shown = pixels(menu, from, 0, to - from, size.height);
    if (shown.empty()) return {};
    std::vector<bool> text(size_t(size.height), false);
    for (int y = 0; y < size.height; ++y) {
      int dark = 0;
      for (int column = 0; column < to - from; ++column)
        dark += distance(shown[size_t(y * (to - from) + column)], 0xffffff) > ink;
      text[size_t(y)] = dark > 0 && dark < (to - from) / 2;
    }
    return runMiddles(text, 6);
  }

  // The process's open menu once it shows `count` lines of text, and the
  // lines' middles; the menu's rounded edges are no lines.
  std::optional<::Window> menuOfLines(pid_t pid, size_t count, std::vector<int>& lines, int ink = 400) {
    std::optional<::Window> menu;
    const bool shown = waitFor([&] {
      const std::vector<::Window> open = popUpWindows(pid);
      if (open.empty()) return false;
      menu = open.front();
      const int height = sizeOf(*menu).height;
      lines = menuRows(*menu, ink);
      std::erase_if(lines, [&](int line) { return line < 30 || line > height - 30; });
      return lines.size() == count;
    }, 20s);
    return shown ? menu : std::nullopt;
  }

  // Whether no client holds the keyboard: a menu grabs it while it is
  // open and lets go a little after its window is gone, and keys typed
  // before then are the menu's.
  bool keyboardFree() {
    const int grabbed = XGrabKeyboard(display, DefaultRootWindow(display), False, GrabModeAsync, GrabModeAsync,
                                      CurrentTime);
    if (grabbed == GrabSuccess) XUngrabKeyboard(display, CurrentTime);
    XSync(display, False);
    return grabbed == GrabSuccess;
  }

  void focus(::Window window) {
    XSetInputFocus(display, window, RevertToParent, CurrentTime);
    XSync(display, False);
  }

  void key(KeySym sym, bool shift) {
    const KeyCode shiftCode = XKeysymToKeycode(display, XK_Shift_L);
    const KeyCode code = XKeysymToKeycode(display, sym);
    if (shift) XTestFakeKeyEvent(display, shiftCode, True, CurrentTime);
    XTestFakeKeyEvent(display, code, True, CurrentTime);
    XTestFakeKeyEvent(display, code, False, CurrentTime);
    if (shift) XTestFakeKeyEvent(display, shiftCode, False, CurrentTime);
    XSync(display, False);
    std::this_thread::sleep_for(5ms);
  }

  // A key pressed while the modifiers are held, as in Ctrl+Shift+V.
  void chord(std::initializer_list<KeySym> modifiers, KeySym sym) { chord(std::vector<KeySym>(modifiers), sym); }
  void chord(const std::vector<KeySym>& modifiers, KeySym sym) {
    for (KeySym m : modifiers) XTestFakeKeyEvent(display, XKeysymToKeycode(display, m), True, CurrentTime);
    const KeyCode code = XKeysymToKeycode(display, sym);
    XTestFakeKeyEvent(display, code, True, CurrentTime);
    XTestFakeKeyEvent(display, code, False, CurrentTime);
    for (auto m = std::rbegin(modifiers); m != std::rend(modifiers); ++m) {
      XTestFakeKeyEvent(display, XKeysymToKeycode(display, *m), False, CurrentTime);
    }
    XSync(display, False);
    std::this_thread::sleep_for(5ms);
  }

  // Types ASCII text as the keyboard would: shifted where the key's
  // unshifted symbol is another.
  void type(const std::string& text) {
    for (const char c : text) {
      KeySym sym = 0;
      if (c == '\n') {
        sym = XK_Return;
      } else if (c == ' ') {
        sym = XK_space;
      } else {
        const char name[2] = {c, 0};
        sym = XStringToKeysym(name);
        if (sym == NoSymbol) {
          static const std::map<char, KeySym> punctuation = {
              {'$', XK_dollar},     {'(', XK_parenleft}, {')', XK_parenright}, {'*', XK_asterisk},
              {'>', XK_greater},    {'-', XK_minus},     {'/', XK_slash},      {'.', XK_period},
              {'=', XK_equal},      {'_', XK_underscore}, {';', XK_semicolon}, {'&', XK_ampersand},
              {'|', XK_bar},        {'"', XK_quotedbl},  {'\'', XK_apostrophe}, {'%', XK_percent},
              {'\\', XK_backslash}, {',', XK_comma},     {':', XK_colon},      {'+', XK_plus},
              {'[', XK_bracketleft}, {']', XK_bracketright}, {'?', XK_question}, {'<', XK_less},
              {'!', XK_exclam},     {'#', XK_numbersign}, {'@', XK_at},       {'~', XK_asciitilde},
              {'{', XK_braceleft},  {'}', XK_braceright}, {'^', XK_asciicircum}, {'`', XK_grave}};
          sym = punctuation.at(c);
        }
      }
      const KeyCode code = XKeysymToKeycode(display, sym);
      const bool shift = XkbKeycodeToKeysym(display, code, 0, 0) != sym;
      key(sym, shift);
    }
  }

  // Whether the keyboard's focus is the window or inside it.
  bool focusIsIn(::Window window) {
    ::Window focus = 0;
    int revert = 0;
    XGetInputFocus(display, &focus, &revert);
    while (focus != 0 && focus != PointerRoot) {
      if (focus == window) return true;
      ::Window root = 0, parent = 0, *children = nullptr;
      unsigned count = 0;
      if (!XQueryTree(display, focus, &root, &parent, &children, &count)) return false;
      if (children != nullptr) XFree(children);
      if (parent == root) return false;
      focus = parent;
    }
    return false;
  }

  // The X server's time now, as a desktop's activation token carries it:
  // the time of a property change on a window of the test's own.
  Time serverTime() {
    const ::Window probe = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    XSelectInput(display, probe, PropertyChangeMask);
    const Atom atom = XInternAtom(display, "ORVANE_TEST_TIME", False);
    XChangeProperty(display, probe, atom, XA_STRING, 8, PropModeReplace, nullptr, 0);
    XSync(display, False);
    XEvent event{};
    waitFor([&] { return XCheckTypedWindowEvent(display, probe, PropertyNotify, &event) == True; });
    XDestroyWindow(display, probe);
    return event.xproperty.time;
  }

  void closeWindow(::Window window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XSync(display, False);
  }
};

// A window manager on the test's display (openbox, with its own settings
// in the test's home), for what only one does: maximising, minimising,
// moving and framing windows. Started before the application and stopped
// after it. It leaves the root window as it found it: openbox ended while
// it manages a window keeps its list of clients and its check window there,
// and the server gives those ids to later clients' windows.
class WindowManager {
 public:
  WindowManager(XServer& x, const fs::path& home) : x_(x), rootProperties_(propertiesOfRoot()) {
    std::map<std::string, std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
      const std::string entry = *e;
      const auto eq = entry.find('=');
      if (eq != std::string::npos) env[entry.substr(0, eq)] = entry.substr(eq + 1);
    }
    env["HOME"] = home.string();
    env["XDG_CONFIG_HOME"] = (home / ".config").string();
    std::vector<std::string> entries;
    for (const auto& [key, value] : env) entries.push_back(key + "=" + value);
    std::vector<char*> envp;
    for (auto& entry : entries) envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::string program = "openbox", disable = "--sm-disable";
    char* argv[] = {program.data(), disable.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, (home / "openbox.log").c_str(),
                                     O_WRONLY | O_CREAT | O_APPEND, 0600);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    if (posix_spawnp(&pid_, program.c_str(), &actions, nullptr, argv, envp.data()) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    running_ = pid_ > 0 && waitFor([&] {
      return !x_.windowList(DefaultRootWindow(x_.display), "_NET_SUPPORTING_WM_CHECK").empty();
    }, 30s);
  }
  ~WindowManager() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
    const ::Window root = DefaultRootWindow(x_.display);
    for (Atom property : propertiesOfRoot()) {
      if (std::find(rootProperties_.begin(), rootProperties_.end(), property) == rootProperties_.end())
        XDeleteProperty(x_.display, root, property);
    }
    XSync(x_.display, False);
  }
  bool running() const { return running_; }

 private:
  std::vector<Atom> propertiesOfRoot() {
    int count = 0;
    Atom* listed = XListProperties(x_.display, DefaultRootWindow(x_.display), &count);
    std::vector<Atom> properties(listed, listed + count);
    if (listed != nullptr) XFree(listed);
    return properties;
  }

  XServer& x_;
  std::vector<Atom> rootProperties_;
  pid_t pid_ = -1;
  bool running_ = false;
};

class OrvaneDisplay : public ::testing::Test {
 protected:
  void SetUp() override {
    if (x.display == nullptr) GTEST_SKIP() << "needs an X display";
    int event = 0, error = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(x.display, &event, &error, &major, &minor)) GTEST_SKIP() << "no XTEST extension";
    char pattern[] = "/tmp/orvane-home-XXXXXX";
    home = mkdtemp(pattern);
    // The pointer where no window appears: one left over a menu bar by the
    // last test would give the bar the next window's focus.
    const Screen* screen = DefaultScreenOfDisplay(x.display);
    XTestFakeMotionEvent(x.display, -1, screen->width - 1, screen->height - 1, CurrentTime);
    XSync(x.display, False);
  }
  void TearDown() override {
    std::error_code ignored;
    if (!home.empty()) endIconHelpers(home);
    if (!home.empty()) fs::remove_all(home, ignored);
  }

  // The rail's column: the minimal sidebar's left strip, as wide as a
  // caret and its insets.
  static constexpr int kRailWidth = 44;

  // The middle of the first mark below the menu bar in the rail's column:
  // the first workspace's caret.
  std::optional<int> caretMiddle(::Window window) {
    const int height = x.sizeOf(window).height;
    const std::vector<unsigned long> column = x.pixels(window, 0, 0, kRailWidth, height);
    if (column.empty()) return std::nullopt;
    const auto at = [&](int cx, int y) { return column[size_t(y * kRailWidth + cx)]; };
    // The bar's bottom edge is a line across the window.
    int y = 0;
    while (y < height / 2 && XServer::distance(at(1, y), at(1, 0)) < 30) ++y;
    std::optional<int> top, bottom;
    for (++y; y < height / 2; ++y) {
      const bool marked = XServer::distance(at(kRailWidth / 2, y), at(1, y)) > 60;
      if (marked && !top) top = y;
      if (marked) bottom = y;
      if (top && !marked) break;
    }
    if (!top) return std::nullopt;
    return (*top + *bottom) / 2;
  }

  // Opens menu `menu` of the window's menu bar and chooses its item `item`
  // (counted from 0) from the keyboard.
  void chooseMenuItem(pid_t pid, ::Window window, size_t menu, size_t item) {
    const std::vector<int> titles = x.menuTitles(window);
    ASSERT_GT(titles.size(), menu) << "the menu bar shows " << titles.size() << " titles";
    x.click(window, titles[menu], 11);
    ASSERT_TRUE(waitFor([&] { return x.popUpWindows(pid).size() == 1; }, 20s)) << "no menu opened";
    ASSERT_TRUE(waitFor([&] { return !x.keyboardFree(); }, 20s)) << "the menu does not take the keys";
    x.key(XK_Down, false);
    x.key(XK_Up, false);
    for (size_t i = 0; i < item; ++i) x.key(XK_Down, false);
    x.key(XK_Return, false);
    ASSERT_TRUE(waitFor([&] { return x.popUpWindows(pid).empty() && x.keyboardFree(); }, 20s))
        << "the menu stays open";
  }

  // Starts the application and waits for its terminal window with a
  // prompt drawn in it.
  ::Window start(App& app) {
    EXPECT_GT(app.pid(), 0);
    std::optional<::Window> window;
    EXPECT_TRUE(waitFor([&] { return (window = x.windowOf(app.pid())).has_value(); })) << "no window appeared";
    if (!window) return 0;
    x.focus(*window);
    EXPECT_TRUE(waitFor([&] { return x.markedPixels(*window) > 50; })) << "nothing was drawn in the window";
    return *window;
  }

  // Opens a new window with its chord, Ctrl+Shift+N, from the window that
  // has the keys, and waits for it to show with its shell's prompt drawn;
  // 0 when it did not in time.
  ::Window openWindow(App& app, std::chrono::seconds limit = 60s) {
    const std::vector<::Window> before = x.windowsOf(app.pid());
    x.chord({XK_Control_L, XK_Shift_L}, XK_n);
    const std::optional<::Window> made = windowBesides(app.pid(), before, limit);
    EXPECT_TRUE(made) << "no new window appeared";
    if (!made) return 0;
    const bool drawn = waitFor([&] { return x.markedPixels(*made) > 50; }, limit);
    EXPECT_TRUE(drawn) << "nothing was drawn in the new window";
    return drawn ? *made : 0;
  }

  // A window of the process that is not among `known`, once one shows:
  // the topmost, when several do.
  std::optional<::Window> windowBesides(pid_t pid, const std::vector<::Window>& known,
                                        std::chrono::seconds limit = 60s) {
    std::optional<::Window> found;
    waitFor([&] {
      for (::Window w : x.windowsOf(pid))
        if (std::find(known.begin(), known.end(), w) == known.end()) found = w;
      return found.has_value();
    }, limit);
    return found;
  }

  // Closes a terminal window once its shell has run a command, so that
  // nothing runs that the close would ask about.
  void closeIdle(::Window terminal) {
    x.focus(terminal);
    fs::remove(home / "idle.txt");
    x.type(markPrompts("idle") + "echo idle >$HOME/idle.txt\n");
    EXPECT_TRUE(waitFor([&] { return readFile(home / "idle.txt") == "idle\n"; }));
    EXPECT_TRUE(commandEnded("idle")) << "the application still takes the command for running: " << terminalList();
    x.closeWindow(terminal);
  }

  // The start of a command line that titles every later prompt of the
  // shell `mark`. The title comes after the shell integration's prompt
  // mark, so a terminal titled `mark` has read that its shell waits at a
  // prompt, and a close would not ask whether to end a program.
  static std::string markPrompts(const std::string& mark) {
    return "MARK=" + mark + "; [[ $PS1 == *MARK* ]] || PS1=$PS1'\\[\\e]2;$MARK\\a\\]'; ";
  }

  // Waits until the application knows that the command run in the focused
  // terminal has ended and its shell, whose prompts `markPrompts` titled
  // `mark`, shows its prompt again. The shell integration reports the end
  // of a command before that prompt. The terminals are listed from outside
  // them, over the session bus, as a command run in one would itself be
  // running.
  bool commandEnded(const std::string& mark) { return commandRunningIs(false, "\"title\":\"" + mark + "\""); }
  // A folder of its own for a command line to `cd` to, in any of the
  // shells, which commandEndedIn then waits for. "Not running" alone can
  // be the state from before the application heard the command start.
  fs::path freshFolder() {
    static int serial = 0;
    const fs::path folder = home / ("ended-" + std::to_string(++serial));
    fs::create_directories(folder);
    return folder;
  }
  // Waits until the application knows that the command line that went to
  // `folder` has ended: each shell's integration reports its folder after
  // the end of a command, at the next prompt.
  bool commandEndedIn(const fs::path& folder) {
    return commandRunningIs(false, "\"workingDirectory\":\"" + folder.string() + "\"");
  }
  // Waits until the application knows that a command runs there, as it
  // does once the shell integration has reported it.
  bool commandStarted() { return commandRunningIs(true); }
  // Waits until the application takes `count` of its terminals for running
  // a command. A program's process runs before the application has read
  // the start its shell reported, and a close asks only after that.
  bool commandsRunning(size_t count) {
    return waitFor([&] {
      const std::string list = terminalList(), running = "\"commandRunning\":true";
      size_t n = 0;
      for (size_t at = list.find(running); at != std::string::npos; at = list.find(running, at + 1)) ++n;
      return n == count;
    });
  }
  // The application's terminals as it lists them over the session bus,
  // one record each; empty when it did not answer.
  static std::string terminalList() {
    std::string list;
    if (FILE* pipe = ::popen("gdbus call --session --timeout 60 --dest dev.orvane.Orvane --object-path "
                             "/dev/orvane/Orvane/AppleEvents --method dev.orvane.Orvane.AppleEvents.Send "
                             "Orvn LsTr '{}' 2>/dev/null",
                             "r")) {
      char chunk[4096];
      for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;) list.append(chunk, n);
      ::pclose(pipe);
    }
    // The records' keys, whatever quoting gdbus gave the reply's text.
    list.erase(std::remove(list.begin(), list.end(), '\\'), list.end());
    return list;
  }
  bool commandRunningIs(bool running, const std::string& also = {}) {
    return waitFor([&] {
      const std::string list = terminalList();
      const std::string start = "{\"id\":\"";
      for (size_t at = list.find(start); at != std::string::npos;) {
        const size_t next = list.find(start, at + 1);
        const std::string record = list.substr(at, next - at);
        if (record.find("\"focused\":true") != std::string::npos)
          return record.find(running ? "\"commandRunning\":true" : "\"commandRunning\":false") != std::string::npos &&
                 record.find(also) != std::string::npos;
        at = next;
      }
      return false;
    });
  }

  // Runs a command line in the terminal that has the keys and waits until
  // it ended; false when it did not end in time.
  bool runTyped(const std::string& command) {
    static int serial = 0;
    const fs::path done = home / ("done-" + std::to_string(++serial));
    x.type(command + "; : >" + done.string() + "\n");
    return waitFor([&] { return fs::exists(done); }, 30s);
  }

  // Whether the terminal's last column shows in the window: a block is
  // put in it on every row, and some column of the window's pixels then
  // stands out from the background down most of its height. The blocks
  // stay until `endBlocks`.
  bool lastColumnShows(::Window terminal) {
    x.focus(terminal);
    x.type(
        "clear; c=$(tput cols); for ((i = 1; i <= $(tput lines); i++)); do printf "
        "'\\e[%d;%dH\\xe2\\x96\\x88' $i $c; "
        "done; read -r\n");
    return waitFor(
        [&] {
          const XServer::Size size = x.sizeOf(terminal);
          const std::vector<unsigned long> shown = x.pixels(terminal);
          if (shown.size() != size_t(size.width) * size_t(size.height)) return false;
          std::map<unsigned long, size_t> seen;
          for (unsigned long pixel : shown) ++seen[pixel];
          const unsigned long background = std::max_element(seen.begin(), seen.end(), [](auto& a, auto& b) {
                                             return a.second < b.second;
                                           })->first;
          for (int column = 0; column < size.width; ++column) {
            int marked = 0;
            for (int row = 0; row < size.height; ++row)
              marked += XServer::distance(shown[size_t(row) * size_t(size.width) + size_t(column)],
                                          background) > 200;
            if (2 * marked > size.height) return true;
          }
          return false;
        },
        20s);
  }
  void endBlocks(::Window terminal) {
    x.focus(terminal);
    x.type("\n");
  }

  // The terminal that takes what is typed now.
  std::string focusedShell() {
    fs::remove(home / "who");
    if (!runTyped("echo $ORVANE_TERMINAL_ID >$HOME/who")) return {};
    std::string id = readFile(home / "who");
    if (!id.empty() && id.back() == '\n') id.pop_back();
    return id;
  }

  // Answers New Preview's question, which `ask` brings up over the
  // application's one window, with the page's path (relative to the
  // focused terminal's folder), and waits for the window to be still
  // again with the preview in it and the keys.
  void openPreview(pid_t pid, ::Window window, const std::function<void()>& ask, const std::string& page) {
    ask();
    // The question takes the keys once it has drawn itself.
    const std::optional<::Window> question = windowBesides(pid, {window});
    ASSERT_TRUE(question && x.settle(*question)) << "New Preview asked nothing";
    x.focus(*question);
    x.type(page + "\n");
    ASSERT_TRUE(waitFor([&] { return x.windowsOf(pid).size() == 1; }, 20s)) << "the question stayed";
    x.focus(window);
    ASSERT_TRUE(x.settle(window));
  }

  // A still text cursor in the application's GTK widgets, so that a window
  // whose pixels stay the same has finished what it was doing.
  void stillTextCursor() {
    fs::create_directories(home / ".config/gtk-4.0");
    std::ofstream(home / ".config/gtk-4.0/settings.ini") << "[Settings]\ngtk-cursor-blink=false\n";
  }

  // Answers the question about a program in a terminal with "Until It
  // Exits", the last of its three buttons: the question is the one window
  // of the application besides `shown`.
  void allowUntilItExits(App& app, const std::vector<::Window>& shown) {
    const std::optional<::Window> question = windowBesides(app.pid(), shown);
    ASSERT_TRUE(question && x.settle(*question)) << "no question about the program";
    const XServer::Size asked = x.sizeOf(*question);
    x.click(*question, asked.width * 5 / 6, asked.height - 24);
  }

  // Runs `action`, which opens a save dialog, and answers the dialog with
  // the path typed into its name field (after stillTextCursor()).
  void saveAs(App& app, const std::function<void()>& action, const fs::path& file) {
    const size_t shown = x.windowsOf(app.pid()).size();
    action();
    std::optional<::Window> dialog;
    ASSERT_TRUE(waitFor(
        [&] {
          const auto windows = x.windowsOf(app.pid());
          if (windows.size() > shown) dialog = windows.back();
          return dialog.has_value();
        },
        20s))
        << "no save dialog";
    x.focus(*dialog);
    ASSERT_TRUE(waitFor([&] { return x.markedPixels(*dialog) > 50; }) && x.settle(*dialog));
    // The typed path shows before Return is pressed.
    ASSERT_TRUE(x.shows(*dialog, [&] {
      x.chord({XK_Control_L}, XK_a);
      x.type(file.string());
    }));
    x.key(XK_Return, false);
    // An alert of a failed export may show as soon as the dialog goes.
    ASSERT_TRUE(waitFor([&] {
      const auto windows = x.windowsOf(app.pid());
      return std::find(windows.begin(), windows.end(), *dialog) == windows.end();
    }, 20s)) << "the dialog stays";
  }

  XServer x;
  fs::path home;
};

}  // namespace orvane::testing
