// MusicInformation.h: the detail panel of the music select screen: title, artist,
// picture, favourite mark, best rank and score of the chosen difficulty, level and
// tempo, the music's own timing offset, the difficulty switch, the introduction pop-over
// and the play button; for a music of the local library its "local" tag and a remove
// button, which asks first. The panel is part of the select screen's layout; this node
// only drives it.
// Main thread only.
#pragma once

#include "base/Node.h"
#include "base/RefPtr.h"
#include "layout/Timeline.h"

#include <string>

class SelectScene;

class MusicInformation : public engine::Node {
 public:
  static MusicInformation* create();
  ~MusicInformation() override;
  bool init() override;  // needs SelectScene::s_instance and its layout

  void open(int musicId);
  void close();
  bool back();  // closes the pop-over, else the panel; false when neither was open
  void updateUI();
  void updatePlayResult(int musicId);

  void setupPopupForMusicInfo(engine::Node* popover, int musicId);
  void setupPopupForArtistInfo(engine::Node* popover, int artistId);
  void setupPopupForCommon(engine::Node* popover, bool isMusic, int id, const std::string& text,
                           const std::string& websiteUrl, const std::string& snsUrl);

  bool isOpened() const { return _opened; }
  int getMusicId() const { return _musicId; }
  engine::Node* getDetail() const { return _detail; }
  engine::Timeline* getFrontTimeline() const { return _frontTimeline.get(); }
  engine::Timeline* getPopoverTimeline() const { return _popoverTimeline.get(); }

  // The SNS button's picture for an address.
  static std::string snsButtonPicture(const std::string& snsUrl);

  static constexpr const char* FRONT_LAYOUT = "res/select/layerFront.csb";
  static constexpr const char* POPOVER_LAYOUT = "res/select/popover.csb";
  static constexpr const char* DIFFICULTY_LAYOUT = "res/select/difficulty.csb";
  static constexpr float TITLE_LIMIT_WIDTH = 500.0f;
  static constexpr const char* MUSIC_OFFSET = "musicOffset";  // the adjuster of the music's own offset
  static constexpr const char* REMOVE_TITLE = "楽曲の削除";
  static constexpr const char* REMOVE_QUESTION =
      "をライブラリから削除しますか？\nスコアとお気に入りは残り、同じ譜面を取り込むと戻ります。";
  static constexpr const char* REMOVE_FAILED = "楽曲を削除できませんでした。";

 private:
  MusicInformation() = default;
  void wireButtons();
  void setupMusicOffset();
  void confirmRemove(int musicId);  // the dialog; "はい" removes
  void removeMusic(int musicId);

  SelectScene* _scene = nullptr;
  int _musicId = -1;
  bool _opened = false;
  engine::Node* _front = nullptr;
  engine::Node* _detail = nullptr;
  engine::Node* _popover = nullptr;
  engine::Node* _rank = nullptr;
  engine::Node* _score = nullptr;
  engine::RefPtr<engine::Timeline> _frontTimeline;
  engine::RefPtr<engine::Timeline> _popoverTimeline;
  engine::RefPtr<engine::Timeline> _difficultyTimeline;
};
