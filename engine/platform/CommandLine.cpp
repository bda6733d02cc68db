// CommandLine.cpp: build settings, then the environment, then the options.
#include "platform/CommandLine.h"

#include <cerrno>
#include <cstdlib>

#include "BuildSettings.h"

namespace engine {

namespace {

std::string withSlash(std::string url) {
  if (!url.empty() && url.back() != '/') url += '/';
  return url;
}

// Only an unset variable keeps the target as it was; one set to an empty string replaces it, which
// clears a build setting.
void overrideFrom(const CommandLine::Environment& env, const char* name, std::string& target) {
  if (const char* value = env(name)) target = value;
}

constexpr int kMaxFps = 1000;

// A whole number from 1 to max, digits only.
bool parseCount(const std::string& value, long max, int* out) {
  // strtol stops at the first character it cannot use, so end must reach the terminator: "12x"
  // leaves it at the x and is refused. errno is cleared first because strtol sets it on overflow
  // but does not reset it on success. out is written only on success, and max must fit an int for
  // the cast.
  char* end = nullptr;
  errno = 0;
  const long n = std::strtol(value.c_str(), &end, 10);
  if (value.empty() || *end != '\0' || errno != 0 || n < 1 || n > max) return false;
  *out = static_cast<int>(n);
  return true;
}

}  // namespace

CommandLine::CommandLine() : _defaultContentDir(build_settings::BUILD_CONTENT_DIR) {
  // The order here is the order in the help text, with the game's options after these. The last
  // field marks an engine option, which parse hands to applyEngineOption: a name added here needs
  // a branch there too, or it is accepted without effect.
  _options = {
      {"help", "", "list the options and exit", true},
      {"version", "", "print the version and exit", true},
      {"headless", "", "run offscreen on a virtual clock (no display needed)", true},
      {"frames", "N", "stop after N frames", true},
      {"fps", "N", "run at most N frames per second (1 to 1000; the game's own rate is 60)", true},
      {"data-dir", "DIR", "writable directory (KORUMELI_DATA_DIR)", true},
      {"content-url", "URL", "content server base address (KORUMELI_CONTENT_URL)", true},
      {"ca-file", "FILE", "CA file for a private HTTPS server (KORUMELI_CA_FILE)", true},
      {"font", "FILE", "font file (KORUMELI_FONT)", true},
      {"lane-keys", "KEYS", "seven comma-separated lane keys (KORUMELI_LANE_KEYS)", true},
  };
}

CommandLine::ValueCheck CommandLine::wholeNumber(long low, long high) {
  // The bounds are captured by value because the check is kept and called after this function has
  // returned.
  auto accepts = [low, high](const std::string& value) {
    char* end = nullptr;
    errno = 0;
    const long n = std::strtol(value.c_str(), &end, 10);
    // The empty test matters when low is 0 or less: for "" strtol gives 0 with end already at the
    // terminator.
    return !value.empty() && *end == '\0' && errno == 0 && n >= low && n <= high;
  };
  return {accepts, "a whole number from " + std::to_string(low) + " to " + std::to_string(high)};
}

bool CommandLine::addOption(const std::string& name, const std::string& valueName,
                            const std::string& help, ValueCheck check) {
  // parse cuts a word at its first '=', so a name holding one could never match. find sees the
  // engine's options as well, so the game cannot take over one of their names.
  if (name.empty() || name.front() == '-' || name.find('=') != std::string::npos || find(name)) {
    return false;
  }
  _options.push_back({name, valueName, help, false, std::move(check)});
  return true;
}

// The pointer holds until the next addOption, which may move the options in memory.
const CommandLine::Option* CommandLine::find(const std::string& name) const {
  for (const Option& option : _options) {
    if (option.name == name) return &option;
  }
  return nullptr;
}

void CommandLine::applyEnvironment(const Environment& env, AppOptions& out) const {
  out.contentUrl = build_settings::CONTENT_URL;
  if (out.contentUrl.empty() && !_defaultContentDir.empty()) out.contentUrl = "file://" + _defaultContentDir;
  out.caFile = build_settings::CA_FILE;
  out.font = build_settings::FONT;
  out.laneKeys = build_settings::LANE_KEYS;
  out.legacyApiUrl = build_settings::LEGACY_API_URL;
  out.legacyApiKey = build_settings::LEGACY_API_KEY;
  out.adAppId = build_settings::AD_APP_ID;
  out.adBannerId = build_settings::AD_BANNER_ID;
  out.adInterstitialId = build_settings::AD_INTERSTITIAL_ID;
  out.userIdKey = build_settings::USER_ID_KEY;
  out.websiteUrl = build_settings::WEBSITE_URL;
  out.socialUrl = build_settings::SOCIAL_URL;

  overrideFrom(env, "KORUMELI_DATA_DIR", out.dataDir);
  overrideFrom(env, "KORUMELI_CONTENT_URL", out.contentUrl);
  overrideFrom(env, "KORUMELI_CA_FILE", out.caFile);
  overrideFrom(env, "KORUMELI_FONT", out.font);
  overrideFrom(env, "KORUMELI_LANE_KEYS", out.laneKeys);
  // True even when the variable is set but empty: it records that the keys were given, which
  // laneKeys alone cannot show once a build setting has filled it.
  out.laneKeysGiven = env("KORUMELI_LANE_KEYS") != nullptr;
  overrideFrom(env, "KORUMELI_LEGACY_API_URL", out.legacyApiUrl);
  overrideFrom(env, "KORUMELI_LEGACY_API_KEY", out.legacyApiKey);
  overrideFrom(env, "KORUMELI_AD_APP_ID", out.adAppId);
  overrideFrom(env, "KORUMELI_AD_BANNER_ID", out.adBannerId);
  overrideFrom(env, "KORUMELI_AD_INTERSTITIAL_ID", out.adInterstitialId);
  overrideFrom(env, "KORUMELI_USER_ID_KEY", out.userIdKey);
  overrideFrom(env, "KORUMELI_WEBSITE_URL", out.websiteUrl);
  overrideFrom(env, "KORUMELI_SOCIAL_URL", out.socialUrl);
}

bool CommandLine::applyEngineOption(const std::string& name, const std::string& value,
                                    AppOptions& out, std::string& error) {
  if (name == "help") out.help = true;
  if (name == "version") out.version = true;
  if (name == "headless") out.headless = true;
  if (name == "data-dir") out.dataDir = value;
  if (name == "content-url") out.contentUrl = value;
  if (name == "ca-file") out.caFile = value;
  if (name == "font") out.font = value;
  if (name == "lane-keys") {
    out.laneKeys = value;
    out.laneKeysGiven = true;
  }
  // The name is compared first, so parseCount runs, and can fail, only for its own option. Engine
  // options carry no ValueCheck, which is why their numbers are checked here.
  if (name == "frames" && !parseCount(value, 100000000, &out.frames)) {
    error = "--frames needs a whole number of frames from 1, not \"" + value + "\"";
    return false;
  }
  if (name == "fps" && !parseCount(value, kMaxFps, &out.fps)) {
    error = "--fps needs a whole number of frames per second from 1 to " + std::to_string(kMaxFps) + ", not \"" +
            value + "\"";
    return false;
  }
  return true;
}

bool CommandLine::parse(int argc, const char* const* argv, AppOptions& out,
                        std::string& error) const {
  return parse(argc, argv, [](const char* name) -> const char* { return std::getenv(name); }, out,
               error);
}

bool CommandLine::parse(int argc, const char* const* argv, const Environment& env, AppOptions& out,
                        std::string& error) const {
  // Everything from an earlier parse is dropped, then the environment is laid down first so that
  // options overwrite it. After a failure out holds whatever was read up to the bad word, so it is
  // meant for use only when the result is true.
  out = AppOptions();
  applyEnvironment(env, out);
  bool optionsEnded = false;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    // Only the first "--" is swallowed: "-- --x --" gives the arguments "--x" and "--".
    if (_acceptsArguments && !optionsEnded && arg == "--") {
      optionsEnded = true;
      continue;
    }
    // An option needs two dashes and at least one more character, so "-", "-h" and "--" count as
    // plain words here.
    if (optionsEnded || arg.size() < 3 || arg.compare(0, 2, "--") != 0) {
      if (_acceptsArguments) {
        out.arguments.push_back(arg);
        continue;
      }
      error = "unexpected argument \"" + arg + "\"";
      return false;
    }
    std::string name = arg.substr(2), value;
    bool inlineValue = false;
    if (size_t eq = name.find('='); eq != std::string::npos) {
      value = name.substr(eq + 1);
      name.erase(eq);
      inlineValue = true;
    }
    const Option* option = find(name);
    if (!option) {
      error = "unknown option --" + name;
      return false;
    }
    if (option->valueName.empty() && inlineValue) {
      error = "--" + name + " takes no value";
      return false;
    }
    if (!option->valueName.empty() && !inlineValue) {
      if (i + 1 >= argc) {
        error = "--" + name + " needs " + option->valueName;
        return false;
      }
      // The next word is taken whatever it looks like: "--font --help" sets the font to "--help".
      value = argv[++i];
    }
    if (option->check.accepts && !option->check.accepts(value)) {
      error = "--" + name + " needs " + option->check.expected + ", not \"" + value + "\"";
      return false;
    }
    if (!option->engine) {
      // A repeated option with a value keeps every value, one per line (--screenshot).
      auto [slot, added] = out.gameOptions.try_emplace(name, value);
      // "--shot a --shot b" ends as "a" and "b" on two lines. When either side is empty the new
      // value simply replaces the old, so a repeated flag stays an empty string and no blank lines
      // appear.
      if (!added) slot->second = value.empty() || slot->second.empty() ? value : slot->second + "\n" + value;
    } else if (!applyEngineOption(name, value, out, error)) {
      return false;
    }
  }
  // Done last, so the address gets its slash whichever source it came from.
  out.contentUrl = withSlash(out.contentUrl);
  return true;
}

std::string CommandLine::helpText(const std::string& program) const {
  std::string text = "usage: " + program + " [options]\n";
  for (const Option& option : _options) {
    std::string left = "  --" + option.name + (option.valueName.empty() ? "" : " " + option.valueName);
    // resize would also cut, so only short entries are padded: "  --frames N" has 12 characters
    // and gets 12 blanks, while one of 24 or more keeps its full text and pushes its help to the
    // right.
    if (left.size() < 24) left.resize(24, ' ');
    text += left + " " + option.help + "\n";
  }
  return text;
}

}  // namespace engine
