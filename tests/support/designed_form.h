// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Checks of a dialog against its design: its size and place on the screen,
// the place and caption of each control, the order Tab takes, and that no
// control is cut or covered whatever the font.

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QWidget>

#include <initializer_list>

namespace vask::testing {

struct DesignedControl {
  QWidget* widget;
  QString caption;  // compared for buttons
  QRect place;
};

// True when `dialog` may be resized and stands centred on its screen.
inline bool IsResizableAndCentred(const QWidget& dialog) {
  QPoint off = dialog.frameGeometry().center() - dialog.screen()->availableGeometry().center();
  return dialog.minimumSize() != dialog.maximumSize() && off.manhattanLength() <= 2;
}

// Compares the dialog and each control with its design, allowing each the
// `slack` pixels of size and place that the font may need beyond the
// designed font: every control at least its designed size and near its
// designed place, and each button with its designed caption.
inline void VerifyControls(const QWidget& dialog, QSize designed, int slack,
                           std::initializer_list<DesignedControl> controls) {
  QVERIFY2(dialog.width() >= designed.width() && dialog.width() <= designed.width() + slack &&
               dialog.height() >= designed.height() && dialog.height() <= designed.height() + slack,
           qPrintable(QStringLiteral("dialog %1x%2").arg(dialog.width()).arg(dialog.height())));
  for (const DesignedControl& c : controls) {
    const QRect got = c.widget->geometry();
    const QString where =
        c.widget->objectName() +
        QStringLiteral(" at %1,%2 %3x%4").arg(got.x()).arg(got.y()).arg(got.width()).arg(got.height());
    QVERIFY2(got.width() >= c.place.width() && got.height() >= c.place.height(), qPrintable(where));
    QVERIFY2(got.width() <= c.place.width() + slack && got.height() <= c.place.height() + slack, qPrintable(where));
    QVERIFY2((got.topLeft() - c.place.topLeft()).manhattanLength() <= slack, qPrintable(where));
    if (auto* button = qobject_cast<QAbstractButton*>(c.widget)) QCOMPARE(button->text(), c.caption);
  }
}

// Gives the focus to the first widget of `order`, then presses Tab and
// follows the focus through the others.
inline void VerifyTabOrder(const QList<QWidget*>& order) {
  order.front()->setFocus();
  for (qsizetype i = 1; i < order.size(); ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), order[i]);
  }
}

// True when the caption of `button` fits inside the part of it the style
// draws captions in.
inline bool ShowsWholeCaption(const QPushButton& button) {
  QStyleOptionButton option;
  option.initFrom(&button);
  option.text = button.text();
  const QRect contents = button.style()->subElementRect(QStyle::SE_PushButtonContents, &option, &button);
  const QSize caption = button.fontMetrics().size(Qt::TextShowMnemonic, button.text());
  return contents.width() >= caption.width() && contents.height() >= caption.height();
}

// The controls of `parent` with their places in `dialog`: its children, and
// for a bare container (a splitter, a plain widget holding a layout) the
// controls inside it in their stead; a splitter's handles are no controls.
inline void CollectControls(const QWidget& dialog, const QWidget& parent, QList<std::pair<QWidget*, QRect>>& out) {
  for (QWidget* child : parent.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (!child->isVisible() || qobject_cast<QSplitterHandle*>(child)) continue;
    const bool container =
        qobject_cast<QSplitter*>(child) || (child->metaObject() == &QWidget::staticMetaObject && child->layout());
    if (container) {
      CollectControls(dialog, *child, out);
    } else {
      out.append({child, QRect(child->mapTo(&dialog, QPoint(0, 0)), child->size())});
    }
  }
}

// Checks that the dialog shows each of its controls whole: no two overlap,
// each lies inside the dialog, each label and button has room for its whole
// text, each entry box for a line of text, and the dialog is as large as its
// layout needs. A label that gives up its room to the others (its width
// policy Ignored) shortens its text itself and is left out of the text check.
inline void VerifyNothingCutOrCovered(const QWidget& dialog) {
  QList<std::pair<QWidget*, QRect>> controls;
  CollectControls(dialog, dialog, controls);
  QVERIFY(!controls.isEmpty());
  QVERIFY(dialog.size().expandedTo(dialog.layout()->minimumSize()) == dialog.size());
  for (const auto& [control, place] : controls) {
    const QString name = control->objectName();
    QVERIFY2(dialog.rect().contains(place), qPrintable(name + " leaves the dialog"));
    if (auto* label = qobject_cast<QLabel*>(control);
        label && label->sizePolicy().horizontalPolicy() != QSizePolicy::Ignored) {
      QVERIFY2(label->width() >= label->sizeHint().width() && label->height() >= label->sizeHint().height(),
               qPrintable(name + " cuts its text"));
    }
    if (auto* button = qobject_cast<QPushButton*>(control)) QVERIFY2(ShowsWholeCaption(*button), qPrintable(name));
    if (auto* edit = qobject_cast<QLineEdit*>(control)) {
      QVERIFY2(edit->height() >= edit->sizeHint().height(), qPrintable(name + " cuts its line"));
    }
    for (const auto& [other, other_place] : controls) {
      if (other == control) continue;
      QVERIFY2(!place.intersects(other_place), qPrintable(name + " covers " + other->objectName()));
    }
  }
}

}  // namespace vask::testing
