// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A push button placed by a layout at the size its form was designed with.

#include <QPushButton>

namespace vask {

// Asks its layout for the designed size, or for more where the caption needs
// more room in the current font, so a larger font or a longer caption makes
// the button grow instead of cutting the caption.
class DesignedButton : public QPushButton {
 public:
  DesignedButton(const QString& caption, QSize designed, QWidget* parent = nullptr);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 private:
  QSize designed_;
};

}  // namespace vask
