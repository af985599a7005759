#include "OrvaneApp/launch/LaunchAppleEvent.h"

#include "OrvaneApp/automation/ClientIdentity.h"
#include "OrvaneApp/base/QueryCodec.h"

namespace orvane {

using platform::AEDescriptor;

namespace {

constexpr std::string_view kTextRule = "Launch parameters and command members must be text.";

std::unexpected<QueryFailure> malformed(std::string_view message) {
  return std::unexpected(QueryFailure{ReplyCode::malformed, std::string(message)});
}

bool isText(const AEDescriptor& d) {
  return (d.isType("TEXT") || d.isType("ut16") || d.isType("utf8") || d.isType("utxt")) &&
         std::holds_alternative<std::string>(d.value);
}

std::expected<std::optional<std::string>, QueryFailure> text(const platform::AppleEvent& event,
                                                             std::string_view key) {
  const AEDescriptor* d = event.parameter(key);
  if (!d) return std::nullopt;
  if (!isText(*d)) return malformed(kTextRule);
  return std::get<std::string>(d->value);
}

}  // namespace

std::expected<TerminalLaunchRequest, QueryFailure> LaunchAppleEvent::decode(
    const platform::AppleEvent& event) {
  TerminalLaunchRequest request;
  for (auto [key, field] :
       {std::pair{directory, &request.directory}, std::pair{workspace, &request.workspace}}) {
    auto value = text(event, key);
    if (!value) return std::unexpected(value.error());
    *field = *value;
  }
  if (const AEDescriptor* list = event.parameter(arguments)) {
    if (!list->isType("list")) return malformed("Command must be a list of text.");
    std::vector<std::string> command;
    for (size_t i = 1; i <= list->count(); ++i) {
      std::optional<AEDescriptor> member = list->at(i);
      if (!member) return malformed("Invalid command list.");
      if (!isText(*member)) return malformed(kTextRule);
      command.push_back(std::get<std::string>(member->value));
    }
    request.arguments = std::move(command);
  }
  for (auto [key, field] : {std::pair{name, &request.alias}, std::pair{ifExisting, &request.ifExisting}}) {
    auto value = text(event, key);
    if (!value) return std::unexpected(value.error());
    *field = *value;
  }
  auto placement = text(event, place);
  if (!placement) return std::unexpected(placement.error());
  if (*placement) {
    auto parsed = PanePlacement::parse(**placement);
    if (!parsed) return std::unexpected(parsed.error());
    request.place = *parsed;
  }
  if (const AEDescriptor* flag = event.parameter(focus)) request.focus = flag->booleanValue();
  auto origin = text(event, source);
  if (!origin) return std::unexpected(origin.error());
  // Only the hyphenated form: the 32-digit terminal ID is not taken here.
  if (*origin && ClientIdentity::isUUIDText(**origin)) request.source = TerminalID::uuid(**origin);
  // A request that cannot be met is refused before its caller is asked
  // about, or the user is asked to allow what then fails.
  return request.validated(std::nullopt);
}

}  // namespace orvane
