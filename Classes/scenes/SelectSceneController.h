// SelectSceneController.h: the music select screen's scene animations (the middle
// and front layers) and its back action, shared by the back button, the area outside
// the detail panel and the Escape key. Main thread only.
#pragma once

#include "base/Node.h"
#include "base/RefPtr.h"
#include "layout/Timeline.h"

class SelectScene;

class SelectSceneController : public engine::Node {
 public:
  static SelectSceneController* create();
  ~SelectSceneController() override;

  void setup(SelectScene* scene);
  // Closes the detail panel's pop-over or the panel (and redraws the list), else goes
  // up one list level; at a category's top level nothing happens.
  void back();

  static constexpr const char* MIDDLE_LAYOUT = "res/select/layerMiddle.csb";
  static constexpr const char* FRONT_LAYOUT = "res/select/layerFront.csb";

 private:
  SelectSceneController() = default;

  SelectScene* _scene = nullptr;
  engine::Node* _middleNode = nullptr;
  engine::Node* _frontNode = nullptr;
  engine::RefPtr<engine::Timeline> _middleTimeline;
  engine::RefPtr<engine::Timeline> _frontTimeline;
};
