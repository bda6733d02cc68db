// PlatformTestFixture.h: a fresh writable directory, key-value store and log file per test.
#pragma once

#include "base/Log.h"
#include "platform/FileUtils.h"
#include "platform/KeyValueStore.h"
#include "platform/NativeBridgeAndroid.h"
#include "support/TestEngine.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

class PlatformTest : public ::testing::Test {
 protected:
  void SetUp() override {
    _root = testing_support::makeTempDir("unit-platform");
    ASSERT_FALSE(_root.empty());
    _writable = _root + "/data/";
    std::filesystem::create_directories(_writable);
    engine::FileUtils::getInstance()->setWritablePath(_writable);
    ASSERT_TRUE(engine::KeyValueStore::getInstance()->open(_writable + "test.db"));
    NativeBridgeAndroid::startLogFile();  // as the game does at launch: its log is checked
  }
  void TearDown() override {
    engine::setLogSink(nullptr);
    testing_support::resetEngine();
  }

  static std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  static void makeFile(const std::string& path, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
  }

  std::string _root;      // temp dir holding the writable directory
  std::string _writable;  // engine writable directory, ends in "/"
};
