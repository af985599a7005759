#include "platform/appkit/Menu.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <array>
#include <memory>
#include <utility>

#include "platform/appkit/Application.h"
#include "platform/appkit/Event.h"
#include "platform/appkit/SecureKeyboardEntry.h"
#include "platform/appkit/View.h"
#include "platform/appkit/Window.h"

namespace orvane::platform {

namespace {

// AppKit's function-key characters and the control characters menu data
// uses for keys, with GDK's key for each.
struct KeyName {
  char32_t character;
  guint keyval;
};
constexpr std::array<KeyName, 27> kKeyNames{{
    {0xF700, GDK_KEY_Up},     {0xF701, GDK_KEY_Down},      {0xF702, GDK_KEY_Left},      {0xF703, GDK_KEY_Right},
    {0xF704, GDK_KEY_F1},     {0xF705, GDK_KEY_F2},        {0xF706, GDK_KEY_F3},        {0xF707, GDK_KEY_F4},
    {0xF708, GDK_KEY_F5},     {0xF709, GDK_KEY_F6},        {0xF70A, GDK_KEY_F7},        {0xF70B, GDK_KEY_F8},
    {0xF70C, GDK_KEY_F9},     {0xF70D, GDK_KEY_F10},       {0xF70E, GDK_KEY_F11},       {0xF70F, GDK_KEY_F12},
    {0xF728, GDK_KEY_Delete}, {0xF729, GDK_KEY_Home},      {0xF72B, GDK_KEY_End},       {0xF72C, GDK_KEY_Page_Up},
    {0xF72D, GDK_KEY_Page_Down}, {'\r', GDK_KEY_Return},   {'\t', GDK_KEY_Tab},         {0x1b, GDK_KEY_Escape},
    {0x7f, GDK_KEY_BackSpace}, {0x08, GDK_KEY_BackSpace},  {' ', GDK_KEY_space},
}};

struct Activation {
  std::weak_ptr<Menu::Handler> handler;
  std::string command;
};

constexpr uint32_t kKeyModifiers = kModifierShift | kModifierControl | kModifierOption | kModifierCommand;

// A key equivalent's GDK key, and whether it asks for Shift (an upper-case
// letter does); none for a key GDK has no key for.
std::optional<std::pair<guint, bool>> keyOf(std::string_view key) {
  if (key.empty() || !g_utf8_validate(key.data(), gssize(key.size()), nullptr)) return std::nullopt;
  if (g_utf8_strlen(key.data(), gssize(key.size())) != 1) return std::nullopt;
  const gunichar c = g_utf8_get_char(key.data());
  if (const auto* named = std::find_if(kKeyNames.begin(), kKeyNames.end(),
                                       [c](const KeyName& k) { return k.character == c; });
      named != kKeyNames.end()) {
    return std::pair{named->keyval, false};
  }
  const bool upper = c >= 'A' && c <= 'Z';
  const guint keyval = gdk_unicode_to_keyval(upper ? c - 'A' + 'a' : c);
  // GDK marks a character it has no key for with this bit.
  if (keyval == 0 || (keyval & 0x01000000) != 0) return std::nullopt;
  return std::pair{keyval, upper};
}

// Whether a key's symbol is a letter of a script other than Latin (Cyrillic,
// Greek ...).
bool otherScriptsLetter(guint keyval) {
  const gunichar c = gdk_keyval_to_unicode(keyval);
  return g_unichar_isalpha(c) && g_unichar_get_script(c) != G_UNICODE_SCRIPT_LATIN;
}

// The keys a key equivalent can be typed with: the key's symbols, with and
// without Shift, in the layout it was typed in. A key that types a letter
// of another script also offers those of the keyboard's other layouts, so
// that the chords of Latin letters work on it; a Latin layout's key never
// offers the letter another layout has there (AZERTY's A is Q on QWERTY,
// and Ctrl+Shift+A is no Quit). Without a display, the character it typed.
std::vector<guint> keysOf(const KeyEvent& event) {
  std::vector<guint> keys;
  GdkDisplay* display = gdk_display_get_default();
  GdkKeymapKey* places = nullptr;
  guint* keyvals = nullptr;
  int count = 0;
  if (display != nullptr && gdk_display_map_keycode(display, event.keyCode, &places, &keyvals, &count)) {
    bool otherScript = false;
    for (int i = 0; i < count; ++i) {
      if (places[i].level <= 1 && places[i].group == event.layout) otherScript |= otherScriptsLetter(keyvals[i]);
    }
    for (int i = 0; i < count; ++i) {
      if (places[i].level > 1 || (places[i].group != event.layout && !otherScript)) continue;
      keys.push_back(gdk_keyval_to_lower(keyvals[i]));
      if (keyvals[i] == GDK_KEY_ISO_Left_Tab) keys.push_back(GDK_KEY_Tab);
      if (keyvals[i] == GDK_KEY_KP_Enter) keys.push_back(GDK_KEY_Return);
    }
    g_free(places);
    g_free(keyvals);
  }
  if (keys.empty() && !event.charactersIgnoringModifiers.empty()) {
    const gunichar c = g_utf8_get_char_validated(event.charactersIgnoringModifiers.c_str(), -1);
    if (c != gunichar(-1) && c != gunichar(-2)) keys.push_back(gdk_keyval_to_lower(gdk_unicode_to_keyval(c)));
  }
  return keys;
}

}  // namespace

void Menu::close() const {
  for (const std::shared_ptr<void>& weak : std::exchange(popovers_, {})) {
    auto* popover = static_cast<GtkWidget*>(g_weak_ref_get(static_cast<GWeakRef*>(weak.get())));
    if (popover == nullptr) continue;
    if (gtk_widget_get_visible(popover)) {
      // Closing runs the pop-up's own clean-up and gives the focus back.
      gtk_popover_popdown(GTK_POPOVER(popover));
    } else if (gtk_widget_get_parent(popover) != nullptr) {
      // Still waiting for the press's release: without a parent it never shows.
      gtk_widget_unparent(popover);
    }
    g_object_unref(popover);
  }
}

std::string Menu::actionName(std::string_view command) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string name;
  for (const char c : command) {
    const auto byte = static_cast<unsigned char>(c);
    if (g_ascii_isalnum(c) || c == '.') {
      name += c;
    } else {
      name += '-';
      name += kHex[byte >> 4];
      name += kHex[byte & 0xf];
    }
  }
  return name.empty() ? "-" : name;
}

