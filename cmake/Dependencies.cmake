# Every third-party library comes from Debian's packages (scripts/deps).
find_package(Threads REQUIRED)
find_package(PkgConfig REQUIRED)
find_package(CURL REQUIRED)
find_package(OpenSSL REQUIRED)
find_package(ZLIB REQUIRED)
find_package(nlohmann_json REQUIRED)
find_package(GTest REQUIRED)
find_package(benchmark REQUIRED)

pkg_check_modules(ICU     REQUIRED IMPORTED_TARGET icu-uc icu-i18n)
pkg_check_modules(PLIST   REQUIRED IMPORTED_TARGET libplist-2.0)
pkg_check_modules(XML2    REQUIRED IMPORTED_TARGET libxml-2.0)
pkg_check_modules(MINIZIP REQUIRED IMPORTED_TARGET minizip)
pkg_check_modules(CAIRO   REQUIRED IMPORTED_TARGET cairo)
pkg_check_modules(PANGO   REQUIRED IMPORTED_TARGET pango pangocairo pangoft2)
pkg_check_modules(JPEG    REQUIRED IMPORTED_TARGET libjpeg)
pkg_check_modules(PNG     REQUIRED IMPORTED_TARGET libpng)
pkg_check_modules(HEIF    REQUIRED IMPORTED_TARGET libheif)
pkg_check_modules(EXIV2   REQUIRED IMPORTED_TARGET exiv2)
pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
pkg_check_modules(SNDFILE REQUIRED IMPORTED_TARGET sndfile)
# The cube menu draws with OpenGL ES 1.1: Mesa through EGL, headless (surfaceless + pbuffer).
pkg_check_modules(EGL     REQUIRED IMPORTED_TARGET egl)
pkg_check_modules(GLESV1  REQUIRED IMPORTED_TARGET glesv1_cm)
pkg_check_modules(SDL2    REQUIRED IMPORTED_TARGET sdl2)
# FFmpeg: its headers only; the libraries are loaded with the first movie shown (FfmpegLibrary).
pkg_check_modules(FFMPEG  REQUIRED libavformat libavcodec libavutil libswscale libswresample)
pkg_check_modules(X11     REQUIRED IMPORTED_TARGET x11)
# The web engine (WPE WebKit, headless, frames exported to shared memory): the client takes its
# headers only and loads the libraries with the first web page (WebEngineLibrary); the web
# page benchmark's bare host links them. Web pages are not shown without it, so a build
# without it stops here. GObject: the engine's object calls.
pkg_check_modules(WPE IMPORTED_TARGET wpe-webkit-1.1 wpebackend-fdo-1.0 wpe-1.0 wayland-server)
pkg_check_modules(GOBJECT REQUIRED IMPORTED_TARGET gobject-2.0)
if(NOT WPE_FOUND)
  message(FATAL_ERROR "The web engine (pkg-config wpe-webkit-1.1, wpebackend-fdo-1.0) is missing: run scripts/deps")
endif()
