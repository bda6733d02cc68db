// Utils.cpp: asset files, paths, JSON member reads and string-level ciphers.
#include "platform/Utils.h"

#include "base/Director.h"
#include "base/Node.h"
#include "layout/LayoutReader.h"
#include "layout/Timeline.h"
#include "platform/Crypto.h"
#include "platform/NativeBridge.h"
#include "platform/NativeBridgeAndroid.h"
#include "platform/FileUtils.h"
#include "ui/Button.h"
#include "ui/Text.h"
#include "ui/Widget.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace {

// Turns relative asset names into files under one folder of the engine's writable directory, and
// collects small stateless helpers for JSON, layouts, nodes and text ciphers. A file copy goes
// from copyDirectory through copyFile to writeAssetFile, which checks the path with
// isSafeAssetPath before it touches the disk, while getAssetFileName joins without a check. The
// JSON readers share findMember, so a missing member and a wrong type both end in a default. The
// node helpers accept null and walk subtrees recursively. The two AES functions refuse a short key
// before they read it.
const char* const ASSET_FOLDER = "korumeli/";
const char* const TEMPORARY_FOLDER = "tmp/";
const char* const LOG_TAG = "UTILS:";

// The empty test must come first, since back() on an empty string is undefined. "/data" and
// "/data/" both give "/data/", and an empty dir gives "/".
std::string withSlash(std::string dir) {
  if (dir.empty() || dir.back() != '/') dir += '/';
  return dir;
}

// Plain range tests give the same answer in every locale, which isalnum does not promise.
bool isUrlUnreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '.' || c == '_' || c == '~';
}

// AES reads 16 key bytes whatever the key's length: a shorter key is refused.
bool isUsableAesKey(const char* key) {
  // The key must end in a NUL, because strlen measures it; null is tested before that call.
  if (key && std::strlen(key) >= size_t(Crypto::AES_KEY_LENGTH)) return true;
  NativeBridgeAndroid::log("%s cipher key too short", LOG_TAG);
  return false;
}

// RapidJSON asserts when FindMember is called on a value that is not an object, so the type is
// tested first. The returned pointer refers into object and holds only while object lives
// unchanged.
const rapidjson::Value* findMember(const rapidjson::Value& object, const char* name) {
  if (!name || !object.IsObject()) return nullptr;
  auto it = object.FindMember(name);
  return it == object.MemberEnd() ? nullptr : &it->value;
}

}  // namespace

// ---- asset directory

std::string Utils::getWritableDirectory() {
  return withSlash(engine::FileUtils::getInstance()->getWritablePath()) + ASSET_FOLDER;
}

std::string Utils::getTemporaryDirectory() { return getWritableDirectory() + TEMPORARY_FOLDER; }

std::string Utils::getAssetFileName(const std::string& path) { return getWritableDirectory() + path; }

bool Utils::isAssetFileExist(const std::string& path) {
  return engine::FileUtils::getInstance()->isFileExist(getAssetFileName(path));
}

// Compares whole segments, so "a/../b" is refused while "a..b/c" passes. NUL is refused because a
// C string call would stop there and open a shorter name than the one checked; a backslash is
// refused because Windows treats it as a separator.
bool Utils::isSafeAssetPath(const std::string& path) {
  if (path.empty() || path.front() == '/' || path.back() == '/') return false;
  if (path.find('\0') != std::string::npos || path.find('\\') != std::string::npos) return false;
  for (const auto& segment : splitPath(path)) {
    if (segment == "..") return false;
  }
  return true;
}

