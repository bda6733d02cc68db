// Camera.cpp: view and projection matrices; scene registration.
#include "base/Camera.h"

#include "base/Scene.h"

namespace engine {

// Keeps lens and aim values and builds the matrices from them on each request, so no cached matrix
// can go stale. Entering a scene registers the camera there, and leaving removes it.
Camera* Camera::createPerspective(float fovYDegrees, float aspect, float nearPlane,
                                  float farPlane) {
  auto* camera = new Camera();
  camera->_perspective = true;
  camera->_fovY = fovYDegrees;
  camera->_aspect = aspect;
  camera->_near = nearPlane;
  camera->_far = farPlane;
  return finishCreate(camera, camera->init());
}

Camera* Camera::createFacingScreen(const Size& size, float zEye, CameraFlag flag) {
  // For a height of 540 the far plane lies at zEye + 27000. The height must not be zero, as it
  // divides the width.
  Camera* camera = createPerspective(60.0f, size.width / size.height, 10.0f, zEye + size.height / 2.0f * 100.0f);
  if (!camera) return nullptr;
  camera->setPosition3D(Vec3(size.width / 2.0f, size.height / 2.0f, zEye));
  camera->lookAt(Vec3(size.width / 2.0f, size.height / 2.0f, 0.0f), Vec3(0.0f, 1.0f, 0.0f));
  camera->setCameraFlag(flag);
  return camera;
}

void Camera::lookAt(const Vec3& target, const Vec3& up) {
  _target = target;
  _up = up;
}

Mat4 Camera::getViewMatrix() const {
  Mat4 world = getNodeToWorldTransform();
  // Only the position comes from the node; the aim stays on _target when the camera moves.
  Vec3 eye = world.transformPoint(Vec3(0, 0, 0));
  return Mat4::lookAt(eye, _target, _up);
}

Mat4 Camera::getProjectionMatrix() const {
  return Mat4::perspective(_fovY, _aspect, _near, _far);
}

void Camera::onEnter() {
  Node::onEnter();
  // Remembered so that onExit unregisters from the same scene.
  _scene = getScene();
  if (_scene) _scene->addCamera(this);
}

void Camera::onExit() {
  if (_scene) _scene->removeCamera(this);
  _scene = nullptr;
  Node::onExit();
}

}  // namespace engine