std::optional<std::string> Menu::accelerator(std::string_view key, uint32_t modifierFlags) {
  const auto found = keyOf(key);
  if (!found) return std::nullopt;
  unsigned state = found->second ? GDK_SHIFT_MASK : 0;
  if ((modifierFlags & kModifierShift) != 0) state |= GDK_SHIFT_MASK;
  if ((modifierFlags & kModifierControl) != 0) state |= GDK_CONTROL_MASK;
  if ((modifierFlags & kModifierOption) != 0) state |= GDK_ALT_MASK;
  if ((modifierFlags & kModifierCommand) != 0) state |= GDK_SUPER_MASK;
  char* name = gtk_accelerator_name(found->first, GdkModifierType(state));
  std::string accelerator(name);
  g_free(name);
  return accelerator;
}

std::string Menu::label(std::string_view title) {
  std::string label;
  for (const char c : title) {
    label += c;
    if (c == '_') label += '_';
  }
  return label;
}

Menu::Menu(const std::vector<MenuEntry>& entries, Handler handler, Actions actions)
    : actions_(actions), entries_(entries), handler_(std::make_shared<Handler>(std::move(handler))) {
  if (actions_ == Actions::own) ownGroup_ = g_simple_action_group_new();
  addActions(entries_);
  model_ = build(entries_);
}

Menu::~Menu() {
  if (ownGroup_ == nullptr) {
    // The actions this menu still owns go; one a later menu took stays.
    for (const std::string& command : commands_) {
      GAction* action = g_action_map_lookup_action(G_ACTION_MAP(group()), actionName(command).c_str());
      if (action != nullptr && g_object_get_data(G_OBJECT(action), "orvane-menu") == this) {
        g_action_map_remove_action(G_ACTION_MAP(group()), actionName(command).c_str());
      }
    }
  }
  g_object_unref(model_);
  if (ownGroup_ != nullptr) g_object_unref(ownGroup_);
}

GMenuModel* Menu::model() const { return G_MENU_MODEL(model_); }

