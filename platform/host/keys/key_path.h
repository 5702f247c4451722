// The run's one input queue: what every display takes in (keys, Ctrl+Break,
// the display lost, an end asked for, a resize) becomes an event here, and
// the emulated PC pulls the events at its own times. Nothing here reaches
// the machine: its keyboard moves keys into the BIOS's 15-key buffer as the
// buffer has room, so the queue is that buffer's overflow and a burst (a
// paste, a held key, a wheel) loses none.
//
// How a display feeds it: from any call the machine makes into it
// (Present, WaitForKeys, PollKeys), Type, Break, Lost, End and Resized
// append an event and return. The machine takes them once the display has
// returned: a break at once (ahead of keys typed before it), an end at once.
//
// How a host layer intercepts: a layer in front of the program (a find
// prompt, an overlay) sets a hook, from the display's Begin, and takes it
// away at its End. Every event a display appends goes to it first; the hook
// keeps a key or a resize from the program by returning true, and may
// Inject events for the program instead (a Down, a PgDn), which pass no
// hook. A break, a lost display and an end always go on: no layer can keep
// the run from taking them at once.
#pragma once
#include <cstdint>
#include <deque>

struct InputEvent {
  enum class Kind {
    Key,     // key: character code low, scan code high
    Break,   // Ctrl+Break: the keys typed before it are dropped
    Lost,    // the display is gone (the terminal closed): the run ends at once
    End,     // the run is to end with code, or to go on in then
    Resize,  // what the display shows on changed size; the program does not see it
  };
  Kind kind = Kind::Key;
  uint16_t key = 0;
  int code = 0;
  // With End: run in the program's place, once the display has returned,
  // and ends the run itself.
  void (*then)() = nullptr;
};

class KeyPath;

// A host layer between the displays and the program.
class InputHook {
 public:
  virtual ~InputHook() = default;
  // True when the layer keeps event (a key or a resize) from the program.
  virtual bool Intercept(const InputEvent& event, KeyPath& keys) = 0;
};

class KeyPath {
 public:
  KeyPath() = default;
  KeyPath(const KeyPath&) = delete;
  KeyPath& operator=(const KeyPath&) = delete;

  // A display's input, through the hook. Type is true when the key is
  // queued for the program (no hook kept it).
  bool Type(uint16_t key) { return Append({InputEvent::Kind::Key, key, 0, nullptr}); }
  void Break() { Append({InputEvent::Kind::Break, 0, 0, nullptr}); }
  // A key, or with isBreak Ctrl+Break: what a display's key event maps to.
  void Press(uint16_t key, bool isBreak) {
    if (isBreak) {
      Break();
    } else {
      Type(key);
    }
  }
  // The display is gone: the run ends at once, without the echo a stop
  // gives, and no stop is requested (it is not a signal).
  void Lost() { Append({InputEvent::Kind::Lost, 0, 0, nullptr}); }
  // The run is to end with code (a page that starts another run, a script
  // out of keys); with procedure, to go on in it in place of the program,
  // which must end the run itself.
  void End(int code) { Append({InputEvent::Kind::End, 0, code, nullptr}); }
  void EndWith(void (*procedure)()) { Append({InputEvent::Kind::End, 0, 0, procedure}); }
  void Resized() { Append({InputEvent::Kind::Resize, 0, 0, nullptr}); }

  // Appends event, unless the hook keeps it; true when it was queued.
  bool Append(const InputEvent& event);
  // Appends event for the program, past the hook.
  void Inject(const InputEvent& event);
  // The layer that sees what displays append; nullptr for none.
  void SetHook(InputHook* hook) { hook_ = hook; }

  // An end (or the display lost) is queued: a display takes no more input.
  bool ending() const { return ends_ > 0; }
  // Keys wait here, beyond the BIOS buffer.
  bool waiting() const { return keys_ > 0; }
  // Keys the program's buffer took from here this run.
  int given() const { return given_; }

  // For the machine, which pulls: the first event queued, keys only where
  // keyFits (the BIOS buffer has room), others past the keys that wait.
  bool Take(InputEvent& event, bool keyFits);

 private:
  void Count(const InputEvent& event, int change);

  std::deque<InputEvent> events_;
  int keys_ = 0, ends_ = 0;  // of events_
  InputHook* hook_ = nullptr;
  int given_ = 0;
};
