// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/kit/qt_text.h"

#include "core/platform/codepage.h"

namespace vask {

QString Wide(std::u16string_view text) { return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size())); }

QString Wide(std::string_view bytes) { return Wide(codepage::ToWide(bytes)); }

}  // namespace vask
