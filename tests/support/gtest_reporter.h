// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reports the failures of a scripted interaction to GoogleTest.

#include <gtest/gtest.h>

#include "support/scripted_interaction.h"

namespace vask::testing {

// A scripted interaction whose failures fail the running GoogleTest test at
// the line of the expectation concerned.
class GTestInteraction : public ScriptedInteraction {
 public:
  explicit GTestInteraction(Where made = Where::current())
      : ScriptedInteraction(
            [](const std::string& message, const Where& where) {
              ADD_FAILURE_AT(where.file_name(), static_cast<int>(where.line())) << message;
            },
            made) {}
};

}  // namespace vask::testing
