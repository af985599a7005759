/*
 * Checks the event table, the decoding of parameters, the sender's process ID and the script
 * command's replies. The decoding tests build an event, set a few parameters and compare either
 * the failure message or the decoded fields. The script command tests run against a Fixture with
 * its own controller, window and process table, and turn the main loop by hand, which lets them
 * tell an answer given inside perform() from one given in a later turn.
 */
#include "OrvaneApp/automation/TerminalQueryAppleEvent.h"

#include <gtest/gtest.h>

#include "OrvaneApp/automation/PermissionsController_test_util.h"
#include "platform/dispatch/MainLoop.h"

namespace orvane::controller_test {
namespace {

using platform::AEDescriptor;
using platform::AppleEvent;
using platform::fourCharCode;
using V = TerminalQuery::Verb;

// An event of the right class with no parameters or attributes, so a test adds only what it is
// about.
AppleEvent event(V verb) {
  AppleEvent e;
  e.eventClass = fourCharCode("Orvn");
  e.eventID = TerminalQueryAppleEvent::eventID(verb);
  return e;
}

// An empty string means the event decoded, which lets a test compare success and failure in the
// same way.
std::string failureOf(const AppleEvent& e) {
  auto decoded = TerminalQueryAppleEvent::decode(e);
  return decoded ? "" : decoded.error().message;
}

// Scripts send these IDs as they stand, so each is checked against the
// verb it names rather than round-tripped.
TEST(TerminalQueryAppleEvent, EveryVerbHasItsOwnEvent) {
  const std::pair<std::string_view, std::string_view> table[] = {
      {"list", "LsTr"},         {"cat", "CaTr"},          {"tail", "TlTr"},         {"focus", "FcTr"},
      {"alias", "AlTr"},        {"insert", "InTr"},       {"context", "CxTr"},      {"upload", "UpTr"},
      {"download", "DnTr"},     {"sshSession", "SsTr"},   {"forward", "FwTr"},      {"screenshot", "PcTr"},
      {"webOpen", "WoTr"},      {"webReload", "WrTr"},    {"webConsole", "WcTr"},   {"webEval", "WeTr"},
      {"settingsExport", "SeTr"}, {"settingsKeys", "SkTr"}, {"settingsImport", "SiTr"}, {"themeList", "ThTr"},
      {"themeImport", "TiTr"},  {"whoami", "WhTr"},       {"events", "EvTr"},       {"layoutGet", "LeTr"},
      {"layoutSchema", "LhTr"}, {"layoutSet", "LtTr"}};
  for (const auto& [name, id] : table) {
    const std::optional<V> verb = TerminalQueryAppleEvent::verb(fourCharCode(id));
    ASSERT_TRUE(verb) << id;
    EXPECT_EQ(TerminalQuery::verbName(*verb), name) << id;
    EXPECT_EQ(TerminalQueryAppleEvent::eventID(*verb), fourCharCode(id)) << name;
  }
  // Only the ID is changed, so the failure comes from the verb lookup and not from a parameter.
  AppleEvent unknown = event(V::list);
  unknown.eventID = fourCharCode("XxTr");
  EXPECT_EQ(failureOf(unknown), "Unknown terminal query.");
}

struct ParameterCase {
  V verb;
  std::string keyword;
  AEDescriptor value;
  std::string failure;  // empty: decodes
};

// Each event carries a single parameter, and some lack options their verb may need. The form error
// is still the one reported, because decode() returns it before validate() runs. The two "rows"
// cases cover both halves of that check: integer 0 has the right type but a bad range, and text
// "5" has good digits but the wrong type.
TEST(TerminalQueryAppleEvent, ParametersMustHaveTheirDeclaredForms) {
  const ParameterCase cases[] = {
      {V::tail, "rows", AEDescriptor::integer(0), "Row count must be a positive integer."},
      {V::tail, "rows", AEDescriptor::text("5"), "Row count must be a positive integer."},
      {V::cat, "scop", AEDescriptor::text("Screen"), "Scope must be screen or scrollback."},
      {V::cat, "styl", AEDescriptor::text("yes"), "Styled must be a boolean."},
      {V::cat, "----", AEDescriptor::integer(3), "Query parameters must have the declared types."},
      {V::download, "fils", AEDescriptor::list({AEDescriptor::fileURL("/l/a")}),
       "Remote paths must be text."},
      {V::upload, "fils", AEDescriptor::list({}), "Files must be a list of paths."},
      {V::events, "evsc", AEDescriptor::integer(-1), "Since must not be negative."},
      {V::events, "evsc", AEDescriptor::text("4"), "Since must be a positive integer."},
      {V::events, "evty", AEDescriptor::list({AEDescriptor::integer(1)}),
       "Types must be a list of event types."},
      {V::settingsImport, "chck", AEDescriptor::integer(1), "Check must be a boolean."},
      {V::screenshot, "scal", AEDescriptor::integer(2, "comp"), "Scale must be an integer."},
      {V::download, "dest", AEDescriptor::integer(1), "The destination must be a path."},
      {V::forward, "fwrd", AEDescriptor::boolean(true), "The forward target must be a port or host:port."},
  };
  for (const ParameterCase& c : cases) {
    AppleEvent e = event(c.verb);
    e.set(c.keyword, c.value);
    EXPECT_EQ(failureOf(e), c.failure) << c.keyword;
  }
}

TEST(TerminalQueryAppleEvent, DecodesValuesAndDefaults) {
  AppleEvent tail = event(V::tail);
  tail.set("----", AEDescriptor::text("abcd"));
  auto q = TerminalQueryAppleEvent::decode(tail);
  ASSERT_TRUE(q) << q.error().message;
  // No "rows" was sent, so this is the fallback in decode().
  EXPECT_EQ(q->lines, 10);
  EXPECT_EQ(q->id, "abcd");

  AppleEvent upload = event(V::upload);
  upload.set("----", AEDescriptor::text("abcd"));
  // Without a "peer" an upload may mix both forms: the file object is converted to its path and
  // the text is taken as it stands.
  upload.set("fils", AEDescriptor::list(
                         {AEDescriptor::fileURL("/home/u/a.txt", "alis"), AEDescriptor::text("/home/u/b")}));
  auto u = TerminalQueryAppleEvent::decode(upload);
  ASSERT_TRUE(u) << u.error().message;
  EXPECT_EQ(u->files, (std::vector<std::string>{"/home/u/a.txt", "/home/u/b"}));

  AppleEvent forward = event(V::forward);
  forward.set("----", AEDescriptor::text("abcd"));
  // The port arrives as a short integer and has to come out as text, since the query's target is a
  // string that can also hold host:port.
  forward.set("fwrd", AEDescriptor::integer(8080, "shor"));
  auto fw = TerminalQueryAppleEvent::decode(forward);
  ASSERT_TRUE(fw) << fw.error().message;
  EXPECT_EQ(fw->target, "8080");

  AppleEvent events = event(V::events);
  events.set("evty", AEDescriptor::text("bell"));  // a single text is a list of one
  auto ev = TerminalQueryAppleEvent::decode(events);
  ASSERT_TRUE(ev) << ev.error().message;
  EXPECT_EQ(ev->types, std::vector<std::string>{"bell"});
  // decode() sets this to false for every event, whatever the verb.
  EXPECT_FALSE(ev->follow);
}

// "." is left for the intake to resolve; the rest of the query is still
// checked.
TEST(TerminalQueryAppleEvent, HereIsKeptForTheIntakeAndTheRestIsChecked) {
  AppleEvent tail = event(V::tail);
  tail.set("----", AEDescriptor::text("."));
  auto q = TerminalQueryAppleEvent::decode(tail);
  ASSERT_TRUE(q) << q.error().message;
  // Validation ran on a copy with "." replaced, and the query that comes back must not be that
  // copy.
  EXPECT_EQ(q->id, ".");

  AppleEvent open = event(V::webOpen);
  open.set("wurl", AEDescriptor::text("https://example.com/"));
  // Here "." is only the reference inside the place, so namesHere() has to find it through
  // placement() and not through `id`.
  open.set("plac", AEDescriptor::text("below:."));
  auto placed = TerminalQueryAppleEvent::decode(open);
  ASSERT_TRUE(placed) << placed.error().message;
  EXPECT_EQ(placed->place, "below:.");

  // The event still has "." as its ID, so this failure shows that a query with "." is validated in
  // decode() and not merely let through.
  tail.set("tnam", AEDescriptor::text("build"));
  EXPECT_EQ(failureOf(tail), "Alias, workspace and kind filters apply only to ls.");
}

TEST(TerminalQueryAppleEvent, TheSenderIsAPositiveProcessID) {
  AppleEvent e = event(V::list);
  EXPECT_EQ(TerminalQueryAppleEvent::sender(e), std::nullopt);
  // Zero has the right type, so it tests the lower bound itself, while the missing attribute above
  // tests the lookup.
  e.attributes[fourCharCode("spid")] = AEDescriptor::integer(0);
  EXPECT_EQ(TerminalQueryAppleEvent::sender(e), std::nullopt);
  e.attributes[fourCharCode("spid")] = AEDescriptor::integer(4242);
  EXPECT_EQ(TerminalQueryAppleEvent::sender(e), 4242);
}

struct Replies {
  std::vector<platform::AppleEventReply> replies;
  // The callback keeps a pointer to this object, so a Replies must outlive any answer still
  // waiting in the main queue.
  std::function<void(platform::AppleEventReply)> next() {
    return [this](platform::AppleEventReply r) { replies.push_back(std::move(r)); };
  }
};

TEST(TerminalQueryScriptCommand, AnswersInALaterTurnAndAsksAboutSendersOnLinux) {
  Fixture f;
  Replies r;
  TerminalQueryScriptCommand::perform(nullptr, f.controller, r.next());
  // With no event there is nothing to queue, so the reply is there before the main loop has
  // turned.
  ASSERT_EQ(r.replies.size(), 1u);
  EXPECT_EQ(r.replies[0].errorNumber, ReplyCode::unavailable);
  EXPECT_EQ(r.replies[0].errorString, "Orvane scripting is unavailable.");

  // No sender: nothing to ask about, so only what needs no permission runs.
  AppleEvent list = event(V::list);
  // The source terminal is sent as text and should reach the host as the query's origin, which the
  // last check on this query compares.
  list.set("srce", AEDescriptor::text(idText(2)));
  TerminalQueryScriptCommand::perform(&list, f.controller, r.next());
  // Still one reply: the query has decoded, but its run waits for the main loop.
  EXPECT_EQ(r.replies.size(), 1u);
  platform::MainLoop::runUntilIdle();
  ASSERT_EQ(r.replies.size(), 2u);
  EXPECT_EQ(r.replies[1].result, "{\"done\":true}");
  EXPECT_EQ(f.host->answered.back().origin, idOf(2));

  AppleEvent cat = event(V::cat);
  cat.set("----", AEDescriptor::text(idText(1)));
  TerminalQueryScriptCommand::perform(&cat, f.controller, r.next());
  platform::MainLoop::runUntilIdle();
  // Unlike the list query above, reading a pane's text needs permission, and with no sender there
  // is nobody to grant it to.
  EXPECT_EQ(r.replies.back().errorNumber, ReplyCode::notAllowed);

  f.processes.add(3000, 1, "/opt/driver", {"driver"});
  // The same event now names a process the fixture's table knows, so the user is asked and the
  // reply waits for the click.
  cat.attributes[fourCharCode("spid")] = AEDescriptor::integer(3000);
  TerminalQueryScriptCommand::perform(&cat, f.controller, r.next());
  platform::MainLoop::runUntilIdle();
  ASSERT_TRUE(f.window->sheet);
  EXPECT_EQ(f.window->sheet->message, "Allow driver to control Orvane?");
  f.window->click("Once");
  EXPECT_EQ(r.replies.back().result, "{\"done\":true}");

  AppleEvent bad = event(V::tail);
  bad.set("rows", AEDescriptor::integer(-2));
  TerminalQueryScriptCommand::perform(&bad, f.controller, r.next());
  // The loop is not run here: an event that does not decode is answered inside perform(), before
  // anything is queued.
  EXPECT_EQ(r.replies.back().errorNumber, ReplyCode::malformed);
}

TEST(TerminalQueryScriptCommand, ASenderThatExitedSinceItWasPinnedIsNobody) {
  Fixture f;
  Replies r;
  PinnedChild sender;
  ASSERT_TRUE(sender.pin);
  EXPECT_TRUE(sender.pin->alive());
  // The sender's ID, as the table reads it, now names a bus tool typed at
  // pane 2's prompt, which reads pane 1 unasked.
  f.processes.add(sender.pid, 1002, "/usr/bin/gdbus", {"gdbus"});
  f.pane(2)->runs("gdbus call", sender.pid);
  AppleEvent cat = event(V::cat);
  cat.set("----", AEDescriptor::text(idText(1)));
  // The attribute is set besides the pin and stays set for both calls. If perform() fell back to
  // it after the exit, it would find the bus tool and the second call would succeed as well.
  cat.attributes[fourCharCode("spid")] = AEDescriptor::integer(sender.pid);
  TerminalQueryScriptCommand::perform(&cat, f.controller, r.next(), sender.pin);
  platform::MainLoop::runUntilIdle();
  ASSERT_EQ(r.replies.size(), 1u);
  EXPECT_EQ(r.replies.back().result, "{\"done\":true}");

  sender.exit();
  EXPECT_FALSE(sender.pin->alive());
  // Event, attribute and process table are the same as in the first call and only the exit is new,
  // so the refusal has to come from the pin.
  TerminalQueryScriptCommand::perform(&cat, f.controller, r.next(), sender.pin);
  platform::MainLoop::runUntilIdle();
  ASSERT_EQ(r.replies.size(), 2u);
  EXPECT_EQ(r.replies.back().errorNumber, ReplyCode::notAllowed);
  EXPECT_EQ(r.replies.back().errorString,
            "Orvane cannot tell which program sent this request, so it does not answer it.");
  // Asking would put a name to the request, and the only name left to find is that of the process
  // now listed under the old ID.
  EXPECT_FALSE(f.window->sheet) << "nobody is asked about";
}

}  // namespace
}  // namespace orvane::controller_test
