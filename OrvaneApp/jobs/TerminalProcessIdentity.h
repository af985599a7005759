// Names and draws the program that runs in a terminal's foreground. It
// looks past names that mislead: an interpreter is named after the script
// or package it runs, a shell after its script, an executable named like a
// version after the name it was launched under. It tells whether a
// terminal's shell sits idle at its prompt, gives a process's start time
// and directory, and picks each program's icon and legible colours.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <sys/types.h>

namespace orvane {

struct TerminalProcessIdentity {
  // How a program's icon is drawn: a logo, or a system symbol with a
  // digram, on a coloured tile or bare.
  struct Icon {
    std::optional<std::string> brand;
    std::optional<std::string> lobe;
    std::string symbol = "terminal.fill";
    std::optional<std::string> digram;
    bool tile = true;

    bool hasLogo() const { return brand || lobe; }
    friend bool operator==(const Icon&, const Icon&) = default;
    friend auto operator<=>(const Icon&, const Icon&) = default;
  };

  struct IconRow {
    std::vector<std::string> names;
    Icon icon;
  };

  struct Identity {
    std::string executable;
    std::string name;
    std::optional<std::string> interpreter;
    friend bool operator==(const Identity&, const Identity&) = default;
  };

  using Colour = std::array<double, 3>;

  static const std::set<std::string>& shells();
  static const std::vector<std::string>& remoteClients();
  static const std::set<std::string>& scriptShells();

  // Reading processes; each is absent (or false) once the process is gone.
  static std::optional<std::string> executable(pid_t pid);  // the file's name
  static std::optional<std::string> executablePath(pid_t pid);
  static std::optional<Identity> identity(pid_t pid);
  // A child this process forked that still runs this executable: its own
  // program has not started yet.
  static bool isUnstartedChild(pid_t pid);
  static bool isIdleShell(pid_t group, const std::optional<std::string>& startupShell);
  // Whether any process of the group is one of `remoteClients`, as a
  // launcher's ssh child is.
  static bool groupRunsRemoteClient(pid_t group);
  static std::optional<uint64_t> startTime(pid_t pid);  // microseconds since 1970
  static std::optional<std::string> workingDirectory(pid_t pid);

  // Naming rules, pure functions of their arguments.
  static bool isIdleShell(const std::optional<std::string>& leader, int members,
                          const std::optional<std::string>& startupShell);
  static bool isInterpreter(std::string_view name);
  static bool isRecognized(std::string_view name);
  static std::optional<std::string> launchName(const std::vector<std::string>& arguments);
  static bool isVersionName(std::string_view name);
  static std::string preferredName(const std::string& executable, const std::optional<std::string>& launched);
  static std::string displayName(std::string_view name);
  static std::optional<std::string> interpreterApp(const std::vector<std::string>& arguments);
  static std::optional<std::string> packageName(std::string_view text);
  // What the identity of a process with these names and arguments is;
  // `arguments` is absent when they could not be read.
  static Identity identity(const std::string& executable,
                           const std::optional<std::vector<std::string>>& arguments);

  // Icons.
  static const Icon& plainIcon();
  static const std::vector<IconRow>& iconTable();
  static const std::set<std::string>& namingSymbols();
  static constexpr std::string_view remoteSymbol = "rectangle.connected.to.line.below";
  static std::optional<Icon> tableIcon(std::string_view name);
  static std::string unversioned(std::string_view name);
  static Icon icon(const std::optional<std::string>& name);
  static Icon icon(const std::optional<std::string>& name, const std::optional<std::string>& interpreter);
  static std::optional<std::string> digram(std::string_view name);
  static Icon remoteIcon(const std::optional<std::string>& kind);

  // Colours, sRGB-encoded components from 0 to 1.
  static std::optional<Colour> rgb(std::string_view hex);
  static double relativeLuminance(const Colour& colour);
  static std::optional<Colour> legibleColor(std::string_view hex, bool onDark, std::optional<double> background);
  static Colour neutralTile(bool onDark);
  static bool tileGlyphIsLight(const Colour& tile);
  static bool tileNeedsStrongBorder(const Colour& tile, bool onDark);
};

}  // namespace orvane
