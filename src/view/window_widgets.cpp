/*
 * Builds a window's widgets from its design and ties them to the model controls that the lookup
 * finds by name. State flows from control to widget through mirror(); a click goes the other way,
 * to the control's click(), and check boxes and options are then mirrored again so that they show
 * what the model decided. The constructor makes and wires the widgets in the order of the design's
 * rows, then sets the tab order, then mirrors the model. detach() cuts the controls off, and the
 * widgets stay as they were last shown.
 */
#include "view/window_widgets.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextDocument>
#include <algorithm>
#include <cmath>

#include "view/accessibility.h"
#include "view/input_hold.h"
#include "view/model_widgets.h"
#include "view/path_label.h"
#include "view/qt_text.h"

namespace quorvel::view {
namespace {

using ui::ControlKind;

// Rounds to the nearest pixel, halves away from zero. A small size can come out as 0, which
// pixelRect makes up for in lines.
int toPixels(int twips) {
  return static_cast<int>(
      std::lround(static_cast<double>(twips) / ui::kTwipsPerPixel));
}

// The design alone decides between the two types, once. Callers get a Widget pointer either way
// and set both up alike.
template <typename Widget>
Widget* make(const ui::ControlDesign& design, QWidget* parent) {
  if (design.visible) return new Widget(parent);
  return new NeverShown<Widget>(parent);
}

QLabel* makeLabel(const ui::ControlDesign& design, QWidget* parent) {
  QLabel* label = design.pathOnOneLine
                      ? static_cast<QLabel*>(make<PathLabel>(design, parent))
                      : make<ClickableLabel>(design, parent);
  // A path from the card is shown as it is, never read as markup.
  label->setTextFormat(Qt::PlainText);
  // A path label shortens its text to one line by itself; the other labels wrap within their
  // width.
  label->setWordWrap(!design.pathOnOneLine);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  return label;
}

QWidget* makeTextBox(const ui::ControlDesign& design, QWidget* parent) {
  if (design.multiLine) {
    auto* text = make<QPlainTextEdit>(design, parent);
    text->setReadOnly(true);
    // A designed text box has no scroll bars; its text wraps at its width.
    text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    text->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Qt's default margin of 4 would leave less of the designed box for the text.
    text->document()->setDocumentMargin(1);
    return text;
  }
  auto* text = make<QLineEdit>(design, parent);
  text->setReadOnly(true);
  return text;
}

QWidget* makeLine(const ui::ControlDesign& design, QWidget* parent) {
  auto* line = make<QFrame>(design, parent);
  // The longer side gives the direction; equal sides make a horizontal line.
  line->setFrameShape(design.place.width >= design.place.height
                          ? QFrame::HLine
                          : QFrame::VLine);
  line->setFrameShadow(QFrame::Sunken);
  return line;
}

QWidget* makeWidget(const ui::ControlDesign& design, QWidget* parent) {
  switch (design.kind) {
    case ControlKind::kCheckBox:
      return make<ModelCheckBox>(design, parent);
    case ControlKind::kOptionButton:
      return make<ModelOptionButton>(design, parent);
    case ControlKind::kLabel:
      return makeLabel(design, parent);
    case ControlKind::kButton:
      return make<QPushButton>(design, parent);
    case ControlKind::kTextBox:
      return makeTextBox(design, parent);
    case ControlKind::kFrame:
      return make<QGroupBox>(design, parent);
    case ControlKind::kPicture:
      return make<QFrame>(design, parent);
    case ControlKind::kLine:
      return makeLine(design, parent);
  }
  return make<QWidget>(design, parent);
}

// Which of these roles a widget draws its text with depends on its type, so all three are set and
// the caller need not know the kind.
void setForeColor(QWidget* widget, ui::Rgb rgb) {
  QPalette palette = widget->palette();
  palette.setColor(QPalette::WindowText, toQColor(rgb));
  palette.setColor(QPalette::ButtonText, toQColor(rgb));
  palette.setColor(QPalette::Text, toQColor(rgb));
  widget->setPalette(palette);
}

void setBackColor(QWidget* widget, ui::Rgb rgb) {
  QPalette palette = widget->palette();
  palette.setColor(QPalette::Window, toQColor(rgb));
  widget->setPalette(palette);
  // Without this a child widget lets its parent's background show through, and the colour set
  // above would not be seen.
  widget->setAutoFillBackground(true);
}

// The plain text edit gives its text back with "\n" alone. If "\r\n" were kept, the comparison in
// setCaption would find a difference at every mirror and set the text again.
QString textBoxText(const ui::Control& control) {
  QString text = toQString(control.caption());
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return text;
}

void setCaption(QWidget* widget, const ui::ControlDesign& design,
                const ui::Control& control) {
  // The static casts below rest on makeWidget having made the matching type for each kind, so a
  // change of type there must be followed here.
  switch (design.kind) {
    case ControlKind::kCheckBox:
    case ControlKind::kOptionButton:
    case ControlKind::kButton:
      static_cast<QAbstractButton*>(widget)->setText(
          toQString(control.caption()));
      return;
    case ControlKind::kLabel:
      // A path label must get its text through setPath: a text set directly would be replaced by
      // the old path at the next fit().
      if (auto* path = qobject_cast<PathLabel*>(widget)) {
        path->setPath(toQString(control.caption()));
      } else {
        static_cast<QLabel*>(widget)->setText(toQString(control.caption()));
      }
      return;
    case ControlKind::kFrame:
      static_cast<QGroupBox*>(widget)->setTitle(toQString(control.caption()));
      return;
    case ControlKind::kTextBox: {
      const QString text = textBoxText(control);
      if (auto* edit = qobject_cast<QPlainTextEdit*>(widget)) {
        // Setting the text again would reset the cursor, the selection and the scroll position, so
        // it is done only on a change.
        if (edit->toPlainText() != text) edit->setPlainText(text);
      } else if (auto* line = qobject_cast<QLineEdit*>(widget)) {
        if (line->text() != text) line->setText(text);
      }
      return;
    }
    case ControlKind::kPicture:
    case ControlKind::kLine:
      return;
  }
}

// A path label chooses between this tooltip and its whole path. Set directly, the tooltip would
// hide the whole path of a shortened label.
void setToolTip(QWidget* widget, const ui::Control& control) {
  const QString toolTip = toQString(control.tooltip());
  if (auto* path = qobject_cast<PathLabel*>(widget)) {
    path->setOwnToolTip(toolTip);
  } else {
    widget->setToolTip(toolTip);
  }
}

void setMark(QWidget* widget, const ui::Control& control) {
  auto* button = qobject_cast<QAbstractButton*>(widget);
  if (!button) return;
  if (const auto* box = dynamic_cast<const ui::CheckBox*>(&control)) {
    button->setChecked(box->ticked());
  } else if (const auto* option =
                 dynamic_cast<const ui::OptionButton*>(&control)) {
    button->setChecked(option->selected());
  }
}

}  // namespace

QRect pixelRect(const ui::ControlDesign& design) {
  const ui::Geometry& g = design.place;
  // A design may give a line no thickness, which would leave nothing to draw: a width of 0 becomes
  // 2 pixels here, while the length is kept.
  if (design.kind == ControlKind::kLine) {
    return QRect(toPixels(g.left), toPixels(g.top),
                 std::max(toPixels(g.width), 2),
                 std::max(toPixels(g.height), 2));
  }
  return QRect(toPixels(g.left), toPixels(g.top), toPixels(g.width),
               toPixels(g.height));
}

WindowWidgets::WindowWidgets(const ui::WindowDesign& design, QWidget* root,
                             Lookup lookup) {
  installAccessibility();
  entries_.reserve(design.controls.size());
  for (const ui::ControlDesign& row : design.controls) {
    QWidget* container = root;
    // widget() finds only what has been made so far, so a container's row must come before the
    // rows inside it. A name not found puts the widget in root.
    if (!row.container.empty()) {
      if (QWidget* frame = widget(row.container)) container = frame;
    }
    QWidget* w = makeWidget(row, container);
    w->setObjectName(toQString(row.name));
    w->setGeometry(pixelRect(row));
    w->setFont(toQFont(row.font));
    if (row.foreColor) setForeColor(w, *row.foreColor);
    if (row.link) w->setCursor(Qt::PointingHandCursor);
    if (!row.visible) w->setVisible(false);
    // The entry points into the design's own row, so the design must outlive this object and its
    // list of controls must not change.
    entries_.push_back({&row, lookup(row.name), w});
    if (entries_.back().control) {
      byControl_[entries_.back().control] = entries_.size() - 1;
    }
    wireClick(entries_.back());
  }
  setOrderOfFocus(design, *this);
  mirrorAll();
}

// Returns the first widget of that name, or null where there is none.
QWidget* WindowWidgets::widget(std::string_view name) const {
  for (const Entry& e : entries_) {
    if (e.design->name == name) return e.widget;
  }
  return nullptr;
}

void WindowWidgets::wireClick(Entry& entry) {
  // The handlers keep an index and look the entry up at each click. They thus see the null control
  // that detach() leaves, and do not depend on where the vector keeps its entries.
  const std::size_t index = static_cast<std::size_t>(&entry - entries_.data());
  // Check boxes and options: the model changes, the widget follows it.
  // No click reaches the model while a handler waits for the card, however
  // it comes.
  auto toggle = [this, index] {
    Entry& e = entries_[index];
    // The click may already have changed the mark on the screen; mirroring puts the model's state
    // back.
    if (InputHold::active()) {
      if (e.control) mirror(e);
      return;
    }
    // A dynamic_cast of null gives null, so after detach() a click passes through here without
    // effect.
    if (auto* box = dynamic_cast<ui::CheckBox*>(e.control)) box->click();
    if (auto* option = dynamic_cast<ui::OptionButton*>(e.control))
      option->click();
    // Tested after the click, not before, since click() may have led to detach().
    if (e.control) mirror(e);
  };
  // Buttons and labels: the handler may close this window, so nothing is
  // touched after it.
  auto press = [this, index] {
    if (InputHold::active()) return;
    if (auto* clickable = dynamic_cast<ui::Clickable*>(entries_[index].control))
      clickable->click();
  };
  QWidget* w = entry.widget;
  if (auto* box = qobject_cast<ModelCheckBox*>(w)) {
    box->setClickHandler(toggle);
  } else if (auto* option = qobject_cast<ModelOptionButton*>(w)) {
    option->setClickHandler(toggle);
  } else if (auto* label = qobject_cast<ClickableLabel*>(w)) {
    label->setClickHandler(press);
  } else if (auto* button = qobject_cast<QPushButton*>(w)) {
    // With the button as context, the connection ends when the button is destroyed.
    QObject::connect(button, &QPushButton::clicked, button, press);
  }
}

void WindowWidgets::setOrderOfFocus(const ui::WindowDesign& design,
                                    const WindowWidgets& widgets) {
  QWidget* previous = nullptr;
  // For A, B, C this calls setTabOrder(A, B), then setTabOrder(B, C). A name without a widget is
  // skipped and its neighbours are joined: without B, A leads to C.
  for (const std::string& name : design.tabOrder) {
    QWidget* next = widgets.widget(name);
    if (!next) continue;
    if (previous) QWidget::setTabOrder(previous, next);
    previous = next;
  }
}

// A control that has no widget here is ignored, and so is every control after detach(), which
// empties the map.
void WindowWidgets::mirror(const ui::Control& control) {
  auto found = byControl_.find(&control);
  if (found != byControl_.end()) mirror(entries_[found->second]);
}

void WindowWidgets::mirrorAll() {
  for (const Entry& e : entries_) {
    if (e.control) mirror(e);
  }
}

void WindowWidgets::mirror(const Entry& e) {
  const ui::Control& c = *e.control;
  QWidget* w = e.widget;
  setCaption(w, *e.design, c);
  setMark(w, c);
  w->setEnabled(c.enabled());
  setToolTip(w, c);
  if (c.backColor()) setBackColor(w, *c.backColor());
  // Hidden by design means never shown, whatever the model says later.
  const bool shown = c.visible() && e.design->visible;
  // isHidden() tells the widget's own state, whereas isVisible() is also false while a parent is
  // hidden. The two values being equal means that the state is the opposite of the one wanted.
  if (w->isHidden() == shown) w->setVisible(shown);
}

void WindowWidgets::detach() {
  for (Entry& e : entries_) e.control = nullptr;
  byControl_.clear();
}

}  // namespace quorvel::view
