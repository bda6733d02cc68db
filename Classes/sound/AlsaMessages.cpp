// AlsaMessages.cpp: libasound found at run time, its error handler set through dlsym.
#include "sound/AlsaMessages.h"

#include <dlfcn.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "base/Log.h"

namespace sound {

namespace {

// The handler type of snd_lib_error_set_handler, as libasound documents it.
using AlsaErrorHandler = void (*)(const char* file, int line, const char* function, int err, const char* format, ...);
using SetAlsaErrorHandler = int (*)(AlsaErrorHandler handler);

__attribute__((format(printf, 5, 6))) void toTrace(const char* file, int line, const char* function, int err,
                                                    const char* format, ...) {
  char text[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format ? format : "", args);
  va_end(args);
  // err is a negative errno, or 0 when the text says it all.
  engine::trace("ALSA", "%s:%d (%s) %s%s%s", file ? file : "?", line, function ? function : "?", text,
                err != 0 ? ": " : "", err != 0 ? std::strerror(-err) : "");
}

}  // namespace

void AlsaMessages::routeToLog() {
  static const bool routed = [] {
    void* library = dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL);  // never closed: the handler lives in it
    if (!library) return false;
    auto setHandler = reinterpret_cast<SetAlsaErrorHandler>(dlsym(library, "snd_lib_error_set_handler"));
    return setHandler && setHandler(&toTrace) == 0;
  }();
  (void)routed;
}

}  // namespace sound
