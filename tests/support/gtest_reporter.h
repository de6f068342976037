#pragma once
// Reports the failures of a scripted interaction to GoogleTest.

#include <gtest/gtest.h>

#include "support/scripted_interaction.h"

namespace vask::testing {

// A scripted interaction whose failures fail the running GoogleTest test.
class GTestInteraction : public ScriptedInteraction {
 public:
  GTestInteraction() : ScriptedInteraction([](const std::string& message) { ADD_FAILURE() << message; }) {}
};

}  // namespace vask::testing
