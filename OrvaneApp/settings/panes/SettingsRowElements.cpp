/*
 * Builds the element trees of the engine settings from their row models. Control enters at
 * section, which visits a section's items by type and hands them to settingRow, automaticRow,
 * scrollbackRow, padding or fineTuning; fineTuning in turn draws on automaticRow and typography,
 * and settingRow leaves the choice of control to editorOf. Values flow from the model into the
 * elements while they are built, and edits flow back through the callbacks the controls hold. The
 * three row builders copy their model into a shared pointer that those callbacks share, and
 * typography shares a pane it makes itself. padding and fineTuning capture plain pointers to the
 * caller's objects, which must therefore outlive the elements.
 */
#include "OrvaneApp/settings/panes/SettingsRowElements.h"

#include <memory>
#include <variant>

#include "OrvaneApp/settings/model/SettingsModel.h"
#include "OrvaneApp/settings/panes/AutomaticSettingRow.h"
#include "OrvaneApp/settings/panes/FineTuningView.h"
#include "OrvaneApp/settings/panes/FontFamilyEditor.h"
#include "OrvaneApp/settings/panes/PaddingSettingsPane.h"
#include "OrvaneApp/settings/panes/ScrollbackMemoryRow.h"
#include "OrvaneApp/settings/panes/SettingRow.h"
#include "OrvaneApp/settings/panes/SettingsSectionView.h"
#include "OrvaneApp/settings/panes/TypographySettingsPane.h"

namespace orvane::settings_ui {

namespace {

using platform::EdgeInsets;
using platform::Font;

// Inherits the call operator of each lambda, so std::visit picks the branch by the type the
// variant holds. An alternative that no branch accepts is a compile error, so a new kind of editor
// or item has to be handled here before the code builds.
template <class... F>
struct Visitor : F... {
  using F::operator()...;
};
// Lets Visitor{...} deduce its bases from the lambdas given. C++17 does not deduce the arguments
// of such an aggregate without this guide.
template <class... F>
Visitor(F...) -> Visitor<F...>;

// Shared by the font size, number, blur, automatic and typography editors, so a field, its unit
// and its stepper sit equally far apart in each.
constexpr double kNumberStepperGap = 6;

// The family combo box with its coordinator, the size field and stepper,
// and the monospaced filter, whose state lives as long as the view.
class FontFamilyEditorView final : public StackView {
 public:
  // Runs whenever the element is applied to the view. The first call makes the row copy, the
  // editor, the combo box and its coordinator, and later calls keep them, so the box is not
  // replaced while the elements around it are rebuilt.
  void update(const SettingRow& row, SettingsModel& model) {
    // A null row_ marks the first call. The editor is made from the view's own copy, because the
    // parameter is only borrowed for the length of the call.
    if (!row_) {
      row_ = std::make_unique<SettingRow>(row);
      editor_ = FontFamilyEditor::forRow(*row_, model);
      box_ = std::make_shared<platform::ComboBox>();
      box_->setPlaceholder(std::string(FontFamilyComboBox::placeholder));
      box_->setAccessibilityLabel(std::string(FontFamilyEditor::familyLabel));
      // The coordinator has to exist and be connected to the box before the update below, which
      // runs on the first call as well.
      coordinator_ = std::make_unique<FontFamilyComboBox::Coordinator>(combo());
      coordinator_->connect(*box_);
    }
    // combo() is a plain value built from the current family and filter, so a fresh one is passed
    // on each update; the coordinator does not learn of a changed filter by itself.
    coordinator_->update(combo(), *box_, true);
    setStyle(column(12));
    // The element callbacks capture these local copies rather than the view. Sharing the pointer
    // makes the family element give back the one existing box each time, not a new one.
    auto box = box_;
    const FontFamilyEditor editor = editor_;
    Element family = Element::of<platform::ComboBox>("family", {}, [box] { return box; });
    // The size field has no handler in the place where the other rows pass their write callback.
    // Its text reaches the editor through onCommit, and committedText then asks the editor again
    // for what to show, so the field follows the size in force and not the typed text.
    Element size = platform::hstack(
        "size", across(kNumberStepperGap),
        {field("field", editor.sizeField(), {},
               {.placeholder = "Size",
                .alignment = platform::TextField::Alignment::trailing,
                .accessibilityLabel = std::string(FontFamilyEditor::sizeLabel),
                .onCommit = [editor](const std::string& text) { editor.commitSize(text); },
                // Text that is no number leaves the size in force shown.
                .committedText = [editor] { return editor.sizeField(); }})
             .with({.flexible = true}),
         text("unit", "pt", Font::body(), Color::secondary, false, true),
         stepper("stepper", [editor] { editor.adjustSize(1); }, [editor] { editor.adjustSize(-1); }, "Font size")});
    // The filter is state of this view and is not written to the settings. No change of the model
    // follows a click, so the handler passes the new value to the coordinator itself. It captures
    // this, so the check box must not outlive the view.
    Element filter = checkBox("monospaced", std::string(FontFamilyEditor::monospacedTitle), monospaced_,
                              [this](bool on) {
                                monospaced_ = on;
                                coordinator_->update(combo(), *box_, true);
                              });
    // The filter must stay the last element here, since the tooltip code below finds its view as
    // the last arranged subview.
    setElements({platform::hstack("line", across(16),
                                  {std::move(family).with({.height = FontFamilyComboBox::height, .flexible = true}),
                                   std::move(size).with({.width = FontFamilyEditor::sizeGroupWidth})}),
                 std::move(filter).with({.align = StackItem::Align::leading})});
    // The check box view exists only after setElements, so the tooltip is set here and not where
    // the element is described. If the last subview is of another type the cast yields null and no
    // tooltip is set.
    if (auto* box = dynamic_cast<platform::CheckBox*>(arrangedSubviews().back()))
      box->setToolTip(std::string(FontFamilyEditor::monospacedHelp));
  }