bool Utils::writeAssetFile(const std::string& path, const std::vector<uint8_t>* data) {
  if (!isSafeAssetPath(path)) {
    NativeBridgeAndroid::log("%s refused asset path \"%s\"", LOG_TAG, path.c_str());
    return false;
  }
  if (!data) return false;
  auto* files = engine::FileUtils::getInstance();
  const std::string full = getAssetFileName(path);
  // The asset directory ends in "/", so rfind finds a slash. For "a/b.png" the folder ends in
  // "korumeli/a", and for "b.png" it is the asset directory without its last slash.
  const std::string folder = full.substr(0, full.rfind('/'));
  if (!files->isDirectoryExist(folder) && !files->createDirectory(folder)) {
    NativeBridgeAndroid::log("%s cannot create %s", LOG_TAG, folder.c_str());
    return false;
  }
  if (!files->writeDataToFile(*data, full)) {
    NativeBridgeAndroid::log("%s cannot write %s", LOG_TAG, full.c_str());
    return false;
  }
  // Reached only after a successful write, and repeated on each rewrite of the same file.
  NativeBridge::getInstance()->excludeBackupFile(full);
  return true;
}

bool Utils::copyFile(const std::string& source, const std::string& destination) {
  auto* files = engine::FileUtils::getInstance();
  if (!files->isFileExist(source)) {
    NativeBridgeAndroid::log("%s no file %s to copy", LOG_TAG, source.c_str());
    return false;
  }
  // The whole file is held in memory between read and write. The destination is checked only in
  // writeAssetFile, so a refused one still costs the read.
  const auto data = files->getDataFromFile(source);
  return writeAssetFile(destination, &data);
}

void Utils::copyDirectory(const std::string& source, const std::string& destination) {
  const std::string root = engine::FileUtils::getInstance()->fullPathForFilename(source);
  if (root.empty()) return;
  std::error_code ec;
  // The error_code forms are used here and in increment because the plain ones throw. A folder
  // that cannot be opened or read further just ends the loop, leaving what was copied so far.
  std::filesystem::directory_iterator it(root, ec), end;
  for (; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.empty() || name.front() == '.') continue;
    // Kept apart from ec, so one entry whose type cannot be read does not end the loop; that entry
    // is handled as a file.
    std::error_code typeError;
    if (it->is_directory(typeError)) {
      // The recursion passes the unresolved source name, so each subfolder is looked up again
      // through the search paths, whereas files are copied by the full path found here. Results of
      // copyFile are ignored, so one failed file does not stop the others.
      copyDirectory(source + "/" + name, destination + "/" + name);
    } else {
      copyFile(it->path().string(), destination + "/" + name);
    }
  }
}

// ---- text

std::vector<std::string> Utils::splitPath(const std::string& text) {
  std::vector<std::string> parts;
  size_t start = (!text.empty() && text.front() == '/') ? 1 : 0;
  // Each pass takes the text before the next slash; the rest after the last slash is added below
  // the loop. So "/a//b/" gives "a", "", "b", "", and the result has at least one part.
  for (size_t slash; (slash = text.find('/', start)) != std::string::npos; start = slash + 1) {
    parts.push_back(text.substr(start, slash - start));
  }
  parts.push_back(text.substr(start));
  return parts;
}

std::string Utils::onlyNumber(const std::string& text) {
  std::string digits;
  for (char c : text) {
    if (c >= '0' && c <= '9') digits += c;
  }
  return digits;
}

// ---- JSON members

bool Utils::rapidjsonIsMemberExist(const rapidjson::Value& object, const char* name) {
  return findMember(object, name) != nullptr;
}

// Built from pointer and length, so a NUL inside the JSON string does not cut it short.
std::string Utils::rapidjsonGetString(const rapidjson::Value& object, const char* name) {
  const auto* v = findMember(object, name);
  return v && v->IsString() ? std::string(v->GetString(), v->GetStringLength()) : std::string();
}

// IsInt is false for 3000000000 and for 1.5, so both give 0, just like a missing member; use
// rapidjsonIsMemberExist to tell absence from a stored 0.
int Utils::rapidjsonGetInt(const rapidjson::Value& object, const char* name) {
  const auto* v = findMember(object, name);
  return v && v->IsInt() ? v->GetInt() : 0;
}

bool Utils::rapidjsonGetBool(const rapidjson::Value& object, const char* name) {
  const auto* v = findMember(object, name);
  return v && v->IsTrue();
}

