// The page around the program: starts its runs, feeds it the page's keys
// (typed, tapped on its buttons, swiped or wheeled), draws its pictures on
// the canvas, keeps the screen's text beside them and hands it the file to
// show.
'use strict';
(function () {
  // The picture's size, its 4:3 area, the longest name a run takes and a
  // break's exit code: the program's own numbers (WebFacts), once it is loaded.
  let Width = 0, Height = 0, StretchedHeight = 0, NameBytes = 0, BreakExitCode = 0;
  const NoEvent = -1, NewRunEvent = -2, Ctrl = 1, Alt = 2, Shift = 4;
  const SampleName = 'QUARVEN.NFO';
  const Folder = '/files';
  // The wheel: a notch of a mouse wheel is about 100 pixels or 3 lines in
  // the browsers; finer steps (touchpads) add up to whole notches.
  const NotchPixels = 100, LinePixels = NotchPixels / 3, PageMode = 2;
  const TapPixels = 10;  // a touch that moves less is a tap, not a swipe
  const Ended = 'Press a key or tap to view again.';
  const KeysHint = 'Keys: Up and Down scroll, PgUp and PgDn page, Home and End, / finds, Esc ends.';
  const TouchHint = 'Swipe up or down to scroll, or use the keys below.';

  const canvas = document.getElementById('screen');
  const context = canvas.getContext('2d', {alpha: false});
  let image = null;
  const view = document.getElementById('view');
  const box = document.getElementById('screen-box');
  const text = document.getElementById('text');
  const keys = document.getElementById('keys');
  const status = document.getElementById('status');
  const named = document.getElementById('name');
  const hint = document.getElementById('hint');
  const chooser = document.getElementById('file');

  // What the page is doing, for people (the status line) and tests.
  const state = window.quarven = {
    runs: 0,          // runs started
    running: false,
    waiting: false,   // the program waits for a key
    given: 0,         // keys given to the program this run
    exitCode: null,   // of the last run
    output: '',       // its standard output
    notes: '',        // fewer lines read than its file holds, and why
    named: '',        // what the bar says of the file: its name, then what the run read in it
    pictures: 0,      // pictures drawn on the canvas
    texts: 0,         // screens of text given to the text layer
    links: [],        // the links in the text layer: {row, column, text, url}
    prompt: '',       // the find prompt's line while it is open
    firstKeyWait: null,  // performance.now() when the first run first waited for a key
    started: null,    // performance.now() when the last run started
    ready: null,      // performance.now() when the program was ready
    errors: [],       // what failed in the page itself
  };

  let program = null;
  let file = null;  // {name, bytes}: what the next run shows
  let replacing = false;  // a new file waits for the current run to end
  const events = [];
  let wake = null;
  let rows = 25;  // rows of text on the screen

  function say(words) { status.textContent = words; }

  // The largest whole scale of the 4:3 picture in device pixels that fits
  // where at least one CSS pixel a dot does; below that, the largest 4:3
  // area, smoothly scaled.
  function place() {
    if (!Width) return;  // until the program says its size
    const ratio = window.devicePixelRatio || 1;
    const areaWidth = view.clientWidth, areaHeight = view.clientHeight;
    const stretched = StretchedHeight;
    const fit = Math.min(areaWidth / Width, areaHeight / stretched);
    let w, h;
    if (fit >= 1) {
      const scale = Math.floor(fit * ratio);
      w = Width * scale / ratio;
      h = stretched * scale / ratio;
    } else {
      w = Math.floor(Width * fit * ratio) / ratio;
      h = Math.floor(stretched * fit * ratio) / ratio;
    }
    canvas.classList.toggle('smooth', fit < 1);
    box.style.width = w + 'px';
    box.style.height = h + 'px';
    box.style.left = Math.floor((areaWidth - w) / 2 * ratio) / ratio + 'px';
    box.style.top = Math.floor((areaHeight - h) / 2 * ratio) / ratio + 'px';
    fitText();
  }

  // The text's rows as high as the picture's, its 80 columns as wide.
  function fitText() {
    const row = box.clientHeight / rows;
    text.style.fontSize = row + 'px';
    text.style.lineHeight = row + 'px';
    text.style.transform = 'none';
    const measure = document.createElement('span');
    measure.textContent = 'M'.repeat(80);
    text.appendChild(measure);
    const wide = measure.getBoundingClientRect().width;
    measure.remove();
    if (wide > 0) text.style.transform = 'scaleX(' + box.clientWidth / wide + ')';
  }

  // The program's side, called from its code.
  const page = {
    draw(heap, address) {
      image.data.set(heap.subarray(address, address + Width * Height * 4));
      context.putImageData(image, 0, 0);
      state.pictures++;
    },
    // The screen's rows, each a line; the layer drops their trailing
    // blanks. Links (a line each: row, column, columns, URL) become anchors.
    text(screen, links) {
      const lines = screen.replace(/ +$/gm, '').split('\n');
      lines.pop();
      if (lines.length !== rows) {
        rows = lines.length;
        fitText();
      }
      const byRow = new Map();
      state.links = [];
      for (const entry of links.split('\n')) {
        const [row, column, length, url] = entry.split(' ');
        if (url === undefined) continue;
        const link = {row: +row, column: +column, length: +length, url: url};
        if (!byRow.has(link.row)) byRow.set(link.row, []);
        byRow.get(link.row).push(link);
      }
      const layer = document.createDocumentFragment();
      lines.forEach(function (line, row) {
        const characters = Array.from(line);
        let at = 0;
        for (const link of byRow.get(row) || []) {
          layer.append(characters.slice(at, link.column).join(''));
          const anchor = document.createElement('a');
          anchor.href = link.url;
          anchor.rel = 'noopener noreferrer';
          anchor.target = '_blank';
          anchor.textContent = characters.slice(link.column, link.column + link.length).join('');
          layer.append(anchor);
          state.links.push({row: row, column: link.column, text: anchor.textContent, url: link.url});
          at = link.column + link.length;
        }
        layer.append(characters.slice(at).join('') + (row + 1 < lines.length ? '\n' : ''));
      });
      text.replaceChildren(layer);
      state.texts++;
    },
    // The find prompt, drawn on the canvas by the program's side; '' when closed.
    prompt(line) {
      state.prompt = line;
    },
    keyWait(given) {
      state.waiting = true;
      state.given = given;
      if (state.firstKeyWait === null) state.firstKeyWait = performance.now();
    },
    takeEvent(write) {
      if (replacing) return NewRunEvent;
      const event = events.shift();
      if (!event) return NoEvent;
      state.waiting = false;
      write(event.key, event.code);
      return event.flags;
    },
    waitEvent(ms) {
      if (events.length || replacing) return Promise.resolve();
      return new Promise(function (resolve) {
        const timer = ms >= 0 ? setTimeout(done, ms) : null;
        function done() {
          clearTimeout(timer);
          wake = null;
          resolve();
        }
        wake = done;
      });
    },
    // The run has read its file: its SAUCE caption and how it was read,
    // where it was not as DOS reads it, go beside its name.
    read(caption, reading) {
      state.named = named.textContent =
          [file.name, caption, reading].filter(Boolean).join(' \u2014 ');
    },
    ended(output, notes) {
      state.output = output;
      state.notes = notes;
    },
  };

  function poke() {
    if (wake) wake();
  }

  // Whether the program takes the key, asked while it sleeps: straight,
  // as ccall would take the call for a part of the sleeping run.
  function keyTaken(key, code, flags) {
    const at = program._WebKeyEvent(), size = program._WebKeyNameSize();
    program.stringToUTF8(key, at, size);
    program.stringToUTF8(code, at + size, size);
    return program._WebKeyTaken(flags) !== 0;
  }

  // The one way in for every key, whatever gave it: a key the program
  // takes goes to it, or starts a run that has ended again (true); others
  // stay the browser's (false).
  function press(key, code, flags) {
    if (!program || !keyTaken(key, code, flags)) return false;
    if (!state.running) {
      start();
      return true;
    }
    events.push({key: key, code: code, flags: flags});
    fadeHint();
    poke();
    return true;
  }

  // The hint of the keys goes once a key has been given.
  function fadeHint() {
    if (hint.classList.contains('gone')) return;
    hint.classList.add('gone');
    hint.addEventListener('transitionend', function () { hint.hidden = true; }, {once: true});
  }

  function flagsOf(event) {
    return (event.ctrlKey ? Ctrl : 0) | (event.altKey ? Alt : 0) | (event.shiftKey ? Shift : 0);
  }

  // Controls keep the keys that work them: Enter and Space press the
  // focused button or open the chooser.
  function forControl(event) {
    const control = event.target.closest && event.target.closest('button, input, label');
    return control !== null && (event.key === 'Enter' || event.key === ' ');
  }

  document.addEventListener('keydown', function (event) {
    if (!program || event.metaKey || forControl(event)) return;
    seeKeyboard();
    // A key held since the run ended (its Esc repeating) does not start it again.
    if (!state.running && event.repeat) return;
    if (press(event.key, event.code, flagsOf(event))) event.preventDefault();
  });

  // The on-screen keys, for screens without a keyboard.
  keys.addEventListener('click', function (event) {
    const button = event.target.closest('button');
    if (button) press(button.dataset.key, button.dataset.key, 0);
  });

  // Shown where the pointer is coarse (a touch screen), or once a touch
  // is seen, until a keyboard is.
  let keyboardSeen = false;
  function showKeys(shown) {
    if (keys.hidden === !shown) return;
    keys.hidden = !shown;
    hint.textContent = shown ? TouchHint : KeysHint;
  }
  function seeKeyboard() {
    keyboardSeen = true;
    showKeys(false);
  }
  hint.textContent = KeysHint;
  if (!window.matchMedia('(any-pointer: fine)').matches) showKeys(true);

  // A vertical swipe scrolls a line for each row's height it moves: up is
  // Down, down is Up. A tap on a run that has ended starts it again.
  let swipe = null;
  view.addEventListener('pointerdown', function (event) {
    if (event.pointerType === 'mouse') return;
    if (!keyboardSeen) showKeys(true);
    swipe = {id: event.pointerId, from: event.clientY, anchor: event.clientY, moved: 0};
  });
  view.addEventListener('pointermove', function (event) {
    if (!swipe || event.pointerId !== swipe.id) return;
    const row = box.clientHeight / rows;
    let offset = event.clientY - swipe.anchor;
    swipe.moved = Math.max(swipe.moved, Math.abs(event.clientY - swipe.from));
    if (!state.running) return;
    for (; offset <= -row; offset += row, swipe.anchor -= row) press('ArrowDown', 'ArrowDown', 0);
    for (; offset >= row; offset -= row, swipe.anchor += row) press('ArrowUp', 'ArrowUp', 0);
  });
  function swipeEnded(event) {
    if (!swipe || event.pointerId !== swipe.id) return;
    const tapped = event.type === 'pointerup' && swipe.moved < TapPixels;
    swipe = null;
    if (tapped && program && !state.running) start();
  }
  view.addEventListener('pointerup', swipeEnded);
  view.addEventListener('pointercancel', swipeEnded);

  // A click (not the end of a selection) on a run that has ended starts it again.
  view.addEventListener('click', function (event) {
    if (event.pointerType && event.pointerType !== 'mouse') return;
    if (event.target.closest && event.target.closest('a')) return;  // a link followed
    if (program && !state.running && document.getSelection().isCollapsed) start();
  });

  // The wheel: a notch is one line, Down or Up; a page of the wheel is PgDn or PgUp.
  let wheeled = 0;
  document.addEventListener('wheel', function (event) {
    if (event.ctrlKey) return;  // the browser's zoom
    event.preventDefault();
    if (!state.running) return;
    if (event.deltaMode === PageMode) {
      const key = event.deltaY > 0 ? 'PageDown' : 'PageUp';
      for (let n = Math.round(Math.abs(event.deltaY)) || 1; n > 0; --n) press(key, key, 0);
      return;
    }
    const pixels = event.deltaY * (event.deltaMode === 0 ? 1 : LinePixels);
    if (pixels === 0) return;
    if (Math.sign(pixels) !== Math.sign(wheeled)) wheeled = 0;
    // A step of half a notch or more is a notch of its own; smaller ones add up.
    if (Math.abs(pixels) >= NotchPixels / 2) {
      wheeled = Math.sign(pixels) * Math.max(NotchPixels, Math.round(Math.abs(pixels) / NotchPixels) * NotchPixels);
    } else {
      wheeled += pixels;
    }
    for (; wheeled >= NotchPixels; wheeled -= NotchPixels) press('ArrowDown', 'ArrowDown', 0);
    for (; wheeled <= -NotchPixels; wheeled += NotchPixels) press('ArrowUp', 'ArrowUp', 0);
  }, {passive: false});

  function open(name, bytes) {
    file = {name: name, bytes: bytes};
    if (state.running) {
      replacing = true;
      poke();
    } else if (program) {
      start();
    }
  }

  function openLocal(local) {
    if (!local) return;
    local.arrayBuffer().then(function (buffer) {
      open(local.name, new Uint8Array(buffer));
    }, function (error) {
      say('Cannot read ' + local.name + ': ' + error.message);
    });
  }

  chooser.addEventListener('change', function () {
    openLocal(chooser.files[0]);
    chooser.value = '';
    chooser.blur();
  });
  document.addEventListener('dragover', function (event) {
    event.preventDefault();
    document.body.classList.add('dragging');
  });
  document.addEventListener('dragleave', function () {
    document.body.classList.remove('dragging');
  });
  document.addEventListener('drop', function (event) {
    event.preventDefault();
    document.body.classList.remove('dragging');
    openLocal(event.dataTransfer.files[0]);
  });

  // A name as the program takes it: at most NameBytes bytes of UTF-8.
  function fitName(name) {
    const encoder = new TextEncoder();
    const characters = Array.from(name);
    while (encoder.encode(characters.join('')).length > NameBytes) characters.pop();
    return characters.join('');
  }

  // How a run ended, in words.
  function endWords(code) {
    if (code === 0) return 'The viewer has ended.';
    if (code === BreakExitCode) return 'The viewer was stopped (Ctrl+Break).';
    return 'The viewer stopped on an error (exit code ' + code + ').';
  }

  // A run on the current file, by its name in the program's file folder
  // (nothing there when it could not be had: the program shows an empty page).
  function start() {
    const fs = program.FS;
    for (const old of fs.readdir(Folder)) {
      if (old !== '.' && old !== '..') fs.unlink(Folder + '/' + old);
    }
    const name = fitName(file.name);
    if (file.bytes) fs.writeFile(Folder + '/' + name, file.bytes);
    fs.chdir(Folder);
    replacing = false;
    events.length = 0;
    state.runs++;
    state.started = performance.now();
    state.running = true;
    state.given = 0;
    state.exitCode = null;
    document.body.classList.remove('ended');
    state.named = named.textContent = file.name;
    say(file.note || '');
    program.ccall('WebRun', 'number', ['string'], [name], {async: true}).then(function (code) {
      state.running = false;
      state.waiting = false;
      if (replacing) {
        start();
        return;
      }
      document.body.classList.add('ended');
      const output = state.output.replace(/[\r\n]+/g, ' ').trim();
      say([output, state.notes.trim(), endWords(code), Ended].filter(Boolean).join(' '));
      state.exitCode = code;
    }, failed);
  }

  function failed(error) {
    state.errors.push(String(error));
    say('The program failed: ' + error);
    throw error;
  }

  // ?file=NAME: a file beside the page, by a plain name only.
  function firstFile() {
    const asked = new URLSearchParams(window.location.search).get('file');
    let name = SampleName;
    if (asked !== null) {
      if (!/^[^/\\:?#%]+$/.test(asked) || asked === '.' || asked === '..') {
        return Promise.resolve(unread(asked, '?file= takes the name of a file beside this page.'));
      }
      name = asked;
    }
    return fetch(encodeURIComponent(name)).then(function (response) {
      if (!response.ok) throw new Error('HTTP ' + response.status);
      return response.arrayBuffer();
    }).then(function (buffer) {
      return {name: name, bytes: new Uint8Array(buffer)};
    }, function (error) {
      return unread(name, 'Cannot load ' + name + ': ' + error.message + '.');
    });
  }

  // A file that could not be had: the run shows it as missing, the status why.
  function unread(name, note) {
    const safe = name.replace(/[/\\]/g, '_');
    return {name: /^\.*$/.test(safe) ? '_' + safe : safe, bytes: null, note: note};
  }

  // Offline once loaded: the service worker keeps the page, the program and the sample.
  if ('serviceWorker' in navigator && window.isSecureContext) {
    navigator.serviceWorker.register('sw.js').catch(function (error) {
      state.errors.push('service worker: ' + error);
    });
  }

  // Placed again whenever its area changes: the window, a turn, the keys
  // shown or hidden, the bar's words wrapping onto more lines.
  if (window.ResizeObserver) {
    new ResizeObserver(function () { place(); }).observe(view);
  } else {
    window.addEventListener('resize', place);
  }
  place();
  Promise.all([createQuarven({page: page}), firstFile()]).then(function (both) {
    program = both[0];
    const facts = JSON.parse(program.UTF8ToString(program._WebFacts()));
    Width = facts.width;
    Height = facts.height;
    StretchedHeight = facts.stretchedHeight;
    NameBytes = facts.nameBytes;
    BreakExitCode = facts.breakExitCode;
    canvas.width = Width;
    canvas.height = Height;
    image = context.createImageData(Width, Height);
    place();
    state.ready = performance.now();
    program.FS.mkdir(Folder);
    if (!file) file = both[1];
    start();
  }, failed);
})();
