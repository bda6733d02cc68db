// LegacyTransferTest.cpp: the legacy account transfer from the other screen against a
// loopback HTTPS server standing in for the legacy user API; its digit fields; the
// unconfigured service said before anything is asked; imported fields out of range.
#include "SelectTestEnv.h"

#include "data/LegacyTransfer.h"
#include "platform/HttpClient.h"
#include "scenes/OtherScene.h"
#include "scenes/Common.h"
#include "support/KeyboardInput.h"
#include "support/TlsEchoServer.h"
#include "ui/Text.h"
#include "ui/TextField.h"

#include <chrono>
#include <cstdlib>
#include <mutex>
#include <thread>

using testing_support::TlsEchoServer;

namespace {

// SetUp puts this value in the environment and legacyApi compares the request header with it, so
// both sides must keep using the same constant.
constexpr const char* API_KEY = "k3yK3yk3yK3yk3yK3yk3yK3yk3yK3yk3yK3yk3yK";

// Builds an answer from a status and a body, leaving the other reply fields at their defaults.
TlsEchoServer::Reply reply(int status, const std::string& body) {
  TlsEchoServer::Reply answer;
  answer.status = status;
  answer.body = body;
  return answer;
}

// The legacy API: user 555 (code 123) and user 777 (code 0) have records.
TlsEchoServer::Reply legacyApi(const TlsEchoServer::Request& request, std::string* lastBody, std::mutex* lock) {
  {
    // The handler can run while the test reads the body, so both take this lock, here just for the
    // copy. The body is kept before the request is judged, so a refused one is recorded too.
    std::lock_guard<std::mutex> guard(*lock);
    *lastBody = request.body;
  }
  // Method, path and key header must all be right before any user is looked up.
  if (request.method != "POST" || request.path != "/prod/korumeli-users" || request.header("x-api-key") != API_KEY)
    return reply(403, "{\"message\":\"Forbidden\"}");
  // A success status with a body that is not JSON, which the screen must report as a communication
  // error.
  if (request.body.find("\"user_id\":\"999\"") != std::string::npos) return reply(200, "<html>oops</html>");
  // Result members are named by music and difficulty and hold score/rank/grade: "result_101/2"
  // with "950000/8/1" is music 101 on hard. The last three are malformed: one name has no
  // difficulty, one value has two pieces, and one value is a number instead of a string.
  if (request.body.find("\"user_id\":\"555\"") != std::string::npos)
    return reply(200,
            "{\"Item\":{\"user_id\":\"555\",\"user_name\":\"ふるい\",\"secret_code\":123,"
            "\"result_101/2\":\"950000/8/1\",\"result_102/1\":\"500000/3/0\",\"result_103\":\"1/1/1\","
            "\"result_101/1\":\"12/1\",\"result_102/2\":7}}");
  // An object without "Item" is how this API says that the user is unknown.
  return reply(200, "{}");
}

}  // namespace

// Drives the whole path of a transfer: a tap or a direct call on the screen, the HTTPS request,
// legacyApi's answer, then a message dialog or the result panel, and last the player data. The
// server's handler and the test share lastBody under lock.
class LegacyTransferScreen : public SelectTestEnv {
 protected:
  void SetUp() override {
    SelectTestEnv::SetUp();
    server = std::make_unique<TlsEchoServer>(
        [this](const TlsEchoServer::Request& request) { return legacyApi(request, &lastBody, &lock); });
    ASSERT_TRUE(server->isRunning());
    // The server's address is known only once it runs, so it is created before the environment is
    // filled.
    setenv("KORUMELI_LEGACY_API_URL", server->baseUrl().c_str(), 1);
    setenv("KORUMELI_LEGACY_API_KEY", API_KEY, 1);
    // Lets the client accept the certificate that the local server presents.
    engine::HttpClient::getInstance()->setCaFile(server->caFile());
    GameSettings::getInstance()->setValues(0, true);
    runScene(engine::Scene::create());
    engine::Director::getInstance()->pushScene(OtherScene::createScene());
    runFrames(1);
    other = dynamic_cast<OtherScene*>(engine::Director::getInstance()->getRunningScene()->getChildren().at(0));
    ASSERT_NE(other, nullptr);
  }
  void TearDown() override {
    engine::HttpClient::getInstance()->shutdown();  // nothing in flight to the server it stops
    // The handler reaches lastBody and lock through the fixture. Both are declared after server
    // and would be destroyed before it, so the server goes explicitly while they still exist.
    server.reset();
    unsetenv("KORUMELI_LEGACY_API_URL");
    unsetenv("KORUMELI_LEGACY_API_KEY");
    SelectTestEnv::TearDown();
  }