// An empty each is tested too, because calling an empty std::function throws.
void Utils::rapidjsonGetArray(const rapidjson::Value& object, const char* name,
                              const std::function<void(const rapidjson::Value&)>& each) {
  const auto* v = findMember(object, name);
  if (!v || !v->IsArray() || !each) return;
  for (const auto& element : v->GetArray()) each(element);
}

// ---- layouts

engine::Node* Utils::createCSNode(const std::string& file) { return engine::LayoutReader::createNode(file); }

// With a null timeline the file is loaded as a plain node and nothing is played. Otherwise a node
// without a timeline is still returned, so callers must test the node and *timeline separately.
engine::Node* Utils::createCSNodeWithTimeline(const std::string& file, engine::Timeline** timeline) {
  if (!timeline) return createCSNode(file);
  *timeline = nullptr;
  engine::Timeline* loaded = nullptr;
  engine::Node* node = engine::LayoutReader::createNodeWithTimeline(file, &loaded);
  if (!node || !loaded) return node;
  node->runAction(loaded);
  loaded->gotoFrameAndPlay(0);
  *timeline = loaded;
  return node;
}

engine::Timeline* Utils::createTimeLine(const std::string& file) { return engine::LayoutReader::createTimeline(file); }

// If the timeline cannot be loaded, target is left untouched, because runAction comes after the
// test.
engine::Timeline* Utils::runTimeLinePaused(const std::string& file, engine::Node* target) {
  if (!target) return nullptr;
  engine::Timeline* timeline = createTimeLine(file);
  if (!timeline) return nullptr;
  target->runAction(timeline);
  timeline->gotoFrameAndPause(0);
  return timeline;
}

// Looks only at the frame number, not at whether the timeline is playing. With an animation on
// frames 10 to 40, frame 40 gives true and frame 41 false, also when paused there.
bool Utils::isBetweenAnimation(const engine::Timeline* timeline, const std::string& name) {
  if (!timeline || !timeline->isAnimationInfoExists(name)) return false;
  const engine::AnimationInfo info = timeline->getAnimationInfo(name);
  const int frame = timeline->getCurrentFrame();
  return frame >= info.startIndex && frame <= info.endIndex;
}

// ---- text fitting

void Utils::setLabelLimitWidth(engine::Node* label, float limitWidth) {
  if (!label) return;
  label->setScaleX(1.0f);
  const float width = label->getContentSize().width;
  if (width > limitWidth && width > 0.0f) label->setScaleX(limitWidth / width);
}

void Utils::setTextLimitWidth(engine::Text* text, float limitWidth) { setLabelLimitWidth(text, limitWidth); }

void Utils::setButtonTitleLimitWidth(engine::Button* button, float limitWidth) {
  if (button) setLabelLimitWidth(button->getTitleRenderer(), limitWidth);
}

// ---- scene graph

void Utils::setPositionTop(engine::Node* node) {
  if (!node) return;
  auto* director = engine::Director::getInstance();
  node->setPositionY(director->getVisibleOrigin().y + director->getVisibleSize().height);
}

void Utils::setPositionBottom(engine::Node* node) {
  if (node) node->setPositionY(engine::Director::getInstance()->getVisibleOrigin().y);
}

void Utils::setPositionLeft(engine::Node* node) {
  if (node) node->setPositionX(engine::Director::getInstance()->getVisibleOrigin().x);
}

void Utils::setPositionRight(engine::Node* node) {
  if (!node) return;
  auto* director = engine::Director::getInstance();
  node->setPositionX(director->getVisibleOrigin().x + director->getVisibleSize().width);
}

// The node's action list keeps the ownership; a caller gets a plain pointer that it must not
// release.
engine::Action* Utils::getFirstAction(engine::Node* node) {
  if (!node || node->getRunningActions().empty()) return nullptr;
  return node->getRunningActions().front().get();
}

