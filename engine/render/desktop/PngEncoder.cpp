/*
 * Encodes a surface to PNG in memory by giving SDL_image a custom stream whose writes append to a
 * string; failures become a PlatformError.
 */
#include "engine/render/PngEncoder.h"

#include <SDL.h>
#include <SDL_image.h>

#include "engine/platform/PlatformError.h"

namespace eng {

namespace {
[[noreturn]] void Fail(const std::string& what) { throw PlatformError(what + ": " + SDL_GetError()); }
}  // namespace

std::string EncodePng(SDL_Surface* s) {
  std::string bytes;
  SDL_RWops* rw = SDL_AllocRW();
  if (!rw) Fail("cannot encode the screenshot");
  rw->type = SDL_RWOPS_UNKNOWN;
  rw->hidden.unknown.data1 = &bytes;
  rw->size = [](SDL_RWops* r) -> Sint64 { return Sint64(static_cast<std::string*>(r->hidden.unknown.data1)->size()); };
  rw->seek = [](SDL_RWops* r, Sint64 offset, int whence) -> Sint64 {
    const Sint64 end = Sint64(static_cast<std::string*>(r->hidden.unknown.data1)->size());
    // The stream only appends, so a seek succeeds only when it lands at the end, as a position
    // query does; others return -1.
    return whence != RW_SEEK_SET && offset == 0 ? end : (whence == RW_SEEK_SET && offset == end ? end : -1);
  };
  rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
  rw->write = [](SDL_RWops* r, const void* p, size_t size, size_t count) -> size_t {
    static_cast<std::string*>(r->hidden.unknown.data1)->append(static_cast<const char*>(p), size * count);
    // SDL expects the number of objects written, not bytes.
    return count;
  };
  rw->close = [](SDL_RWops* r) -> int {
    SDL_FreeRW(r);
    return 0;
  };
  // The 1 makes SDL_image close the stream, which frees rw.
  if (IMG_SavePNG_RW(s, rw, 1) != 0) Fail("cannot encode the screenshot");
  return bytes;
}

}  // namespace eng
