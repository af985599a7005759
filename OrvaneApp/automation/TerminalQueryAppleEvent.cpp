/*
 * Turns an Apple event into a checked TerminalQuery and runs it for the program that sent it.
 * decode() reads the parameters through Parameters into the query's fields, while a Decoder keeps
 * the first failure, and the finished query then goes through validate(). perform() decodes, works
 * out the caller and puts the run on the main queue, so a refusal found before that is answered at
 * once and a result later. busHandler() puts a check of class and ID in front of perform() for
 * events that come over the session bus.
 */
#include "OrvaneApp/automation/TerminalQueryAppleEvent.h"

#include <charconv>
#include <limits>

#include "OrvaneApp/automation/PermissionsController.h"
#include "OrvaneApp/automation/QueryCaller.h"
#include "OrvaneApp/base/TerminalID.h"
#include "platform/dispatch/DispatchQueue.h"

namespace orvane {

using platform::AEDescriptor;
using platform::AppleEvent;
using platform::fourCharCode;

namespace {

constexpr std::string_view kTyped = "Query parameters must have the declared types.";

struct Failed {
  std::string message;
};

// Where T is an optional there are two layers: the error is a parameter of the wrong form, while
// an empty optional in a good Read is a parameter that was not sent.
template <class T>
using Read = std::expected<T, Failed>;

std::unexpected<Failed> failed(std::string message) { return std::unexpected(Failed{std::move(message)}); }

bool isOneOf(const AEDescriptor& d, std::initializer_list<std::string_view> types) {
  for (std::string_view type : types)
    if (d.isType(type)) return true;
  return false;
}

bool isText(const AEDescriptor& d) { return isOneOf(d, {"TEXT", "ut16", "utf8", "utxt"}); }
// Used for list members and destinations, and narrower than isText: "ut16" does not count as text
// here.
bool isMemberText(const AEDescriptor& d) { return isOneOf(d, {"TEXT", "utf8", "utxt"}); }
// Null when the value is not held as a string. A text type code alone does not prove there is a
// string to read, so callers test both.
const std::string* textOf(const AEDescriptor& d) { return std::get_if<std::string>(&d.value); }

// The parameters of one event, read by the descriptor rules of the table.
class Parameters {
 public:
  explicit Parameters(const AppleEvent& event) : event_(event) {}

  Read<std::optional<std::string>> text(std::string_view key) const {
    const AEDescriptor* d = event_.parameter(key);
    if (!d) return std::nullopt;
    if (!isText(*d) || !textOf(*d)) return failed(std::string(kTyped));
    return *textOf(*d);
  }
  Read<bool> boolean(std::string_view key, std::string message) const {
    const AEDescriptor* d = event_.parameter(key);
    if (!d) return false;
    // The type code decides, not the value: an integer 1 is refused, while an absent flag has
    // already read as false.
    if (!isOneOf(*d, {"bool", "true", "fals"})) return failed(std::move(message));
    return d->booleanValue();
  }
  Read<std::optional<int64_t>> count(std::string_view key, std::string message) const {
    const AEDescriptor* d = event_.parameter(key);
    if (!d) return std::nullopt;
    std::optional<std::string> text = d->stringValue();
    // The type is tested as well as the digits, so "5" sent as text fails although it spells a
    // number.
    if (!isOneOf(*d, {"comp", "long", "magn", "shor"}) || !text) return failed(std::move(message));
    std::string_view digits = *text;
    // from_chars accepts a minus sign but no plus, so "+12" is cut to "12" first.
    if (digits.starts_with('+')) digits.remove_prefix(1);
    int64_t value = 0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // Both tests are needed. The error code catches missing digits and values beyond int64_t; the
    // end pointer catches a tail, as in "12.5", where parsing stops after 12 without an error.
    // Zero and negative numbers pass, so a caller that needs a range must test it.
    if (error != std::errc() || end != digits.data() + digits.size()) return failed(std::move(message));
    return value;
  }
  Read<std::optional<int32_t>> int32(std::string_view key, std::string message,
                                     std::initializer_list<std::string_view> types = {"shor", "long"}) const {
    const AEDescriptor* d = event_.parameter(key);
    if (!d) return std::nullopt;
    std::optional<int64_t> value = d->integerValue();
    // The range is tested before the cast, which would otherwise wrap and turn 4294967296 into 0.
    // With the default types a "comp" integer is refused whatever its value; forwardTarget()
    // passes a wider set.
    if (!isOneOf(*d, types) || !value || *value < std::numeric_limits<int32_t>::min() ||
        *value > std::numeric_limits<int32_t>::max())
      return failed(std::move(message));
    return static_cast<int32_t>(*value);
  }
  const AEDescriptor* raw(std::string_view key) const { return event_.parameter(key); }

