// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The table that shows the candidate rows, and how it draws them. It reports
// keys and mouse buttons to the main window, which decides what they do.

#include <QStyledItemDelegate>

#include <functional>

#include "ui/kit/report_view.h"

namespace vask {

// Draws a cell, its check box included, in the colours of its row: with its
// row's background in place of the theme's, so that a dark theme draws no
// dark check box with a dark mark on a light row.
class RowColorsDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};

class CandidateView : public ReportView {
  Q_OBJECT

 public:
  using ReportView::ReportView;

  std::function<bool(QKeyEvent*)> OnKeyDown;  // true: the key was used up
  std::function<void(QKeyEvent*)> OnKeyUp;
  std::function<void(QMouseEvent*)> OnMouseDown;  // after the view's own handling
  std::function<void()> OnDblClick;               // after the view's own handling

  // True while a new name is being edited in place.
  bool IsEditing() const { return state() == QAbstractItemView::EditingState; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
};

}  // namespace vask
