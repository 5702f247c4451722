#include "platform/host/frontends/web/web_display.h"

#include <emscripten.h>

#include "platform/host/frontends/web/web_keys.h"
#include "platform/host/frontends/web/web_text.h"

namespace {

constexpr int KeyNameSize = 32;
constexpr int EventCtrl = 1, EventAlt = 2, EventShift = 4;
constexpr int NoEvent = -1, NewRunEvent = -2;
constexpr uint32_t Opaque = 0xFF000000u;
constexpr double NoTimeout = -1;  // PageWaitEvent: until an event

}  // namespace

// The page's side (page.js): the canvas, the queue of its events, the
// wait for the next one.
EM_JS(void, PageDraw, (const uint32_t* rgba), { Module.page.draw(HEAPU8, rgba); });
// The screen's text for the page's text layer.
EM_JS(void, PageText, (const char* text, const char* links),
      { Module.page.text(UTF8ToString(text), UTF8ToString(links)); });
// The program waits for a key, keys given keys into the run.
EM_JS(void, PageKeyWait, (int given), { Module.page.keyWait(given); });
// The next queued event: its key and code (KeyboardEvent.key and .code) and
// modifiers, or NoEvent, or NewRunEvent when the page starts another run.
EM_JS(int, PageTakeEvent, (char* key, char* code, int size), {
  return Module.page.takeEvent(function(k, c) {
    stringToUTF8(k, key, size);
    stringToUTF8(c, code, size);
  });
});
// The find prompt's line (code page 437), empty when it closed.
EM_JS(void, PagePrompt, (const char* line), { Module.page.prompt(UTF8ToString(line)); });
// Returns after ms (never when negative), or at once when an event comes.
EM_ASYNC_JS(void, PageWaitEvent, (double ms), { await Module.page.waitEvent(ms); });

WebDisplay::WebDisplay() : rgba_((size_t)PictureWidth * PictureHeight) {}

void WebDisplay::TakeQueued(KeyPath& keys) {
  char key[KeyNameSize], code[KeyNameSize];
  while (!keys.ending()) {
    int event = PageTakeEvent(key, code, KeyNameSize);
    if (event == NoEvent) return;
    if (event == NewRunEvent) {
      keys.End(ReplacedExitCode);
      return;
    }
    WebKey k = KeyFromBrowser(key, code, event & EventCtrl, event & EventAlt);
    if (k.action == WebKeyAction::Break) {
      keys.Break();
    } else if (k.action == WebKeyAction::Key) {
      Key(keys, k.code, event & EventShift);
    }
  }
}

void WebDisplay::TakeEvents(KeyPath& keys, int waitMs) {
  TakeQueued(keys);
  if (waitMs == 0 || keys.ending()) return;
  PageWaitEvent(waitMs == UntilAnEvent ? NoTimeout : waitMs);
  TakeQueued(keys);
}

// The canvas takes bytes R, G, B, A in memory order.
void WebDisplay::PutDots(bool fresh) {
  std::string prompt = PromptLine();
  if (prompt != prompt_) {
    prompt_ = prompt;
    PagePrompt(prompt_.c_str());
  }
  if (!fresh) return;
  const uint8_t* dots = raster().dots();
  uint32_t colours[TextColours];
  for (int i = 0; i < TextColours; ++i) {
    uint32_t c = raster().colours()[i];
    colours[i] = Opaque | (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF);
  }
  for (size_t i = 0; i < rgba_.size(); ++i) rgba_[i] = colours[dots[i]];
  PageDraw(rgba_.data());
}

// The text once for each change of the screen, as a key is asked for.
void WebDisplay::GiveText(Machine& machine) {
  if (machine.changes() == textChanges_) return;
  textChanges_ = machine.changes();
  PageText(ScreenText(machine).c_str(), ScreenLinks(machine).c_str());
}

void WebDisplay::BeforeSleep(Machine& machine, KeyPath& keys) {
  GiveText(machine);
  PageKeyWait(keys.given());
}

void WebDisplay::End(Machine& machine, const RunEnding& ending) {
  DrawSteady(machine);
  GiveText(machine);
  PixelDisplay::End(machine, ending);
}

// Where the page writes a key event's key and code (KeyboardEvent.key and
// .code, UTF-8, each in KeyNameSize bytes) for WebKeyTaken. The page calls
// these while the run sleeps, straight, not through ccall, which would take
// them for a part of the run.
static char KeyEvent[2 * KeyNameSize];
extern "C" EMSCRIPTEN_KEEPALIVE char* WebKeyEvent() { return KeyEvent; }
extern "C" EMSCRIPTEN_KEEPALIVE int WebKeyNameSize() { return KeyNameSize; }

// Whether the key event in KeyEvent is one the program takes; the page
// keeps the others for the browser.
extern "C" EMSCRIPTEN_KEEPALIVE int WebKeyTaken(int flags) {
  KeyEvent[KeyNameSize - 1] = KeyEvent[2 * KeyNameSize - 1] = 0;
  return KeyFromBrowser(KeyEvent, KeyEvent + KeyNameSize, flags & EventCtrl, flags & EventAlt)
             .action != WebKeyAction::None;
}
