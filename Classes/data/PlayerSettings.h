// PlayerSettings.h: the player's play options and skin choice, integers in the
// key-value store under "ps_" keys, each with a default until the player changes it.
// Main thread only.
#pragma once

#include <map>
#include <string>

struct parts_info_t;

class PlayerSettings {
 public:
  // ---- keys read by the play and the settings screen (edited range in the comment)
  static constexpr const char* SPEED = "ps_speed";                          // 0..10, index of the speed table
  static constexpr const char* JUDGE_TIMING = "ps_judge_timing";            // -500..500 ms
  static constexpr const char* DISPLAY_OFFSET = "ps_display_offset";        // -500..500
  static constexpr const char* JUDGE_SE = "ps_judge_se";                    // part id; 0 = off
  static constexpr const char* JUDGE_SE_CHAIN = "ps_judge_se_chain";        // part id; 0 = off
  static constexpr const char* GAME_BGM_VOLUME = "ps_game_bgm_volume";      // 0..10
  static constexpr const char* JUDGE_SE_VOLUME = "ps_judge_se_volume";      // 0..10
  static constexpr const char* ROAD_DEGREE = "ps_road_degree";              // 0..10, index of the tilt table
  static constexpr const char* JUDGELINE_POS = "ps_judgeline_pos";          // 0..200
  static constexpr const char* VISIBLE_EFFECT = "ps_visible_effect";        // 0 or 1 from here on
  static constexpr const char* VISIBLE_COMBO = "ps_visible_combo";
  static constexpr const char* VISIBLE_SCORE = "ps_visible_score";
  static constexpr const char* VISIBLE_GAUGE = "ps_visible_gauge";
  static constexpr const char* VISIBLE_JUDGE = "ps_visible_judge";
  static constexpr const char* VISIBLE_JUDGE_LINE = "ps_visible_judge_line";
  static constexpr const char* VISIBLE_BAR_LINE = "ps_visible_barline";
  static constexpr const char* VISIBLE_LANE = "ps_visible_lane";
  static constexpr const char* VISIBLE_LANE_EFFECT = "ps_visible_lane_effect";
  static constexpr const char* VISIBLE_TITLE = "ps_visible_title";
  static constexpr const char* FULLSCREEN = "ps_fullscreen";
  static constexpr const char* AUTO_VOLUME = "ps_auto_volume";
  // Timing, added to the timing offset above; each -200..200 ms, 0 until set.
  static constexpr const char* JUDGE_OFFSET = "ps_judge_offset";    // ms the play time runs behind the music
  static constexpr const char* VISUAL_OFFSET = "ps_visual_offset";  // ms the notes are drawn later
  static constexpr const char* HIT_ERROR_METER = "ps_hit_error_meter";  // 0 or 1: the meter under the judge line
  // The language of the texts, a text: "system" (the desktop's locale, the default), "ja" or "en".
  static constexpr const char* LANGUAGE = "ps_language";
  static constexpr const char* LANGUAGE_DEFAULT = "system";
  // "ps_music_offset_" + music id: ms added to the judge offset for that music only.
  static constexpr const char* MUSIC_OFFSET_PREFIX = "ps_music_offset_";
  static constexpr const char* INPUT_TIMING = "ps_input_timing";            // INPUT_TIMING_EXACT or _FRAME
  // Texts, not integers (getText): the lane bindings (LaneBindings.h); "" = the defaults.
  static constexpr const char* LANE_KEYS = "ps_lane_keys";  // "s,d,f,space,j,k,l"
  static constexpr const char* LANE_PADS = "ps_lane_pads";  // seven controller controls

  // ---- keys kept for stored data; nothing reads them
  static constexpr const char* ROAD_POS = "ps_road_pos";
  static constexpr const char* VIEW_POINT = "ps_view_point";
  static constexpr const char* HOME_SELECTED_LIST = "ps_home_selected_list";
  static constexpr const char* HOME_SELECTED_PAGE = "ps_home_selected_page";  // no default
  static constexpr const char* NOTICE_PERMIT = "ps_notice_permit";
  static constexpr const char* NOTICE_INFORMATION = "ps_notice_information";
  static constexpr const char* NOTICE_RANKING_COMPE = "ps_notice_ranking_compe";
  static constexpr const char* NOTICE_FREE_TIME = "ps_notice_free_time";
  static constexpr const char* NOTICE_RANKING_TIME = "ps_notice_ranking_time";
  static constexpr const char* NOTICE_FRIEND_APPLY = "ps_notice_friend_apply";
  static constexpr const char* NOTICE_FRIEND_RANKING_COMPE = "ps_notice_friend_ranking_compe";
  static constexpr const char* NOTICE_FRIEND_MISSION = "ps_notice_friend_mission";
  static constexpr const char* NOTICE_GIFT_BOX = "ps_notice_gift_box";

