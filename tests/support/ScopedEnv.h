// ScopedEnv.h: an environment variable set for one scope (the game a test starts inherits
// it), and put back as it was at the scope's end.
#pragma once

#include <cstdlib>
#include <string>

namespace testing_support {

class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : _name(name) {
    const char* old = std::getenv(name);
    _had = old != nullptr;
    if (_had) _old = old;
    setenv(name, value, 1);
  }
  ~ScopedEnv() {
    if (_had) {
      setenv(_name, _old.c_str(), 1);
    } else {
      unsetenv(_name);
    }
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* _name;
  bool _had = false;
  std::string _old;
};

}  // namespace testing_support