 private:
  // A reference and not a copy, so the event must outlive this reader.
  const AppleEvent& event_;
};

Read<std::optional<std::vector<std::string>>> files(const Parameters& in, TerminalQuery::Verb verb) {
  const AEDescriptor* d = in.raw("fils");
  if (!d) return std::nullopt;
  const std::string listMessage = "Files must be a list of paths.";
  std::optional<AEDescriptor> list = d->coercedToList();
  // An empty list is a failure and not the same as no list, so files that are set hold at least
  // one path.
  if (!list || list->count() < 1) return failed(listMessage);
  // With a "peer" parameter, or for any verb but upload, the paths count as remote and must be
  // text. The raw parameter is looked up because decode() calls this before it has filled in
  // q.peer.
  const bool localPaths = verb == TerminalQuery::Verb::upload && !in.raw("peer");
  std::vector<std::string> paths;
  // Descriptor lists are numbered from 1, so the loop includes count() itself.
  for (size_t i = 1; i <= list->count(); ++i) {
    std::optional<AEDescriptor> member = list->at(i);
    if (!member) return failed(listMessage);
    // Text is tried first and taken as written, also for an upload; only a member that is not text
    // is converted to a path.
    if (isMemberText(*member) && textOf(*member)) {
      paths.push_back(*textOf(*member));
    } else if (localPaths) {
      std::optional<std::string> path = member->filePath();
      if (!path) return failed(listMessage);
      paths.push_back(*path);
    } else {
      return failed("Remote paths must be text.");
    }
  }
  return paths;
}

Read<std::optional<std::vector<std::string>>> types(const Parameters& in) {
  const AEDescriptor* d = in.raw("evty");
  if (!d) return std::nullopt;
  const std::string message = "Types must be a list of event types.";
  std::optional<AEDescriptor> list = d->coercedToList();
  if (!list || list->count() < 1) return failed(message);
  std::vector<std::string> out;
  for (size_t i = 1; i <= list->count(); ++i) {
    std::optional<AEDescriptor> member = list->at(i);
    // One bad member fails the whole list. Only the form is checked here, not whether a name is a
    // known event type.
    if (!member || !isMemberText(*member) || !textOf(*member)) return failed(message);
    out.push_back(*textOf(*member));
  }
  return out;
}

Read<std::optional<std::string>> destination(const Parameters& in, TerminalQuery::Verb verb) {
  const AEDescriptor* d = in.raw("dest");
  if (!d) return std::nullopt;
  if (isMemberText(*d)) {
    if (const std::string* text = textOf(*d)) return *text;
    return std::nullopt;
  }
  // A file object is turned into a path for download alone; for the other verbs the destination
  // has to be text.
  if (verb == TerminalQuery::Verb::download)
    if (std::optional<std::string> path = d->filePath()) return *path;
  return failed("The destination must be a path.");
}

Read<std::optional<std::string>> forwardTarget(const Parameters& in) {
  // An absent parameter returns here too, as a good Read that holds nothing. Past this line the
  // parameter exists but is not text, so int32() gives either a failure or a number, and the
  // double dereference below has a value. An integer 8080 becomes "8080".
  if (Read<std::optional<std::string>> text = in.text("fwrd")) return text;
  Read<std::optional<int32_t>> port =
      in.int32("fwrd", "The forward target must be a port or host:port.", {"comp", "shor", "long"});
  if (!port) return std::unexpected(port.error());
  return std::to_string(**port);
}

// Applies each read in turn, keeping the first failure.
class Decoder {
 public:
  // The read has already run when this is called, so after a failure later reads still happen but
  // their values and messages are dropped. The order of calls in decode() therefore decides which
  // message an event with several bad parameters gets.
  template <class T, class U>
  void operator()(Read<T> read, U& field) {
    if (failure_) return;
    if (!read)
      failure_ = read.error().message;
    else
      field = std::move(*read);
  }
  // For fields that are plain numbers: an absent parameter gives the fallback, but one of the
  // wrong form is still a failure.
  template <class T, class U, class Default>
  void orDefault(Read<std::optional<T>> read, U& field, Default fallback) {
    if (failure_) return;
    if (!read)
      failure_ = read.error().message;
    else
      field = read->value_or(fallback);
  }
  void fail(std::string message) {
    if (!failure_) failure_ = std::move(message);
  }
  bool failed() const { return failure_.has_value(); }
  const std::optional<std::string>& failure() const { return failure_; }

