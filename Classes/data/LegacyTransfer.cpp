// LegacyTransfer.cpp: legacy user API request text and answer handling.
#include "data/LegacyTransfer.h"

#include "BuildSettings.h"
#include "data/PlayerData.h"
#include "platform/Localization.h"
#include "platform/NativeBridgeAndroid.h"
#include "platform/Utils.h"
#include "scenes/game/PlayData.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

namespace {

// Builds the request for a player's former record and turns the reply into stored results. The get
// and make methods supply the address, the header line and the body. handleAnswer() then parses
// the reply, finds "Item", compares the transfer code when asked and imports the results. A stage
// that fails returns its own Outcome, and PlayerData is written only in the last one. No state is
// kept between calls.
constexpr const char* RESULT_MARK = "result_";
// Must stay the length of RESULT_MARK; importResults() cuts this many characters off a member
// name.
constexpr size_t RESULT_PREFIX_LENGTH = 7;  // "result_"
constexpr const char* LOG_TAG = "LEGACY:";
constexpr int32_t MAX_COMBO_GRADE = 2;  // excellent

std::string setting(const char* environment, const char* buildDefault) {
  const char* value = std::getenv(environment);
  // Only an unset variable falls back to the build setting; one set to an empty text still wins.
  return value ? value : buildDefault;
}

// The leading decimal integer of text, clamped to int32; 0 without one.
int32_t readDecimal(const std::string& text) {
  // strtoll stops at its own limits on overflow, so a very long number still ends up clamped:
  // "99999999999" gives 2147483647.
  const long long value = std::strtoll(text.c_str(), nullptr, 10);
  if (value > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (value < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(value);
}

// value when it lies in [low, high]; otherwise 0, which the keep-the-maximum merge ignores.
int32_t inRange(int32_t value, int32_t low, int32_t high, const std::string& member, const char* field) {
  if (value >= low && value <= high) return value;
  NativeBridgeAndroid::log("%s %s: %s %d out of range, skipped", LOG_TAG, member.c_str(), field, value);
  return 0;
}

std::vector<std::string> split(const std::string& text, char separator) {
  std::vector<std::string> pieces;
  size_t start = 0;
  for (;;) {
    const size_t end = text.find(separator, start);
    // Empty pieces are kept so that the later ones hold their positions: "5//1" gives "5", "" and
    // "1". The result has at least one piece, even for an empty text.
    pieces.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) return pieces;
    start = end + 1;
  }
}

std::string withoutLeadingZeros(const std::string& digits) {
  const size_t first = digits.find_first_not_of('0');
  // Nothing but zeros, or no digits, becomes "0"; "0042" becomes "42".
  return first == std::string::npos ? "0" : digits.substr(first);
}

// "secret_code" as decimal digits; 0 when missing or not an integer.
std::string secretCodeDigits(const rapidjson::Value& item) {
  const auto it = item.FindMember("secret_code");
  if (it == item.MemberEnd()) return "0";
  // The unsigned test covers every integer from 0 up, so the next line is reached only by negative
  // ones, whose minus sign typed digits cannot equal.
  if (it->value.IsUint64()) return std::to_string(it->value.GetUint64());
  if (it->value.IsInt64()) return std::to_string(it->value.GetInt64());
  return "0";
}

}  // namespace

std::string LegacyTransfer::getApiUrl() {
  return setting("KORUMELI_LEGACY_API_URL", build_settings::LEGACY_API_URL);
}

std::string LegacyTransfer::getApiKey() {
  return setting("KORUMELI_LEGACY_API_KEY", build_settings::LEGACY_API_KEY);
}

std::string LegacyTransfer::makeEndpoint(const std::string& baseUrl) {
  // The key travels with every request, so only an encrypted, verified connection may carry it.
  if (baseUrl.rfind("https://", 0) != 0 || baseUrl.size() <= std::strlen("https://")) return "";
  // Trailing slashes go because API_PATH begins with one.
  std::string base = baseUrl;
  while (!base.empty() && base.back() == '/') base.pop_back();
  return base + API_PATH;
}

std::string LegacyTransfer::makeBody(const std::string& userId) {
  // Written by a JSON writer, so no typed text can change the document's shape.
  rapidjson::StringBuffer buffer;
  rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
  writer.StartObject();
  writer.Key("user_id");
  // The length is passed along, so the id is written whole rather than up to a first zero byte.
  writer.String(userId.c_str(), static_cast<rapidjson::SizeType>(userId.size()));
  writer.Key("operation");
  writer.String("get");
  writer.EndObject();
  return std::string(buffer.GetString(), buffer.GetSize());
}

std::string LegacyTransfer::makeHeaderLine(const std::string& apiKey) { return "x-api-key:" + apiKey; }

bool LegacyTransfer::isCodeMatch(const std::string& typedCode, const rapidjson::Value& item) {
  if (typedCode.empty() || typedCode.size() > MAX_DIGITS) return false;
  // The text passes only when onlyNumber() hands it back unchanged.
  if (Utils::onlyNumber(typedCode) != typedCode) return false;
  // Compared as text because up to 127 digits are allowed, far more than an integer holds. A typed
  // "0042" matches a stored 42.
  return withoutLeadingZeros(typedCode) == secretCodeDigits(item);
}

int LegacyTransfer::importResults(const rapidjson::Value& item) {
  int stored = 0;
  for (auto it = item.MemberBegin(); it != item.MemberEnd(); ++it) {
    const std::string name(it->name.GetString(), it->name.GetStringLength());
    if (name.find(RESULT_MARK) == std::string::npos || !it->value.IsString()) continue;
    if (name.size() < RESULT_PREFIX_LENGTH) continue;
    // "result_12/1" leaves "12/1", which is music 12 at difficulty 1. A value of "85000/3/1" is
    // read as score 85000, rank 3 and combo grade 1.
    const auto key = Utils::splitPath(name.substr(RESULT_PREFIX_LENGTH));
    const auto value = split(std::string(it->value.GetString(), it->value.GetStringLength()), '/');
    // Too few pieces skip the member without a log line; extra ones are ignored.
    if (key.size() < 2 || value.size() < 3) continue;
    // Stored values only ever grow, so one out of range would stay for good.
    const int32_t difficulty = readDecimal(key[1]);
    // Checked before the cast below, so result.difficulty holds one of the two known values.
    if (difficulty != DIFFICULTY_NORMAL && difficulty != DIFFICULTY_HARD) {
      NativeBridgeAndroid::log("%s %s: difficulty %d out of range, skipped", LOG_TAG, name.c_str(), difficulty);
      continue;
    }
    play_result_t result;
    result.music_id = readDecimal(key[0]);
    result.difficulty = static_cast<DIFFICULTY>(difficulty);
    result.score = readDecimal(value[0]);
    result.clear_rank = inRange(readDecimal(value[1]), RANK_NO, RANK_SSS, name, "rank");
    // Only the bad field is zeroed, not the whole record: a combo grade of 5 is logged and becomes
    // 0, while the score of the same member still goes in.
    result.combo_grade = inRange(readDecimal(value[2]), 0, MAX_COMBO_GRADE, name, "combo grade");
    PlayerData::getInstance()->setPlayResult(&result);
    // Counts the members handed to PlayerData, whether or not they improved a stored best.
    ++stored;
  }
  return stored;
}

LegacyTransfer::Answer LegacyTransfer::handleAnswer(const std::string& body, bool checkCode,
                                                    const std::string& typedCode) {
  Answer answer;
  rapidjson::Document document;
  document.Parse(body.c_str(), body.size());
  // Valid JSON that is not an object, such as a bare array, is treated like a parse error; the
  // member search below needs an object.
  if (document.HasParseError() || !document.IsObject()) {
    answer.outcome = Outcome::NETWORK_ERROR;
    return answer;
  }
  const rapidjson::Value& root = document;  // const iterators: C++20 finds RapidJSON's mixed == ambiguous
  const auto item = root.FindMember("Item");
  if (item == root.MemberEnd() || !item->value.IsObject()) {
    answer.outcome = Outcome::NOT_FOUND;
    return answer;
  }
  // Comes before the import, so a wrong code leaves PlayerData untouched. With checkCode false the
  // typed code is not looked at.
  if (checkCode && !isCodeMatch(typedCode, item->value)) {
    answer.outcome = Outcome::CODE_MISMATCH;
    return answer;
  }
  answer.outcome = Outcome::FOUND;
  answer.userId = Utils::rapidjsonGetString(item->value, "user_id");
  answer.userName = Utils::rapidjsonGetString(item->value, "user_name");
  // May be 0 for a record without usable results; the outcome is FOUND all the same.
  answer.imported = importResults(item->value);
  return answer;
}

std::string LegacyTransfer::makeUserText(const Answer& answer) {
  return "USER ID : " + answer.userId + "\n" + tr("名前") + " : " + answer.userName + "\n";
}

std::string LegacyTransfer::getMessage(Outcome outcome) {
  switch (outcome) {
    case Outcome::UNAVAILABLE: return tr("旧バージョンのデータの引き継ぎは現在ご利用いただけません。");
    case Outcome::NETWORK_ERROR: return tr("通信エラーが発生しました。");
    case Outcome::NOT_FOUND: return tr("ユーザーが見つかりませんでした。");
    case Outcome::CODE_MISMATCH: return tr("引き継ぎコードが一致しませんでした。");
    // Leaves the switch for the empty text below. With no default case, a compiler can warn when a
    // new Outcome has no message.
    case Outcome::FOUND: break;
  }
  return "";
}
