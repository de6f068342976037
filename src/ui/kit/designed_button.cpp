// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/kit/designed_button.h"

#include <QStyle>
#include <QStyleOptionButton>

namespace vask {

DesignedButton::DesignedButton(const QString& caption, QSize designed, QWidget* parent)
    : QPushButton(caption, parent), designed_(designed) {
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// The caption's room as the style frames it. The option carries no caption,
// so the style's cosmetic least width of a captioned button (wider than an
// arrow button is designed) does not apply; the caption's own size does.
QSize DesignedButton::sizeHint() const {
  QStyleOptionButton option;
  initStyleOption(&option);
  option.text.clear();
  const QSize caption = fontMetrics().size(Qt::TextShowMnemonic, text());
  return designed_.expandedTo(style()->sizeFromContents(QStyle::CT_PushButton, &option, caption, this));
}

QSize DesignedButton::minimumSizeHint() const { return sizeHint(); }

}  // namespace vask
