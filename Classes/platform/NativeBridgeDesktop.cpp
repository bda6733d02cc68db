// NativeBridgeDesktop.cpp: the desktop host bridge.
#include "platform/NativeBridgeDesktop.h"

#include "BuildSettings.h"
#include "platform/FileUtils.h"
#include "platform/NativeBridgeAndroid.h"
#include "platform/UrlOpener.h"
#include "platform/Utils.h"

#include <algorithm>
#include <cstdarg>
#include <filesystem>
#include <random>
#include <system_error>

// Serves host requests with local files, log lines and a URL opener. The user id flows from memory
// to the stored file to fresh random digits, and what is found is cached in the object. A share
// first maps the service to a page address, then secures the image, then opens the page, so each
// step runs only when the one before has settled what it needs. Failures end in a log line, not in
// an error for the caller.
const char* const NativeBridgeDesktop::INSTALLATION_ID_FILE = "installation-id";

namespace {

const char* const LOG_TAG = "BRIDGE:";
const char* const SHARED_IMAGE_FOLDER = "share/";

// Exact length and lowercase hex only: 32 characters with one "A" among them fail, and the caller
// then replaces the id.
bool isInstallationId(const std::string& id) {
  return id.size() == NativeBridgeDesktop::INSTALLATION_ID_LENGTH &&
         std::all_of(id.begin(), id.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// Each digit is its own draw from 0 to 15, so 32 digits span 128 bits.
std::string randomHex(size_t length) {
  static const char digits[] = "0123456789abcdef";
  std::random_device device;
  std::uniform_int_distribution<int> pick(0, 15);
  std::string id;
  for (size_t i = 0; i < length; ++i) id += digits[pick(device)];
  return id;
}

// Compares whole path components, not text prefixes: against "/data", "/data/share/a.png" gives
// "share/a.png" and is inside, while "/data2/a.png" gives "../data2/a.png" and is not.
bool isInside(const std::string& path, const std::string& dir) {
  std::error_code ec;
  const auto file = std::filesystem::weakly_canonical(path, ec);
  const auto root = std::filesystem::weakly_canonical(dir, ec);
  if (ec) return false;
  const auto rel = file.lexically_relative(root);
  return !rel.empty() && *rel.begin() != "..";
}

}  // namespace

// An empty function is replaced by the engine's opener; passing one lets a caller observe shares
// without a browser.
NativeBridgeDesktop::NativeBridgeDesktop(UrlOpenFunction openUrl) : _openUrl(std::move(openUrl)) {
  if (!_openUrl) _openUrl = [](const std::string& url) { return engine::UrlOpener::openUrl(url); };
}

std::string NativeBridgeDesktop::getVersion() { return build_settings::VERSION; }

std::string NativeBridgeDesktop::getBuildCode() { return std::to_string(build_settings::BUILD_CODE); }

std::string NativeBridgeDesktop::getUserId() {
  // Empty means not loaded yet. A created or accepted id has 32 digits, so the file is consulted
  // once per object.
  if (_userId.empty()) _userId = loadOrCreateInstallationId();
  return _userId;
}

std::string NativeBridgeDesktop::loadOrCreateInstallationId() {
  auto* files = engine::FileUtils::getInstance();
  const std::string path = files->getWritablePath() + INSTALLATION_ID_FILE;
  if (files->isFileExist(path)) {
    std::string stored = files->getStringFromFile(path);
    while (!stored.empty() && (stored.back() == '\n' || stored.back() == '\r')) stored.pop_back();
    if (isInstallationId(stored)) return stored;
    NativeBridgeAndroid::log("%s unreadable installation id, making a new one", LOG_TAG);
  }
  const std::string id = randomHex(INSTALLATION_ID_LENGTH);
  // The writable directory may not exist yet on a first run, and the write below needs it.
  files->createDirectory(files->getWritablePath());
  // A failed write is not fatal: the new id still serves this object, but a later run finds no
  // stored copy and makes another.
  if (!files->writeStringToFile(id + "\n", path)) {
    NativeBridgeAndroid::log("%s cannot store the installation id in %s", LOG_TAG, path.c_str());
  }
  return id;
}

void NativeBridgeDesktop::excludeBackupFile(const std::string&) {}

void NativeBridgeDesktop::log(const char* format, ...) {
  va_list args;
  va_start(args, format);
  // A variadic list cannot be handed on to another "..." function, hence the va_list variant.
  NativeBridgeAndroid::vlog(format, args);
  va_end(args);
}

void NativeBridgeDesktop::cacheClear() {}

std::string NativeBridgeDesktop::shareUrl(const std::string& service, const std::string& text) {
  if (service == "twitter") return "https://twitter.com/intent/tweet?text=" + Utils::urlEncode(text);
  return {};
}

// The capture is the player's to attach by hand: keep it where it stays (the
// writable directory), copying it there when it was made elsewhere.
std::string NativeBridgeDesktop::keepImage(const std::string& imagePath) {
  if (imagePath.empty()) return {};
  const std::string writable = engine::FileUtils::getInstance()->getWritablePath();
  if (isInside(imagePath, writable)) return imagePath;
  // Only the file name survives, so a later image of the same name overwrites the earlier copy.
  const std::string kept = writable + SHARED_IMAGE_FOLDER + std::filesystem::path(imagePath).filename().string();
  std::error_code ec;
  std::filesystem::create_directories(writable + SHARED_IMAGE_FOLDER, ec);
  std::filesystem::copy_file(imagePath, kept, std::filesystem::copy_options::overwrite_existing, ec);
  if (ec) {
    NativeBridgeAndroid::log("%s cannot keep the image %s", LOG_TAG, imagePath.c_str());
    return {};
  }
  return kept;
}

void NativeBridgeDesktop::share(const std::string& service, const std::string& text, const std::string& imagePath) {
  // Resolved before the image is touched, so an unsupported service leaves no copy behind.
  const std::string url = shareUrl(service, text);
  if (url.empty()) {
    NativeBridgeAndroid::log("%s no sharing for service \"%s\"", LOG_TAG, service.c_str());
    return;
  }
  // An image that cannot be kept does not stop the share; the page opens with the text alone.
  const std::string kept = keepImage(imagePath);
  if (!kept.empty()) NativeBridgeAndroid::log("%s share image kept at %s", LOG_TAG, kept.c_str());
  if (!_openUrl || !_openUrl(url)) NativeBridgeAndroid::log("%s cannot open the share page", LOG_TAG);
}

void NativeBridgeDesktop::addLocalNotification(long when, const std::string& message) {
  NativeBridgeAndroid::log("%s local notification at %lld: %s", LOG_TAG, static_cast<long long>(when),
                           message.c_str());
}

void NativeBridgeDesktop::clearAllLocalNotification() {
  NativeBridgeAndroid::log("%s local notifications cleared", LOG_TAG);
}

void* NativeBridgeDesktop::getAdParent() { return nullptr; }

void NativeBridgeDesktop::tweet(const std::string& text, const std::string& imagePath) {
  share("twitter", text, imagePath);
}