// Applies to the children present now; a child added later keeps its own order until this is
// called again.
void Utils::setGlobalZOrderRecursive(engine::Node* node, float globalZOrder) {
  if (!node) return;
  node->setGlobalZOrder(globalZOrder);
  for (engine::Node* child : node->getChildren()) setGlobalZOrderRecursive(child, globalZOrder);
}

void Utils::setColorRecursive(engine::Node* node, const engine::Color3B& color) {
  if (!node) return;
  node->setColor(color);
  for (engine::Node* child : node->getChildren()) setColorRecursive(child, color);
}

// Nodes that are not widgets are passed over but still searched, so a widget below a plain node is
// reached.
void Utils::setSwallowTouches(engine::Node* node, bool swallow) {
  if (!node) return;
  if (auto* widget = dynamic_cast<engine::Widget*>(node)) widget->setSwallowTouches(swallow);
  for (engine::Node* child : node->getChildren()) setSwallowTouches(child, swallow);
}

// ---- string-level ciphers

std::string Utils::cryptWithBase64urlsafe(const std::string& text, const char* key) {
  // Copying through c_str cuts the text at its first NUL. A text of 5 bytes then gets 11 spaces,
  // and one of 16 bytes gets 16 more.
  std::string plain(text.c_str());
  if (plain.empty() || !isUsableAesKey(key)) return {};
  // Always at least one space, so the enciphered length is a multiple of 16.
  plain.append(Crypto::AES_BLOCK - plain.size() % Crypto::AES_BLOCK, ' ');
  const int length = static_cast<int>(plain.size());
  std::vector<uint8_t> cipher(plain.size() * 4);
  const auto* source = reinterpret_cast<const uint8_t*>(plain.data());
  const auto* keyBytes = reinterpret_cast<const uint8_t*>(key);
  Crypto::encodeAes(keyBytes, int(std::strlen(key)), source, length, cipher.data(), int(cipher.size()));
  // Base64 turns 3 bytes into 4 characters, so twice the size plus 8 leaves room for the ending
  // NUL that the return relies on.
  std::vector<char> encoded(plain.size() * 2 + 8);
  Crypto::encodeBase64_urlsafe(cipher.data(), length, encoded.data(), int(encoded.size()));
  return encoded.data();
}

std::string Utils::decryptWithBase64urlsafe(const std::string& text, const char* key) {
  if (!isUsableAesKey(key)) return {};
  // Decoded Base64 is shorter than its text, so the zero-filled buffer keeps a NUL after the plain
  // bytes, where the returned string ends.
  const size_t size = text.size() * 4 + 1;
  std::vector<uint8_t> bytes(size);
  const int count = Crypto::decodeBase64_urlsafe(text.c_str(), bytes.data(), int(size));
  // Deciphering only the decoded bytes: the zeroed rest of the buffer would
  // otherwise turn into noise after the padding.
  std::vector<uint8_t> plain(size, 0);
  const auto* keyBytes = reinterpret_cast<const uint8_t*>(key);
  Crypto::decodeAes(keyBytes, int(std::strlen(key)), bytes.data(), count, plain.data(), int(size));
  return reinterpret_cast<const char*>(plain.data());
}

std::string Utils::base64urlsafe(const std::string& text) {
  std::vector<char> encoded(text.size() * 2 + 8);
  Crypto::encodeBase64_urlsafe(reinterpret_cast<const uint8_t*>(text.data()), int(text.size()), encoded.data(),
                               int(encoded.size()));
  return encoded.data();
}

std::string Utils::urlEncode(const std::string& text) {
  std::string out;
  out.reserve(text.size() * 3);
  for (char ch : text) {
    // Without the unsigned cast a byte above 0x7f could be negative and print as eight hex digits.
    // A space becomes "%20", and "é" in UTF-8 becomes "%c3%a9".
    const auto c = static_cast<unsigned char>(ch);
    if (isUrlUnreserved(c)) {
      out += ch;
    } else {
      char escaped[4];
      std::snprintf(escaped, sizeof escaped, "%%%02x", c);
      out += escaped;
    }
  }
  return out;
}
