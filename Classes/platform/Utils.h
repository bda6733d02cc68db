// Utils.h: static helpers used by every screen: the asset directory and its files,
// path and digit splitting, typed JSON member reads, string-level ciphers.
// Main thread and loader threads (files); everything else is pure.
#pragma once

#include "base/Color.h"

#include <rapidjson/document.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine {
class Action;
class Button;
class Node;
class Text;
class Timeline;
}  // namespace engine

class Utils {
 public:
  // ---- asset directory: the engine's writable directory + "korumeli/"
  static std::string getWritableDirectory();   // ends in "/"
  static std::string getTemporaryDirectory();  // asset directory + "tmp/"
  static std::string getAssetFileName(const std::string& path);  // asset directory + path, unchecked
  static bool isAssetFileExist(const std::string& path);

  // Writes bytes under the asset directory, creating folders. Refuses (false, log
  // line) an empty, absolute or ".." path, and names with a NUL or a backslash.
  // The write goes to a temporary name and is renamed into place, so a crash
  // leaves the old file or the new one, never half of it.
  static bool writeAssetFile(const std::string& path, const std::vector<uint8_t>* data);
  // True when path names a file strictly inside the asset directory.
  static bool isSafeAssetPath(const std::string& path);

  // Reads source through the engine's search paths and writes it with writeAssetFile.
  static bool copyFile(const std::string& source, const std::string& destination);
  // Copies a directory tree (found through the search paths) under the asset
  // directory; entries whose names start with "." are skipped.
  static void copyDirectory(const std::string& source, const std::string& destination);

  // ---- text
  // Drops one leading "/", then splits at every "/"; empty parts stay ("" -> {""}).
  static std::vector<std::string> splitPath(const std::string& text);
  static std::string onlyNumber(const std::string& text);  // the characters '0'..'9', in order

  // ---- JSON members; a missing member or one of the wrong type gives the default.
  static bool rapidjsonIsMemberExist(const rapidjson::Value& object, const char* name);
  static std::string rapidjsonGetString(const rapidjson::Value& object, const char* name);
  static int rapidjsonGetInt(const rapidjson::Value& object, const char* name);    // 32-bit integers only
  static bool rapidjsonGetBool(const rapidjson::Value& object, const char* name);  // only the literal true
  static void rapidjsonGetArray(const rapidjson::Value& object, const char* name,
                                const std::function<void(const rapidjson::Value&)>& each);

  // ---- layouts (".csb" files through the search paths; null and a log line on failure)
  static engine::Node* createCSNode(const std::string& file);
  // Also loads the file's timeline into *timeline (when timeline is not null), runs
  // it on the node and starts it at frame 0. *timeline is null when the file has none.
  static engine::Node* createCSNodeWithTimeline(const std::string& file, engine::Timeline** timeline);
  static engine::Timeline* createTimeLine(const std::string& file);  // the timeline alone, not run
  // Runs the file's timeline on target, paused at frame 0; null when either is missing.
  // The target's running action holds it; a caller that keeps it longer retains it.
  static engine::Timeline* runTimeLinePaused(const std::string& file, engine::Node* target);
  // True when the timeline's current frame lies in the named animation (ends included).
  static bool isBetweenAnimation(const engine::Timeline* timeline, const std::string& name);

  // ---- text fitting: horizontal scale back to 1, then squeezed to fit limitWidth
  static void setTextLimitWidth(engine::Text* text, float limitWidth);
  static void setLabelLimitWidth(engine::Node* label, float limitWidth);
  static void setButtonTitleLimitWidth(engine::Button* button, float limitWidth);

  // ---- scene graph (all accept null and then do nothing)
  // Put the node's y at the top or bottom of the visible area, or its x at the left or right.
  static void setPositionTop(engine::Node* node);
  static void setPositionBottom(engine::Node* node);
  static void setPositionLeft(engine::Node* node);
  static void setPositionRight(engine::Node* node);
  static engine::Action* getFirstAction(engine::Node* node);  // the oldest running action, or null
  static void setGlobalZOrderRecursive(engine::Node* node, float globalZOrder);
  static void setColorRecursive(engine::Node* node, const engine::Color3B& color);
  static void setSwallowTouches(engine::Node* node, bool swallow);  // UI widgets in the subtree only

  // ---- string-level ciphers
  // AES-128-ECB over the text padded with 1 to 16 spaces, then URL-safe Base64.
  // "" for an empty text or a key shorter than 16 bytes.
  static std::string cryptWithBase64urlsafe(const std::string& text, const char* key);
  // The inverse; the padding spaces stay. "" for a key shorter than 16 bytes.
  static std::string decryptWithBase64urlsafe(const std::string& text, const char* key);
  static std::string base64urlsafe(const std::string& text);
  // Percent-encoding: letters, digits and "-._~" stay, every other byte becomes "%xx" (lowercase).
  static std::string urlEncode(const std::string& text);
};
