// Camera.h: a perspective (or orthographic) view that draws the nodes whose
// camera mask contains its flag. Without cameras of its own a scene is drawn
// by the renderer's default 2-D camera (flag DEFAULT, design-sized ortho view).
#pragma once

#include "base/Node.h"

namespace engine {

class Camera : public Node {
 public:
  static Camera* createPerspective(float fovYDegrees, float aspect, float nearPlane, float farPlane);
  // A 60° camera at (centre, zEye) looking straight at the centre of a screen of that size:
  // untilted nodes at z = 0 look as the 2-D view draws them, and the far plane leaves room
  // for planes tilted far back. Draws the nodes whose mask holds flag.
  static Camera* createFacingScreen(const Size& size, float zEye, CameraFlag flag);

  bool isPerspective() const { return _perspective; }
  float getFieldOfView() const { return _fovY; }  // vertical, degrees
  float getAspectRatio() const { return _aspect; }
  float getNearPlane() const { return _near; }
  float getFarPlane() const { return _far; }

  void setCameraFlag(CameraFlag flag) { _flag = flag; }
  CameraFlag getCameraFlag() const { return _flag; }
  void setDepth(int depth) { _depth = depth; }  // cameras draw in increasing depth
  int getDepth() const { return _depth; }

  // Aims the camera from its 3-D position (world space) at target with the given up vector.
  void lookAt(const Vec3& target, const Vec3& up);
  const Vec3& getLookAtTarget() const { return _target; }
  const Vec3& getUp() const { return _up; }

  Mat4 getViewMatrix() const;
  Mat4 getProjectionMatrix() const;
  Mat4 getViewProjectionMatrix() const { return getProjectionMatrix() * getViewMatrix(); }

  void onEnter() override;  // registers with its scene
  void onExit() override;

 private:
  bool _perspective = true;
  float _fovY = 60.0f;
  float _aspect = 1.0f;
  float _near = 1.0f;
  float _far = 1000.0f;
  CameraFlag _flag = CameraFlag::DEFAULT;
  int _depth = 0;
  Vec3 _target;
  Vec3 _up{0.0f, 1.0f, 0.0f};
  Scene* _scene = nullptr;
};

}  // namespace engine