GSimpleActionGroup* Menu::group() const {
  return ownGroup_ != nullptr ? ownGroup_ : Application::shared().actions();
}

std::string_view Menu::actionPrefix() const { return ownGroup_ != nullptr ? "menu" : "app"; }

void Menu::addActions(const std::vector<MenuEntry>& entries) {
  for (const MenuEntry& entry : entries) {
    if (entry.kind == MenuEntry::Kind::item && !entry.command.empty() &&
        std::find(commands_.begin(), commands_.end(), entry.command) == commands_.end()) {
      commands_.push_back(entry.command);
      addAction(entry.command, entry.enabled, entry.checked);
    }
    addActions(entry.submenu);
  }
}

void Menu::addAction(const std::string& command, bool enabled, std::optional<bool> checked) {
  const std::string name = actionName(command);
  GSimpleAction* action = checked ? g_simple_action_new_stateful(name.c_str(), nullptr, g_variant_new_boolean(*checked))
                                  : g_simple_action_new(name.c_str(), nullptr);
  g_simple_action_set_enabled(action, enabled);
  g_object_set_data(G_OBJECT(action), "orvane-menu", this);
  // Connected, the signal keeps GLib from toggling the check mark itself:
  // the application decides it.
  g_signal_connect_data(
      action, "activate", G_CALLBACK(+[](GSimpleAction*, GVariant*, gpointer data) {
        const auto* activation = static_cast<Activation*>(data);
        if (auto handler = activation->handler.lock(); handler && *handler) (*handler)(activation->command);
      }),
      new Activation{handler_, command}, [](gpointer data, GClosure*) { delete static_cast<Activation*>(data); },
      GConnectFlags(0));
  g_action_map_add_action(G_ACTION_MAP(group()), G_ACTION(action));
  g_object_unref(action);
}

GMenu* Menu::build(const std::vector<MenuEntry>& entries) {
  // Separators part the items into sections, which GTK draws apart.
  std::vector<GMenu*> sections{g_menu_new()};
  for (const MenuEntry& entry : entries) {
    if (entry.kind == MenuEntry::Kind::separator) {
      if (g_menu_model_get_n_items(G_MENU_MODEL(sections.back())) > 0) sections.push_back(g_menu_new());
      continue;
    }
    const std::string title = label(entry.title);
    GMenuItem* item = nullptr;
    if (!entry.submenu.empty()) {
      GMenu* submenu = build(entry.submenu);
      item = g_menu_item_new_submenu(title.c_str(), G_MENU_MODEL(submenu));
      g_object_unref(submenu);
    } else {
      const std::string detailed = entry.command.empty()
                                       ? std::string()
                                       : std::string(actionPrefix()) + "." + actionName(entry.command);
      item = g_menu_item_new(title.c_str(), detailed.empty() ? nullptr : detailed.c_str());
      if (auto accel = accelerator(entry.key, entry.modifierFlags)) {
        g_menu_item_set_attribute(item, "accel", "s", accel->c_str());
      }
      if (!entry.command.empty()) {
        places_.push_back(
            {sections.back(), g_menu_model_get_n_items(G_MENU_MODEL(sections.back())), entry.command});
      }
    }
    g_menu_append_item(sections.back(), item);
    g_object_unref(item);
  }
  if (sections.size() > 1 && g_menu_model_get_n_items(G_MENU_MODEL(sections.back())) == 0) {
    g_object_unref(sections.back());
    sections.pop_back();
  }
  if (sections.size() == 1) return sections.front();
  GMenu* menu = g_menu_new();
  for (GMenu* section : sections) {
    g_menu_append_section(menu, nullptr, G_MENU_MODEL(section));
    g_object_unref(section);
  }
  return menu;
}

void Menu::setEnabled(const std::string& command, bool enabled) {
  GAction* action = g_action_map_lookup_action(G_ACTION_MAP(group()), actionName(command).c_str());
  if (action != nullptr) g_simple_action_set_enabled(G_SIMPLE_ACTION(action), enabled);
}

bool Menu::isEnabled(const std::string& command) const {
  GAction* action = g_action_map_lookup_action(G_ACTION_MAP(group()), actionName(command).c_str());
  return action != nullptr && g_action_get_enabled(action);
}

