// Which panes a program may use without asking: the pane it runs in and
// the panes one of its runs opened. And the context a permitted query runs
// in: its actor, its reading limit, and the panes it opens.
#include <algorithm>

#include "OrvaneApp/automation/PermissionsController.h"
#include "OrvaneApp/automation/TerminalReference.h"

namespace orvane {

// Windows are walked before previews. With the host gone the list is empty, so readablePanes finds
// no pane to allow and endActing gives none to the run.
std::vector<std::string> PermissionsController::allPaneKeys() const {
  std::vector<std::string> keys;
  auto host = host_.lock();
  if (!host) return keys;
  for (const auto& window : host->terminalWindows())
    for (const auto& view : window->terminals()) keys.push_back(view->paneKey().hex());
  for (const auto& preview : host->previews()) keys.push_back(preview->paneKey().hex());
  return keys;
}

// Empty when the caller has no live pane. An empty optional never equals a key, so such a caller
// owns nothing by location.
std::optional<std::string> PermissionsController::paneKeyOf(const QueryCaller& caller) const {
  if (auto pane = caller.livePane()) return pane->paneKey().hex();
  return std::nullopt;
}

// Ownership is kept by pane key while queries name terminals by ID, so ownsEvery translates here.
// A vanished host and an unknown ID end in the same failure.
std::expected<std::string, QueryFailure> PermissionsController::paneKeyOfTerminalID(const Uuid& id) const {
  if (auto host = host_.lock()) {
    for (const auto& window : host->terminalWindows())
      for (const auto& view : window->terminals())
        if (view->terminalID() == id) return view->paneKey().hex();
    for (const auto& preview : host->previews())
      if (preview->terminalID() == id) return preview->paneKey().hex();
  }
  TerminalReference::Failure notFound{TerminalReference::Failure::Case::notFound, TerminalID::string(id), {}};
  return std::unexpected(notFound.queryFailure());
}

bool PermissionsController::isOwn(const std::string& paneKey, const CallerIdentity::Program& program,
                                  const QueryCaller& caller) const {
  // This comes first so that a program with a host set fails even for the pane it runs in.
  if (program.host) return false;
  if (paneKeyOf(caller) == paneKey) return true;
  return permissions().owns(program.run, paneKey);
}

// An empty optional means no limit, an empty set means nothing may be read; callers must keep the
// two apart. A refused program gets the same set as one still to be asked: its own panes.
std::optional<std::set<std::string>> PermissionsController::readablePanes(const QueryCaller& caller) const {
  const CallerIdentity::Program* program = caller.program();
  if (!program) return std::nullopt;
  if (permissions().decision(*program, Permission::readPanes) == Permissions::Decision::allowed)
    return std::nullopt;
  std::set<std::string> readable;
  std::optional<std::string> own = paneKeyOf(caller);
  for (const std::string& key : allPaneKeys())
    if (key == own || permissions().owns(program->run, key)) readable.insert(key);
  return readable;
}

// False is no error: it says only that ownership does not cover the query. A failure means a named
// terminal could not be resolved.
std::expected<bool, QueryFailure> PermissionsController::ownsEvery(const TerminalQuery& query,
                                                                   const CallerIdentity::Program& program,
                                                                   const QueryCaller& caller) const {
  using V = TerminalQuery::Verb;
  if (query.verb == V::settingsImport || query.verb == V::themeImport) return false;
  std::vector<TerminalRecord> records;
  if (auto host = host_.lock()) records = host->queryRecords();

  std::vector<Uuid> named;
  // webOpen is matched by alias and its id is not looked at; an alias nobody has yields false, not
  // a failure.
  if (query.verb == V::webOpen) {
    if (!query.alias) return false;
    auto found = std::find_if(records.begin(), records.end(),
                              [&](const TerminalRecord& record) { return record.alias == query.alias; });
    if (found == records.end()) return false;
    named.push_back(found->id);
  } else if (query.id) {
    auto record = TerminalReference::resolve(*query.id, records);
    if (!record) return std::unexpected(record.error().queryFailure());
    named.push_back(record->id);
  }
  if (query.peer) {
    auto record = TerminalReference::resolve(*query.peer, records);
    if (!record) return std::unexpected(record.error().queryFailure());
    named.push_back(record->id);
  }
  // Without this an empty list would skip the loop below and return true. The host check waits
  // until here, so a reference that does not resolve is reported as a failure to those programs
  // too.
  if (named.empty()) return false;
  if (program.host) return false;

  std::optional<std::string> own = paneKeyOf(caller);
  for (const Uuid& id : named) {
    auto key = paneKeyOfTerminalID(id);
    if (!key) return std::unexpected(key.error());
    if (*key != own && !permissions().owns(program.run, *key)) return false;
  }
  return true;
}

// Pairs with endActing, which must get the same before set. Between the two, actor_ and readable_
// describe this one caller, and a second call would overwrite them.
void PermissionsController::beginActing(const QueryCaller& caller, std::set<std::string>& before) {
  std::optional<std::string> paneID;
  if (auto pane = caller.livePane()) paneID = TerminalID::string(pane->terminalID());
  switch (caller.who.kind) {
    case QueryCaller::Kind::user:
      actor_ = OrvaneEvent::Actor::userIn(paneID);
      break;
    case QueryCaller::Kind::program:
    case QueryCaller::Kind::remote:
      actor_ = OrvaneEvent::Actor::programIn(caller.program()->name, paneID);
      break;
    case QueryCaller::Kind::outside:
      actor_.reset();
      break;
  }
  readable_ = readablePanes(caller);
  if (caller.isProgram()) {
    std::vector<std::string> keys = allPaneKeys();
    before.insert(keys.begin(), keys.end());
  }
}

void PermissionsController::endActing(const QueryCaller& caller, const std::set<std::string>& before) {
  actor_.reset();
  readable_.reset();
  if (!caller.isProgram()) return;
  // If before held A and B and the panes are now A, B and C, the run is recorded as owner of C.
  for (const std::string& key : allPaneKeys())
    if (!before.contains(key)) permissions().own(key, caller.program()->run);
  keepSweeping();
}

}  // namespace orvane
