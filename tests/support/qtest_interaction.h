// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reports the failures of a scripted interaction to Qt Test.

#include <QTest>

#include "support/scripted_interaction.h"

namespace vask::testing {

// A scripted interaction whose failures fail the running Qt Test function at
// the line of the expectation concerned. The function goes on after such a
// failure, so destroy the interaction in cleanup() to report what never came.
class QTestInteraction : public ScriptedInteraction {
 public:
  explicit QTestInteraction(Where made = Where::current())
      : ScriptedInteraction(
            [](const std::string& message, const Where& where) {
              QTest::qFail(message.c_str(), where.file_name(), static_cast<int>(where.line()));
            },
            made) {}
};

}  // namespace vask::testing
