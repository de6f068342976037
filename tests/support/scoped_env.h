// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Sets or unsets environment variables for one test and puts back what was
// there when it ends.

#include <cstdlib>
#include <map>
#include <optional>
#include <string>

namespace vask::testing {

class ScopedEnv {
 public:
  ScopedEnv() = default;
  // Sets `name` to `value` at once.
  ScopedEnv(const std::string& name, const std::string& value) { Set(name, value); }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;
  ~ScopedEnv() {
    for (const auto& [name, value] : saved_) {
      if (value) {
        ::setenv(name.c_str(), value->c_str(), 1);
      } else {
        ::unsetenv(name.c_str());
      }
    }
  }

  // Sets `name` to `value`, or unsets it for nullopt.
  ScopedEnv& Set(const std::string& name, const std::optional<std::string>& value) {
    if (!saved_.contains(name)) {
      const char* old = std::getenv(name.c_str());
      saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
    }
    if (value) {
      ::setenv(name.c_str(), value->c_str(), 1);
    } else {
      ::unsetenv(name.c_str());
    }
    return *this;
  }

 private:
  std::map<std::string, std::optional<std::string>> saved_;
};

}  // namespace vask::testing
