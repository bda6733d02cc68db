// Localization.cpp: the catalogues are read by our own .mo reader rather than through
// libintl: glibc chooses catalogues by the process locale, which needs the locale
// installed on the system (many desktops and containers only have C.UTF-8) and
// setlocale changes number formatting process-wide; the player's choice must work
// without either, and switch while the game runs.
#include "platform/Localization.h"

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "layout/LayoutReader.h"
#include "platform/DataLocation.h"
#include "platform/NativeBridgeAndroid.h"

namespace {

Localization* s_instance = nullptr;

// "ja_JP.UTF-8" -> "ja"; "" for a name without a language ("C", "POSIX", "C.UTF-8").
std::string languageOf(std::string_view locale) {
  std::string language(locale.substr(0, locale.find_first_of("_.@:")));
  if (language.size() < 2 || language.size() > 3) return "";
  for (char& c : language) {
    if (!std::isalpha(static_cast<unsigned char>(c))) return "";
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return language;
}

}  // namespace

std::string formatText(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list again;
  va_copy(again, args);
  const int size = std::vsnprintf(nullptr, 0, format, args);
  va_end(args);
  std::string out;
  if (size > 0) {
    out.resize(static_cast<size_t>(size) + 1);
    std::vsnprintf(out.data(), out.size(), format, again);
    out.resize(static_cast<size_t>(size));
  }
  va_end(again);
  return out;
}

Localization* Localization::getInstance() {
  if (!s_instance) s_instance = new Localization();
  return s_instance;
}

void Localization::releaseInstance() {
  delete s_instance;
  s_instance = nullptr;
}

Localization::Localization() : _dir(DataLocation::localeDir()) {}

void Localization::installLayoutHook() {
  engine::LayoutReader::setTextHook([](const std::string& text) { return tr(text); });
}

std::string Localization::desktopLanguage() {
  // GNU's LANGUAGE list, where set, names the languages wanted for messages first.
  if (const char* list = std::getenv("LANGUAGE"); list && *list) {
    const std::string language = languageOf(list);
    if (!language.empty()) return language;
  }
  // Then the first of the POSIX variables that is set decides, "C" included.
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    if (value && *value) return languageOf(value);
  }
  return "";
}

std::string Localization::resolve(const std::string& choice) const {
  if (choice != SYSTEM) return choice;
  const std::string language = desktopLanguage();
  if (language == JAPANESE) return JAPANESE;
  std::error_code error;
  if (!language.empty() && std::filesystem::is_regular_file(cataloguePath(language), error)) return language;
  return ENGLISH;
}

std::string Localization::cataloguePath(const std::string& language) const {
  return _dir + "/" + language + "/LC_MESSAGES/" + DOMAIN + ".mo";
}

bool Localization::setLanguage(const std::string& language) {
  if (language == _language) return true;
  _catalogue.clear();
  _language = JAPANESE;
  if (language == JAPANESE) return true;
  // The language code names a folder: nothing but letters gets that far.
  if (languageOf(language) != language || !_catalogue.load(cataloguePath(language))) {
    NativeBridgeAndroid::log("LOCALE: no catalogue for \"%s\" in %s; the texts stay in Japanese", language.c_str(),
                             _dir.c_str());
    return false;
  }
  _language = language;
  return true;
}

std::string Localization::translate(std::string_view text) const {
  const std::string* form = _catalogue.find(text);
  if (!form || conversions(*form) != conversions(text)) return std::string(text);
  return *form;
}

std::string Localization::conversions(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') continue;
    if (++i < text.size() && text[i] == '%') continue;
    // Flags, width and precision do not change what is read; a '*' reads an argument,
    // and the length letters set its size, so both count.
    for (; i < text.size() && std::strchr("-+ #0123456789.*'hlLqjzt", text[i]); ++i) {
      if (!std::isdigit(static_cast<unsigned char>(text[i])) && !std::strchr("-+ #.'", text[i])) out += text[i];
    }
    out += i < text.size() ? text[i] : '%';  // a lone '%' at the end counts as one too
    out += ' ';
  }
  return out;
}
