// WidgetDrawing.h: what the scene drawer needs to know about the widgets:
// text labels and text fields draw their lines, loading bars their look cut
// to the percentage, and clipping widgets (scroll views) clip their subtree.
#pragma once

namespace engine {

class SceneDrawer;

class WidgetDrawing {
 public:
  static constexpr unsigned char kPlaceholderGrey = 160;  // an empty text field's hint colour

  static void install(SceneDrawer& drawer);
};

}  // namespace engine