  // Frames until the answer shows: a message dialog or the result panel.
  void waitForAnswer() {
    // At the limit the loop just ends without failing, and the caller's next expectation reports
    // what is not there.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < limit) {
      runFrames(1);
      // A dialog or result panel left from an earlier search would end the wait at once, so both
      // must be gone before a new search starts.
      if (other->getChildByName("commonDialog") || other->getOldVersionPanel()->isVisible()) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    runFrames(1);
  }
  // The message of the dialog on the screen, "" when none is open.
  std::string dialogMessage() const {
    engine::Node* dialog = other->getChildByName("commonDialog");
    if (!dialog) return "";
    auto* text = dynamic_cast<engine::Text*>(dialog->getChildByPath("dialog/txtComment"));
    return text ? text->getString() : "<no comment>";
  }
  void closeDialog() {
    if (engine::Node* dialog = other->getChildByName("commonDialog")) dialog->removeFromParent();
  }
  // Sets the texts directly instead of typing them, so separators such as those in "5-5-5" do not
  // pass through the keyboard path that the digit field test covers.
  void typeAndSearch(const std::string& id, const std::string& code) {
    engine::Node* panel = other->getTransitionPanel();
    dynamic_cast<engine::TextField*>(panel->getChildByPath("bgInput_0/inputName"))->setString(id);
    dynamic_cast<engine::TextField*>(panel->getChildByPath("bgInput_1/inputName"))->setString(code);
    tap(panel->getChildByName("btnExec"));
    waitForAnswer();
  }
  static play_result_t stored(int musicId, DIFFICULTY difficulty) {
    return PlayerData::getInstance()->getPlayResult(musicId, difficulty);
  }
  std::string body() {
    std::lock_guard<std::mutex> guard(lock);
    return lastBody;
  }

  std::unique_ptr<TlsEchoServer> server;
  std::mutex lock;
  std::string lastBody;
  OtherScene* other = nullptr;
};

TEST_F(LegacyTransferScreen, StoredIdFindsTheUserWithoutACodeAndMergesTheBetterResults) {
  // With an id stored, the button searches at once instead of asking first.
  PlayerData::getInstance()->setUserId("555");
  play_result_t better;
  better.music_id = MUSIC_ASA;
  better.difficulty = DIFFICULTY_HARD;
  better.score = 990000;
  better.clear_rank = RANK_F;
  PlayerData::getInstance()->setPlayResult(&better);

  tap(other->getLayout()->getChildByPath("middleNode/view/btnOldVersion"));
  waitForAnswer();
  // The request names just the user; the code is not sent, since it is compared with the answer on
  // this side.
  EXPECT_EQ(body(), "{\"user_id\":\"555\",\"operation\":\"get\"}");
  EXPECT_EQ(dialogMessage(), "");
  ASSERT_TRUE(other->getOldVersionPanel()->isVisible());
  EXPECT_EQ(dynamic_cast<engine::Text*>(other->getOldVersionPanel()->getChildByName("userData"))->getString(),
            "USER ID : 555\n名前 : ふるい\n");
  // Each field keeps its own better value: the score 990000 is local, while rank 8 and grade 1
  // come from the answer's "950000/8/1".
  const play_result_t hard = stored(MUSIC_ASA, DIFFICULTY_HARD);
  EXPECT_EQ(hard.score, 990000) << "the local score was higher";
  EXPECT_EQ(hard.clear_rank, 8);
  EXPECT_EQ(hard.combo_grade, 1);
  EXPECT_EQ(stored(MUSIC_INU, DIFFICULTY_NORMAL).score, 500000);
  EXPECT_EQ(stored(MUSIC_ASA, DIFFICULTY_NORMAL).score, 0) << "too few value pieces";
  EXPECT_EQ(PlayerData::getInstance()->getUserId(), "555") << "the stored id stays";

  tap(other->getOldVersionPanel()->getChildByName("btnClose"));
  EXPECT_FALSE(other->getOldVersionPanel()->isVisible());
}

