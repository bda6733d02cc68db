// Common.h: static helpers shared by every screen. This part: HTTP requests whose
// answers arrive on the game thread, the touch blocker shown while one runs, and
// the loading indicator. Game thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine {
class Node;
}

class Common {
 public:
  // ---- HTTP. Requests are fire-and-forget: nothing cancels one, and there are no
  // retries or time-outs beyond the engine's. Callers decide what an empty answer means.

  // body: the response body when the request succeeded, null otherwise. Valid only
  // during the call; copy what you keep.
  using BodyCallback = std::function<void(const std::vector<uint8_t>* body)>;
  // text: the body when the request succeeded, "" otherwise.
  using TextCallback = std::function<void(const std::string& text)>;

  static void httpGet(const std::string& url, BodyCallback callback);

  // Opens a blocker on layer (none when layer is null) while the request runs. The
  // blocker is removed before the callback runs, one game-thread hop after the answer.
  static void httpGetWithBlocker(engine::Node* layer, const std::string& url, TextCallback callback);
  // As httpGetWithBlocker, a POST of body with the given complete header lines
  // ("Name: value"); an empty vector sends no extra lines.
  static void httpPostWithBlocker(engine::Node* layer, const std::string& url, const std::string& body,
                                  const std::vector<std::string>& headers, TextCallback callback);

  // ---- touch blocker: the layout "blocker/blocker.csb" (which covers the screen and
  // swallows touches) with its "loop" animation repeating. Pair every openBlocker
  // with one closeBlocker.
  static engine::Node* openBlocker(engine::Node* layer);  // null for a null layer or a missing layout
  static void closeBlocker(engine::Node* blocker);        // null does nothing

  // ---- loading indicator
  // Runs "loop" of the loading layout's timeline on node and "rotate" of the
  // circle's timeline on its child "area/circle", both repeating.
  static void setupLoading(engine::Node* node);
  static void setLoadingBarRate(engine::Node* node, float rate);  // child bar "progress" at rate × 100 percent

  // ---- menu preview player
  // Plays the music's preview "music/<hash_index>.ogg" from the asset directory,
  // looping, at BGM volume 80, unless musicId is also the last id passed here, is not
  // in the catalogue or has no preview. musicId becomes the last id in every case, so
  // playIndex(0) after stopBgm lets the next preview start again.
  static void playIndex(int musicId);

  static constexpr const char* BLOCKER_LAYOUT = "blocker/blocker.csb";
  static constexpr const char* LOADING_LAYOUT = "res/loading/loading.csb";
  static constexpr const char* LOADING_CIRCLE_LAYOUT = "res/loading/loadingCircle.csb";
};
