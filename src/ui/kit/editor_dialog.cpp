// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/kit/editor_dialog.h"

#include <QAbstractScrollArea>
#include <QKeyEvent>
#include <QLayout>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>

#include "ui/kit/designed_button.h"
#include "ui/kit/window_placement.h"

namespace vask {
namespace {

// Brings the layouts of `widget` and of every widget inside it up to date,
// the innermost first, so that their least sizes hold at once; each widget
// tells the one around it that its sizes changed.
void ActivateLayouts(QWidget* widget) {
  for (QWidget* child : widget->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) ActivateLayouts(child);
  if (widget->layout()) widget->layout()->activate();
  if (!widget->isWindow()) widget->updateGeometry();
}

}  // namespace

QPushButton* EditorDialog::AddButton(const char* name, const QString& caption, QSize designed) {
  auto* button = new DesignedButton(caption, designed, this);
  button->setObjectName(QLatin1String(name));
  return button;
}

void EditorDialog::LetControlsGiveWay(std::initializer_list<QWidget*> give_way) {
  give_way_.assign(give_way);
  setSizeGripEnabled(true);
}

// Lowers the least size of the controls that give way: a list to a few rows,
// a tall button beside a list to two lines, an entry box to a few characters.
void EditorDialog::LowerLeastSizes() {
  for (QWidget* control : give_way_) {
    const QFontMetrics& metrics = control->fontMetrics();
    if (qobject_cast<QAbstractScrollArea*>(control)) {
      control->setMinimumSize(metrics.averageCharWidth() * 16, metrics.height() * 4);
    } else if (qobject_cast<QPushButton*>(control)) {
      control->setMinimumHeight(metrics.height() * 2);
    } else {
      control->setMinimumWidth(metrics.averageCharWidth() * 8);
    }
  }
}

// At the first showing the designed size, as the font then in use lays the
// controls out; after that the size the person left. Either no larger than
// the free area of the screen the editor opens on.
void EditorDialog::FitToScreen() {
  QSize size = this->size();
  if (!shown_before_) {
    shown_before_ = true;
    size = sizeHint();
    LowerLeastSizes();
    ActivateLayouts(this);  // the editor's own least size follows at once
  }
  if (QScreen* screen = parentWidget() ? parentWidget()->screen() : this->screen())
    size = size.boundedTo(screen->availableGeometry().size() - FrameExtent(this));
  resize(size.expandedTo(minimumSizeHint()));
}

void EditorDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (event->spontaneous()) return;  // shown again after being minimised
  // Filled before it is sized: a notice the filling shows runs an event loop
  // of its own, which would otherwise meet the editor half shown with its
  // size already set.
  FormShow();
  FitToScreen();
  CenterOnScreen(this);
}

void EditorDialog::keyPressEvent(QKeyEvent* event) {
  if (event->matches(QKeySequence::Cancel)) return event->accept();
  QDialog::keyPressEvent(event);
}

}  // namespace vask
