// ScopedEnv.h: an environment variable set (or unset) for one scope, and put back as it
// was at the scope's end; the game runs started in it inherit it.
#pragma once

#include <cstdlib>
#include <string>

namespace testing_support {

class ScopedEnv {
 public:
  // value null: unset for the scope.
  ScopedEnv(const char* name, const char* value) : _name(name) {
    const char* old = std::getenv(name);
    _had = old != nullptr;
    if (_had) _old = old;
    if (value) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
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
