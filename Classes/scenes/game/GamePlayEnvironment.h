// GamePlayEnvironment.h: a play's environment in the game: the catalogue and the
// local library, the player's settings and skin choice, package downloads from the
// content server.
// What follows the play (the result and select screens, the failure dialog) is
// handed to the two callbacks. Main thread only.
#pragma once

#include <functional>
#include <string>

#include "scenes/game/PlayEnvironment.h"

class GamePlayEnvironment : public PlayEnvironment {
 public:
  // contentUrl: the content server's base address, ending in "/".
  GamePlayEnvironment(std::string contentUrl, std::function<void(const std::string& next)> onLeave,
                      std::function<void(const std::string& reason)> onRefuse);

  bool findMusic(int id, music_t* out) override;
  settings_t readSettings() override;
  void download(const std::string& path, BodyCallback done) override;
  std::vector<skin_file_t> listSkinFiles() override;
  std::unique_ptr<PlayField> createPlayField() override;
  void leavePlay(const std::string& next) override;
  void refusePlay(const std::string& reason) override;

  // The whole play field by default; another factory (tests) may replace it.
  void setPlayFieldFactory(std::function<std::unique_ptr<PlayField>()> factory) { _fieldFactory = std::move(factory); }

 private:
  std::string _contentUrl;
  std::function<void(const std::string&)> _onLeave;
  std::function<void(const std::string&)> _onRefuse;
  std::function<std::unique_ptr<PlayField>()> _fieldFactory;
};
