// WidgetDrawers.h: teaches a SceneDrawer how the ui widgets draw what their
// look alone cannot show: text labels (lines, alignment, placeholder of an
// empty text field), loading bars filled to their percentage, and scroll
// views clipping their content. Main thread only.
#pragma once

namespace engine {

class SceneDrawer;

class WidgetDrawers {
 public:
  static void install(SceneDrawer& drawer);
};

}  // namespace engine