 private:
  std::optional<std::string> failure_;
};

}  // namespace

// The verb's number is the index into the table, so a new verb needs its ID at the same position.
// The static assertion in the header compares only the lengths.
platform::FourCharCode TerminalQueryAppleEvent::eventID(TerminalQuery::Verb verb) {
  return fourCharCode(eventIDs[static_cast<size_t>(verb)]);
}

std::optional<TerminalQuery::Verb> TerminalQueryAppleEvent::verb(platform::FourCharCode id) {
  for (size_t i = 0; i < eventIDs.size(); ++i)
    if (fourCharCode(eventIDs[i]) == id) return static_cast<TerminalQuery::Verb>(i);
  return std::nullopt;
}

std::optional<int32_t> TerminalQueryAppleEvent::sender(const AppleEvent& event) {
  // This is the attribute "spid"; the parameter with the same keyword is something else, which
  // decode() stores as the query's pid.
  const AEDescriptor* d = event.attribute("spid");
  if (!d) return std::nullopt;
  std::optional<int64_t> pid = d->integerValue();
  // The upper bound matters as much as the sign, since a larger number would be cut by the cast to
  // the ID of some other process.
  if (!pid || *pid <= 0 || *pid > std::numeric_limits<int32_t>::max()) return std::nullopt;
  return static_cast<int32_t>(*pid);
}

std::expected<TerminalQuery, QueryFailure> TerminalQueryAppleEvent::decode(const AppleEvent& event) {
  std::optional<TerminalQuery::Verb> found = verb(event.eventID);
  if (!found) return std::unexpected(QueryFailure{ReplyCode::malformed, "Unknown terminal query."});
  Parameters in(event);
  Decoder d;
  TerminalQuery q;
  q.verb = *found;

  if (const AEDescriptor* scope = in.raw("scop")) {
    const std::string* text = isText(*scope) ? textOf(*scope) : nullptr;
    // The comparison is exact, so "Screen" fails. Without the parameter `screen` stays false, the
    // same as for "scrollback".
    if (!text || (*text != "screen" && *text != "scrollback"))
      d.fail("Scope must be screen or scrollback.");
    else
      q.screen = *text == "screen";
  }
  std::optional<int64_t> rows;
  d(in.count("rows", "Row count must be a positive integer."), rows);
  // count() lets zero and negative numbers through, so the range is tested here. After a failed
  // read `rows` is empty and `lines` becomes 10, but the recorded failure keeps that query from
  // being returned.
  if (rows && *rows < 1) d.fail("Row count must be a positive integer.");
  q.lines = rows.value_or(10);
  d(in.boolean("styl", "Styled must be a boolean."), q.ansi);
  d(files(in, q.verb), q.files);
  d(in.int32("spid", "Process ID must be an integer."), q.pid);
  d(in.boolean("clos", "Closing must be a boolean."), q.close);
  d(in.boolean("shrd", "Shared must be a boolean."), q.shared);
  d(forwardTarget(in), q.target);
  d(in.text("----"), q.id);
  d(in.text("tnam"), q.alias);
  d(in.text("wksp"), q.workspace);
  d(in.text("kind"), q.kind);
  d(in.text("itxt"), q.text);
  d(in.text("sock"), q.socket);

  d(in.text("wurl"), q.url);
  d(in.text("plac"), q.place);
  d(in.text("pbkg"), q.background);
  d(in.text("agnt"), q.agentToken);
  d(in.boolean("runc", "Run must be a boolean."), q.run);
  d(in.text("rhst"), q.host);
  d(in.boolean("full", "Whole page must be a boolean."), q.full);
  d.orDefault(in.int32("scal", "Scale must be an integer."), q.scale, 1);
  d(destination(in, q.verb), q.destination);
  d(in.boolean("forc", "Replacing must be a boolean."), q.force);
  d(in.text("peer"), q.peer);
  d(in.text("thnm"), q.name);
  d(in.boolean("chck", "Check must be a boolean."), q.check);
  d(in.boolean("aply", "Apply must be a boolean."), q.apply);
  d.orDefault(in.count("ctat", "At must be a positive integer."), q.at, 1);
  std::optional<int64_t> since;
  d(in.count("evsc", "Since must be a positive integer."), since);
  // The query's field is unsigned, so the sign is tested before the cast: -1 would become the
  // largest uint64_t. Zero is accepted.
  if (since && *since < 0) d.fail("Since must not be negative.");
  if (since && *since >= 0) q.since = static_cast<uint64_t>(*since);
  d(types(in), q.types);
  d(in.text("evex"), q.exit);
  d(in.boolean("lall", "All must be a boolean."), q.all);
  d(in.boolean("wsls", "Listing workspaces must be a boolean."), q.workspaces);
  d(in.count("clst", "Recent must be a positive integer."), q.recent);
  // One bad parameter refuses the whole event, before validate() can complain about a query that
  // was only partly read.
  if (d.failed()) return std::unexpected(QueryFailure{ReplyCode::malformed, *d.failure()});
  // Streams need a connection: an event can never follow events.
  q.follow = false;
  q.newOnly = false;
  // Only the intake knows which terminal "." is, and it checks the query
  // again once "." is replaced; here a well-formed ID stands in for it.
  const TerminalQuery checked = q.namesHere() ? q.resolvingHere(TerminalID::string(Uuid{})) : q;
  if (auto valid = checked.validate(); !valid) return std::unexpected(valid.error());
  // Returns the query with "." still in it; `checked` served the validation only.
  return q;
}

void TerminalQueryScriptCommand::perform(const AppleEvent* event,
                                         std::weak_ptr<PermissionsController> controller,
                                         std::function<void(platform::AppleEventReply)> resume,
                                         std::optional<platform::BusCaller> pinned) {
  // Holds `resume` by reference, so it may be used only until `resume` is moved into the queued
  // job below.
  auto fail = [&](const QueryFailure& failure) {
    resume(platform::AppleEventReply{std::nullopt, failure.code, failure.message, {}});
  };
  std::shared_ptr<PermissionsController> self = controller.lock();
  if (!event || !self) return fail({ReplyCode::unavailable, "Orvane scripting is unavailable."});
  auto query = TerminalQueryAppleEvent::decode(*event);
  if (!query) return fail(query.error());
  std::optional<Uuid> hint;
  // A "srce" that is missing or not text leaves the hint empty and does not fail the query.
  if (const AEDescriptor* source = event->parameter("srce"))
    if (const std::string* text = std::get_if<std::string>(&source->value)) hint = TerminalID::uuid(*text);
  std::optional<int32_t> pid = TerminalQueryAppleEvent::sender(*event);
  QueryCaller caller{QueryCaller::Route::appleEvent, QueryCaller::Who::outside(), {}, hint, {}};
  // A pinned sender goes before the "spid" attribute, which is not consulted even if busCaller()
  // fails. With neither, the caller stays outside().
  if (pinned) {
    std::expected<QueryCaller, QueryFailure> found = self->busCaller(*pinned, hint);
    if (!found) return fail(found.error());
    caller = std::move(*found);
  } else if (pid) {
    caller = self->identifyCaller(*pid, QueryCaller::Route::appleEvent, hint);
  }
  // The reply is sent after the current event's dispatch has returned.
  platform::DispatchQueue::main().async([controller, query = std::move(*query), caller = std::move(caller),
                                         resume = std::move(resume)]() mutable {
    // Locked again because the controller may have gone while the job waited. The job holds only
    // the weak pointer, so waiting in the queue does not keep the controller alive.
    auto self = controller.lock();
    if (!self) {
      resume(platform::AppleEventReply{
          std::nullopt, ReplyCode::unavailable, "Orvane scripting is unavailable.", {}});
      return;
    }
    // The callback gets its own copy of `resume`, because the query may be answered after this job
    // has ended, for example once the user has clicked in a permission sheet.
    self->performTerminalQuery(std::move(query), std::move(caller), nullptr, [resume](QueryResult result) {
      if (result)
        resume(platform::AppleEventReply{QueryText::utf8Repaired(*result), std::nullopt, std::nullopt, {}});
      else
        resume(platform::AppleEventReply{std::nullopt, result.error().code, result.error().message, {}});
    });
  });
}

TerminalQueryScriptCommand::BusHandler TerminalQueryScriptCommand::busHandler(
    std::weak_ptr<PermissionsController> controller) {
  return [controller](AppleEvent event, platform::BusCaller caller,
                      std::function<void(platform::AppleEventReply)> reply) {
    // The event class is compared here alone; decode() looks only at the event ID.
    if (event.eventClass != fourCharCode("Orvn") || !TerminalQueryAppleEvent::verb(event.eventID)) {
      reply(platform::AppleEventReply{
          std::nullopt, ReplyCode::cannotServe, "Orvane does not serve this event.", {}});
      return;
    }
    // The pointer to the local event is good for this call only, which is enough because the
    // queued job carries the decoded query and not the event.
    perform(&event, controller, std::move(reply), std::move(caller));
  };
}

}  // namespace orvane
