#pragma once
// An environment variable set for one scope of a test.

#include <optional>
#include <string>

namespace vask::testing {

// Sets `name` to `value` for the life of the object; then gives it back the
// value it had, or removes it when it had none.
class ScopedEnv {
 public:
  ScopedEnv(std::string name, const std::string& value);
  ~ScopedEnv();
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string name_;
  std::optional<std::string> old_;
};

}  // namespace vask::testing
