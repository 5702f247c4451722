#include "platform/host/frontends/window/window_display.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/host/frontends/window/desktop.h"
#include "platform/host/frontends/window/window_keys.h"

namespace {

constexpr int StopWaitMs = 50;  // the longest a key wait sleeps, so that a stop is taken within it
constexpr unsigned GlRendererName = 0x1F01;
constexpr Uint32 TeardownMs = 20;

SDL_Rect RectOf(const Area& a) { return {a.x, a.y, a.width, a.height}; }

// Whether the renderer is OpenGL drawn by the CPU (as on a display without
// a graphics card): there SDL's own software renderer costs far less.
bool GlOnTheCpu(SDL_Renderer* renderer) {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer, &info) != 0 || std::strncmp(info.name, "opengl", 6) != 0) {
    return false;
  }
  using GetString = const unsigned char* (*)(unsigned);
  auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  if (!getString) return false;
  const char* name = reinterpret_cast<const char*>(getString(GlRendererName));
  if (!name) return false;
  for (const char* software : {"llvmpipe", "softpipe", "Software Rasterizer", "SWR"}) {
    if (std::strstr(name, software)) return true;
  }
  return false;
}

// SDL's video start, with what its drivers print while they probe kept off
// standard error: the Wayland library's "XDG_RUNTIME_DIR is invalid or not
// set" when there is no Wayland session says nothing to the user. Other
// lines go on to standard error afterwards.
int StartVideoQuietly() {
  constexpr int StandardError = 2;
  std::fflush(stderr);
  std::FILE* caught = std::tmpfile();
  int saved = caught ? dup(StandardError) : -1;
  if (saved < 0 || dup2(fileno(caught), StandardError) < 0) {
    if (saved >= 0) close(saved);
    if (caught) std::fclose(caught);
    return SDL_InitSubSystem(SDL_INIT_VIDEO);
  }
  int result = SDL_InitSubSystem(SDL_INIT_VIDEO);
  std::fflush(stderr);
  dup2(saved, StandardError);
  close(saved);
  std::rewind(caught);
  char line[512];
  while (std::fgets(line, sizeof line, caught)) {
    if (!std::strstr(line, "XDG_RUNTIME_DIR")) std::fputs(line, stderr);
  }
  std::fclose(caught);
  return result;
}

}  // namespace

WindowDisplay::~WindowDisplay() {
  // SDL wakes its own wait with a message to the window over a second X
  // connection; one still on its way when the window goes is an error that
  // Xlib reports as that connection closes, ending the process with status
  // 1 in place of the run's. Hiding the window first (a round trip) and a
  // moment's wait let such a message arrive while the window is there.
  if (window_) {
    SDL_HideWindow(window_);
    SDL_PumpEvents();
    SDL_Delay(TeardownMs);
  }
  if (hand_) SDL_FreeCursor(hand_);
  if (texture_) SDL_DestroyTexture(texture_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool WindowDisplay::MakeWindow(std::string& error) {
  window_ = SDL_CreateWindow(title_.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             WindowStartWidth, WindowStartHeight,
                             SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN);
  if (!window_) error = std::string("cannot open a window: ") + SDL_GetError();
  return window_ != nullptr;
}

bool WindowDisplay::Open(std::string& problem) {
  if (window_) return true;
  std::string error;
  if (OpenWindow(error)) return true;
  problem = error + "; run it on a graphical display";
  return false;
}

bool WindowDisplay::OpenWindow(std::string& error) {
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  // The program catches the signals itself: SDL's own handlers would make
  // them a close of the window, a break taken only at the console's next
  // key read or write.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // Drawing into the window's memory means its memory, not a texture that
  // a GL renderer would draw on the CPU again.
  SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
  if (StartVideoQuietly() != 0) {
    error = std::string("cannot start the display: ") + SDL_GetError();
    return false;
  }
  videoStarted_ = true;
  // Without a display SDL falls back to drivers that show nothing.
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!SDL_GetHint(SDL_HINT_VIDEODRIVER) && driver &&
      (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) {
    error = "no display to open a window on (DISPLAY or WAYLAND_DISPLAY not set or not reachable)";
    return false;
  }
  // The window stays hidden until its way of drawing is chosen, as choosing
  // may take a new window.
  if (!MakeWindow(error) || !ChooseRenderer(error)) return false;
  SDL_ShowWindow(window_);
  SDL_StartTextInput();
  SDL_EventState(SDL_DROPFILE, SDL_ENABLE);
  Show();
  return true;
}

// A renderer when SDL_RENDER_DRIVER asks for one or a graphics card draws;
// else the window's own memory, when its pixels are 32-bit; else SDL's
// software renderer.
bool WindowDisplay::ChooseRenderer(std::string& error) {
  bool forced = SDL_GetHint(SDL_HINT_RENDER_DRIVER) != nullptr;
  renderer_ = SDL_CreateRenderer(window_, -1, forced ? 0 : SDL_RENDERER_ACCELERATED);
  if (renderer_ && !forced && GlOnTheCpu(renderer_)) {
    SDL_DestroyRenderer(renderer_);
    renderer_ = nullptr;
    SDL_DestroyWindow(window_);
    window_ = nullptr;
    if (!MakeWindow(error)) return false;
  }
  if (!renderer_ && !forced) {
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (surface && surface->format->BytesPerPixel == 4) return true;
  }
  if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer_) {
    error = std::string("cannot draw in the window: ") + SDL_GetError();
    return false;
  }
  texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                               PictureWidth, StretchedHeight);
  if (!texture_) {
    error = std::string("cannot make the picture's texture: ") + SDL_GetError();
    return false;
  }
  return true;
}