  // ---- skin choice: "ps_skin_" + parts type holds the chosen part id
  static constexpr const char* SKIN_PREFIX = "ps_skin_";
  static constexpr const char* SKIN_ROAD = "ps_skin_road";
  static constexpr const char* SKIN_NOTE = "ps_skin_note";
  static constexpr const char* SKIN_JUDGE_EFFECT = "ps_skin_judge_effect";
  // The skin part types, in the order checkParam repairs them.
  static constexpr const char* SKIN_TYPES[] = {"note",    "road", "gauge",        "score", "combo",      "button",
                                               "flytext", "bg",   "judge_effect", "bar",   "judge_line", "telop"};

  // ---- ranges and choices
  static constexpr int SPEED_MIN = 0, SPEED_DEFAULT = 2, SPEED_MAX = 10;
  static constexpr int ROAD_POS_MIN = 0, ROAD_POS_DEFAULT = 20, ROAD_POS_MAX = 100;
  static constexpr int VIEW_POINT_MIN = 0, VIEW_POINT_DEFAULT = 1, VIEW_POINT_MAX = 3, VIEW_POINT_FLAT = 3;
  static constexpr int JUDGE_TIMING_DEFAULT = 0;
  static constexpr int OFFSET_MIN = -200, OFFSET_MAX = 200;  // judge, visual and per-music offsets, ms
  static constexpr int JUDGE_SE_DEFAULT = 1;
  // What time a touch is judged at: when it was taken from the system (exact), or when
  // the frame that judges it began (frame: the way the game judged before stamps).
  static constexpr int INPUT_TIMING_EXACT = 0, INPUT_TIMING_FRAME = 1;
  static constexpr int HOME_SELECTED_LIST_FREE_PLAY = 0, HOME_SELECTED_LIST_RANKING_EVENT = 1,
                       HOME_SELECTED_LIST_EVENT = 2;

  // Answered by the store for a key without a value; a stored value equal to it reads as absent.
  static constexpr int NOT_EXIST_SENTINEL = 0x654abcde;

  static PlayerSettings* getInstance();  // builds the defaults; touches nothing in the store
  static void releaseInstance();

  PlayerSettings(const PlayerSettings&) = delete;
  PlayerSettings& operator=(const PlayerSettings&) = delete;

  // The stored integer; else the key's default; else 0.
  int getParam(const char* key) const;
  // getParam limited to the key's edited range; keys without a range are returned as
  // stored. Use it wherever a value indexes a table: the store accepts any integer.
  int getClampedParam(const char* key) const;
  // The edited range of a key; false (and nothing written) for keys without one.
  static bool getParamRange(const char* key, int* min, int* max);
  void setParam(const char* key, int value);  // stores and flushes
  bool isExistParam(const char* key) const;
  // The few text values; "" while unset.
  std::string getText(const char* key) const;
  void setText(const char* key, const std::string& value);  // stores and flushes

  int getSkinParam(const std::string& partsType) const;
  void setSkinParam(const std::string& partsType, int partId);

  // A music's own offset, within OFFSET_MIN..OFFSET_MAX; 0 until set. The setter clamps.
  int getMusicOffset(int musicId) const;
  void setMusicOffset(int musicId, int offsetMs);
  static std::string musicOffsetKey(int musicId);

  // The stored language choice; "system" until set. The setter stores and flushes.
  std::string getLanguage() const;
  void setLanguage(const std::string& choice);

  // Key to default value; keys not in it default to 0.
  const std::map<std::string, int>& getDefaults() const { return _defaults; }

  // Replaces judge sound sets and skin parts that no longer name a part of their type
  // by the "standard" theme's part of that type (when the catalogue has one).
  void checkParam();

 private:
  PlayerSettings();
  ~PlayerSettings() = default;

  void checkJudgeSe(const char* key, const parts_info_t* standard);

  std::map<std::string, int> _defaults;
};
