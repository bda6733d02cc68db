// Common.cpp: HTTP helpers over the engine's client, the touch blocker and the loading indicator.
#include "scenes/Common.h"

#include "base/MainThreadQueue.h"
#include "base/Node.h"
#include "base/RefPtr.h"
#include "layout/Timeline.h"
#include "platform/HttpClient.h"
#include "platform/Utils.h"
#include "ui/LoadingBar.h"

#include <utility>

namespace {

// What the blocker variants hand from the answer to the callback. The blocker is
// held for the request's lifetime, so a screen that went away before the answer
// leaves no dangling pointer behind: the blocker is then simply let go.
void finishWithBlocker(engine::RefPtr<engine::Node> blocker, Common::TextCallback callback, std::string text) {
  // Queued rather than run in place, so removing the node and running the caller's code both
  // happen on the game thread. The lambda owns the blocker, callback and text, since this function
  // has returned by the time it runs.
  engine::MainThreadQueue::getInstance().post(
      [blocker = std::move(blocker), callback = std::move(callback), text = std::move(text)] {
        // Closing first means the callback finds the layer without this blocker and can open
        // another or leave the screen.
        if (blocker) Common::closeBlocker(blocker.get());
        if (callback) callback(text);
      });
}

void sendWithBlocker(engine::Node* layer, engine::HttpRequest request, Common::TextCallback callback) {
  // A null layer or a missing layout gives a null blocker here; the request is still sent and the
  // callback still runs.
  engine::RefPtr<engine::Node> blocker(Common::openBlocker(layer));
  // mutable lets the answer move the captures out instead of copying them, so this handler is good
  // for one call.
  request.callback = [blocker = std::move(blocker), callback = std::move(callback)](const engine::HttpResponse& response) mutable {
    std::string text;
    // A failed request leaves text empty, which the callback can't tell from a successful answer
    // with no body.
    if (response.succeeded) text.assign(response.body.begin(), response.body.end());
    finishWithBlocker(std::move(blocker), std::move(callback), std::move(text));
  };
  engine::HttpClient::getInstance()->send(std::move(request));
}

}  // namespace

void Common::httpGet(const std::string& url, BodyCallback callback) {
  engine::HttpRequest request;
  request.type = engine::HttpRequest::Type::GET;
  request.url = url;
  request.callback = [callback = std::move(callback)](const engine::HttpResponse& response) {
    // Runs straight from the client's callback, without the queue hop of the blocker variants.
    // Null marks a failure, so an empty body stays distinct from one.
    if (callback) callback(response.succeeded ? &response.body : nullptr);
  };
  engine::HttpClient::getInstance()->send(std::move(request));
}

void Common::httpGetWithBlocker(engine::Node* layer, const std::string& url, TextCallback callback) {
  engine::HttpRequest request;
  request.type = engine::HttpRequest::Type::GET;
  request.url = url;
  sendWithBlocker(layer, std::move(request), std::move(callback));
}

void Common::httpPostWithBlocker(engine::Node* layer, const std::string& url, const std::string& body,
                                 const std::vector<std::string>& headers, TextCallback callback) {
  engine::HttpRequest request;
  request.type = engine::HttpRequest::Type::POST;
  request.url = url;
  // Copied by length, so zero bytes inside body are sent too.
  request.data.assign(body.begin(), body.end());
  request.headers = headers;
  sendWithBlocker(layer, std::move(request), std::move(callback));
}

engine::Node* Common::openBlocker(engine::Node* layer) {
  if (!layer) return nullptr;
  engine::Timeline* timeline = nullptr;
  engine::Node* blocker = Utils::createCSNodeWithTimeline(BLOCKER_LAYOUT, &timeline);
  if (!blocker) return nullptr;
  if (timeline) timeline->play("loop", true);
  // The layer holds the blocker from here on; the returned pointer carries no ownership.
  layer->addChild(blocker);
  return blocker;
}

void Common::closeBlocker(engine::Node* blocker) {
  // A blocker that has already left its parent is skipped, so closing it again changes nothing
  // while the node is still held.
  if (blocker && blocker->getParent()) blocker->removeFromParent();
}

namespace {

// Runs a layout's timeline on node and plays one animation repeating.
void runLooping(engine::Node* node, const char* layout, const char* animation) {
  if (!node) return;
  engine::Timeline* timeline = Utils::createTimeLine(layout);
  if (!timeline) return;
  node->runAction(timeline);
  timeline->play(animation, true);
}

}  // namespace

void Common::setupLoading(engine::Node* node) {
  if (!node) return;
  runLooping(node, LOADING_LAYOUT, "loop");
  // The circle is optional: runLooping returns at once when the path finds no child.
  runLooping(node->getChildByPath("area/circle"), LOADING_CIRCLE_LAYOUT, "rotate");
}

void Common::setLoadingBarRate(engine::Node* node, float rate) {
  if (!node) return;
  // A rate of 0.25 becomes 25 percent. The rate is passed on without clamping.
  if (auto* bar = node->getChildByName<engine::LoadingBar>("progress")) bar->setPercent(rate * 100.0f);
}
