// Common.h: static helpers shared by every screen: HTTP requests whose answers
// arrive on the game thread, the touch blocker shown while one runs, the loading
// indicator, and the widget helpers that fill layout nodes the same way on every
// screen (thumbnails, titles, difficulty badges, digit numbers, rank badges, and
// the check box, adjuster and selector controls). Game thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "scenes/game/PlayData.h"
#include "ui/CheckBox.h"
#include "ui/Widget.h"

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

  // ---- widget helpers. Each works on the node it is given and its named children;
  // a null node does nothing.

  // "imgThumbnail": the jacket (a local music's picture file, else the asset), else the
  // artist picture, else "resources/img_music.png".
  // Nothing when the music or its artist is unknown.
  static void setupThumbnailMusic(engine::Node* node, int musicId);
  // "imgThumbnail": the artist picture (a local artist's is drawn on first use), or
  // "img_music.png" without one. Unknown artist: nothing.
  static void setupThumbnailArtist(engine::Node* node, int artistId);
  static void setupThumbnailFolder(engine::Node* node);  // "imgThumbnail" = "img_folder.png"
  static void setBpm(engine::Node* node, const std::string& bpm);  // "txtBpm"
  // "txtArtist" (when present) and "txtMusic", or "txtTitle" without one. Unknown music: nothing.
  static void setupMusicInfo(engine::Node* node, int musicId);
  // "txtMusic" and "txtArtist", each squeezed into MUSIC_TITLE_WIDTH.
  static void setupMusicTitle(engine::Node* node, int musicId);
  // "txt_level" shows the level; one of the six badges "diff_easy" .. "diff_god" is shown.
  static void setDifficulty(engine::Node* node, int level);

  // Digit slots "num00000001" (ones) .. "num10000000": leading zeros hidden, 0 shows
  // one "0", a negative value hides every slot. centre: the shown slots are spaced by
  // spacing and centred on x = 0, the ones rightmost.
  static void setNumber(engine::Node* node, long long value, bool centre, float spacing);
  // Of the badges "NO", "f" .. "sss" only the one of rank is visible.
  static void setRank(engine::Node* node, CLEAR_RANK rank);

  // Skin part thumbnails: "img" shows the picture; "check" is usable only when the part
  // is selectable and available; "none" marks a part that is not available.
  static void setPartsThumbnail(engine::Node* node, const std::string& image, bool selectable, bool available);
  static void setThemeThumbnail(engine::Node* node, const std::string& image);
  static void selectPartsThumbnail(engine::Node* node, bool selected);

  // ---- controls
  using CheckCallback = std::function<void(engine::Node* node, engine::CheckBox::EventType type)>;
  using AdjustCallback = std::function<void(engine::Node* node, engine::Widget::TouchEventType type)>;
  using SelectCallback = std::function<void(engine::Node* node)>;

  // On every toggle: callback, then the "button" sound. Selected when initial is not 0.
  static void setupBooleanCheck(engine::CheckBox* check, int initial, CheckCallback callback);
  static bool getBooleanCheckValue(engine::CheckBox* check);
  static void setBooleanCheckValue(engine::CheckBox* check, int value);

  // "btnPlus" and "btnMinus" step the decimal value of "txtValue" within minimum..maximum:
  // once on the press, once more after ADJUST_HOLD_DELAY, then every ADJUST_REPEAT_INTERVAL
  // until the press ends. The callback hears every touch event of both buttons.
  static void setupAdjustment(engine::Node* node, int initial, int minimum, int maximum, AdjustCallback callback);
  // Big moves for a wide range: a horizontal drag on the value ("valueBg", else "txtValue")
  // moves it one step per ADJUST_DRAG_UNITS_PER_STEP design units from where the press
  // began, within minimum..maximum. The drag area is a widget "dragValue" over the value
  // that keeps its touch from the scroll view around it; a second call reuses it. The
  // callback hears every touch event of the drag.
  static void setupAdjustmentDrag(engine::Node* node, int minimum, int maximum, AdjustCallback callback = nullptr);
  static int getAdjustmentValue(engine::Node* node);  // 0 when "txtValue" does not start with a number
  static void setAdjustmentValue(engine::Node* node, int value);

  // One label per option (ascending keys, tagged with the key) in the style of the hidden
  // template "txtValue"; "btnNext" and "btnPrev" step through them without wrapping.
  static void setupSelector(engine::Node* node, int initial, const std::map<int, std::string>& options,
                            SelectCallback callback);
  static void setSelectorValue(engine::Node* node, int value);
  static int getSelectorValue(engine::Node* node);  // 0 when no option is visible

  static constexpr float MUSIC_TITLE_WIDTH = 500.0f;
  static constexpr float ADJUST_HOLD_DELAY = 0.5f;       // seconds from the press to the first repeat
  static constexpr float ADJUST_REPEAT_INTERVAL = 0.032f;  // seconds between repeats
  static constexpr float ADJUST_DRAG_UNITS_PER_STEP = 2.0f;
  static constexpr const char* ADJUST_DRAG_AREA = "dragValue";
  static constexpr const char* ADJUST_BEGIN_KEY = "begin";
  static constexpr const char* ADJUST_REPEAT_KEY = "repeat";
};
