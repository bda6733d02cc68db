// HeadlessPlay.h: a run that goes straight to the play of one music, headless or
// in a window: the catalogue document from the content server (no pictures or
// previews), then the play scene with its real download, cache record and loader.
// A music of the local library needs no server: its record and files are on the
// device. When the play is over it prints one "result ..." line; when it cannot
// start, "error <reason>". Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>

class GamePlayEnvironment;

class HeadlessPlay {
 public:
  struct options_t {
    int musicId = 0;
    int difficulty = 1;        // 1 normal, 2 hard
    bool autoplay = false;     // synthetic touches play every note
    int autoplayOffsetMs = 0;  // shifts every synthetic touch
    std::string contentUrl;    // ends in "/"
  };

  // finished(exitCode) runs once, when the line has been printed.
  HeadlessPlay(options_t options, std::function<void(int exitCode)> finished);
  ~HeadlessPlay();

  void start();  // fetches the catalogue (not for a local music); the play follows on the main thread
  bool isDone() const { return _done; }
  // The run stopped before the play was over (--frames): says so, exit code 1.
  void abandon() { finish("error the run stopped before the play was over", 1); }

  // The result line of PlayData's last play.
  static std::string resultLine();
  static const char* outcomeName(int result);  // "failed", "cleared", "fullcombo", "pfc"

 private:
  void onCatalogue(const std::string& body);
  void startPlay();
  void finish(const std::string& line, int exitCode);

  options_t _options;
  std::function<void(int)> _finished;
  std::shared_ptr<GamePlayEnvironment> _environment;
  bool _done = false;
};