void Menu::setChecked(const std::string& command, bool checked) {
  GAction* action = g_action_map_lookup_action(G_ACTION_MAP(group()), actionName(command).c_str());
  if (action == nullptr) return;
  if (g_action_get_state_type(action) != nullptr) {
    g_simple_action_set_state(G_SIMPLE_ACTION(action), g_variant_new_boolean(checked));
    return;
  }
  // An item that had no check mark gets one: its action becomes one with
  // a state, under the same name.
  const bool enabled = g_action_get_enabled(action);
  addAction(command, enabled, checked);
}

void Menu::setTitle(const std::string& command, const std::string& title) {
  const std::string shown = label(title);
  for (const Place& place : places_) {
    if (place.command != command) continue;
    GMenuModel* model = G_MENU_MODEL(place.menu);
    gchar* current = nullptr;
    const bool same =
        g_menu_model_get_item_attribute(model, place.index, G_MENU_ATTRIBUTE_LABEL, "s", &current) &&
        shown == current;
    g_free(current);
    if (same) continue;
    // An item of a GMenu is replaced, never changed in place.
    GMenuItem* item = g_menu_item_new_from_model(model, place.index);
    g_menu_item_set_label(item, shown.c_str());
    g_menu_remove(place.menu, place.index);
    g_menu_insert_item(place.menu, place.index, item);
    g_object_unref(item);
  }
}

void Menu::willOpen() {
  if (update_) update_(*this);
}

const MenuEntry* Menu::keyEquivalentOf(const std::vector<MenuEntry>& entries, uint32_t modifiers,
                                       const std::vector<guint>& typed) const {
  for (const MenuEntry& entry : entries) {
    // Only Shift can come from the key itself (an upper-case letter): an
    // entry held with other modifiers is passed over before its key is
    // read, which every typed letter would pay for every entry.
    const bool held = ((entry.modifierFlags ^ modifiers) & kKeyModifiers & ~uint32_t(kModifierShift)) == 0;
    if (held && entry.kind == MenuEntry::Kind::item && !entry.command.empty()) {
      if (const auto key = keyOf(entry.key)) {
        const uint32_t wanted =
            (entry.modifierFlags | (key->second ? uint32_t(kModifierShift) : 0u)) & kKeyModifiers;
        if (modifiers == wanted && std::find(typed.begin(), typed.end(), key->first) != typed.end())
          return &entry;
      }
    }
    if (const MenuEntry* found = keyEquivalentOf(entry.submenu, modifiers, typed)) return found;
  }
  return nullptr;
}

bool Menu::performKeyEquivalent(const KeyEvent& event) {
  const MenuEntry* entry = keyEquivalentOf(entries_, event.modifierFlags & kKeyModifiers, keysOf(event));
  if (entry == nullptr) return false;
  // Updating changes the model, never the entries.
  const std::string command = entry->command;
  willOpen();
  if (!isEnabled(command)) return false;
  if (*handler_) (*handler_)(command);
  return true;
}

bool Menu::hasKeyEquivalent(const KeyEvent& event) const {
  return keyEquivalentOf(entries_, event.modifierFlags & kKeyModifiers, keysOf(event)) != nullptr;
}

namespace {

// The key under which a shown pop-up holds its place among the menus
// secure keyboard entry steps aside for.
constexpr const char* kHoldsMenu = "orvane-holds-menu";

}  // namespace

