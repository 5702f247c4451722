// The page around the program: starts its runs, feeds it the page's keys,
// draws its pictures on the canvas and hands it the file to show.
'use strict';
(function () {
  const Width = 720, Height = 400, Aspect = 4 / 3;
  const NoEvent = -1, NewRunEvent = -2, Ctrl = 1, Alt = 2;
  const SampleName = 'QUARVEN.NFO';
  const Folder = '/files';
  const NameBytes = 255;  // the longest name the program takes

  const canvas = document.getElementById('screen');
  const context = canvas.getContext('2d', {alpha: false});
  const image = context.createImageData(Width, Height);
  const status = document.getElementById('status');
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
    pictures: 0,      // pictures drawn on the canvas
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

  function say(text) { status.textContent = text; }

  // The largest whole scale of the 4:3 picture that fits, in device pixels.
  function place() {
    const ratio = window.devicePixelRatio || 1;
    const width = Math.floor(window.innerWidth * ratio);
    const height = Math.floor(window.innerHeight * ratio);
    const stretched = Width / Aspect;
    let scale = Math.min(Math.floor(width / Width), Math.floor(height / stretched));
    let w, h;
    if (scale >= 1) {
      w = Width * scale;
      h = stretched * scale;
    } else if (width / height <= Aspect) {
      w = width;
      h = Math.floor(width / Aspect);
    } else {
      h = height;
      w = Math.floor(height * Aspect);
    }
    canvas.style.width = w / ratio + 'px';
    canvas.style.height = h / ratio + 'px';
    canvas.style.left = Math.floor((width - w) / 2) / ratio + 'px';
    canvas.style.top = Math.floor((height - h) / 2) / ratio + 'px';
  }

  // The program's side, called from its code.
  const page = {
    draw(heap, address) {
      image.data.set(heap.subarray(address, address + Width * Height * 4));
      context.putImageData(image, 0, 0);
      state.pictures++;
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
  function keyTaken(event, flags) {
    const at = program._WebKeyEvent(), size = program._WebKeyNameSize();
    program.stringToUTF8(event.key, at, size);
    program.stringToUTF8(event.code, at + size, size);
    return program._WebKeyTaken(flags) !== 0;
  }

  function flagsOf(event) { return (event.ctrlKey ? Ctrl : 0) | (event.altKey ? Alt : 0); }

  document.addEventListener('keydown', function (event) {
    if (!program || event.metaKey) return;
    if (!state.running) {
      // A key held since the run ended (its Esc repeating) does not start it again.
      if (event.repeat || event.key === 'Shift' || event.key === 'Control' ||
          event.key === 'Alt') {
        return;
      }
      event.preventDefault();
      start();
      return;
    }
    const flags = flagsOf(event);
    if (!keyTaken(event, flags)) return;
    event.preventDefault();
    events.push({key: event.key, code: event.code, flags: flags});
    poke();
  });

  canvas.addEventListener('click', function () {
    if (program && !state.running) start();
  });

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
    if (!file.note) say(file.name);
    program.ccall('WebRun', 'number', ['string'], [name], {async: true}).then(function (code) {
      state.running = false;
      state.waiting = false;
      if (replacing) {
        start();
        return;
      }
      document.body.classList.add('ended');
      const output = state.output.replace(/[\r\n]+/g, ' ').trim();
      say((output ? output + ' ' : '') + state.notes + 'Ended with exit code ' + code +
          '. Press a key or click to view ' + file.name + ' again.');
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
        return Promise.resolve(unread(asked, '?file= takes the name of a file beside this page'));
      }
      name = asked;
    }
    return fetch(encodeURIComponent(name)).then(function (response) {
      if (!response.ok) throw new Error('HTTP ' + response.status);
      return response.arrayBuffer();
    }).then(function (buffer) {
      return {name: name, bytes: new Uint8Array(buffer)};
    }, function (error) {
      return unread(name, 'Cannot load ' + name + ': ' + error.message);
    });
  }

  // A file that could not be had: the run shows it as missing, the status why.
  function unread(name, note) {
    say(note);
    const safe = name.replace(/[/\\]/g, '_');
    return {name: /^\.*$/.test(safe) ? '_' + safe : safe, bytes: null, note: note};
  }

  window.addEventListener('resize', place);
  place();
  Promise.all([createQuarven({page: page}), firstFile()]).then(function (both) {
    program = both[0];
    state.ready = performance.now();
    program.FS.mkdir(Folder);
    if (!file) file = both[1];
    start();
  }, failed);
})();
