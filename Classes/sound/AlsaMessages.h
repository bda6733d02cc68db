// AlsaMessages.h: ALSA's own error lines go to the game's log instead of the terminal.
// libasound prints "ALSA lib ... cannot find card '0'" and the like on standard error
// whenever SDL probes it on a machine without a sound card; the game already says
// once that it runs silently, so these lines become trace lines of the log.
#pragma once

namespace sound {

class AlsaMessages {
 public:
  // Installs ALSA's error handler when libasound is on this machine (it is loaded
  // here and kept, so SDL's own load of it later keeps the handler). Idempotent.
  // Main thread, before the audio subsystem starts.
  static void routeToLog();
};

}  // namespace sound
