// LegacyTransfer.h: brings the best results of the former version of the game into
// this one: the legacy user API's request text, and the handling of its answer (user
// record, typed transfer code check, merge into PlayerData). The other screen sends the
// request. Main thread only.
#pragma once

#include <rapidjson/document.h>

#include "platform/Localization.h"

#include <string>

class LegacyTransfer {
 public:
  enum class Outcome {
    UNAVAILABLE,    // no endpoint or key configured: nothing was sent
    NETWORK_ERROR,  // failed request, or an answer that is not JSON
    NOT_FOUND,      // no "Item" in the answer (or an id too long to be one)
    CODE_MISMATCH,  // the typed code differs from the record's
    FOUND,          // results imported
  };
  struct Answer {
    Outcome outcome = Outcome::NETWORK_ERROR;
    std::string userId;    // "Item"."user_id"
    std::string userName;  // "Item"."user_name"
    int imported = 0;      // result members stored
  };

  static constexpr const char* API_PATH = "/prod/korumeli-users";
  static constexpr size_t MAX_DIGITS = 127;  // longer ids or codes never match a record

  // ---- configuration: the environment variable, else the build setting. The key is a
  // secret: it goes into the request header and nowhere else.
  static std::string getApiUrl();  // KORUMELI_LEGACY_API_URL: the service's https base address
  static std::string getApiKey();  // KORUMELI_LEGACY_API_KEY
  // The request address for a base address; "" unless the base is an https address.
  static std::string makeEndpoint(const std::string& baseUrl);

  // ---- request
  static std::string makeBody(const std::string& userId);  // {"user_id":"…","operation":"get"}
  static std::string makeHeaderLine(const std::string& apiKey);  // "x-api-key:" + key

  // ---- answer
  // Reads the answer body, checks the code when asked, and imports the results.
  static Answer handleAnswer(const std::string& body, bool checkCode, const std::string& typedCode);
  // Typed digits against the record's "secret_code" (0 when missing), as digit strings
  // without leading zeros; an empty or over-long typed code never matches.
  static bool isCodeMatch(const std::string& typedCode, const rapidjson::Value& item);
  // Stores every "result_<music>/<difficulty>" member; returns how many were stored. A
  // member whose difficulty is not normal or hard is skipped, and a rank or combo grade
  // out of range is left out of the merge (each with a log line).
  static int importResults(const rapidjson::Value& item);
  // "USER ID : <id>\n名前 : <name>\n"
  static std::string makeUserText(const Answer& answer);
  // The dialog message of a failed outcome ("" for FOUND).
  static std::string getMessage(Outcome outcome);

  static constexpr const char* DIALOG_TITLE = N_("旧バージョンのデータ");
};
