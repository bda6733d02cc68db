// LeakSuppressions.cpp: leaks LeakSanitizer reports inside third-party libraries
// of the renderer's tests (read by LeakSanitizer at start; unused without it).
// fontconfig keeps its match caches behind pointers LeakSanitizer cannot follow:
// a bare FcInit + FcFontMatch + FcPatternDestroy program reports the same 288 bytes.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