// The picture stretched to 540 lines, for the renderer to scale.
void WindowDisplay::Upload() {
  void* target = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(texture_, nullptr, &target, &pitch) != 0) return;
  DrawWindowPicture(raster(), raster().colours(), static_cast<uint8_t*>(target), pitch,
                    PictureWidth, StretchedHeight);
  SDL_UnlockTexture(texture_);
}

void WindowDisplay::Fill(const Area& outer, const Area& inner, uint32_t colour) {
  Strips around = StripsAround(outer, inner);
  SDL_Rect rects[4];
  int count = 0;
  for (const Area& strip : around.strips) {
    if (strip.width > 0 && strip.height > 0) rects[count++] = RectOf(strip);
  }
  if (count == 0) return;
  SDL_SetRenderDrawColor(renderer_, (Uint8)(colour >> 16), (Uint8)(colour >> 8), (Uint8)colour,
                         255);
  SDL_RenderFillRects(renderer_, rects, count);
}

// Black beyond the border, the border in the overscan colour, the picture.
void WindowDisplay::Show() {
  if (renderer_) {
    ShowWithRenderer();
  } else {
    ShowOnSurface();
  }
}

void WindowDisplay::ShowWithRenderer() {
  int width = 0, height = 0;
  SDL_GetRendererOutputSize(renderer_, &width, &height);
  WindowLayout layout = LayoutFor(width, height);
  if (drawn()) {
    Fill({0, 0, width, height}, layout.border, 0);
    Fill(layout.border, layout.picture, raster().border());
    SDL_Rect picture = RectOf(layout.picture);
    SDL_RenderCopy(renderer_, texture_, nullptr, &picture);
  } else {
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
  }
  SDL_RenderPresent(renderer_);
}

void WindowDisplay::ShowOnSurface() {
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (!surface) return;
  WindowLayout layout = LayoutFor(surface->w, surface->h);
  auto map = [&](uint32_t c) {
    return SDL_MapRGB(surface->format, (Uint8)(c >> 16), (Uint8)(c >> 8), (Uint8)c);
  };
  if (!drawn()) {
    SDL_FillRect(surface, nullptr, map(0));
  } else {
    Strips beyond = StripsAround({0, 0, surface->w, surface->h}, layout.border);
    Strips border = StripsAround(layout.border, layout.picture);
    for (int i = 0; i < 4; ++i) {
      SDL_Rect black = RectOf(beyond.strips[i]), frame = RectOf(border.strips[i]);
      SDL_FillRect(surface, &black, map(0));
      SDL_FillRect(surface, &frame, map(raster().border()));
    }
    uint32_t colours[TextColours];
    for (int i = 0; i < TextColours; ++i) colours[i] = map(raster().colours()[i]);
    const Area& p = layout.picture;
    if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
    DrawWindowPicture(raster(), colours,
                      static_cast<uint8_t*>(surface->pixels) + p.y * surface->pitch + p.x * 4,
                      surface->pitch, p.width, p.height);
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  }
  SDL_UpdateWindowSurface(window_);
}

void WindowDisplay::PutDots(bool fresh) {
  if (fresh && renderer_) Upload();
  Show();
}

void WindowDisplay::SetTitle(const std::string& title) {
  title_ = title;
  if (window_) SDL_SetWindowTitle(window_, title_.c_str());
}

