// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/kit/qt_text.h"

#include "core/platform/codepage.h"

namespace vask {

QString Wide(std::u16string_view text) { return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size())); }

QString Wide(std::string_view bytes) { return Wide(codepage::ToWide(bytes)); }

QString VisibleName(std::string_view name) {
  QString text = Wide(name);
  for (QChar& c : text) {
    if (c.unicode() < 0x20) c = QChar(static_cast<char16_t>(0x2400 + c.unicode()));
    if (c.unicode() == 0x7F) c = QChar(u'\u2421');
  }
  return text;
}

}  // namespace vask
