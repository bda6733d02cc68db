// Localization.h: the language of the texts the player reads. The code and the layouts
// carry the Japanese texts; another language's texts come from its GNU gettext catalogue
// ("<locale dir>/<language>/LC_MESSAGES/korumeli.mo", keyed by the Japanese text). The
// player's choice is "system" (the desktop's locale: Japanese for "ja*", else the
// locale's language when a catalogue exists for it, else English), "ja" or "en".
// Main thread only.
//
//   label->setString(tr("設定"));                            // looked up where it is shown
//   static constexpr const char* TITLE = N_("データ修復");    // marked where it is defined
#pragma once

#include <string>
#include <string_view>

#include "platform/MoCatalogue.h"

class Localization {
 public:
  static constexpr const char* SYSTEM = "system";
  static constexpr const char* JAPANESE = "ja";
  static constexpr const char* ENGLISH = "en";
  static constexpr const char* DOMAIN = "korumeli";

  static Localization* getInstance();  // Japanese until setLanguage
  static void releaseInstance();

  // The language part of the desktop's locale ("ja_JP.UTF-8" -> "ja"): LANGUAGE's first
  // entry when it names one, else the first of LC_ALL, LC_MESSAGES and LANG that is set;
  // "" when that names none ("C", "POSIX") or none is set.
  static std::string desktopLanguage();
  // The language a choice stands for: "system" as above, any other text as it is.
  std::string resolve(const std::string& choice) const;

  // Shows the texts in language from now on. Japanese needs no catalogue; another
  // language without a readable one stays in Japanese and answers false (logged).
  bool setLanguage(const std::string& language);
  bool choose(const std::string& choice) { return setLanguage(resolve(choice)); }
  const std::string& getLanguage() const { return _language; }
  bool isJapanese() const { return _language == JAPANESE; }

  // Layout texts go through translate as the files are read, so every screen built from
  // then on is in the language of that moment.
  static void installLayoutHook();

  // Where the catalogues are: the installed or the build tree's by default.
  void setCatalogueDir(const std::string& dir) { _dir = dir; }
  std::string cataloguePath(const std::string& language) const;

  // The text in the current language: the catalogue's form, else the text itself. A
  // form whose printf conversions differ from the text's is refused, so a bad catalogue
  // cannot break a formatted line.
  std::string translate(std::string_view text) const;

  // The printf conversions of a text in order, with their length letters ("%lu of %s" ->
  // "lu s "; "%%" is none).
  static std::string conversions(std::string_view text);

 private:
  Localization();
  ~Localization() = default;

  std::string _dir;
  std::string _language = JAPANESE;
  MoCatalogue _catalogue;
};

// The text as the player reads it in the current language.
inline std::string tr(std::string_view text) { return Localization::getInstance()->translate(text); }
// printf into a string of any length; for formats that come from tr().
std::string formatText(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Marks a text for the catalogue where it is defined away from the place it is shown.
constexpr const char* N_(const char* text) { return text; }
