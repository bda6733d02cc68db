// Note.h: the head of a note (tap, long-note head or chain note), with its long-note body.
#pragma once

#include <map>
#include <string>

#include "scenes/game/SequenceObject.h"

namespace engine {
class Timeline;
}

class Note : public SequenceObject {
 public:
  // Picture kinds in construction order; each is the layout "note/<kind>.csb".
  static constexpr const char* KINDS[] = {"long", "same_between", "same_left", "same_right", "single", "chain"};
  static constexpr const char* KIND_LONG = "long";

  static Note* create();
  bool init() override;  // builds all six pictures: attaching an event later allocates nothing

  SEQ_TYPE getType() const override { return SEQ_TYPE_NOTE; }
  void setSequence(sequence_t* event) override;
  void update(int64_t now) override;  // clamps the head to the judge line and stretches the body
  // Judged objects stay while their hit animation plays; a judged long-note head
  // also stays (on the judge line) until its end is judged.
  bool isUse() override;
  void setJudge(JUDGE grade, bool flag) override;  // flag is not used by a head
  virtual void endLongTone(JUDGE grade);           // hides the head and its body

  // Hides every picture and stops the current animation, so a hidden object is freed.
  void hide();

  bool isLong() const { return _isLong; }
  bool isJudged() const { return _judged; }
  engine::Node* getPicture(const std::string& kind) const;  // null for an unknown kind
  engine::Timeline* getCurrentAnimation() const { return _currentAnimation; }

 protected:
  Note() = default;

  // The head picture for an event; chain tells whether it is drawn as a chain note.
  static const char* headKind(const sequence_t* event, bool chain);
  void showHead(const char* kind);  // shows the kind's picture and loops its "loop"
  void hidePictures();
  // "ok" for a hit, "miss" for a miss, null for no verdict.
  static const char* judgeAnimation(JUDGE grade);
  void playJudgeAnimation(const char* name);  // once, on the current animation

  bool _isLong = false;
  bool _judged = false;
  std::map<std::string, engine::Node*> _pictures;  // children; the scene graph owns them
  std::map<std::string, engine::Timeline*> _animations;
  engine::Timeline* _currentAnimation = nullptr;
};
