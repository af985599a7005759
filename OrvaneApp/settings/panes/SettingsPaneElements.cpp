/*
 * Turns a settings pane's state into the tree of elements drawn for it, and supplies three further
 * pane entries with the factories that make them. Drawing starts at `pane()`, which finds out what
 * kind of pane an item holds and hands it to the matching builder; the builder reads the pane's
 * current values and returns a fresh description. Control handlers run long after that call, so
 * they carry a pointer to the pane and write the user's choice back through it: the pane has to
 * outlive its elements. Where the changed state would not by itself bring a redraw, the handler
 * calls the build's `invalidate` after the change. The notification and shell builders also tell
 * their pane that it has appeared, before reading it.
 */
#include "OrvaneApp/settings/panes/SettingsPaneElements.h"

#include <gio/gio.h>

#include <memory>

#include "OrvaneApp/settings/model/FeedbackEmail.h"
#include "OrvaneApp/settings/model/SettingsModel.h"
#include "OrvaneApp/settings/model/SettingsNavigation.h"
#include "OrvaneApp/settings/model/SettingsPanesModel.h"
#include "OrvaneApp/settings/model/SettingsPresentation.h"
#include "OrvaneApp/settings/panes/AgentSettingsPane.h"
#include "OrvaneApp/settings/panes/AppIconSettingsPane.h"
#include "OrvaneApp/settings/panes/AutomationSettingsPane.h"
#include "OrvaneApp/settings/panes/ChromeWidthSettingsPane.h"
#include "OrvaneApp/settings/panes/InactiveTerminalSettingsPane.h"
#include "OrvaneApp/settings/panes/LauncherSettingsPane.h"
#include "OrvaneApp/settings/panes/LinkSettingsView.h"
#include "OrvaneApp/settings/panes/NewPaneWidthSettingsView.h"
#include "OrvaneApp/settings/panes/NotificationSettingsPane.h"
#include "OrvaneApp/settings/panes/OrvaneAboutPane.h"
#include "OrvaneApp/settings/panes/OutputRestorationSettingsPane.h"
#include "OrvaneApp/settings/panes/PaneFocusSettingsPane.h"
#include "OrvaneApp/settings/panes/SettingsController.h"
#include "OrvaneApp/settings/panes/SettingsThemeElements.h"
#include "OrvaneApp/settings/panes/SettingsTransferActions.h"
#include "OrvaneApp/settings/panes/ShellSettingsView.h"
#include "OrvaneApp/settings/panes/ShortcutSettingsView.h"
#include "OrvaneApp/settings/panes/ThemeSettingsPane.h"
#include "OrvaneApp/welcome/OfflineChangelog.h"
#include "platform/appkit/FilePanel.h"
#include "platform/appkit/HelpManager.h"
#include "platform/appkit/Workspace.h"
#include "platform/foundation/Bundle.h"

