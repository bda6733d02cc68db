// Selector.h: the named options of a choice row of the settings screen, by value.
#pragma once

#include <map>
#include <string>

class Selector {
 public:
  virtual ~Selector() = default;

  void addParam(int value, const std::string& text) { _options[value] = text; }  // adds or replaces
  const std::map<int, std::string>& getOptions() const { return _options; }
  void clear() { _options.clear(); }
  int getResetValue() const { return _resetValue; }
  void setResetValue(int value) { _resetValue = value; }

 private:
  std::map<int, std::string> _options;
  int _resetValue = 0;
};
