#pragma once
// A scripted interaction whose failures fail the running Qt Test function.

#include <QTest>

#include "support/scripted_interaction.h"

namespace vask::testing {

class QTestInteraction : public ScriptedInteraction {
 public:
  QTestInteraction()
      : ScriptedInteraction([](const std::string& message) { QTest::qFail(message.c_str(), __FILE__, __LINE__); }) {}
};

}  // namespace vask::testing
