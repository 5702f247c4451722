/*
 * Shows the emulated screen in an SDL window and turns window events into key presses. Present
 * draws the machine into raster_, Upload copies that into a streaming texture, and Show scales the
 * texture into the window with the border around it. Take feeds keys and breaks to the machine and
 * sets stale_ when the window must be repainted though the picture is unchanged. Open has to
 * succeed before the rest is used, as the drawing relies on its renderer and texture.
 */
#include "platform/host/window_display.h"

#include <cstring>

#include "platform/host/window_keys.h"
#include "platform/host/window_layout.h"

namespace {

constexpr int CursorBlinkFrames = 8;  // the fastest blink: wake at least this often

SDL_Rect RectOf(const Area& a) { return {a.x, a.y, a.width, a.height}; }

}  // namespace

// Releases in the reverse order of creation; each step is tested because Open can fail partway and
// leaves its cleanup to this destructor.
WindowFrontend::~WindowFrontend() {
  if (texture_) SDL_DestroyTexture(texture_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool WindowFrontend::Open(const std::string& title, std::string& error) {
  // Set before the texture is made, because SDL takes the scale quality at texture creation.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = std::string("cannot start the display: ") + SDL_GetError();
    return false;
  }
  videoStarted_ = true;
  window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             WindowStartWidth, WindowStartHeight,
                             SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window_) {
    error = std::string("cannot open a window: ") + SDL_GetError();
    return false;
  }
  renderer_ = SDL_CreateRenderer(window_, -1, 0);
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
  SDL_StartTextInput();
  Show();
  return true;
}

void WindowFrontend::Upload() {
  void* target = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(texture_, nullptr, &target, &pitch) != 0) return;
  const uint32_t* source = raster_.pixels();
  for (int y = 0; y < StretchedHeight; ++y) {
    // Copies row by row because pitch, in bytes, may be larger than a row of pixels.
    // StretchedSourceLine picks the raster line that each texture row repeats.
    std::memcpy(static_cast<uint8_t*>(target) + (size_t)y * pitch,
                source + StretchedSourceLine(y) * PictureWidth, PictureWidth * sizeof(uint32_t));
  }
  SDL_UnlockTexture(texture_);
  uploaded_ = true;
}

void WindowFrontend::Show() {
  int width = 0, height = 0;
  SDL_GetRendererOutputSize(renderer_, &width, &height);
  WindowLayout layout = LayoutFor(width, height);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  // Until the first successful Upload the texture holds no picture, so the window is only cleared
  // to black.
  if (uploaded_) {
    uint32_t border = raster_.border();
    // The border colour is packed as 0xRRGGBB and each cast keeps the low byte: 0x0055AA gives 0,
    // 85, 170.
    SDL_SetRenderDrawColor(renderer_, (Uint8)(border >> 16), (Uint8)(border >> 8), (Uint8)border,
                           255);
    SDL_Rect frame = RectOf(layout.border);
    SDL_RenderFillRect(renderer_, &frame);
    SDL_Rect picture = RectOf(layout.picture);
    SDL_RenderCopy(renderer_, texture_, nullptr, &picture);
  }
  SDL_RenderPresent(renderer_);
  stale_ = false;
}

void WindowFrontend::Present(Machine& machine) {
  // The texture is refilled only when Draw returns true; after a resize or exposure, stale_ alone
  // repaints from the texture already held.
  if (raster_.Draw(machine, BlinkPhaseAt(machine.frame()))) {
    Upload();
    stale_ = true;
  }
  if (stale_) Show();
}

void WindowFrontend::Take(Machine& machine, const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      // Closing the window acts as a Break key, leaving it to the machine to end the run.
      machine.PressBreak();
      break;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
          event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        stale_ = true;
      }
      break;
    case SDL_KEYDOWN: {
      WindowKey key = KeyFromEvent(event.key);
      if (key.action == KeyAction::Key) {
        machine.PushKey(key.code);
      } else if (key.action == KeyAction::Break) {
        machine.PressBreak();
      } else if (key.action == KeyAction::ToggleFullScreen) {
        fullScreen_ = !fullScreen_;
        SDL_SetWindowFullscreen(window_, fullScreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
        stale_ = true;
      }
      break;
    }
    case SDL_TEXTINPUT:
      typed_.clear();
      KeysFromText(event.text.text, typed_);
      for (uint16_t code : typed_) machine.PushKey(code);
      break;
    default:
      break;
  }
}

void WindowFrontend::TakeEvents(Machine& machine, int waitMs) {
  SDL_Event event;
  if (waitMs > 0) {
    // A timeout means the queue is empty. Otherwise the event that ended the wait is taken first,
    // then those queued behind it, which keeps keys in order.
    if (!SDL_WaitEventTimeout(&event, waitMs)) return;
    Take(machine, event);
  }
  while (SDL_PollEvent(&event)) Take(machine, event);
}

void WindowFrontend::Waiting(Machine& machine) {
  TakeEvents(machine, 0);
  uint64_t frame = machine.frame();
  // Presents at most once per machine frame, however often this is called, unless a repaint is
  // due.
  if (frame != presentedFrame_ || stale_) {
    presentedFrame_ = frame;
    Present(machine);
  }
}

void WindowFrontend::NeedKey(Machine& machine) {
  Present(machine);
  // Sleep until an event or the next change of the cursor's blink phase.
  Clock& clock = machine.clock();
  uint64_t now = clock.NowNs();
  uint64_t frame = clock.FramesBegun();
  // The next multiple of 8 strictly after the current frame: 19 gives 24, and 24 gives 32.
  uint64_t wake = Clock::FrameStart((frame / CursorBlinkFrames + 1) * CursorBlinkFrames);
  // Rounds nanoseconds up to whole milliseconds, so 1,500,000 becomes 2; rounding down could end
  // the wait before the blink changes.
  int waitMs = (int)((wake - now + 999999) / 1000000);
  TakeEvents(machine, waitMs > 0 ? waitMs : 1);
  clock.NowNs();
  Present(machine);
}

void WindowFrontend::PollKeys(Machine& machine) { TakeEvents(machine, 0); }