TEST_F(LegacyTransferScreen, TypedIdAndCodeTable) {
  tap(other->getLayout()->getChildByPath("middleNode/view/btnOldVersion"));
  ASSERT_NE(other->getChildByName("commonDialog"), nullptr) << "no stored id: asks first";
  tap(other->getChildByName("commonDialog")->getChildByPath("dialog/double/btn01"));
  ASSERT_TRUE(other->getTransitionPanel()->isVisible());

  // Leading zeros and separators do not matter, so "00123" and "1 2 3" both match 123. An empty
  // code never matches, and one of 203 digits is refused although it ends in 123.
  struct Case {
    std::string id;
    std::string code;
    std::string message;  // "" : found
  } cases[] = {
      {"555", "00123", ""},
      {"5-5-5", "1 2 3", ""},
      {"555", "124", "引き継ぎコードが一致しませんでした。"},
      {"555", "", "引き継ぎコードが一致しませんでした。"},
      {"555", std::string(200, '0') + "123", "引き継ぎコードが一致しませんでした。"},
      {"404", "123", "ユーザーが見つかりませんでした。"},
      {"999", "123", "通信エラーが発生しました。"},
  };
  for (const Case& c : cases) {
    // The panel of a found user would otherwise still be visible and waitForAnswer() would stop
    // before the new answer.
    other->getOldVersionPanel()->setVisible(false);
    other->getTransitionPanel()->setVisible(true);  // the player reopens the search
    typeAndSearch(c.id, c.code);
    EXPECT_EQ(dialogMessage(), c.message) << c.id << " / " << c.code;
    EXPECT_EQ(other->getOldVersionPanel()->isVisible(), c.message.empty()) << c.id;
    // The search panel closes after every outcome, failures included.
    EXPECT_FALSE(other->getTransitionPanel()->isVisible());
    closeDialog();
  }
}

TEST_F(LegacyTransferScreen, OverlongIdIsNotFoundWithoutAsking) {
  // Calls the search directly with 128 digits. No answer has to travel, so two frames are enough
  // for the message.
  other->updateOldVersion(std::string(128, '5'), "123", true);
  runFrames(2);
  EXPECT_EQ(dialogMessage(), "ユーザーが見つかりませんでした。");
  EXPECT_EQ(server->requestCount(), 0);
}