namespace orvane {

// Nothing is constructed here except the entries: a pane comes into being when its entry's factory
// is called with a context. The factories outlive this call, so the confirmation callback and the
// resource folder are captured by value, not by reference to the parameters.
std::vector<SettingsPaneEntry> settingsWindowExtraPanes(
    std::function<bool(const std::filesystem::path&, const std::string&)> confirmProtected,
    std::filesystem::path resources) {
  using P = SettingsView::Panes;
  std::vector<SettingsPaneEntry> out;
  out.push_back({std::string(P::settingsTransfer), "Settings files", "doc",
                 [confirmProtected](const SettingsPaneContext& c) -> std::unique_ptr<SettingsPaneInstance> {
                   return std::make_unique<SettingsPaneOf<SettingsTransferPane>>(
                       SettingsTransferPane{c.model, c.navigation, confirmProtected});
                 }});
  out.push_back({std::string(P::about), "About Orvane", "info.circle",
                 [resources](const SettingsPaneContext&) -> std::unique_ptr<SettingsPaneInstance> {
                   return std::make_unique<SettingsPaneOf<SettingsAboutPane>>(SettingsAboutPane{resources});
                 }});
  out.push_back({std::string(P::agents), "AI Agents", "sparkles",
                 [](const SettingsPaneContext& c) -> std::unique_ptr<SettingsPaneInstance> {
                   // The agents pane is built on the panes model, which a context may lack. The
                   // factory then answers null instead of dereferencing it, so whoever calls a
                   // factory has to be ready for a null instance.
                   if (!c.panes) return nullptr;
                   // The context is a parameter of the factory and may be gone when a button is
                   // pressed. The action therefore captures the address of the navigation object,
                   // which must outlive the pane, and not the context itself.
                   SettingsNavigation* navigation = &c.navigation;
                   AgentSettingsPane::Actions actions;
                   actions.bundle = AgentSkillBundle::main();
                   // The pane receives a yes or no: false when no help book could be registered,
                   // in which case the anchor is not looked up at all, otherwise whatever the help
                   // manager answers for the anchor in that book.
                   actions.openHelp = [](std::string_view anchor) {
                     platform::HelpManager& help = platform::HelpManager::shared();
                     const std::optional<std::string> book = help.registerBooks(platform::Bundle::main());
                     return book && help.openHelpAnchor(anchor, *book);
                   };
                   // Leads to the target that `automation()` wraps around its programs card. The
                   // id is a plain string in both places, so renaming it in one of them alone
                   // breaks the jump.
                   actions.showAutomationPrograms = [navigation] {
                     navigation->activate(SettingsPresentation::target("automation.programs"), false);
                   };
                   return std::make_unique<SettingsPaneOf<AgentSettingsPane>>(*c.panes, std::move(actions));
                 }});
  return out;
}

namespace settings_ui {

namespace {

using platform::EdgeInsets;
using platform::Font;

// The common inner margin of card content: blocks, card rows, the sides of shortcut rows and the
// agents card all use it, so their text starts at the same distance from the card's edge.
constexpr double kPad = 16;

// Looks behind the item's generic pane pointer for the wrapper around one concrete pane type. A
// different type, or a null pointer, gives null, so `pane()` can try one type after another. The
// result points into the wrapper and is not owned by the caller; the handlers built from it stay
// valid just as long as the wrapper exists.
template <class Pane>
Pane* paneOf(const SettingsView::PaneItem& item) {
  auto* made = dynamic_cast<SettingsPaneOf<Pane>*>(item.pane);
  return made != nullptr ? &made->pane : nullptr;
}

// Title on the left, the control at the trailing edge, at least `width`
// wide and as wide as its longest choice.
Element line(std::string key, std::string heading, Element control, std::optional<double> width = std::nullopt) {
  // Without a width the minimum is 0 and the control takes its natural size. With one, for example
  // 220, a pop-up with short titles still gets 220, while a longer choice may widen it, because
  // this sets a minimum and not a fixed width. The flexible title takes the space left over, which
  // pushes the control to the trailing edge.
  StackItem place;
  place.minWidth = width.value_or(0);
  StackView::Style style = across(12);
  style.minLength = 28;
  return platform::hstack(std::move(key), style,
                          {title("title", std::move(heading)).with({.flexible = true}), std::move(control).with(place)});
}

// A card row: the line, then the help under it.
Element cardRow(std::string key, std::string heading, std::string help, Element control,
                std::optional<double> width = std::nullopt) {
  // The help is added only when there is some; an empty caption would still be a child of the
  // column and bring its spacing of 4 with it.
  std::vector<Element> items{line("line", std::move(heading), std::move(control), width)};
  if (!help.empty()) items.push_back(caption("help", std::move(help)));
  return platform::vstack(std::move(key), column(4, EdgeInsets::all(kPad)), std::move(items));
}

// The padded column most cards are filled with. Cards themselves get no insets by default, so
// dividers placed beside blocks can run closer to the edge than the text does.
Element block(std::string key, std::vector<Element> items, double spacing = 8) {
  return platform::vstack(std::move(key), column(spacing, EdgeInsets::all(kPad)), std::move(items));
}

// A pane's heading with its content below it. The heading goes in first and the content is moved
// in behind it in the order given, so callers decide the order of cards by the order of their
// list.
Element group(std::string key, std::string heading, std::vector<Element> content) {
  std::vector<Element> items{headline("title", std::move(heading)).with({.margin = {0, 2, 0, 0}})};
  for (auto& element : content) items.push_back(std::move(element));
  return platform::vstack(std::move(key), column(10), std::move(items));
}

// The title and the value text have fixed widths, 140 and 56, and the slider takes the rest. Rows
// stacked in one card therefore have sliders that begin and end at the same place, and a value
// that grows from one digit to three does not shift its slider. `unavailable` does two jobs: its
// presence disables the slider, and its text becomes the tool tip.
Element sliderRow(std::string key, const SettingsSlider& model, std::function<void(double)> onSlide) {
  return platform::hstack(
      std::move(key), across(12),
      {title("title", model.title).with({.width = 140}),
       slider("slider", double(model.minimum), double(model.maximum), model.step, double(model.value), std::move(onSlide),
              model.accessibilityLabel, !model.unavailable, model.unavailable.value_or(""))
           .with({.flexible = true}),
       Element::of<platform::Label>("value", [value = model.valueText()](platform::Label& label) {
         // The text was formatted when the row was built and is held by the lambda, since the
         // slider model may no longer exist when the label is updated. A new value shows after the
         // next rebuild.
         label.setText(value);
         label.setFont(Font{13, Font::Weight::regular, false, true});
         label.setColor(Color::secondary);
         label.setAlignment(platform::Label::Alignment::trailing);
       }).with({.width = 56})});
}

// Hands the address to the desktop's default handler through GIO. There is neither a launch
// context nor an error pointer, and the result is dropped, so a launch that fails is not reported
// on the page.
void openURL(const std::string& address) { g_app_info_launch_default_for_uri(address.c_str(), nullptr, nullptr); }

// ---- Window & Layout, Terminal

Element chrome(SettingsBuild& build, ChromeWidthSettingsPane& pane) {
  // The handlers below copy this pointer. They run after the builder has returned, so they must
  // not refer to anything local to it, only to the pane.
  ChromeWidthSettingsPane* chrome = &pane;
  const ChromeStyle style = pane.style();
  std::vector<PopUpItem> styles;
  // The picker's list holds optional styles. One without a value becomes an item with an empty
  // tag, which the pop-up draws as a separator; the others travel as the style's raw value.
  for (const auto& item : ChromeWidthSettingsPane::pickerItems()) {
    if (!item) {
      styles.push_back({});
      continue;
    }
    styles.push_back({std::string(chromeStyleRawValue(*item)), std::string(chromeStyleTitle(*item))});
  }
  std::vector<Element> styleBlock{
      line("line", "Style",
           popUp("style", styles, std::string(chromeStyleRawValue(style)),
                 [chrome](const std::string& tag) {
                   // The pop-up reports a tag, so the raw value is turned back into a style here.
                   // A tag that names no style changes nothing.
                   if (auto chosen = chromeStyleNamed(tag)) chrome->chooseStyle(*chosen);
                 },
                 "Chrome style"),
           220),
      caption("description", std::string(ChromeWidthSettingsPane::description(style)))};
  // The refusal belongs to the style choice, so it goes into the same block and stays inside the
  // search targets wrapped around that block below.
  if (auto error = pane.styleError()) styleBlock.push_back(errorNote("error", *error));
  Element styleElement = block("style", std::move(styleBlock));
  // One block can answer to several search targets. Each pass wraps the result of the pass before,
  // so with two ids the first is the inner target and the second the outer one; with none the
  // block stays as it is.
  for (const auto id : ChromeWidthSettingsPane::styleTargets(style))
    styleElement = target(build, std::string(id), std::move(styleElement));

  std::vector<Element> items{std::move(styleElement)};
  // The automatic style has nothing to adjust, so its card ends after the style block, without a
  // trailing divider. The other styles add the sliders, and some of them a color as well.
  if (style != ChromeStyle::automatic) {
    std::vector<Element> sliders;
    for (const auto& [which, model] : pane.sliders(style)) {
      // A named copy for the lambda to capture; the loop's bindings refer to a list that lives
      // only as long as the loop.
      const auto kind = which;
      // The key comes from the kind of slider and not from its position. A kind numbered 1 gets
      // "slider-1", "slider-1-note" and "slider-1-unavailable" whether or not another slider
      // stands before it, so its widget is kept when a different style shows a different set.
      const std::string key = "slider-" + std::to_string(int(kind));
      sliders.push_back(sliderRow(key, model, [chrome, kind](double value) { chrome->slide(kind, value); }));
      // The note follows its own slider, so it has to be added in the same pass. The width note is
      // the same for all styles, the opacity note depends on the style, and the tint note may be
      // missing, in which case no empty line is left.
      switch (kind) {
        case ChromeWidthSettingsPane::Slider::width:
          sliders.push_back(caption(key + "-note", std::string(ChromeWidthSettingsPane::widthExplanation)));
          break;
        case ChromeWidthSettingsPane::Slider::opacity:
          sliders.push_back(caption(key + "-note", ChromeWidthSettingsPane::opacityExplanation(style)));
          break;
        case ChromeWidthSettingsPane::Slider::tint:
          if (auto note = ChromeWidthSettingsPane::tintExplanation(style)) sliders.push_back(caption(key + "-note", *note));
          break;
      }
      // The reason is also the slider's tool tip; written out here it can be read without pointing
      // at a disabled control.
      if (model.unavailable) sliders.push_back(caption(key + "-unavailable", *model.unavailable));
    }
    items.push_back(divider("sliders-divider"));
    // All sliders share a single search target, so a reveal outlines the whole block and not one
    // row of it.
    items.push_back(target(build, "layout.chrome-width", block("sliders", std::move(sliders))));
    // The color is read from the pane only for styles that show it. The well and the pane have
    // separate RGB types, so the parts are passed one by one in the order red, green, blue, on the
    // way in and again on the way back.
    if (ChromeWidthSettingsPane::showsColor(style)) {
      const ChromeColor::RGB color = pane.color();
      items.push_back(divider("color-divider"));
      items.push_back(block(
          "color", {line("line", "Color",
                         colorWell("well", {color.red, color.green, color.blue},
                                   [chrome](platform::ColorWell::RGB picked) {
                                     chrome->pickColor({picked.red, picked.green, picked.blue});
                                   },
                                   "Chrome color"),
                         44),
                    caption("note", std::string(ChromeWidthSettingsPane::colorExplanation))}));
    }
  }
  return group("chrome", std::string(ChromeWidthSettingsPane::title), {card("card", std::move(items))});
}

// The slider's range, value and possible reason for being unavailable come from the pane's slider
// model; a move goes back through `slide`. The pane has neither a search target nor a disclosure
// here, so nothing is needed from the build.
Element inactive(SettingsBuild&, InactiveTerminalSettingsPane& pane) {
  InactiveTerminalSettingsPane* dimming = &pane;
  return group("inactive", std::string(InactiveTerminalSettingsPane::title),
               {card("card", {block("block", {sliderRow("slider", pane.slider(),
                                                        [dimming](double value) { dimming->slide(value); }),
                                              caption("note", std::string(InactiveTerminalSettingsPane::explanation))})})});
}

// The pane's id is used twice: as the switch's identifier and as the search target around the
// whole block. The title likewise serves as the visible label and as the switch's accessibility
// label.
Element paneFocus(SettingsBuild& build, PaneFocusSettingsPane& pane) {
  PaneFocusSettingsPane* focus = &pane;
  std::vector<Element> items{
      line("line", std::string(PaneFocusSettingsPane::title),
           switchControl("switch", pane.isOn(), [focus](bool on) { focus->setOn(on); },
                         std::string(PaneFocusSettingsPane::title), std::string(PaneFocusSettingsPane::id))),
      // The help, with the shortcuts when there are.
      caption("caption", pane.caption())};
  return group("paneFocus", std::string(SettingsSections::title(SettingsSection::paneFocus)),
               {card("card", {target(build, std::string(PaneFocusSettingsPane::id), block("block", std::move(items), 6))})});
}

// The field has an empty change handler and works through `onCommit` alone. `committedText` asks
// the pane again at that moment instead of reusing the text from this build, so a number the pane
// adjusted is shown as it was kept. The stepper goes through the same pane, by its own two calls.
Element newPaneWidth(SettingsBuild&, NewPaneWidthSettingsView& pane) {
  NewPaneWidthSettingsView* width = &pane;
  Element editor = platform::hstack(
      "editor", across(6),
      // Taken whole: each digit on its own would be pulled into range.
      {field("field", pane.fieldText(), {},
             {.placeholder = std::string(NewPaneWidthSettingsView::fieldTitle),
              .alignment = platform::TextField::Alignment::trailing,
              .identifier = pane.settingsTarget(),
              .accessibilityLabel = pane.fieldAccessibilityLabel(),
              .onCommit = [width](const std::string& text) { width->enter(text); },
              .committedText = [width] { return width->fieldText(); }})
           .with({.width = NewPaneWidthSettingsView::fieldWidth}),
       text("unit", std::string(NewPaneWidthSettingsView::unit), Font::body(), Color::secondary, false, true),
       stepper("stepper", [width] { width->increase(); }, [width] { width->decrease(); }, pane.stepperTitle())});
  return group("width", pane.heading(),
               {card("card", {block("block", {line("line", std::string(NewPaneWidthSettingsView::widthLabel),
                                                   std::move(editor)),
                                              caption("caption", pane.caption())})})});
}

// The disclosure is given the pane's own flag, so whether it is open is stored in the pane and not
// in the build's map. The pointer refers to a member of the pane, another reason why the pane must
// outlive these elements.
Element links(SettingsBuild& build, LinkSettingsView& pane) {
  LinkSettingsView* view = &pane;
  std::vector<PopUpItem> items;
  for (const auto& entry : LinkSettingsView::entries())
    items.push_back({std::string(linkFileActionRawValue(entry.action)), entry.title});
  return group(
      "links", std::string(LinkSettingsView::heading),
      {card("card",
            {block("block", {line("line", std::string(LinkSettingsView::pickerTitle),
                                  popUp("picker", items, std::string(linkFileActionRawValue(pane.selection())),
                                        [view](const std::string& tag) {
                                          // A tag that is not the raw value of a known action is
                                          // ignored and leaves the selection as it was.
                                          if (auto action = linkFileActionNamed(tag)) view->choose(*action);
                                        },
                                        std::string(LinkSettingsView::pickerTitle)),
                                  220),
                             caption("note", std::string(LinkSettingsView::note)),
                             disclosure(build, "links-how", std::string(LinkSettingsView::disclosureTitle),
                                        {caption("help", pane.helpText())}, &pane.howItWorksExpanded)})})});
}

// Both pop-ups have the key "picker". They do not collide because they sit in different lines,
// "mode" and "lines"; siblings within one parent do have distinct keys.
Element outputRestoration(SettingsBuild& build, OutputRestorationSettingsPane& pane) {
  OutputRestorationSettingsPane* restoration = &pane;
  std::vector<PopUpItem> modes;
  for (auto mode : OutputRestoration::allCases)
    modes.push_back({std::string(OutputRestoration::rawValue(mode)), std::string(OutputRestoration::title(mode))});
  // The count itself is the tag, in decimal: a choice of 500 would be sent as "500" and read back
  // as the number 500. The reading relies on the tags being digits, which holds because they are
  // made here by `std::to_string`. The current count has to be written the same way to be found as
  // the selection.
  std::vector<PopUpItem> lines;
  for (auto count : OutputRestoration::lineChoices)
    lines.push_back({std::to_string(count), OutputRestorationSettingsPane::linesLabel(count)});
  return group(
      "restoration", std::string(OutputRestorationSettingsPane::heading),
      {card("card",
            {block("block",
                   {line("mode", std::string(OutputRestorationSettingsPane::modeTitle),
                         popUp("picker", modes, std::string(OutputRestoration::rawValue(pane.mode())),
                               [restoration](const std::string& tag) {
                                 // The mode decides more than its own pop-up: the summary and
                                 // whether the line count can be changed are both read from the
                                 // pane again when the page is rebuilt.
                                 if (auto mode = OutputRestoration::modeNamed(tag)) restoration->setMode(*mode);
                               },
                               std::string(OutputRestorationSettingsPane::modeTitle)),
                         220),
                    caption("summary", std::string(OutputRestorationSettingsPane::summary(pane.mode()))),
                    line("lines", std::string(OutputRestorationSettingsPane::linesTitle),
                         popUp("picker", lines, std::to_string(pane.lines()),
                               [restoration](const std::string& tag) { restoration->setLines(std::stoll(tag)); },
                               std::string(OutputRestorationSettingsPane::linesTitle), pane.linesEnabled()),
                         220),
                    disclosure(build, "restoration-how", std::string(OutputRestorationSettingsPane::howItWorksTitle),
                               {caption("privacy", std::string(OutputRestorationSettingsPane::privacyNote))})})})});
}

// ---- Notifications, launchers, automation, agents

Element notifications(SettingsBuild& build, NotificationSettingsPane& pane) {
  // Expects `build.panes` to be set, because the settings are read through it without a check;
  // `pane()` does not call this builder otherwise.
  NotificationSettingsPane* view = &pane;
  // The first build after the pane comes on screen calls `appear`, and the later ones call
  // `synchronise` while the page stays. Either has to happen before the rest of the builder, which
  // reads the duration text, the permission text and the test text from the pane.
  if (firstAppearance(build, &pane)) {
    pane.appear();
  } else {
    pane.synchronise();
  }
  const NotificationSettings& settings = build.panes->notifications();
  std::vector<Element> delivery;
  // The row table supplies the id, title and help, but the kind of control is chosen by position:
  // 0 is the main switch, 1 the delivery pop-up, 2 the sound switch, and anything after that the
  // details switch. A change to the order of the table has to be made here as well, or a title
  // would stand beside another setting's control.
  for (size_t i = 0; i < NotificationSettingsPane::deliveryRows.size(); ++i) {
    const auto& row = NotificationSettingsPane::deliveryRows[i];
    const std::string id(row.id);
    Element control = spacer();
    if (i == 0) {
      control = switchControl("switch", settings.enabled, [view](bool on) { view->setEnabled(on); }, std::string(row.title), id);
    } else if (i == 1) {
      std::vector<PopUpItem> items;
      for (auto d : NotificationSettings::allDeliveries)
        items.push_back({std::string(NotificationSettings::rawValue(d)), std::string(NotificationSettings::title(d))});
      // The selection is the raw value of the current delivery, matching how the item tags were
      // made just above.
      control = popUp("picker", items, std::string(NotificationSettings::rawValue(settings.delivery)),
                      [view](const std::string& tag) {
                        if (auto d = NotificationSettings::deliveryFromRaw(tag)) view->setDelivery(*d);
                      },
                      std::string(row.title));
    } else if (i == 2) {
      control = switchControl("switch", settings.sound, [view](bool on) { view->setSound(on); }, std::string(row.title), id);
    } else {
      control = switchControl("switch", settings.includeDetails, [view](bool on) { view->setIncludeDetails(on); },
                              std::string(row.title), id);
    }
    // The row's id is at once the search target, the key and, for the switches, the control's
    // identifier.
    delivery.push_back(target(build, id, cardRow(id, std::string(row.title), std::string(row.help), std::move(control))));
    // A divider follows the last row too, because the note comes after it in the same card.
    delivery.push_back(divider(id + "-divider"));
  }
  delivery.push_back(block("note", {caption("text", std::string(NotificationSettingsPane::deliveryNote))}));

  std::vector<Element> events;
  for (NotificationEvent event : kNotificationEvents) {
    // The event's settings key doubles as search target, key and identifier, which keeps the check
    // box tied to its event if the order of events changes.
    const std::string id = notificationEventSettingsKey(event);
    events.push_back(target(
        build, id,
        block(id, {checkBox("box", std::string(notificationEventTitle(event)), pane.eventChosen(event),
                            [view, event](bool on) { view->setEvent(event, on); }, id),
                   caption("help", std::string(notificationEventHelp(event)))},
              4)));
    // There is no special case for the last event: the duration block added below is what ends the
    // card.
    events.push_back(divider(id + "-divider"));
  }
  const auto& duration = NotificationSettingsPane::duration;
  // A refused duration changes no setting, so nothing else would redraw
  // the page to show why.
  const auto editDuration = [view, invalidate = build.invalidate](const std::string& text) {
    // The edit comes first so that the rebuild already finds the message it left. The callback is
    // captured by value, since the build it was taken from may not exist when the user types, and
    // it may be empty.
    view->editDuration(text);
    if (invalidate) invalidate();
  };
  std::vector<Element> durationBlock{platform::hstack(
      "line", across(6),
      {title("title", std::string(duration.title)).with({.flexible = true}),
       field("field", pane.durationText(), editDuration,
             {.placeholder = std::string(NotificationSettingsPane::durationPlaceholder),
              .alignment = platform::TextField::Alignment::trailing,
              .identifier = std::string(duration.id),
              .accessibilityLabel = std::string(NotificationSettingsPane::durationAccessibilityLabel)})
           .with({.width = 72}),
       text("unit", "s", Font::body(), Color::secondary, false, true)})};
  // The message stands directly under the field and above the help. It is asked for at each build,
  // so it goes away with the first rebuild after the pane stops giving one.
  if (auto message = pane.durationMessage()) durationBlock.push_back(text("error", std::string(*message), Font::caption(), Color::error));
  durationBlock.push_back(caption("help", NotificationSettingsPane::durationHelp()));
  // No flag of the pane is passed, so whether this is open is kept in the build's view state under
  // "notifications-how". That key is not prefixed by the pane, so it has to differ from the keys
  // of other disclosures that use the same map.
  durationBlock.push_back(disclosure(build, "notifications-how", "How it works",
                                     {caption("text", std::string(NotificationSettingsPane::durationHowItWorks))}));
  events.push_back(target(build, std::string(duration.id), block("duration", std::move(durationBlock), 6)));

  std::vector<Element> permission{title("title", std::string(NotificationSettingsPane::permissionTitle)),
                                  caption("text", std::string(pane.permissionText()))};
  // The button appears only while the pane asks for it; the permission text above it is shown in
  // either case.
  if (pane.showsOpenSystemSettings()) {
    permission.push_back(button("open", std::string(NotificationSettingsPane::openSystemSettingsTitle),
                                [view] { view->openSystemSettings(); })
                             .with({.align = StackItem::Align::leading}));
  }
  std::vector<Element> permissionCard{
      target(build, std::string(NotificationSettingsPane::permissionId), block("permission", std::move(permission))),
      divider("divider"),
      target(build, std::string(NotificationSettingsPane::testId),
             block("test", {button("send", std::string(NotificationSettingsPane::testTitle), [view] { view->sendTest(); })
                                .with({.align = StackItem::Align::leading}),
                            caption("text", pane.testText())}))};
  return platform::vstack(
      "notifications", column(24),
      {group("delivery", std::string(SettingsSections::title(SettingsSection::notificationDelivery)),
             {card("card", std::move(delivery))}),
       group("events", std::string(SettingsSections::title(SettingsSection::notificationEvents)),
             {card("card", std::move(events))}),
       group("permission", std::string(SettingsSections::title(SettingsSection::notificationPermission)),
             {card("card", std::move(permissionCard))})});
}

// The recorder's answers change the editor's own state (its hint, its
// message) as well as the table: each asks for a rebuild.
Element recorderButton(SettingsBuild& build, std::string key, ShortcutRecorder adapter) {
  // The adapter is the function's own copy, so wrapping its three handlers does not change the one
  // the caller holds. Without an `invalidate` they are left as they came.
  if (auto invalidate = build.invalidate) {
    // The capture takes the old handler before the assignment replaces it, so the new one calls
    // the old and not itself. The old handler may be empty, hence the check. It runs before
    // `invalidate` so that the rebuild sees its result; the two wrappers below follow the same
    // order.
    adapter.onRecord = [record = adapter.onRecord, invalidate](const ShortcutChord& chord) {
      if (record) record(chord);
      invalidate();
    };
    adapter.onInvalid = [invalid = adapter.onInvalid, invalidate] {
      if (invalid) invalid();
      invalidate();
    };
    adapter.onRecordingChange = [change = adapter.onRecordingChange, invalidate](bool recording) {
      if (change) change(recording);
      invalidate();
    };
  }
  // The element keeps the adapter, handlers included, and applies it to the button whenever it is
  // updated. After a rebuild the same button therefore works with the handlers of the latest
  // build.
  return Element::of<ShortcutRecorderButton>(std::move(key),
                                             [adapter](ShortcutRecorderButton& button) { adapter.updateView(button); })
      .with({.width = ShortcutRecorderButton::defaultSize.width});
}

// The button has a symbol and no title, so the accessibility label is the only name it has for
// assistive tools; the tool tip plays that part for the pointer.
Element symbolButton(std::string key, const ShortcutBindingEditor::Button& model, std::function<void()> action) {
  return button(std::move(key), {}, std::move(action),
                {.style = platform::Button::Style::borderless,
                 .symbol = model.symbol,
                 .identifier = model.accessibilityIdentifier,
                 .toolTip = model.help,
                 .accessibilityLabel = model.accessibilityLabel});
}

// One action's chords: a recorder and a remove button per chord, the add
// recorder and the options menu; the hint or the refusal under them.
Element bindingEditor(SettingsBuild& build, ShortcutBindingEditor& editor, std::string key) {
  // The handlers keep the editor's address. It must therefore be an editor that its pane holds on
  // to, as with the ones from `ShortcutSettingsView::editor` and
  // `LauncherSettingsPane::shortcutEditor`, and not one made for the call.
  ShortcutBindingEditor* row = &editor;
  auto invalidate = build.invalidate;
  // An edit the model refuses publishes nothing; its message still shows.
  const auto then = [invalidate](std::function<void()> edit) {
    return [edit, invalidate] {
      edit();
      if (invalidate) invalidate();
    };
  };
  // Taken once, so that the controls, the hint and the error below all describe the same moment.
  // Which parts exist is decided by the editor: the optional members say whether a recorder, a
  // button or the menu is drawn.
  const ShortcutBindingEditor::Content content = editor.content();
  std::vector<Element> controls;
  // A launcher slot has a single recorder, with a clear button when the editor offers one. The
  // clear button is considered only together with that recorder.
  if (content.launcherRecorder) {
    controls.push_back(recorderButton(build, "recorder", editor.recorder(*content.launcherRecorder)));
    if (content.clear) controls.push_back(symbolButton("clear", *content.clear, then([row] { row->clear(); })));
  }
  for (size_t i = 0; i < content.chords.size(); ++i) {
    // Keys and handlers go by position, which holds because a removal is followed by a rebuild. Of
    // three chords, removing "chord-0" leaves two, which are then built as "chord-0" and "chord-1"
    // with handlers that remove 0 and 1. Without the rebuild a button could act on the chord after
    // its own.
    const std::string chordKey = "chord-" + std::to_string(i);
    controls.push_back(recorderButton(build, chordKey, editor.recorder(content.chords[i].recorder)));
    controls.push_back(symbolButton(chordKey + "-remove", content.chords[i].remove, then([row, i] { row->remove(i); })));
  }
  // The add recorder has its own width in place of the default that `recorderButton` sets: the one
  // in the model, or 30 when the model gives none. A model width of 44 gives 44, and one of 0
  // gives 30.
  if (content.add) {
    controls.push_back(recorderButton(build, "add", editor.recorder(*content.add))
                           .with({.width = content.add->size.width > 0 ? content.add->size.width : 30}));
  }
  if (content.optionsMenu) {
    controls.push_back(Element::of<platform::PopUpButton>("options", [row, invalidate](platform::PopUpButton& menu) {
      menu.setPullDownSymbol(std::string(ShortcutBindingEditor::optionsSymbol));
      // The order of these titles is what gives the index in `onSelect` its meaning: the first
      // restores the default, the second clears. A title put in between needs its index changed
      // there too.
      menu.setTitles({std::string(ShortcutBindingEditor::restoreDefaultTitle),
                      std::string(ShortcutBindingEditor::clearShortcutsTitle)});
      menu.setToolTip(std::string(ShortcutBindingEditor::optionsHelp));
      menu.setAccessibilityLabel(std::string(ShortcutBindingEditor::optionsHelp));
      // Any other index does neither edit and just asks for a rebuild.
      menu.onSelect = [row, invalidate](int index) {
        if (index == 0) row->restoreDefault();
        if (index == 1) row->clear();
        if (invalidate) invalidate();
      };
    }));
  }
  std::vector<Element> lineItems;
  // Without a title the controls stand at the leading edge of their cell.
  if (content.title) lineItems.push_back(text("title", *content.title).with({.flexible = true}));
  lineItems.push_back(platform::hstack("controls", across(ShortcutBindingEditor::spacing), std::move(controls)));
  std::vector<Element> items{platform::hstack("line", across(12), std::move(lineItems))};
  // Hint and error are independent and may both be present; the hint then stands above the error,
  // both under the whole line of controls.
  if (content.hint) items.push_back(caption("hint", *content.hint));
  if (content.error) items.push_back(errorNote("error", *content.error));
  Element element = platform::vstack(std::move(key), column(4, EdgeInsets::symmetric(content.inset, 0)), std::move(items));
  // An editor without a target id is returned bare, so no marker is requested for an empty id.
  return content.settingsTarget.empty() ? std::move(element) : target(build, content.settingsTarget, std::move(element));
}

Element shortcuts(SettingsBuild& build, ShortcutSettingsView& pane) {
  ShortcutSettingsView* view = &pane;
  std::vector<Element> items{
      platform::hstack("header", across(12),
                       {callout("explanation", std::string(ShortcutSettingsView::explanation)).with({.flexible = true}),
                        button("restore", std::string(ShortcutSettingsView::restoreDefaultsTitle),
                               [view] { view->restoreDefaults(); })}),
      caption("note", std::string(ShortcutSettingsView::note))};
  // The groups come ready from the pane, and so does the decision whether a divider follows a row.
  // The key of a row is its identity and not its position, so its recorders stay with their action
  // if rows are added or moved.
  for (const auto& groupModel : pane.groups()) {
    std::vector<Element> rows;
    for (const auto& row : groupModel.rows) {
      rows.push_back(platform::vstack(row.identity, column(0, EdgeInsets::symmetric(kPad, 10)),
                                      {bindingEditor(build, pane.editor(row.action), "editor")}));
      if (row.divider) rows.push_back(divider(row.identity + "-divider", ShortcutSettingsView::dividerInset));
    }
    // The group's title is part of its key, so titles have to differ from one group to the next.
    items.push_back(group("group-" + groupModel.title, groupModel.title, {card("card", std::move(rows))}));
  }
  return platform::vstack("shortcuts", column(ShortcutSettingsView::spacing), std::move(items));
}

Element launchers(SettingsBuild& build, LauncherSettingsPane& pane) {
  LauncherSettingsPane* view = &pane;
  platform::Window* window = build.window;
  // A heading with a width gets exactly that; one without becomes flexible. The two are exclusive,
  // and Command is the only column that passes no width.
  const auto header = [](std::string key, std::string label, std::optional<double> width) {
    StackItem place;
    place.width = width;
    place.flexible = !width;
    return text(std::move(key), std::move(label), Font{10, Font::Weight::semibold}, Color::secondary, false, true)
        .with(place);
  };
  // The header and the slots below read the same constants, so a column is resized in one place.
  // Command has no constant, because it takes the width the others leave over.
  constexpr double kNumber = 24, kName = 140, kDirectory = 160, kShortcut = 160, kClear = 20;
  std::vector<Element> rows{platform::hstack(
      "header", across(10),
      {header("number", "#", kNumber), header("name", "Name", kName), header("command", "Command", std::nullopt),
       header("directory", "Working directory", kDirectory), header("shortcut", "Shortcut", kShortcut),
       spacer().with({.width = kClear})})};
  // The number of slots is fixed, and the index captured by the handlers is the slot itself.
  // Clearing a slot does not move the others, so the index stays right until the next build.
  for (size_t index = 0; index < TerminalLauncher::slotCount; ++index) {
    // A snapshot of the slot's texts, error and labels. It lives for one pass of the loop, so the
    // handlers capture the index and the pane instead of anything in it.
    const LauncherSettingsPane::Row row = pane.row(index);
    const std::string key = "slot-" + row.number;
    // The whole editor: its recording hint and its refusals show here too.
    Element recorder = bindingEditor(build, pane.shortcutEditor(index), "shortcut");
    Element name = field("name", row.launcher.name,
                         [view, index](const std::string& text) { view->edit(index, LauncherSettingsPane::Field::name, text); },
                         {.placeholder = "Name", .accessibilityLabel = row.nameLabel});
    // The full command is also the tool tip, as the field may be too narrow to show it whole.
    Element command = field(
        "command", row.launcher.command,
        [view, index](const std::string& text) { view->edit(index, LauncherSettingsPane::Field::command, text); },
        {.placeholder = "Command",
         .accessibilityLabel = row.commandLabel,
         .toolTip = row.launcher.command,
         .font = Font{13, Font::Weight::regular, true}});
    // The pop-up serves as a menu: its first item shows the present directory and is always the
    // selected one, an empty item separates it, and the other two are commands. After a command
    // the next build again selects "=current", now with the new title, and choosing that item does
    // nothing.
    Element directory = popUp(
        "directory", {{"=current", row.directoryTitle}, {}, {"inherit", "Active Terminal"}, {"choose", "Choose Directory…"}},
        "=current",
        [view, index, window](const std::string& tag) {
          // Inheriting is done by this line, and the next one then leaves the handler, as it does
          // for "=current". Only "choose" goes on to the panel.
          if (tag == "inherit") view->inheritDirectory(index);
          if (tag != "choose") return;
          platform::OpenPanelOptions options;
          options.prompt = "Choose";
          options.choosesFiles = false;
          options.choosesDirectories = true;
          // The answer comes through the callback, so the slot index and the pane are captured
          // again for it. A cancelled panel or an empty choice leaves the directory as it was;
          // otherwise the first folder is taken.
          platform::runOpenPanel(window, options, [view, index](const auto& chosen) {
            if (chosen && !chosen->empty()) view->chooseDirectory(index, chosen->front().string());
          });
        },
        row.directoryLabel, true, row.directoryHelp);
    // The cells follow the order of the header's columns. Only the name field is wrapped in the
    // slot's search target, so a reveal points at the start of the row and not at the whole of it.
    std::vector<Element> cells{
        text("number", row.number, Font{13, Font::Weight::regular, false, true}, Color::secondary, false, true)
            .with({.width = kNumber}),
        target(build, row.searchTarget, std::move(name)).with({.width = kName}),
        std::move(command).with({.flexible = true}),
        std::move(directory).with({.width = kDirectory}),
        std::move(recorder).with({.width = kShortcut}),
        button("clear", {}, [view, index] { view->clear(index); },
               {.style = platform::Button::Style::borderless,
                .symbol = std::string(LauncherSettingsPane::clearSymbol),
                .toolTip = std::string(LauncherSettingsPane::clearHelp),
                .accessibilityLabel = row.clearLabel})
            .with({.width = kClear + 8})};
    // The cells are not centred across the row: the shortcut cell can grow by a hint or a refusal
    // under its recorder, and centring would then shift the other cells.
    rows.push_back(platform::hstack(key, across(10, {}, StackView::Alignment::leading), std::move(cells)));
    // The error is a row of its own below the slot, across the full width of the card, and comes
    // before the divider so that it reads as part of its slot.
    if (row.error) rows.push_back(text(key + "-error", *row.error, Font::caption(), Color::error));
    if (row.divider) rows.push_back(divider(key + "-divider", 0));
  }
  return platform::vstack(
      "launchers", column(12),
      {headline("title", std::string(LauncherSettingsPane::title)),
       callout("explanation", std::string(LauncherSettingsPane::explanation)),
       card("card", std::move(rows), EdgeInsets::all(12), 10),
       caption("footnote", std::string(LauncherSettingsPane::footnote))});
}

Element automation(SettingsBuild& build, AutomationSettingsPane& pane) {
  AutomationSettingsPane* view = &pane;
  std::vector<Element> access{callout("intro", std::string(AutomationSettingsPane::accessIntro))};
  int index = 0;
  // The bullets have no id, so their keys are numbered from 0: "bullet-0", "bullet-1" and so on.
  for (const auto& bullet : AutomationSettingsPane::accessBullets)
    access.push_back(callout("bullet-" + std::to_string(index++), AutomationSettingsPane::bullet(bullet)));
  access.push_back(caption("caption", std::string(AutomationSettingsPane::accessCaption)));
  access.push_back(target(
      build, "automation.open",
      platform::vstack("open", column(8),
                       {button("open", std::string(AutomationSettingsPane::openTitle), {},
                               {.identifier = std::string(AutomationSettingsPane::openIdentifier), .enabled = false})
                            .with({.align = StackItem::Align::leading}),
                        caption("open-note", std::string(AutomationSettingsPane::openNote))})));
  std::vector<Element> programs{title("title", std::string(AutomationSettingsPane::programsTitle)),
                                caption("caption", std::string(AutomationSettingsPane::programsCaption))};
  // The pane, not the length of the list, decides when the line about there being no programs is
  // shown.
  if (pane.showsNoPrograms()) {
    programs.push_back(text("none", std::string(AutomationSettingsPane::noPrograms), Font::body(), Color::secondary));
  }
  for (const auto& program : pane.programs()) {
    std::vector<Element> lines{title("name", program.name)};
    // A program has a line for what it was allowed and one for what it was refused, each left out
    // when there is nothing to say. Name and duration are there for all of them.
    if (program.allowed) lines.push_back(caption("allowed", *program.allowed));
    if (program.refused) lines.push_back(caption("refused", *program.refused));
    lines.push_back(caption("duration", program.duration));
    // The remove handler needs the id after the loop variable is gone, so it captures this copy.
    const std::string id = program.id;
    programs.push_back(platform::hstack(
        "program-" + id, across(12),
        {platform::vstack("lines", column(2), std::move(lines)).with({.flexible = true}),
         button("remove", "Remove", [view, id] { view->remove(id); },
                {.identifier = std::string(AutomationSettingsPane::removeIdentifier),
                 .accessibilityLabel = "Remove " + program.name})}));
  }
  // The programs and outgoing targets are wrapped around whole cards, so their outline follows the
  // card. The programs target is also where the button in the agents pane leads.
  return platform::vstack(
      "automation", column(24),
      {card("access", {block("block", std::move(access))}),
       target(build, "automation.programs", card("programs", {block("block", std::move(programs))})),
       target(build, "automation.outgoing",
              card("outgoing", {block("block", {caption("text", std::string(AutomationSettingsPane::outgoing))})}))});
}

Element agents(SettingsBuild& build, AgentSettingsPane& pane) {
  AgentSettingsPane* view = &pane;
  auto invalidate = build.invalidate;
  // The counterpart of `then` in `bindingEditor`: the action runs first, then the page is rebuilt,
  // so that what the action changed in the pane, such as its note or its error, is read again.
  const auto refreshing = [invalidate](std::function<void()> action) {
    return [action, invalidate] {
      action();
      if (invalidate) invalidate();
    };
  };
  // The title comes from the search target's own entry, so the button and the search result for it
  // cannot differ in wording. The help button below does the same.
  std::vector<Element> install{
      button("copy", SettingsPresentation::target("agents.install").title, refreshing([view] { view->copy(); }),
             {.style = platform::Button::Style::suggested, .identifier = std::string(AgentSettingsPane::copyIdentifier)})
          .with({.align = StackItem::Align::leading}),
      callout("note", std::string(pane.copyNote()))};
  if (pane.error()) install.push_back(text("error", *pane.error(), Font::callout(), Color::error));
  // Both rules are read from the pane and written back by kind. The box asks for a rebuild after
  // the write, so the page shows what the pane then holds.
  std::vector<Element> rules{
      title("title", std::string(AgentSettingsPane::rulesTitle)),
      checkBox("file-links", std::string(AgentSettingsPane::fileLinksTitle), pane.rule(AgentSettingsPane::Rule::fileLinks),
               [view, invalidate](bool on) {
                 view->setRule(AgentSettingsPane::Rule::fileLinks, on);
                 if (invalidate) invalidate();
               },
               "agents.rule.file-links"),
      checkBox("preview", std::string(AgentSettingsPane::previewTitle), pane.rule(AgentSettingsPane::Rule::preview),
               [view, invalidate](bool on) {
                 view->setRule(AgentSettingsPane::Rule::preview, on);
                 if (invalidate) invalidate();
               },
               "agents.rule.preview"),
      callout("note", std::string(AgentSettingsPane::rulesNote))};
  // The examples are selectable so that the user can copy them, while the notes between them are
  // plain callouts.
  std::vector<Element> examples{
      title("title", std::string(AgentSettingsPane::examplesTitle)),
      text("example-1", std::string(AgentSettingsPane::example1), Font::body(), Color::primary, true),
      callout("note-1", std::string(AgentSettingsPane::example1Note)),
      text("example-2", std::string(AgentSettingsPane::example2), Font::body(), Color::primary, true),
      callout("note-2", std::string(AgentSettingsPane::example2Note))};
  // The button reaches the `showAutomationPrograms` action that was set when the pane was made. It
  // changes the navigation and not this pane, so it is not wrapped in `refreshing`.
  std::vector<Element> settings{
      title("title", std::string(AgentSettingsPane::settingsTitle)),
      callout("note", std::string(AgentSettingsPane::settingsNote)),
      button("programs", std::string(AgentSettingsPane::programsButton), [view] { view->showAutomationPrograms(); },
             {.identifier = "agents.automation-programs"})
          .with({.align = StackItem::Align::leading}),
      text("example-3", std::string(AgentSettingsPane::example3), Font::body(), Color::primary, true)};
  std::vector<Element> items{
      text("intro", std::string(AgentSettingsPane::introduction)),
      target(build, "agents.install", platform::vstack("install", column(8, EdgeInsets::all(4)), std::move(install))),
      target(build, "agents.rules", platform::vstack("rules", column(8, EdgeInsets::all(4)), std::move(rules))),
      divider("divider-1", 0),
      platform::vstack("examples", column(8), std::move(examples)),
      divider("divider-2", 0),
      target(build, "agents.settings", platform::vstack("settings", column(8, EdgeInsets::all(4)), std::move(settings))),
      target(build, "agents.help",
             button("help", SettingsPresentation::target("agents.help").title, refreshing([view] { view->openHelp(); }))
                 .with({.align = StackItem::Align::leading}))};
  // One card holds all the sections, so they are kept apart by its spacing of 14 and by dividers
  // with no inset of their own, since the card already has a margin.
  return group("agents", std::string(AgentSettingsPane::sectionTitle), {card("card", std::move(items), EdgeInsets::all(kPad), 14)});
}

// ---- General, About

Element appIcon(SettingsBuild& build, AppIconSettingsPane& pane) {
  AppIconSettingsPane* view = &pane;
  std::vector<Element> tiles;
  for (const AppIconSettingsPane::Tile& tile : pane.tiles()) {
    // The handler carries just the icon to choose. The updating lambda copies the tile, because
    // the list it comes from ends with the loop and the button may be updated later.
    const AppIcon icon = tile.icon;
    tiles.push_back(Element::of<platform::Button>(std::string(tile.id), [tile, icon, view](platform::Button& button) {
      button.setTitle(std::string(tile.title));
      button.setSubtitle(std::string(tile.caption));
      button.setStyle(platform::Button::Style::tile);
      // The images are indexed by the number of the icon, so their order must match the
      // enumeration: an icon numbered 2 reads the entry at position 2. An entry may be empty, and
      // the button then gets an empty path instead of an artwork file.
      const std::optional<AppIconImage>& image = appIconImages()[size_t(icon)];
      button.setImage(image ? image->artwork : std::filesystem::path(),
                      {AppIconSettingsPane::artworkSize, AppIconSettingsPane::artworkSize});
      button.setSelected(tile.chosen);
      button.setAccessibilityLabel(std::string(tile.title));
      button.setIdentifier("app-icon-" + std::string(tile.id));
      button.onAction = [view, icon] { view->choose(icon); };
    }));
  }
  platform::StackView::Style grid = column(AppIconSettingsPane::spacing);
  grid.minColumnWidth = AppIconSettingsPane::minimumColumnWidth;
  // The grid's style has a minimum column width, so the tiles can be arranged by the width
  // available instead of in a fixed number of columns. The disclosure keeps its state in the
  // build's map under "app-icon-how".
  return card("card", {block("block", {platform::grid("grid", grid, std::move(tiles)).with({.flexible = true}),
                                       caption("caption", std::string(AppIconSettingsPane::caption)),
                                       disclosure(build, "app-icon-how", "How it works",
                                                  {caption("text", std::string(AppIconSettingsPane::howItWorks))})})});
}

Element transfer(SettingsBuild& build, SettingsTransferPane& pane) {
  SettingsTransferPane* view = &pane;
  platform::Window* window = build.window;
  // Drops the unsaved scrollback text held by the navigation. Both import and reset are handed
  // this function, since a draft typed before them belongs to settings that are being replaced. It
  // makes no use of its argument.
  const auto discard = [view](std::string_view) { view->navigation.setScrollbackDraft(std::nullopt); };
  auto importFile = [view, window, discard] {
    platform::OpenPanelOptions options;
    options.message = std::string(SettingsTransferActions::openPanelMessage);
    options.allowedExtensions = {"orvane"};
    platform::runOpenPanel(window, options, [view, discard](const auto& chosen) {
      // Without a chosen file the import ends here: no question is asked and the draft stays.
      if (!chosen || chosen->empty()) return;
      // The pane may have been given no confirmation callback. The missing callback then counts as
      // a refusal, so a change that needs consent is not taken as agreed.
      const auto confirm = [view](const std::filesystem::path& file, const std::string& changes) {
        return view->confirm && view->confirm(file, changes);
      };
      SettingsTransferActions::importSettings(chosen->front(), view->model, confirm, discard);
    });
  };
  auto exportFile = [view, window] {
    platform::SavePanelOptions options;
    options.nameFieldStringValue = std::string(SettingsTransferActions::proposedFileName);
    options.allowedExtensions = {"orvane"};
    platform::runSavePanel(window, options, [view](const auto& chosen) {
      // The settings are written only when the user settled on a file; a cancelled panel hands
      // over no path.
      if (chosen) view->model.exportSettings(*chosen);
    });
  };
  // Import and export each have their own search target inside the row of buttons, so a reveal
  // outlines one button. Reset is a separate group, and its target is likewise just the button,
  // with the explanation outside.
  return platform::vstack(
      "transfer", column(24),
      {group("files", std::string(SettingsTransferActions::settingsFilesTitle),
             {card("card",
                   {block("block",
                          {caption("text", std::string(SettingsTransferActions::settingsFilesText)),
                           platform::hstack("buttons", across(8),
                                            {target(build, "settings-import",
                                                    button("import", std::string(SettingsTransferActions::importTitle),
                                                           importFile, {.identifier = "settings-import"})),
                                             target(build, "settings-export",
                                                    button("export", std::string(SettingsTransferActions::exportTitle),
                                                           exportFile, {.identifier = "settings-export"}))}),
                           disclosure(build, "transfer-how", "How it works",
                                      {caption("text", std::string(SettingsTransferActions::howItWorks))},
                                      &pane.howItWorksExpanded)})})}),
       group("reset", std::string(SettingsTransferActions::resetTitle),
             {card("card", {block("block", {caption("text", std::string(SettingsTransferActions::resetText)),
                                            target(build, "settings-reset",
                                                   button("restore", std::string(SettingsTransferActions::restoreTitle),
                                                          [view, discard] { SettingsTransferActions::reset(view->model, discard); },
                                                          {.identifier = "settings-reset"}))
                                                .with({.align = StackItem::Align::leading})})})})});
}

Element about(SettingsBuild& build, SettingsAboutPane& pane) {
  std::vector<Element> credits;
  for (const auto& credit : OrvaneAboutPane::credits) {
    // An owned copy for the button's handler, which runs after this loop has ended.
    const std::string address(credit.address);
    credits.push_back(platform::hstack(
        std::string(credit.name), across(12),
        {platform::vstack("lines", column(2), {title("name", std::string(credit.name)),
                                               caption("description", std::string(credit.description))})
             .with({.flexible = true}),
         button("visit", "Website", [address] { openURL(address); }, {.style = platform::Button::Style::borderless})}));
    // The text is looked up in the pane's resource folder for each credit. Without one the credit
    // keeps its line and website button and gets no disclosure. The credit's name goes into the
    // key, so that opening one licence does not open the others.
    if (auto licence = OrvaneAboutPane::licenceText(credit, pane.resources)) {
      credits.push_back(disclosure(build, "licence-" + std::string(credit.name), "License text",
                                   {text("text", *licence, Font{11, Font::Weight::regular, true}, Color::secondary, true)}));
    }
  }
  // Read once and used both for the version line on the page and for the changelog. The handler
  // captures the version worked out from it, and not this local, which is gone when the button is
  // pressed.
  const AppVersion::Info info = AppVersion::bundleInfo();
  // Read afresh at each opening; an open one comes to the front.
  auto showChangelog = [view = &pane, window = build.window, version = AppVersion::current(&info)] {
    // A window that was closed is replaced by a new one, while a visible one is kept together with
    // its place in the text. `present` is called in either case.
    if (!view->changelog || !view->changelog->isVisible()) {
      ChangelogView::Actions actions;
      actions.openURL = [](const std::string& url) { return platform::Workspace::openURL(url); };
      actions.openDefault = actions.openURL;
      actions.feedbackURL = FeedbackEmail::url(version, FeedbackEmail::currentSystem());
      // The pane owns the changelog, so it survives rebuilds of the page and a later press can
      // find it again.
      view->changelog = std::make_shared<OfflineChangelog>(window, std::move(actions));
    }
    view->changelog->present();
  };
  return platform::vstack(
      "about", column(14, EdgeInsets::all(32)),
      {text("name", std::string(SettingsView::productName), Font{26, Font::Weight::bold}).with({.align = StackItem::Align::center}),
       text("version", AppVersion::display(&info), Font::body(), Color::secondary, true, true)
           .with({.align = StackItem::Align::center}),
       text("tagline", std::string(OrvaneAboutPane::tagline)).with({.align = StackItem::Align::center}),
       target(build, "changelog",
              button("changelog", std::string(OrvaneAboutPane::changelogTitle), showChangelog,
                     {.style = platform::Button::Style::borderless}))
           .with({.align = StackItem::Align::center}),
       platform::hstack("links", across(8),
                        {button("site", OrvaneAboutPane::visitLabel(),
                                [] { openURL(std::string(OrvaneAboutPane::siteAddress)); })})
           .with({.align = StackItem::Align::center}),
       caption("powered", std::string(OrvaneAboutPane::poweredBy)).with({.align = StackItem::Align::center}),
       target(build, "credits",
              group("credits", std::string(OrvaneAboutPane::creditsSheetTitle),
                    {card("card", {block("block", std::move(credits))})}))});
}

// ---- Shell

void runShellPanel(platform::Window* window, const ShellSettingsView::Panel& panel,
                   std::function<void(const std::string&)> chose) {
  // Shared by the shell and the folder choices: the pane describes the panel, and this translates
  // the description. A start directory is set only when the pane names one; otherwise the panel's
  // default applies.
  platform::OpenPanelOptions options;
  options.title = panel.title;
  options.prompt = panel.prompt;
  options.choosesFiles = panel.choosesFiles;
  options.choosesDirectories = panel.choosesFolders;
  if (panel.directory) options.directory = *panel.directory;
  // `chose` is called at most once for each panel, with the first path, and not at all when the
  // user cancels. The pane thus sees no difference between a cancelled panel and one that was
  // never opened.
  platform::runOpenPanel(window, options, [chose](const auto& chosen) {
    if (chosen && !chosen->empty()) chose(chosen->front().string());
  });
}

Element shell(SettingsBuild& build, ShellSettingsView& pane) {
  ShellSettingsView* view = &pane;
  platform::Window* window = build.window;
  // Unlike the notifications pane there is no call on later rebuilds. It has to stand before the
  // entries and the selection are read below.
  if (firstAppearance(build, &pane)) pane.appear();
  std::vector<PopUpItem> shells;
  for (const auto& entry : pane.shellEntries()) shells.push_back(entry.isDivider() ? PopUpItem{} : PopUpItem{entry.tag, entry.title});
  std::vector<PopUpItem> directories;
  // The mode travels through the pop-up as its number: a mode numbered 2 has the tag "2", and the
  // handler turns "2" back into that mode. The selection is written in the same form.
  for (const auto& entry : ShellSettingsView::directoryEntries())
    directories.push_back({std::to_string(int(entry.mode)), entry.title});
  std::vector<Element> items{
      caption("description", std::string(ShellSettingsView::description)),
      line("shell", std::string(ShellSettingsView::shellTitle),
           popUp("picker", shells, pane.shellSelection(),
                 [view, window](const std::string& tag) {
                   // The pane decides what a choice leads to. For an entry that needs a file it
                   // answers `shellPanel`; the panel is then opened, and the path goes back
                   // through `choseShell`. Any other answer ends the handling here.
                   if (view->choose(tag) == ShellSettingsView::Next::shellPanel)
                     runShellPanel(window, view->shellPanel(), [view](const std::string& path) { view->choseShell(path); });
                 },
                 std::string(ShellSettingsView::shellTitle)),
           ShellSettingsView::controlWidth),
      caption("summary", pane.summary()),
      target(build, std::string(ShellSettingsView::optionsTarget),
             line("options", std::string(ShellSettingsView::optionsTitle),
                  field("field", pane.options(), [view](const std::string& text) { view->editOptions(text); },
                        {.placeholder = std::string(ShellSettingsView::optionsPlaceholder),
                         .identifier = std::string(ShellSettingsView::optionsTarget),
                         .accessibilityLabel = std::string(ShellSettingsView::optionsAccessibilityLabel)}),
                  ShellSettingsView::controlWidth)),
      caption("options-note", std::string(ShellSettingsView::optionsNote)),
      disclosure(build, "shell-how", std::string(ShellSettingsView::disclosureTitle),
                 {caption("text", std::string(ShellSettingsView::optionsHelp))}, &pane.howItWorksExpanded),
      divider("divider", 0)};
  std::vector<Element> directoryBlock{line(
      "line", std::string(ShellSettingsView::directoryTitle),
      popUp("picker", directories, std::to_string(int(pane.directorySelection())),
            [view, window](const std::string& tag) {
              // The conversion assumes a number, which holds because the tags of this pop-up are
              // all made from modes above.
              const auto mode = NewWorkspaceDirectory::Mode(std::stoi(tag));
              // The same two steps as for the shell: the mode is reported first, and the panel
              // opens only if the pane asks for it.
              if (view->chooseDirectoryMode(mode) == ShellSettingsView::Next::directoryPanel)
                runShellPanel(window, view->directoryPanel(), [view](const std::string& path) { view->choseDirectory(path); });
            },
            std::string(ShellSettingsView::directoryTitle)),
      ShellSettingsView::controlWidth)};
  // Another custom folder is chosen here: the picker already shows the
  // custom entry, so choosing it again there changes nothing.
  if (auto path = pane.directoryPath())
    directoryBlock.push_back(platform::hstack(
        "custom", across(12),
        {text("path", *path, Font::caption(), Color::secondary, true).with({.flexible = true}),
         button("choose", std::string(ShellSettingsView::chooseTitle), [view, window] {
           // Goes straight to the panel without choosing a mode first, as the custom mode is
           // already in force when this row is shown.
           runShellPanel(window, view->directoryPanel(), [view](const std::string& chosen) { view->choseDirectory(chosen); });
         })}));
  if (auto error = pane.directoryError()) directoryBlock.push_back(errorNote("error", *error));
  directoryBlock.push_back(caption("note", std::string(ShellSettingsView::directoryNote)));
  items.push_back(target(build, std::string(ShellSettingsView::directoryTarget),
                         platform::vstack("directory", column(8), std::move(directoryBlock))));
  // A notice can hold an error, a remark on the integration, or both; the error comes first.
  // Without a notice no empty column is added, which would still take up the block's spacing.
  if (auto notice = pane.notice()) {
    std::vector<Element> lines;
    if (notice->error) lines.push_back(errorNote("error", *notice->error));
    if (notice->integration) lines.push_back(symbolNote("integration", "info.circle", *notice->integration));
    items.push_back(platform::vstack("notice", column(4), std::move(lines)));
  }
  return group("shell", std::string(ShellSettingsView::heading), {card("card", {block("block", std::move(items))})});
}

}  // namespace

// Finds the builder for the item's pane by trying the known types in turn. A pane of a type not
// listed gives no element, and so does the notifications pane when the build has no panes model. A
// new kind of pane therefore needs a branch here as well as its builder.
std::optional<Element> pane(SettingsBuild& build, const SettingsView::PaneItem& item, std::string key) {
  std::optional<Element> made;
  if (auto* p = paneOf<ChromeWidthSettingsPane>(item)) made = chrome(build, *p);
  else if (auto* p = paneOf<InactiveTerminalSettingsPane>(item)) made = inactive(build, *p);
  else if (auto* p = paneOf<PaneFocusSettingsPane>(item)) made = paneFocus(build, *p);
  else if (auto* p = paneOf<NewPaneWidthSettingsView>(item)) made = newPaneWidth(build, *p);
  else if (auto* p = paneOf<LinkSettingsView>(item)) made = links(build, *p);
  else if (auto* p = paneOf<OutputRestorationSettingsPane>(item)) made = outputRestoration(build, *p);
  else if (auto* p = paneOf<NotificationSettingsPane>(item)) made = build.panes ? std::optional(notifications(build, *p)) : std::nullopt;
  else if (auto* p = paneOf<ShortcutSettingsView>(item)) made = shortcuts(build, *p);
  else if (auto* p = paneOf<LauncherSettingsPane>(item)) made = launchers(build, *p);
  else if (auto* p = paneOf<AutomationSettingsPane>(item)) made = automation(build, *p);
  else if (auto* p = paneOf<AgentSettingsPane>(item)) made = agents(build, *p);
  else if (auto* p = paneOf<AppIconSettingsPane>(item)) made = appIcon(build, *p);
  else if (auto* p = paneOf<SettingsTransferPane>(item)) made = transfer(build, *p);
  else if (auto* p = paneOf<SettingsAboutPane>(item)) made = about(build, *p);
  else if (auto* p = paneOf<ShellSettingsView>(item)) made = shell(build, *p);
  else if (auto* p = paneOf<ThemeSettingsPane>(item)) made = themes(build, *p);
  // The builders name their outermost element themselves, for example "chrome" or "launchers". The
  // caller's key replaces that name, so the caller is the one who keeps the panes of a page
  // distinct.
  if (made) made->key = std::move(key);
  return made;
}

}  // namespace settings_ui
}  // namespace orvane