bool Menu::popUp(View& view, Point point, std::function<void()> closed) const {
  Window* window = view.window();
  GtkWidget* root = window != nullptr && window->backend() != nullptr ? window->backend()->widget() : nullptr;
  if (root == nullptr || !gtk_widget_get_mapped(root)) return false;
  const Point inWindow = view.convertPointTo(point, nullptr);
  const GdkRectangle at{int(std::lround(inWindow.x)), int(std::lround(window->contentRect().size.height - inWindow.y)),
                        1, 1};
  GtkWidget* popover = gtk_popover_menu_new_from_model(G_MENU_MODEL(model_));
  if (ownGroup_ != nullptr) gtk_widget_insert_action_group(popover, "menu", G_ACTION_GROUP(ownGroup_));
  gtk_widget_set_parent(popover, root);
  gtk_popover_set_has_arrow(GTK_POPOVER(popover), FALSE);
  gtk_popover_set_position(GTK_POPOVER(popover), GTK_POS_BOTTOM);
  gtk_widget_set_halign(popover, GTK_ALIGN_START);
  gtk_popover_set_pointing_to(GTK_POPOVER(popover), &at);
  // Gone once closed, after the item it closed for has run.
  g_signal_connect(popover, "closed", G_CALLBACK(+[](GtkPopover* closed, gpointer) {
                     g_object_set_data(G_OBJECT(closed), kHoldsMenu, nullptr);
                     // The focus goes back to the window's tree at once: a
                     // key typed before the popover is gone would be its.
                     // GTK may already have moved it from the hidden item
                     // to the first focusable widget, the menu bar's title.
                     GtkWidget* parent = gtk_widget_get_parent(GTK_WIDGET(closed));
                     GtkRoot* root = gtk_widget_get_root(GTK_WIDGET(closed));
                     GtkWidget* focus = root != nullptr ? gtk_root_get_focus(root) : nullptr;
                     const bool onBarTitle = focus != nullptr &&
                                             gtk_widget_get_ancestor(focus, GTK_TYPE_POPOVER_MENU_BAR) != nullptr &&
                                             gtk_widget_get_ancestor(focus, GTK_TYPE_POPOVER) == nullptr;
                     if (parent != nullptr && (focus == nullptr || onBarTitle ||
                                               gtk_widget_is_ancestor(focus, GTK_WIDGET(closed)))) {
                       gtk_widget_grab_focus(parent);
                     }
                     // While its surface lives GDK may still count the
                     // popup's grab, and takes a press that comes soon
                     // after Escape as the click that hides it: the press
                     // would be lost. Without a surface the grab is gone.
                     gtk_widget_unrealize(GTK_WIDGET(closed));
                     g_idle_add_once(
                         [](gpointer data) {
                           GtkWidget* widget = GTK_WIDGET(data);
                           if (gtk_widget_get_parent(widget) != nullptr) gtk_widget_unparent(widget);
                           g_object_unref(widget);
                         },
                         g_object_ref(closed));
                   }),
                   nullptr);
  // Told once, when it closes or, should it never, when it goes.
  SecureKeyboardEntry::menuOpened();
  g_object_set_data_full(
      G_OBJECT(popover), kHoldsMenu, new std::function<void()>(std::move(closed)), [](gpointer data) {
        SecureKeyboardEntry::menuClosed();
        std::unique_ptr<std::function<void()>> told(static_cast<std::function<void()>*>(data));
        if (*told) (*told)();
      });
  std::erase_if(popovers_, [](const std::shared_ptr<void>& weak) {
    GObject* shown = static_cast<GObject*>(g_weak_ref_get(static_cast<GWeakRef*>(weak.get())));
    if (shown != nullptr) g_object_unref(shown);
    return shown == nullptr;
  });
  auto* weak = new GWeakRef;
  g_weak_ref_init(weak, popover);
  popovers_.emplace_back(static_cast<void*>(weak), [](void* w) {
    g_weak_ref_clear(static_cast<GWeakRef*>(w));
    delete static_cast<GWeakRef*>(w);
  });
  std::shared_ptr<GtkWidget> held(GTK_WIDGET(g_object_ref(popover)), [](GtkWidget* w) { g_object_unref(w); });
  window->showMenuForPress([held] {
    // GTK shows the separators between sections from an idle of high
    // priority it queued when the popover was made. Shown before that has
    // run, the menu grows once it has, and its rows move under the pointer:
    // a click meant for one item lands on another. Popping up from a later
    // idle, still ahead of the redraw, shows the menu laid out once.
    g_idle_add_full(
        G_PRIORITY_HIGH_IDLE + 10,
        [](gpointer data) {
          GtkWidget* widget = GTK_WIDGET(data);
          // The window may have gone, or closed its menus, before then.
          if (gtk_widget_get_parent(widget) != nullptr) gtk_popover_popup(GTK_POPOVER(widget));
          return G_SOURCE_REMOVE;
        },
        g_object_ref(held.get()), g_object_unref);
  });
  return true;
}

}  // namespace orvane::platform