TEST_F(LegacyTransferScreen, TheDigitFieldsKeepOnlyTheDigitsTypedOrPasted) {
  tap(other->getLayout()->getChildByPath("middleNode/view/btnOldVersion"));
  tap(other->getChildByName("commonDialog")->getChildByPath("dialog/double/btn01"));
  // The hint must be set before the video subsystem starts, which the clipboard calls below depend
  // on.
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");  // a clipboard SDL keeps itself
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  ASSERT_EQ(SDL_SetClipboardText("5-6 7\n"), 0);
  testing_support::KeyboardInput keyboard;
  for (const char* path : {"bgInput_0/inputName", "bgInput_1/inputName"}) {
    auto* field = dynamic_cast<engine::TextField*>(other->getTransitionPanel()->getChildByPath(path));
    ASSERT_NE(field, nullptr);
    tap(field);
    ASSERT_TRUE(field->isAttached()) << path;
    // Both fields must end the same way: "1a2" leaves 12, the full-width pair becomes plain 34,
    // the kana adds nothing, and the pasted "5-6 7" with its line break adds 567, giving 1234567.
    keyboard.type("1a2");
    keyboard.type("\xef\xbc\x93\xef\xbc\x94");  // full-width 3 and 4 from an input method
    keyboard.type("\xe3\x81\x82");                  // あ
    keyboard.press(SDLK_v, KMOD_LCTRL);
    EXPECT_EQ(field->getString(), "1234567") << path;
  }
  // Balances the SDL_InitSubSystem call above.
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// Without a configured service the button says so at once: no question, no panel, no request.
TEST_F(LegacyTransferScreen, WithoutEndpointTheFeatureSaysItIsUnavailable) {
  // A service built into the program would still be there after the environment variable is
  // removed, and this case could not arise.
  if (*build_settings::LEGACY_API_KEY || *build_settings::LEGACY_API_URL) GTEST_SKIP() << "this build carries a service";
  for (const char* unset : {"KORUMELI_LEGACY_API_KEY", "KORUMELI_LEGACY_API_URL"}) {
    for (const char* storedId : {"", "555"}) {
      SCOPED_TRACE(std::string(unset) + " unset, stored id \"" + storedId + "\"");
      // Both variables are set again on each pass, so that exactly one is missing; otherwise the
      // second round would run with neither.
      setenv("KORUMELI_LEGACY_API_URL", server->baseUrl().c_str(), 1);
      setenv("KORUMELI_LEGACY_API_KEY", API_KEY, 1);
      unsetenv(unset);
      PlayerData::getInstance()->setUserId(storedId);
      tap(other->getLayout()->getChildByPath("middleNode/view/btnOldVersion"));
      runFrames(2);
      EXPECT_EQ(dialogMessage(), LegacyTransfer::getMessage(LegacyTransfer::Outcome::UNAVAILABLE));
      EXPECT_FALSE(other->getTransitionPanel()->isVisible());
      closeDialog();
    }
  }
  // The check also holds below the button, when the search is called directly.
  other->updateOldVersion("555", "", false);
  runFrames(2);
  EXPECT_EQ(dialogMessage(), LegacyTransfer::getMessage(LegacyTransfer::Outcome::UNAVAILABLE));
  EXPECT_EQ(server->requestCount(), 0);
}

// Covers the helpers without a screen or server: the code comparison, the request body and the
// endpoint address.
TEST(LegacyTransferText, CodesCompareAsDigitStrings) {
  rapidjson::Document item;
  item.Parse("{\"secret_code\":123}");
  EXPECT_TRUE(LegacyTransfer::isCodeMatch("00123", item));
  EXPECT_TRUE(LegacyTransfer::isCodeMatch("123", item));
  EXPECT_FALSE(LegacyTransfer::isCodeMatch("", item));
  // The whole number must match; sharing the leading digits 123 is not enough.
  EXPECT_FALSE(LegacyTransfer::isCodeMatch("1230", item));
  EXPECT_FALSE(LegacyTransfer::isCodeMatch(std::string(127, '9'), item));
  rapidjson::Document missing;
  missing.Parse("{}");
  EXPECT_TRUE(LegacyTransfer::isCodeMatch("000", missing)) << "a missing code reads as 0";
  rapidjson::Document big;
  // The largest unsigned 64-bit number, too big for a signed one, still has to match digit for
  // digit.
  big.Parse("{\"secret_code\":18446744073709551615}");
  EXPECT_TRUE(LegacyTransfer::isCodeMatch("018446744073709551615", big));
  // The quote in the id is escaped, so it stays inside the JSON string and cannot add members of
  // its own.
  EXPECT_EQ(LegacyTransfer::makeBody("12\"}"), "{\"user_id\":\"12\\\"}\",\"operation\":\"get\"}");
  EXPECT_EQ(LegacyTransfer::makeEndpoint("https://legacy.example/"), "https://legacy.example/prod/korumeli-users");
  EXPECT_EQ(LegacyTransfer::makeEndpoint("http://legacy.example/"), "") << "the key only travels encrypted";
}

// Stored values only grow, so an out-of-range rank (99) would hide the music's badge for
// good; such fields are left out, a member without a real difficulty is skipped whole.
using LegacyImport = SelectTestEnv;

// Feeds an answer straight to handleAnswer() and reads the raw stored texts, where the key is
// music_difficulty and the value is score/rank/grade.
TEST_F(LegacyImport, OutOfRangeRanksGradesAndDifficultiesAreSkipped) {
  play_result_t local;
  local.music_id = 206;
  local.score = 500000;
  local.clear_rank = RANK_A;
  local.combo_grade = 1;
  PlayerData::getInstance()->setPlayResult(&local);
  const LegacyTransfer::Answer answer = LegacyTransfer::handleAnswer(
      R"({"Item": {"user_id": "555", "result_201/2": "900000/99/1", "result_202/3": "800000/5/1",
          "result_203/1": "700000/-1/7", "result_204/0": "1/1/1", "result_205/1": "600000/9/2",
          "result_206/1": "1/10/3"}})",
      false, "");
  EXPECT_EQ(answer.outcome, LegacyTransfer::Outcome::FOUND);
  // Counts the results taken, even those that lost a field: 201, 203, 205 and 206. Difficulties 3
  // and 0 rule out 202 and 204.
  EXPECT_EQ(answer.imported, 4);
  const struct {
    const char* key;
    const char* stored;  // "" : nothing stored
  } cases[] = {
      {"201_2", "900000/0/1"}, {"202_3", ""}, {"203_1", "700000/0/0"}, {"204_0", ""},
      {"205_1", "600000/9/2"}, {"206_1", "500000/6/1"},
  };
  // Rank 9 and grade 2 are still accepted for 205, while ranks 99, -1 and 10 and grades 7 and 3
  // are dropped. For 206 that leaves only the score 1, which is below 500000, so the local
  // "500000/6/1" stays whole.
  for (const auto& c : cases) {
    EXPECT_EQ(engine::KeyValueStore::getInstance()->getStringForKey(c.key), c.stored) << c.key;
  }
  // The next real play sets the rank that the import left out.
  play_result_t played;
  played.music_id = 201;
  played.difficulty = DIFFICULTY_HARD;
  played.clear_rank = RANK_S;
  PlayerData::getInstance()->setPlayResult(&played);
  EXPECT_EQ(PlayerData::getInstance()->getPlayResult(201, DIFFICULTY_HARD).clear_rank, RANK_S);
}