 private:
  FontFamilyComboBox combo() const { return {editor_.primary(), monospaced_}; }

  std::unique_ptr<SettingRow> row_;
  FontFamilyEditor editor_;
  bool monospaced_ = true;
  std::shared_ptr<platform::ComboBox> box_;
  // Declared last and so destroyed first: the coordinator goes before this view gives up its hold
  // on the box the coordinator is connected to.
  std::unique_ptr<FontFamilyComboBox::Coordinator> coordinator_;
};

// A choice's tag: a mark first, so that the empty value is a tag too.
std::string choiceTag(const std::string& value) { return "=" + value; }

// Chooses the control by the kind of editor the row reports. The outer lambdas capture by
// reference, which holds because std::visit runs them before this function returns. The callbacks
// kept by the controls run later, so they capture the shared row by value and must not touch build
// or the locals by reference.
Element editorOf(SettingsBuild& build, std::shared_ptr<const SettingRow> row) {
  const std::string label = row->accessibilityLabel();
  // An unavailable row's controls are insensitive, and say why to a
  // pointer resting on them and to a screen reader.
  const bool enabled = !row->unavailable();
  // Empty for an available row, so it can be passed as the tooltip without a test; controls with a
  // tooltip of their own choose between the two by enabled.
  const std::string reason = row->unavailable().value_or("");
  return std::visit(
      Visitor{
          [&](const SettingRow::Choice& choice) -> Element {
            // The pop-up works on marked tags and the row on bare values. A value of block becomes
            // =block and substr(1) gives block back; an empty value becomes = and comes back
            // empty. substr(1) throws on an empty string, so the tags passed here must all come
            // from choiceTag.
            if (choice.style == SettingRow::ChoiceStyle::popUp) {
              std::vector<PopUpItem> items;
              for (const auto& item : choice.items) items.push_back({choiceTag(item.value), item.label});
              return popUp("choice", items, choiceTag(choice.selection),
                           [row](const std::string& tag) { row->write(tag.substr(1)); }, label, enabled,
                           enabled ? choice.tooltip.value_or("") : reason);
            }
            // The segmented control reports an index, so the values are kept in a list of the same
            // order and copied into the callback to map the index back.
            std::vector<platform::SegmentedControl::Segment> segments;
            // Stays -1 when no item matches the selection, and then no segment is selected.
            int selected = -1;
            std::vector<std::string> values;
            for (const auto& item : choice.items) {
              // The size of values is the index of the current item, because the item is appended
              // only afterwards. With the items a, b, c and the selection b, the list holds one
              // value when b is reached, so selected becomes 1. The test for a negative number
              // lets the first of two equal values win.
              if (item.value == choice.selection && selected < 0) selected = int(values.size());
              segments.push_back({item.glyph.value_or(item.label), item.label, item.label});
              values.push_back(item.value);
            }
            return segmented(
                "choice", segments, selected,
                [row, values](int index) {
                  // An index outside the list writes nothing, and that includes -1, the mark for
                  // no selection. The sign is tested before the conversion to size_t, which would
                  // turn a negative index into a huge one.
                  if (index >= 0 && size_t(index) < values.size()) row->write(values[size_t(index)]);
                },
                enabled ? choice.tooltip.value_or("") : reason, label, enabled);
          },
          [&](const SettingRow::Number& number) -> Element {
            std::vector<Element> parts;
            parts.push_back(field("field", number.text, [row](const std::string& text) { row->write(text); },
                                  {.placeholder = std::string(SettingRow::numberPlaceholder),
                                   .alignment = platform::TextField::Alignment::trailing,
                                   .identifier = row->spec().id,
                                   .accessibilityLabel = label,
                                   .toolTip = reason,
                                   .enabled = enabled})
                                .with({.flexible = true}));
            if (number.unit) parts.push_back(text("unit", *number.unit, Font::body(), Color::secondary, false, true));
            parts.push_back(
                stepper("stepper", [row] { row->increment(); }, [row] { row->decrement(); }, label, enabled));
            return platform::hstack("number", across(kNumberStepperGap), std::move(parts));
          },
          [&](const SettingRow::Text& content) -> Element {
            return field("field", content.text, [row](const std::string& text) { row->write(text); },
                         {.placeholder = std::string(SettingRow::textPlaceholder),
                          .alignment = platform::TextField::Alignment::trailing,
                          .identifier = row->spec().id,
                          .accessibilityLabel = label,
                          .toolTip = reason,
                          .enabled = enabled});
          },
          [&](const SettingRow::Blur& blur) -> Element {
            std::vector<Element> parts;
            parts.push_back(spacer());
            // The intensity field appears only when the model supplies a text for it, while the
            // switch is present either way. The spacer in front keeps both at the trailing edge,
            // so the switch does not move when the field comes or goes.
            if (blur.intensity) {
              parts.push_back(field("intensity", *blur.intensity, [row](const std::string& text) { row->write(text); },
                                    {.placeholder = std::string(SettingRow::blurPlaceholder),
                                     .alignment = platform::TextField::Alignment::trailing,
                                     .accessibilityLabel = std::string(SettingRow::blurFieldLabel),
                                     .toolTip = reason,
                                     .enabled = enabled})
                                  .with({.width = SettingRow::blurFieldWidth}));
            }
            parts.push_back(switchControl("switch", blur.on, [row](bool on) { row->setBlur(on); },
                                          std::string(SettingRow::blurSwitchLabel), {}, enabled, reason));
            return platform::hstack("blur", across(kNumberStepperGap), std::move(parts));
          },
          [&](const SettingRow::FontFamily&) -> Element {
            // The callback runs when the view is updated, after this function has returned, so it
            // takes the address of the model and not the borrowed build. The model has to outlive
            // the element.
            SettingsModel* model = &build.model;
            return Element::of<FontFamilyEditorView>(
                "font-family", [row, model](FontFamilyEditorView& view) { view.update(*row, *model); });
          },
          [&](const SettingRow::Toggle& toggle) -> Element {
            return platform::hstack(
                "toggle", across(),
                {spacer(), switchControl("switch", toggle.on, [row](bool on) { row->setToggle(on); }, label,
                                         row->spec().id, enabled, reason)});
          },
          [&](const SettingRow::Opacity& opacity) -> Element {
            // The slider works on positions from 0 to 1, and the row turns a position into the
            // setting. The percent text comes ready from the model; its monospaced digits and
            // fixed width keep the slider from changing length as the number changes.
            return platform::hstack(
                "opacity", across(8),
                {slider("slider", 0, 1, 0, opacity.position, [row](double position) { row->slide(position); }, label,
                        enabled, reason)
                     .with({.flexible = true}),
                 text("percent", opacity.percent, Font{13, Font::Weight::regular, false, true}, Color::secondary,
                      false, true)
                     .with({.width = SettingRow::percentWidth})});
          },
      },
      row->editor());
}

}  // namespace

Element titledRow(std::string key, std::string heading, std::string help, Element editor,
                  std::optional<double> editorWidth) {
  std::vector<Element> titleColumn{title("title", std::move(heading))};
  if (!help.empty()) titleColumn.push_back(caption("help", std::move(help)));
  // The editor column's width is the least an editor takes: a checkbox
  // beside a value and a stepper may need more, and never loses its title.
  StackItem place;
  // Given a width of 200, the editor gets at least 200 and does not stretch, so the titles take
  // the rest. Given none, the minimum is 0 and the editor is flexible like the titles, so the two
  // share the free width.
  place.minWidth = editorWidth.value_or(0);
  place.flexible = !editorWidth;
  return platform::hstack(std::move(key), [] {
    StackView::Style style = across(20);
    style.minLength = SettingRow::minimumHeight;
    return style;
  }(),
                          {platform::vstack("titles", column(SettingRow::titleSpacing), std::move(titleColumn))
                               .with({.flexible = true}),
                           std::move(editor).with(place)});
}

// Copies the snapshot, because the callbacks run long after the caller's reference may be gone.
// The parts are stacked from top to bottom: the title and editor as the arrangement asks, then the
// notes.
Element settingRow(SettingsBuild& build, const SettingRow& snapshot, std::string key) {
  auto row = std::make_shared<const SettingRow>(snapshot);
  const SettingRow::Arrangement arrangement = row->arrangement();
  std::vector<Element> items;
  // Built ahead of the switch because each arrangement places it, in a different spot. It is moved
  // from there, so a case must use it only once and must not fall through to the next.
  Element editor = editorOf(build, row);
  switch (arrangement.title) {
    case SettingRow::Arrangement::Title::none:
      items.push_back(std::move(editor));
      break;
    case SettingRow::Arrangement::Title::caption:
      items.push_back(caption("title", row->spec().title));
      items.push_back(std::move(editor));
      break;
    // Title and editor share one line. The editor's width is exact here, unlike in titledRow,
    // where it is a minimum; without a width the editor stretches instead.
    case SettingRow::Arrangement::Title::beside: {
      std::vector<Element> titleColumn{title("title", row->spec().title)};
      if (arrangement.helpBeside) titleColumn.push_back(caption("help", row->spec().help));
      // A tooltip needs a pointer resting on the control, so this arrangement also puts the reason
      // in plain sight under the title.
      if (row->unavailable()) titleColumn.push_back(caption("unavailable", *row->unavailable()));
      StackItem editorPlace;
      editorPlace.width = arrangement.editorWidth;
      editorPlace.flexible = !arrangement.editorWidth;
      StackView::Style line = across(SettingRow::columnSpacing);
      line.minLength = SettingRow::minimumHeight;
      items.push_back(platform::hstack(
          "line", line,
          {platform::vstack("titles", column(SettingRow::titleSpacing), std::move(titleColumn))
               .with({.flexible = arrangement.titleStretches}),
           std::move(editor).with(editorPlace)}));
      break;
    }
  }
  // One counter serves all kinds of note, so keys stay distinct within the row: an error followed
  // by a help text gives note-0 and note-1.
  int index = 0;
  for (const SettingRow::Note& note : row->notes()) {
    const std::string noteKey = "note-" + std::to_string(index++);
    switch (note.kind) {
      case SettingRow::Note::Kind::error: items.push_back(errorNote(noteKey, note.text)); break;
      case SettingRow::Note::Kind::automatic:
        items.push_back(symbolNote(noteKey, std::string(note.symbol()), note.text));
        break;
      case SettingRow::Note::Kind::help: items.push_back(caption(noteKey, note.text)); break;
    }
  }
  return platform::vstack(std::move(key),
                          column(SettingRow::spacing, {arrangement.insetY, arrangement.insetX, arrangement.insetY,
                                                       arrangement.insetX}),
                          std::move(items));
}

// Follows settingRow, but with a single arrangement: titles on the left, an editor column of fixed
// width on the right, and any error below the line. A row whose editor is None gets a spacer in
// that column, so its titles keep the same width as those of its neighbours.
Element automaticRow(SettingsBuild&, const AutomaticSettingRow& snapshot, std::string key) {
  auto row = std::make_shared<const AutomaticSettingRow>(snapshot);
  const std::string label = row->spec().title;
  Element editor = std::visit(
      Visitor{
          [&](const AutomaticSettingRow::PopUp& popUpEditor) -> Element {
            std::vector<PopUpItem> items;
            // A divider is a default item without a marked tag. An item with an empty selection
            // still carries the tag =, so the two are told apart.
            for (const auto& item : popUpEditor.items)
              items.push_back(item.divider ? PopUpItem{} : PopUpItem{choiceTag(item.selection), item.label});
            return popUp("choice", items, choiceTag(popUpEditor.selection),
                         [row](const std::string& tag) { row->choose(tag.substr(1)); }, label);
          },
          [&](const AutomaticSettingRow::Number& number) -> Element {
            // Without a field text the stepper is left out too, and only the automatic check box
            // remains. The spacer keeps that box at the trailing edge in both cases.
            std::vector<Element> parts{spacer()};
            if (number.field) {
              parts.push_back(field("field", *number.field, [row](const std::string& text) { row->write(text); },
                                    {.placeholder = std::string(AutomaticSettingRow::fieldLabel),
                                     .alignment = platform::TextField::Alignment::trailing,
                                     .accessibilityLabel = label})
                                  .with({.width = AutomaticSettingRow::fieldWidth}));
              parts.push_back(stepper("stepper", [row] { row->increment(); }, [row] { row->decrement(); }, label));
            }
            parts.push_back(checkBox("automatic", std::string(AutomaticSettingRow::automaticTitle), number.automatic,
                                     [row](bool on) { row->setAutomatic(on); }));
            return platform::hstack("number", across(kNumberStepperGap), std::move(parts));
          },
          [&](const AutomaticSettingRow::None&) -> Element { return spacer(); },
      },
      row->editor());
  std::vector<Element> titleColumn{title("title", row->spec().title)};
  if (!row->spec().help.empty()) titleColumn.push_back(caption("help", row->spec().help));
  // The summary is optional and lives only in this if statement, while the label is filled in
  // later, so text and identifier are copied into the callback. The identifier also serves as the
  // element's key.
  if (const auto summary = row->summary()) {
    titleColumn.push_back(Element::of<platform::Label>(row->summaryIdentifier(), [text = *summary,
                                                                                  id = row->summaryIdentifier()](
                                                                                     platform::Label& label) {
      label.setText(text);
      label.setFont(Font::caption());
      label.setColor(Color::secondary);
      label.setWraps(true);
      label.setIdentifier(id);
    }));
  }
  std::vector<Element> items;
  StackView::Style line = across(SettingRow::columnSpacing);
  line.minLength = SettingRow::minimumHeight;
  items.push_back(platform::hstack(
      "line", line,
      {platform::vstack("titles", column(SettingRow::titleSpacing), std::move(titleColumn)).with({.flexible = true}),
       std::move(editor).with({.width = AutomaticSettingRow::editorWidth})}));
  if (const auto error = row->error()) items.push_back(errorNote("error", *error));
  return platform::vstack(std::move(key),
                          column(SettingRow::spacing, EdgeInsets::symmetric(SettingRow::rowInsetX, SettingRow::rowInsetY)),
                          std::move(items));
}

// Here the shared copy is not const, unlike in the other row builders. The field and the stepper
// work on this one copy, so a step starts from whatever an earlier edit left in it, and source is
// not the object they call.
Element scrollbackRow(SettingsBuild& build, ScrollbackMemoryRow& source, std::string key) {
  auto row = std::make_shared<ScrollbackMemoryRow>(source);
  std::vector<Element> items;
  items.push_back(platform::hstack(
      "line", across(20),
      {platform::vstack("titles", column(4),
                        {title("title", std::string(ScrollbackMemoryRow::title)),
                         caption("help", std::string(ScrollbackMemoryRow::help))})
           .with({.flexible = true}),
       platform::hstack("editor", across(6),
                        {field("field", row->fieldText(), [row](const std::string& text) { row->edit(text); },
                               {.placeholder = std::string(ScrollbackMemoryRow::fieldPlaceholder),
                                .alignment = platform::TextField::Alignment::trailing,
                                .identifier = std::string(ScrollbackMemoryRow::fieldIdentifier),
                                .accessibilityLabel = std::string(ScrollbackMemoryRow::fieldAccessibilityLabel)})
                             .with({.width = ScrollbackMemoryRow::fieldWidth, .height = ScrollbackMemoryRow::fieldHeight}),
                         text("unit", std::string(ScrollbackMemoryRow::unit), Font::body(), Color::secondary, false, true),
                         stepper("stepper", [row] { row->step(1); }, [row] { row->step(-1); },
                                 std::string(ScrollbackMemoryRow::stepperLabel))})}));
  // Read once while the row is built, so an error caused by a later edit shows only when the row
  // is built again.
  if (const auto error = row->error()) items.push_back(errorNote("error", *error));
  items.push_back(disclosure(build, "scrollback-how", std::string(ScrollbackMemoryRow::howItWorksTitle),
                             {caption("text", std::string(ScrollbackMemoryRow::howItWorks))}));
  return platform::vstack(std::move(key), column(8, EdgeInsets::all(ScrollbackMemoryRow::inset)), std::move(items));
}

Element padding(SettingsBuild& build, PaddingSettingsPane& pane) {
  // The callbacks call the caller's pane directly and not a copy, so a change made through one
  // control is seen by the others and by the next build.
  PaddingSettingsPane* editor = &pane;
  // Turning the switch off writes nothing, so no change of the model
  // brings the four rows: the pane asks for them itself.
  auto invalidate = build.invalidate;
  std::vector<Element> items;
  items.push_back(platform::hstack(
      "header", across(12),
      {platform::vstack("titles", column(4),
                        {title("title", std::string(PaddingSettingsPane::title)),
                         caption("caption", std::string(PaddingSettingsPane::caption))})
           .with({.flexible = true}),
       Element::of<platform::Switch>("switch", [on = pane.equalPadding(), editor, invalidate](platform::Switch& toggle) {
         toggle.setOn(on);
         toggle.setAccessibilityLabel(std::string(PaddingSettingsPane::title));
         toggle.setToolTip(std::string(PaddingSettingsPane::switchHelp));
         // The order matters: invalidate asks for a new build, which reads equalPadding() and
         // rows() again, so the pane must already hold the new value. An empty invalidate is
         // skipped, since calling an empty std::function throws.
         toggle.onChange = [editor, invalidate](bool value) {
           editor->setEqualPadding(value);
           if (invalidate) invalidate();
         };
       })}));
  for (const PaddingSettingsPane::Row& line : pane.rows()) {
    // A row for side 2 gets the key side-2, and a row without a side gets the key all. The single
    // row and the side rows thus never share a key when the switch changes which of them are
    // shown.
    const std::string key = line.side ? "side-" + std::to_string(*line.side) : "all";
    // Copied out because the callback outlives line, which refers into the list made for this
    // loop. An empty side is passed on to slide as it is.
    const std::optional<int> side = line.side;
    items.push_back(platform::hstack(
        key, across(12),
        {text("label", line.label, Font::body(), Color::primary, false, true).with({.width = 64}),
         slider("slider", 0, line.maximum, 1, line.value, [editor, side](double value) { editor->slide(side, value); },
                line.accessibilityLabel)
             .with({.flexible = true}),
         Element::of<platform::Label>("value", [value = PaddingSettingsPane::valueText(line.value)](platform::Label& label) {
           label.setText(value);
           label.setFont(Font{13, Font::Weight::regular, false, true});
           label.setColor(Color::secondary);
           label.setAlignment(platform::Label::Alignment::trailing);
         }).with({.width = 64})}));
  }
  return platform::vstack("padding-editor", column(16, EdgeInsets::all(16)), std::move(items));
}

Element typography(SettingsBuild& build) {
  // Made anew on each call and kept alive by the callbacks that capture it, so it lasts as long as
  // any control built from it.
  auto pane = std::make_shared<TypographySettingsPane>(build.model);
  std::vector<Element> rows;
  for (const TypographySettingsPane::Row& line : pane->rows()) {
    // A row whose key matches none of the branches below keeps this spacer and shows its titles
    // with no control.
    Element editor = spacer();
    if (line.key == "adjust-cell-height") {
      const auto spacing = pane->lineSpacingEditor();
      std::vector<Element> parts{spacer()};
      // A field takes precedence over the custom text, which is shown only in its place. If the
      // model gives neither, the line still has the automatic check box, and the stepper depends
      // on stepFrom alone.
      if (spacing.field) {
        // Typed text takes effect on commit only. committedText asks the pane again instead of
        // using the spacing read above, which is out of date once a commit has changed it, and it
        // falls back to empty text because the field may be gone by then.
        parts.push_back(field("field", *spacing.field, {},
                              {.placeholder = "%",
                               .alignment = platform::TextField::Alignment::trailing,
                               .accessibilityLabel = std::string(TypographySettingsPane::lineSpacingFieldLabel),
                               .onCommit = [pane](const std::string& text) { pane->commitLineSpacing(text); },
                               // Text that is no number leaves the spacing in force shown.
                               .committedText = [pane] { return pane->lineSpacingEditor().field.value_or(""); }})
                            .with({.width = TypographySettingsPane::fieldWidth}));
      } else if (spacing.custom) {
        parts.push_back(text("custom", *spacing.custom, Font::body(), Color::secondary, false, true));
      }
      if (spacing.stepFrom) {
        parts.push_back(stepper("stepper", [pane] { pane->stepLineSpacing(true); },
                                [pane] { pane->stepLineSpacing(false); }, line.title));
      }
      parts.push_back(checkBox("automatic", std::string(TypographySettingsPane::automaticTitle), spacing.automatic,
                               [pane](bool on) { pane->setLineSpacingAutomatic(on); }));
      editor = platform::hstack("spacing", across(kNumberStepperGap), std::move(parts));
    } else if (line.key == "font-weight") {
      // With a weight axis the row offers a value, steps and an automatic check box; without one
      // it falls back to a pop-up of weights. The value and the stepper are each left out when the
      // axis does not supply them.
      if (const auto axis = pane->weightAxisEditor()) {
        std::vector<Element> parts{spacer()};
        if (axis->label) {
          parts.push_back(text("value", *axis->label, Font{13, Font::Weight::regular, false, axis->monospacedDigits},
                               Color::secondary, false, true));
        }
        if (axis->stepFrom) {
          parts.push_back(stepper("stepper", [pane] { pane->stepWeight(true); }, [pane] { pane->stepWeight(false); },
                                  line.title));
        }
        parts.push_back(checkBox("automatic", std::string(TypographySettingsPane::automaticTitle), axis->automatic,
                                 [pane](bool on) { pane->setWeightAutomatic(on); }));
        editor = platform::hstack("axis", across(kNumberStepperGap), std::move(parts));
      } else {
        // These tags come from the pane and return to chooseWeight unchanged, so no mark is added
        // or cut off here, unlike the choices built with choiceTag. The ligatures pop-up works the
        // same way.
        const auto picker = pane->weightPicker();
        std::vector<PopUpItem> items;
        for (const auto& entry : picker.entries) items.push_back({entry.tag, entry.title});
        editor = popUp("weight", items, picker.selected,
                       [pane](const std::string& tag) { pane->chooseWeight(tag); }, picker.title);
      }
    } else if (line.key == "font-ligatures") {
      const auto picker = pane->ligaturesPicker();
      std::vector<PopUpItem> items;
      for (const auto& entry : picker.entries) items.push_back({entry.tag, entry.title});
      editor = popUp("ligatures", items, picker.selected,
                     [pane](const std::string& tag) { pane->chooseLigatures(tag); }, picker.title);
    } else if (line.key == "font-variations") {
      // This row offers no value to edit, only a button that removes the variations.
      editor = platform::hstack("remove", across(),
                                {spacer(), button("button", std::string(TypographySettingsPane::removeTitle),
                                                  [pane] { pane->removeVariations(); },
                                                  {.toolTip = std::string(TypographySettingsPane::removeHelp)})});
    }
    std::vector<Element> items{titledRow("line", line.title, line.help, std::move(editor),
                                         TypographySettingsPane::editorWidth)};
    if (line.summary) items.push_back(symbolNote("summary", "accessibility", *line.summary));
    if (line.error) items.push_back(errorNote("error", *line.error));
    // A divider goes in front of each row except the first, so none trails after the last. Its key
    // derives from the row below it, which keeps it apart from the other dividers.
    if (!rows.empty()) rows.push_back(divider(line.key + "-divider"));
    rows.push_back(target(build, line.key,
                          platform::vstack(line.key, column(SettingRow::spacing, EdgeInsets::symmetric(16, 12)),
                                           std::move(items))));
  }
  return platform::vstack("typography", column(), std::move(rows));
}

Element fineTuning(SettingsBuild& build, FineTuningView& view) {
  // The toggle must act on the caller's view, because that object remembers whether the block is
  // open; a click on a copy would be lost at the next build.
  FineTuningView* block = &view;
  const FineTuningView::Header header = view.header();
  auto invalidate = build.invalidate;
  std::vector<Element> items;
  Element toggle = button(
      "toggle", header.title,
      [block, invalidate] {
        // The click has to come first, as the new build reads the header, the arrow symbol and the
        // items from the view again.
        block->click();
        if (invalidate) invalidate();
      },
      {.style = platform::Button::Style::borderless,
       .symbol = view.expanded() ? "chevron.down" : "chevron.right",
       .accessibilityLabel = header.title,
       .accessibilityHint = header.accessibilityHint});
  items.push_back(target(
      build, header.target,
      platform::hstack("header", across(FineTuningView::headerSpacing,
                                     EdgeInsets::symmetric(FineTuningView::headerInsetX - 4, FineTuningView::headerInsetY)),
                       {std::move(toggle), spacer(FineTuningView::summaryMinimumGap),
                        text("summary", header.summary, Font::caption(), Color::secondary, false, true)})));
  int index = 0;
  // This loop does not look at expanded(); the view decides through items() what a closed block
  // lists. The header above is built either way.
  for (const FineTuningView::Item& item : view.items()) {
    // The counter runs over all items, including those that do not use the key. A heading in
    // fourth place is item-3 and its divider item-3-divider, whatever stands before it.
    const std::string key = "item-" + std::to_string(index++);
    std::visit(Visitor{
                   [&](const FineTuningView::Heading& heading) {
                     items.push_back(divider(key + "-divider", 0));
                     items.push_back(text(key, heading.text, Font::caption(), Color::secondary)
                                         .with({.margin = {12, 16, 0, 16}}));
                   },
                   [&](const FineTuningView::TypographyPane&) { items.push_back(typography(build)); },
                   [&](const FineTuningView::Row& row) {
                     // The row's target is its key as well, so the row keeps its identity when
                     // items before it appear or vanish.
                     items.push_back(target(build, row.target, automaticRow(build, row.row, row.target)));
                   },
                   [&](const FineTuningView::Divider&) { items.push_back(divider(key)); },
               },
               item);
  }
  return platform::vstack("fine-tuning", column(), std::move(items));
}

// Builds one card, with the optional title above it. An item of type PaddingEditor or FineTuning
// is only a marker: its model is taken from view.padding() or view.fineTuning() and dereferenced
// untested, so a view that lists the marker must also have the model.
Element section(SettingsBuild& build, SettingsSectionView& view, std::string key) {
  std::vector<Element> content;
  int index = 0;
  for (SettingsSectionView::Item& item : view.items()) {
    // The index advances for items with a target too. A target named font followed by two plain
    // dividers gives the keys font, item-1 and item-2. The padding, fine-tuning and cursor blocks
    // ignore this key and use fixed ones, so each can stand only once in a card.
    const std::string itemKey = item.target.value_or("item-" + std::to_string(index));
    ++index;
    Element element = std::visit(
        Visitor{
            [&](SettingRow& row) { return settingRow(build, row, itemKey); },
            [&](AutomaticSettingRow& row) { return automaticRow(build, row, itemKey); },
            [&](ScrollbackMemoryRow& row) { return scrollbackRow(build, row, itemKey); },
            [&](SettingsSectionView::Divider&) { return divider(itemKey); },
            [&](SettingsSectionView::PaddingEditor&) { return padding(build, *view.padding()); },
            [&](SettingsSectionView::FineTuning&) { return fineTuning(build, *view.fineTuning()); },
            [&](SettingsSectionView::CursorBlock& block) {
              // The cursor rows come in two groups: the first share one line in equal standing,
              // each flexible, and the rest follow below it. Each row is a target under its own
              // id, so a single row can be addressed inside the block, whether or not the block
              // has a target itself.
              std::vector<Element> side;
              for (auto& [row, id] : block.sideBySide)
                side.push_back(target(build, id, settingRow(build, row, id)).with({.flexible = true}));
              std::vector<Element> rows{platform::hstack("side", across(SettingsSectionView::cursorColumnSpacing, {},
                                                                     StackView::Alignment::leading),
                                                         std::move(side))};
              for (auto& [row, id] : block.below) rows.push_back(target(build, id, settingRow(build, row, id)));
              return platform::vstack(
                  "cursor",
                  column(SettingsSectionView::cursorSpacing,
                         EdgeInsets::symmetric(SettingsSectionView::cursorInsetX, SettingsSectionView::cursorInsetY)),
                  std::move(rows));
            },
        },
        item.content);
    // Only an item with a target is wrapped; the others go into the card as they are.
    content.push_back(item.target ? target(build, *item.target, std::move(element)) : std::move(element));
  }
  std::vector<Element> parts;
  if (view.title()) {
    parts.push_back(headline("title", *view.title()).with({.margin = {0, SettingsSectionView::titleInset, 0, 0}}));
  }
  parts.push_back(card("card", std::move(content)));
  return platform::vstack(std::move(key), column(SettingsSectionView::spacing), std::move(parts));
}

}  // namespace orvane::settings_ui
