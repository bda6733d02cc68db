// PlayField.h: the drawn side of a play as the play scene drives it: built in the
// hand-off, stepped around the judge every frame, and running the start and end
// telops. It is also the judge's field. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "scenes/game/JudgeField.h"
#include "scenes/game/SequenceData.h"

namespace engine {
class Node;
}
class ComboEvent;
class Flagger;
class PlayFieldSource;

class PlayField : public JudgeField {
 public:
  // Builds the field under scene for the played chart; false when it cannot be built.
  // source: the play's clock and event list; it outlives the field.
  virtual bool build(engine::Node* scene, PlayFieldSource* source, const std::shared_ptr<SequenceData>& chart,
                     int difficulty) = 0;
  // Before the judge: attach chart events to objects and move them.
  virtual void updateObjects(int64_t now) = 0;
  // After the judge: the gauge shows the rate read before this frame's verdicts.
  virtual void updateDisplay(float gaugeRate, bool clear, float barRate, float beatRate) = 0;
  // Last in the frame, after the end test: the game world draws its tilted road.
  virtual void display() {}
  // The ready telop; started runs when it has ended (the music starts then).
  virtual void startGame(std::function<void()> started) = 0;
  // The end telop for a RESULT_TYPE; finished runs when it has ended.
  virtual void endGame(int32_t result, std::function<void()> finished) = 0;

  // The parts the play-field nodes reach through the play scene; null when the field has none.
  virtual ComboEvent* getComboEvent() const { return nullptr; }
  virtual Flagger* getFlagger() const { return nullptr; }
};
