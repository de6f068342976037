#pragma once
// Checks of a dialog against its design: its size and place on the screen,
// the place and caption of each control, and the order Tab takes.

#include <QAbstractButton>
#include <QApplication>
#include <QScreen>
#include <QTest>
#include <QWidget>

#include <initializer_list>

namespace vask::testing {

struct DesignedControl {
  QWidget* widget;
  QString caption;  // compared for buttons
  QRect place;
};

// True when `dialog` keeps the fixed size `size` and stands centred on its screen.
inline bool IsFixedAndCentred(const QWidget& dialog, QSize size) {
  QPoint off = dialog.frameGeometry().center() - dialog.screen()->availableGeometry().center();
  return dialog.size() == size && dialog.minimumSize() == size && dialog.maximumSize() == size &&
         off.manhattanLength() <= 2;
}

// Compares the place of each control, and the caption of each button, with its design.
inline void VerifyControls(std::initializer_list<DesignedControl> controls) {
  for (const DesignedControl& c : controls) {
    QCOMPARE(c.widget->geometry(), c.place);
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

}  // namespace vask::testing
