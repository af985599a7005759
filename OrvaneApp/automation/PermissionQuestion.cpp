/*
 * Builds the identity, wording and buttons of a question that asks the user to grant a permission.
 * The constructor derives the identity from the program's run, the permission and the detail, and
 * makeAlert() later turns the same fields into an alert. Three cases shape the text: a program
 * reaching Orvane from another host, a local program, and no program at all, which stands for a
 * command the user ran. makeAlert() also returns the durations in button order, so that a pressed
 * button can be mapped back to its meaning by index.
 */
#include "OrvaneApp/automation/PermissionQuestion.h"

#include <algorithm>

namespace orvane {

using Duration = Permissions::Duration;
using Permission = Permissions::Permission;

// The identity is computed from the parameters before they are moved into the members. This relies
// on `id` being declared first in the class, because members are initialized in declaration order;
// declared after `program` or `detail`, it would read a moved-from value.
PermissionQuestion::PermissionQuestion(std::optional<CallerIdentity::Program> program, Permission permission,
                                       std::optional<std::string> detail,
                                       std::weak_ptr<AutomationTerminal> pane)
    : id(identity(program, permission, detail)),
      program(std::move(program)),
      permission(permission),
      detail(std::move(detail)),
      pane(std::move(pane)) {}

// Joins the parts with "|": the run ID, or "user" without a program, then the permission's raw
// value, then the detail if there is one. Two requests that differ in detail alone therefore
// become separate questions.
std::string PermissionQuestion::identity(const std::optional<CallerIdentity::Program>& program,
                                         Permission permission, const std::optional<std::string>& detail) {
  std::string id = program ? Permissions::runID(program->run) : "user";
  id += "|" + std::string(Permissions::rawValue(permission));
  if (detail) id += "|" + *detail;
  return id;
}

std::string PermissionQuestion::paneName(const AutomationPane& pane) {
  if (std::optional<std::string> alias = pane.alias()) return "@" + *alias;
  return TerminalID::string(pane.terminalID()).substr(0, TerminalID::displayPrefix);
}

std::pair<PermissionAlert, std::vector<Duration>> PermissionQuestion::makeAlert() const {
  PermissionAlert alert;
  // The question does not keep its terminal alive. If the terminal is gone by now, the phrase
  // naming the pane is left out.
  std::shared_ptr<AutomationTerminal> view = pane.lock();
  const std::string phrase(Permissions::phrase(permission));
  const std::string unrecognised =
      "Orvane cannot recognize this program once it exits, so it cannot be allowed always.";
  if (program && program->host) {
    alert.message = "Allow " + program->name + " to control Orvane?";
    alert.informative = "It wants to " + phrase + ". They reach Orvane through orvane ssh --agent";
    if (view) alert.informative += " in " + paneName(*view);
    alert.informative +=
        ". Every program on " + *program->host +
        " that can reach this connection is treated alike, including other users with root there. "
        "Your answer lasts until it disconnects at most.";
  } else if (program) {
    alert.message = "Allow " + program->name + " to control Orvane?";
    alert.informative = "It wants to " + phrase + ".";
    if (view) alert.informative += " It runs in " + paneName(*view) + ".";
    if (detail) alert.informative += "\n\n" + *detail;
    // Tested before the missing key, so for protected settings the text says that Orvane asks each
    // time and leaves out the remark about recognizing the program.
    if (permission == Permission::changeProtectedSettings) {
      alert.informative +=
          "\n\nThese settings run commands or protect what you type, so Orvane asks each time.";
    } else if (permission == Permission::runCommands) {
      alert.informative += "\n\nOrvane asks this even in terminals the program opened.";
      if (!program->key) alert.informative += " " + unrecognised;
    } else if (!program->key) {
      alert.informative += "\n\n" + unrecognised;
    }
  } else {
    alert.message = "Change protected settings?";
    alert.informative =
        "A orvane settings command you ran would change these settings, which run commands or protect what "
        "you type.";
    if (view) alert.informative += " It runs in " + paneName(*view) + ".";
    if (detail) alert.informative += "\n\n" + *detail;
  }

  std::vector<Duration> offered;
  if (program) {
    offered = Permissions::durations(*program, permission);
    // The durations are turned round so that the last one offered becomes the first button.
    std::reverse(offered.begin(), offered.end());
  } else {
    offered = {Duration::once, Duration::never};
  }
  // Adds one button per duration in the same order, so buttons[i] stands for offered[i].
  // Reordering one list without the other would give a button the wrong meaning.
  for (Duration d : offered) {
    if (!program)
      alert.buttons.push_back(d == Duration::once ? "Change" : "Don't Change");
    else if (d == Duration::untilExit && program->host)
      alert.buttons.push_back("Until Disconnected");
    else
      alert.buttons.push_back(std::string(Permissions::title(d)));
  }
  return {alert, offered};
}

}  // namespace orvane
