/*
 * Answers permission questions from two maps, one of lasting answers under a program's key and one
 * of answers for a single run, and turns both to JSON and back. Queries such as decision() and
 * listings() only read the maps, while answer(), the remove methods and exited() alter them and
 * then call onChange through changed(). Nothing here calls save(), so writing the maps out is left
 * to whoever holds the object. A third map notes which panes a run opened; it takes no part in
 * decisions and changes without a call to onChange.
 */
#include "OrvaneApp/automation/Permissions.h"

#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <charconv>

#include "OrvaneApp/base/QueryCodec.h"

namespace orvane {

namespace {

using Permission = Permissions::Permission;
using Duration = Permissions::Duration;

struct PermissionRow {
  std::string_view raw, title, phrase;
};
// Indexed by the numeric value of Permission, so the rows must stay in the order of the enum. The
// raw text is what gets stored: if one is changed, named() no longer knows the old text and saved
// answers for that permission vanish on load.
constexpr std::array<PermissionRow, 6> kPermissionRows = {{
    {"read-panes", "Read panes", "read panes"},
    {"type-into-panes", "Type into panes", "type into panes"},
    {"open-and-arrange", "Open terminals and arrange", "open terminals and arrange them"},
    {"run-commands", "Run commands", "run commands"},
    {"change-settings", "Change settings", "change settings"},
    {"change-protected-settings", "Change protected settings", "change protected settings"},
}};

// Both arrays are indexed by the value of Duration and must follow its order: until-exit is 1,
// which gives "Until It Exits" below.
constexpr std::array<std::string_view, 4> kDurationRaw = {"once", "until-exit", "always", "never"};
constexpr std::array<std::string_view, 4> kDurationTitles = {"Once", "Until It Exits", "Always", "Never"};

std::vector<Permission> ordered(const std::set<Permission>& set) {
  std::vector<Permission> out;
  // Walking allCases fixes the order of the result, in listings and in the stored JSON alike.
  for (Permission p : Permissions::allCases)
    if (set.contains(p)) out.push_back(p);
  return out;
}

// Plain code-point order of the canonically decomposed forms.
std::string canonical(const std::string& text) {
  UErrorCode status = U_ZERO_ERROR;
  // ICU owns this shared instance, so it is not deleted. If ICU reports a failure, the text is
  // compared as it came.
  const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
  if (U_FAILURE(status)) return text;
  icu::UnicodeString normal = nfd->normalize(icu::UnicodeString::fromUTF8(text), status);
  if (U_FAILURE(status)) return text;
  std::string out;
  normal.toUTF8String(out);
  return out;
}

void sortListings(std::vector<Permissions::Listing>& listings) {
  // Comparing UTF-8 bytes gives code-point order, so "Zed" sorts before "apple", and a composed é
  // equals an e followed by a combining accent. Equal names are settled by id, which keeps the
  // order steady between calls.
  std::stable_sort(listings.begin(), listings.end(), [](const auto& a, const auto& b) {
    std::string an = canonical(a.name), bn = canonical(b.name);
    if (an != bn) return an < bn;
    return canonical(a.id) < canonical(b.id);
  });
}

std::set<Permission> permissionsOf(const JsonIn& object, const char* key) {
  std::set<Permission> out;
  auto found = object.find(key);
  if (found == object.end() || !found->is_array()) return out;
  // One element that is not a string voids the whole list, while an unknown name is merely
  // skipped: ["read-panes", 5] gives an empty set, ["read-panes", "fly"] gives readPanes alone.
  for (const JsonIn& element : *found)
    if (!element.is_string()) return {};
  for (const JsonIn& element : *found)
    if (auto p = Permissions::named(element.get<std::string>())) out.insert(*p);
  return out;
}

JsonIn storedObject(const platform::UserDefaults* defaults, std::string_view key) {
  // Null defaults, a missing key, text that does not parse and JSON that is not an object all end
  // as an empty object, so the loaders need no error path.
  if (!defaults) return JsonIn::object();
  std::optional<platform::DefaultsData> data = defaults->data(key);
  if (!data) return JsonIn::object();
  std::optional<JsonIn> json =
      QueryCodec::parse(std::string_view(reinterpret_cast<const char*>(data->data()), data->size()));
  return json && json->is_object() ? *json : JsonIn::object();
}

void storeObject(platform::UserDefaults* defaults, std::string_view key, const JsonOut& object) {
  // An empty map removes the default instead of writing "{}"; storedObject() reads both as empty.
  if (object.empty()) {
    defaults->remove(key);
    return;
  }
  std::string text = QueryCodec::json(object);
  // Written as raw bytes rather than as a string, because storedObject() reads it back through
  // data().
  defaults->set(key, platform::DefaultsValue{platform::DefaultsData(text.begin(), text.end())});
}

// An entry without a name in text form yields none, and both loaders then drop that entry whole.
std::optional<std::string> entryName(const JsonIn& member) {
  if (!member.is_object()) return std::nullopt;
  auto name = member.find("name");
  if (name == member.end() || !name->is_string()) return std::nullopt;
  return name->get<std::string>();
}

JsonOut entryObject(const std::string& name, const std::set<Permission>& allowedSet,
                    const std::set<Permission>& refusedSet) {
  JsonOut allowed = JsonOut::array(), refused = JsonOut::array();
  for (Permission p : ordered(allowedSet)) allowed.push_back(std::string(Permissions::rawValue(p)));
  for (Permission p : ordered(refusedSet)) refused.push_back(std::string(Permissions::rawValue(p)));
  JsonOut member = JsonOut::object();
  member["name"] = name;
  member["allowed"] = std::move(allowed);
  member["refused"] = std::move(refused);
  return member;
}

}  // namespace

std::string_view Permissions::rawValue(Permission p) { return kPermissionRows[static_cast<size_t>(p)].raw; }
std::string_view Permissions::title(Permission p) { return kPermissionRows[static_cast<size_t>(p)].title; }
std::string_view Permissions::phrase(Permission p) { return kPermissionRows[static_cast<size_t>(p)].phrase; }
std::optional<Permission> Permissions::named(std::string_view raw) {
  for (Permission p : allCases)
    if (rawValue(p) == raw) return p;
  return std::nullopt;
}
std::string_view Permissions::rawValue(Duration d) { return kDurationRaw[static_cast<size_t>(d)]; }
std::string_view Permissions::title(Duration d) { return kDurationTitles[static_cast<size_t>(d)]; }

std::string Permissions::runID(const Run& run) {
  // Serves both as listing id and as key in the stored runs, for example "run:812:1700" for pid
  // 812 and start 1700. parseRunID() must be able to read whatever is built here.
  return "run:" + std::to_string(run.pid) + ":" + std::to_string(run.start);
}

std::map<std::string, Permissions::Stored> Permissions::load(const platform::UserDefaults* defaults) {
  std::map<std::string, Stored> out;
  const JsonIn object = storedObject(defaults, storageKey);
  for (auto& [key, member] : object.items()) {
    auto name = entryName(member);
    if (name) out[key] = Stored{*name, permissionsOf(member, "allowed"), permissionsOf(member, "refused")};
  }
  return out;
}

std::map<Permissions::Run, Permissions::RunningEntry> Permissions::loadRunning(const platform::UserDefaults* defaults) {
  std::map<Run, RunningEntry> out;
  const JsonIn object = storedObject(defaults, runsStorageKey);
  for (auto& [key, member] : object.items()) {
    auto run = parseRunID(key);
    auto name = entryName(member);
    // A key that is no run id or an entry without a name is skipped; a missing or non-text host
    // only leaves host unset.
    if (!run || !name) continue;
    std::optional<std::string> host;
    if (auto found = member.find("host"); found != member.end() && found->is_string()) host = found->get<std::string>();
    out[*run] = RunningEntry{*name, permissionsOf(member, "allowed"), permissionsOf(member, "refused"), host};
  }
  return out;
}

void Permissions::save(platform::UserDefaults* defaults) const {
  if (!defaults) return;
  // Both objects are rebuilt in full from the maps, so an entry erased in memory also disappears
  // from the defaults.
  JsonOut programs = JsonOut::object();
  for (const auto& [key, entry] : stored) programs[key] = entryObject(entry.name, entry.allowed, entry.refused);
  JsonOut runs = JsonOut::object();
  for (const auto& [run, entry] : running) {
    JsonOut member = entryObject(entry.name, entry.allowed, entry.refused);
    if (entry.host) member["host"] = *entry.host;
    runs[runID(run)] = std::move(member);
  }
  storeObject(defaults, storageKey, programs);
  storeObject(defaults, runsStorageKey, runs);
}

Permissions::Decision Permissions::decision(const Program& program, Permission p) const {
  // An allowance for this permission is never honoured, even if the loaded JSON contains one; only
  // a refusal counts, and otherwise the result is ask.
  const bool protectedPermission = p == Permission::changeProtectedSettings;
  if (program.key) {
    // The entry under the key speaks first, and the run's entry is consulted only where it is
    // silent. A stored refusal therefore outweighs an allowance given to the run.
    if (auto found = stored.find(*program.key); found != stored.end()) {
      // Refusal is tested before allowance, so loaded data that names a permission in both lists
      // refuses it.
      if (found->second.refused.contains(p)) return Decision::refused;
      if (found->second.allowed.contains(p) && !protectedPermission) return Decision::allowed;
    }
  }
  if (auto found = running.find(program.run); found != running.end()) {
    if (found->second.refused.contains(p)) return Decision::refused;
    if (found->second.allowed.contains(p) && !protectedPermission) return Decision::allowed;
  }
  return Decision::ask;
}

std::vector<Permissions::Standing> Permissions::standing(const Program& program) const {
  std::vector<Standing> out;
  for (Permission p : allCases) {
    Decision d = decision(program, p);
    std::optional<Duration> until;
    if (d != Decision::ask) {
      // Assume the answer came from the run, then correct that to always when the entry under the
      // key mentions the permission, matching the order in which decision() looks.
      until = Duration::untilExit;
      if (program.key) {
        if (auto found = stored.find(*program.key);
            found != stored.end() && (found->second.allowed.contains(p) || found->second.refused.contains(p)))
          until = Duration::always;
      }
    }
    out.push_back({p, d, until});
  }
  return out;
}

void Permissions::allowRunning(const Program& program, Permission p, bool allow) {
  // try_emplace leaves an existing entry's name and host as they were. The insert and erase that
  // follow move the permission from one set to the other, so that it is not in both.
  auto [entry, made] = running.try_emplace(program.run, RunningEntry{program.name, {}, {}, program.host});
  (allow ? entry->second.allowed : entry->second.refused).insert(p);
  (allow ? entry->second.refused : entry->second.allowed).erase(p);
}

void Permissions::answer(const Program& program, Permission p, Duration duration) {
  const bool protectedPermission = p == Permission::changeProtectedSettings;
  switch (duration) {
    case Duration::once:
      // Leaves no trace here, so the next decision() is the same as before.
      return;
    case Duration::always:
      // Needs a key to remember the answer under. A program without one falls through and gets the
      // answer for this run only.
      if (!protectedPermission && program.key) {
        Stored& entry = stored.try_emplace(*program.key, Stored{program.name, {}, {}}).first->second;
        entry.allowed.insert(p);
        entry.refused.erase(p);
        changed();
        return;
      }
      [[fallthrough]];
    case Duration::untilExit:
      // Reached from always as well: an allowance of the protected permission is dropped without a
      // record and without calling onChange.
      if (protectedPermission) return;
      allowRunning(program, p, true);
      changed();
      return;
    case Duration::never:
      // Refusals have no exception for the protected permission. With a key the refusal outlasts
      // the run; without one it is kept under the run.
      if (program.key) {
        Stored& entry = stored.try_emplace(*program.key, Stored{program.name, {}, {}}).first->second;
        entry.refused.insert(p);
        entry.allowed.erase(p);
      } else {
        allowRunning(program, p, false);
      }
      changed();
      return;
  }
}

std::vector<Duration> Permissions::durations(const Program& program, Permission p) {
  // Offers just the choices answer() can honour: no lasting allowance for the protected
  // permission, and always only where there is a key to store it under.
  if (p == Permission::changeProtectedSettings) return {Duration::never, Duration::once};
  if (!program.key) return {Duration::never, Duration::once, Duration::untilExit};
  return {Duration::never, Duration::once, Duration::untilExit, Duration::always};
}

std::optional<Permission> Permissions::needed(TerminalQuery::Verb verb) {
  using V = TerminalQuery::Verb;
  // There is no default case, so a compiler that checks enum switches can point out a verb added
  // without a decision. No verb maps to runCommands or changeProtectedSettings.
  switch (verb) {
    case V::cat:
    case V::tail:
    case V::context:
    case V::screenshot:
    case V::webConsole:
    case V::events:
      return Permission::readPanes;
    case V::insert:
    case V::upload:
    case V::download:
    case V::webEval:
      return Permission::typeIntoPanes;
    case V::focus:
    case V::alias:
    case V::sshSession:
    case V::forward:
    case V::webOpen:
    case V::webReload:
    case V::layoutSet:
      return Permission::openAndArrange;
    case V::settingsImport:
    case V::themeImport:
      return Permission::changeSettings;
    // None means that the verb by itself calls for no permission.
    case V::list:
    case V::settingsExport:
    case V::settingsKeys:
    case V::themeList:
    case V::whoami:
    case V::layoutGet:
    case V::layoutSchema:
      return std::nullopt;
  }
  return std::nullopt;
}

std::vector<Permissions::Listing> Permissions::listings() const {
  std::vector<Listing> keyed, runs;
  for (const auto& [key, entry] : stored)
    keyed.push_back({"key:" + key, entry.name, ordered(entry.allowed), ordered(entry.refused),
                     Duration::always, std::nullopt});
  for (const auto& [run, entry] : running)
    runs.push_back({runID(run), entry.name, ordered(entry.allowed), ordered(entry.refused),
                    Duration::untilExit, entry.host});
  // Sorted separately and then joined, so programs with lasting answers come before single runs
  // whatever their names.
  sortListings(keyed);
  sortListings(runs);
  keyed.insert(keyed.end(), runs.begin(), runs.end());
  return keyed;
}

void Permissions::remove(std::string_view id) {
  // Only the first four characters are cut off, so a key may itself contain colons. An id with
  // neither prefix, or a malformed run id, does nothing.
  if (id.starts_with("key:")) {
    removeKey(std::string(id.substr(4)));
    return;
  }
  if (auto run = parseRunID(id)) removeRun(*run);
}

std::optional<Permissions::Run> Permissions::parseRunID(std::string_view id) {
  if (!id.starts_with("run:")) return std::nullopt;
  std::vector<std::string_view> pieces;
  std::string_view rest = id.substr(4);
  // Splits at colons and drops empty pieces: "812:1700" gives "812", then "1700", where no further
  // colon ends the loop.
  while (!rest.empty()) {
    size_t colon = rest.find(':');
    std::string_view piece = rest.substr(0, colon);
    if (!piece.empty()) pieces.push_back(piece);
    if (colon == std::string_view::npos) break;
    rest.remove_prefix(colon + 1);
  }
  if (pieces.size() != 2) return std::nullopt;
  Run run;
  auto pid = std::from_chars(pieces[0].data(), pieces[0].data() + pieces[0].size(), run.pid);
  auto start = std::from_chars(pieces[1].data(), pieces[1].data() + pieces[1].size(), run.start);
  // Both numbers must use up their whole piece, so "812x" fails, as do an overflowing value and a
  // negative start.
  if (pid.ec != std::errc() || pid.ptr != pieces[0].data() + pieces[0].size() || start.ec != std::errc() ||
      start.ptr != pieces[1].data() + pieces[1].size() || pieces[1].starts_with('-'))
    return std::nullopt;
  return run;
}

void Permissions::removeKey(const std::string& key) {
  // onChange is called only if something was really erased, so removing an absent key is harmless
  // and silent.
  if (stored.erase(key) > 0) changed();
}

void Permissions::removeRun(const Run& run) {
  if (running.erase(run) > 0) changed();
}

void Permissions::exited(const Run& run) {
  // Forgetting the panes alone does not call onChange; that happens only if the run also had
  // answers. Both maps are already updated by then.
  opened.erase(run);
  if (running.erase(run) > 0) changed();
}

std::vector<Permissions::Run> Permissions::runs() const {
  std::vector<Run> out;
  for (const auto& [run, entry] : running) out.push_back(run);
  // Adds runs that opened panes but have no answers; the test keeps a run found in both maps from
  // appearing twice.
  for (const auto& [run, panes] : opened)
    if (!running.contains(run)) out.push_back(run);
  return out;
}

void Permissions::own(const PaneKey& pane, const Run& openedBy) { opened[openedBy].insert(pane); }

bool Permissions::owns(const Run& run, const PaneKey& pane) const {
  auto found = opened.find(run);
  return found != opened.end() && found->second.contains(pane);
}

void Permissions::closed(const PaneKey& pane) {
  // A run whose last pane closes keeps an empty set, so runs() still returns it until exited() is
  // called.
  for (auto& [run, panes] : opened) panes.erase(pane);
}

}  // namespace orvane
