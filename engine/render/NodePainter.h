// NodePainter.h: draws the content of one scene-graph node (its look: a
// picture or a drawn shape; or pictures and text given by a content drawer)
// with the node's world transform, displayed colour and opacity, through the
// camera of the current pass. Flat nodes seen by a camera that sees the
// design plane one to one take the 2-D path; everything else is projected.
// Main thread only; valid during one SceneDrawer pass.
#pragma once

#include <optional>
#include <string>

#include "base/Look.h"
#include "base/Mat4.h"
#include "base/Node.h"
#include "render/Renderer.h"

namespace engine {

class NodePainter {
 public:
  static constexpr float kMaxTiles = 4096.0f;  // repetitions of one picture part; more is bad data

  NodePainter(Renderer& renderer, Canvas& canvas) : _renderer(renderer), _canvas(canvas) {}

  // The camera of this pass; `designPlane` when it sees z = 0 one to one (the 2-D camera).
  void setCamera(const Mat4& viewProjection, bool designPlane);
  void setNode(Node& node, const Mat4& world);
  Node& node() const { return *_node; }
  Renderer& renderer() const { return _renderer; }

  float opacity() const { return _opacity; }     // displayed opacity, 0..1
  Rgba tint(const Color4B& color) const;         // times the displayed colour and opacity

  void drawLook(const Look& look, const RectF& rect);
  // Null-safe: a picture that is not loaded draws nothing.
  void drawTexture(const Texture* texture, const RectF& rect, Rgba tint, const RectF& uv = {0, 0, 1, 1});
  void drawPicture(const std::string& name, const RectF& rect);
  // The part `source` of the picture (picture pixels from its top-left; a side
  // of 0 is the whole side) stretched over rect; a part beyond the picture repeats it.
  void drawPicturePart(const std::string& name, const RectF& rect, const RectF& source);
  void drawMesh(const Mesh& mesh, const Texture* texture);
  // One text block with its bottom-left corner at (x, y) in the node's space; returns its size.
  TextImage drawText(const std::string& utf8, float fontSize, const Color4B& color, float x, float y,
                     float wrapWidth = 0.0f, TextHAlignment align = TextHAlignment::LEFT);

  // Limits drawing to the design-space bounds of a local rectangle until popClip.
  void pushClip(const RectF& local);
  void popClip();

  // Design-space bounds of a local rectangle (for clipping); none when it lies behind the eye.
  std::optional<RectF> designBounds(const RectF& local) const;

  // Whether a camera's view-projection shows the z = 0 plane exactly like the 2-D camera.
  static bool seesDesignPlane(const Mat4& viewProjection, float designWidth, float designHeight);

 private:
  bool flat() const;

  Renderer& _renderer;
  Canvas& _canvas;
  Mat4 _viewProjection;
  bool _designPlane = true;
  Node* _node = nullptr;
  Mat4 _world;
  Mat4 _toClip;
  Affine2D _affine;
  bool _flat = true;
  float _opacity = 1.0f;
  Color3B _color;
  Mesh _scratch;
};

}  // namespace engine