// The pointer's cell: window coordinates are the renderer's or the
// surface's pixels scaled back where the screen has more dots than points.
bool WindowDisplay::PointerCell(int x, int y, int& row, int& column) const {
  int width = 0, height = 0, pixelsWide = 0, pixelsHigh = 0;
  SDL_GetWindowSize(window_, &width, &height);
  if (renderer_) {
    SDL_GetRendererOutputSize(renderer_, &pixelsWide, &pixelsHigh);
  } else if (SDL_Surface* surface = SDL_GetWindowSurface(window_)) {
    pixelsWide = surface->w;
    pixelsHigh = surface->h;
  }
  if (width <= 0 || height <= 0) return false;
  return CellAt(x * pixelsWide / width, y * pixelsHigh / height, pixelsWide, pixelsHigh, row,
                column);
}

// The window's own keys, before the PC keyboard's: Ctrl+Shift+C and
// Ctrl+Insert copy, Ctrl+O opens another file. Ctrl+C alone stays PgDn.
bool WindowDisplay::TakeHostKey(KeyPath& keys, const SDL_KeyboardEvent& key) {
  Uint16 mod = key.keysym.mod;
  bool ctrl = mod & KMOD_CTRL, shift = mod & KMOD_SHIFT, alt = mod & KMOD_ALT;
  if (!ctrl || alt) return false;
  SDL_Keycode sym = key.keysym.sym;
  if ((shift && sym == SDLK_c) || (!shift && sym == SDLK_INSERT)) {
    Copy();
    return true;
  }
  if (!shift && sym == SDLK_o) {
    if (!key.repeat) OpenFile(keys);
    return true;
  }
  return false;
}

void WindowDisplay::Take(KeyPath& keys, const SDL_Event& event) {
  int row = 0, column = 0;
  switch (event.type) {
    case SDL_QUIT:
      keys.Break();
      break;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
          event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        Redraw();
      }
      break;
    case SDL_KEYDOWN: {
      if (TakeHostKey(keys, event.key)) break;
      WindowKey key = KeyFromEvent(event.key);
      if (key.action == KeyAction::Key) {
        Key(keys, key.code, (event.key.keysym.mod & KMOD_SHIFT) != 0);
      } else if (key.action == KeyAction::Break) {
        keys.Break();
      } else if (key.action == KeyAction::ToggleFullScreen) {
        fullScreen_ = !fullScreen_;
        SDL_SetWindowFullscreen(window_, fullScreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
        Redraw();
      }
      break;
    }
    case SDL_MOUSEWHEEL: {
      float delta = event.wheel.preciseY;
      if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) delta = -delta;
      Wheel(keys, delta);
      break;
    }
    case SDL_TEXTINPUT:
      typed_.clear();
      KeysFromText(event.text.text, typed_);
      for (uint16_t code : typed_) Key(keys, code);
      break;
    case SDL_MOUSEBUTTONDOWN:
      if (event.button.button == SDL_BUTTON_LEFT &&
          PointerCell(event.button.x, event.button.y, row, column)) {
        Press(row, column, event.button.clicks);
      }
      break;
    case SDL_MOUSEMOTION:
      if (PointerCell(event.motion.x, event.motion.y, row, column)) Drag(row, column);
      break;
    case SDL_MOUSEBUTTONUP:
      if (event.button.button == SDL_BUTTON_LEFT) {
        if (!PointerCell(event.button.x, event.button.y, row, column)) row = column = -1;
        Release(row, column);
      }
      break;
    case SDL_DROPFILE:
      if (event.drop.file) {
        Replace(keys, event.drop.file);
        SDL_free(event.drop.file);
      }
      break;
    default:
      break;
  }
}

void WindowDisplay::TakeEvents(KeyPath& keys, int waitMs) {
  SDL_Event event;
  if (waitMs != 0) {
    if (!SDL_WaitEventTimeout(&event, waitMs < 0 ? LongestWaitMs() : waitMs)) return;
    Take(keys, event);
  }
  // Everything queued is taken, also after an end: a window closed with
  // events left unread can meet SDL's own wake-up message sent to it after
  // it has gone, an X error that ends the process.
  while (SDL_PollEvent(&event)) Take(keys, event);
}

int WindowDisplay::LongestWaitMs() const { return StopWaitMs; }

void WindowDisplay::CopyText(const std::string& utf8, bool primary) {
  if (primary) {
    SDL_SetPrimarySelectionText(utf8.c_str());
  } else {
    SDL_SetClipboardText(utf8.c_str());
  }
}

void WindowDisplay::PointAtLink(bool onLink) {
  if (onLink && !hand_) hand_ = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_HAND);
  SDL_SetCursor(onLink && hand_ ? hand_ : SDL_GetDefaultCursor());
}

void WindowDisplay::OpenLink(const std::string& url) { OpenWithDesktop(url); }

std::string WindowDisplay::AskForFile() {
  bool asked = false;
  return ChooseFile(window_, asked);
}
