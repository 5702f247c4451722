// Drives the web page in headless Chromium through playwright-core, from a
// script of steps on standard input (JSON):
//   {"url": ..., "chromium": ..., "folder": ..., "steps": [STEP, ...]}
// "device": a playwright device profile by name ("iPhone 13", ...), or
// "viewport": [WIDTH, HEIGHT] (800x600 without either).
// STEP: {"started": true} waits for the first run to start; then at once
// {"press": KEY}, {"choose": PATH} (the page's file input), {"drop": PATH}
// (dropped on the page), {"swipe": ROWS} (a finger moved up ROWS and a half
// of the picture's rows, down where negative), {"tap": LABEL} (the button
// of that accessible name), {"tapScreen": true} (a tap on the picture),
// {"wheel": [DELTA_Y, MODE]} (a wheel event of
// that delta mode: 0 pixels, as the mouse's own; 1 lines and 2 pages,
// dispatched), {"turn": [WIDTH, HEIGHT]} (a new viewport),
// {"offline": true} (the network gone), {"reload": true}, {"worker": true}
// (waits until a service worker controls the page);
// then waits until the page waits for a key with "given" keys given in run
// number "run" (or {"ended": true}: the run ended); then
// {"capture": NAME} writes the canvas to FOLDER/NAME.rgba (720x400, bytes
// R G B A), {"select": NAME} drags the mouse over the picture and keeps the
// selected text, {"layout": NAME} the places of the page's parts,
// {"axe": NAME} axe-core's serious and critical violations, {"look": NAME}
// what the page says (status, name, hint, focus, meta, manifest),
// {"anchors": NAME} the text layer's links (href, rel, target, text) and
// its text. {"type": TEXT} types the text at once; {"prompt": LINE} waits
// until the find prompt shows LINE ("" once it has closed).
// Prints {"errors": [...], "state": window.quarven, "box": the canvas's
// place [x, y, width, height], "keys": [[KeyboardEvent.key, whether the
// page kept it from the browser], ...], "selected", "layouts", "axe",
// "looks", "anchors": {NAME: ...}} as JSON.
import { chromium, devices } from 'playwright-core';
import { writeFileSync, readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { basename, join } from 'node:path';

const script = JSON.parse(readFileSync(0, 'utf8'));
const browser = await chromium.launch({
  executablePath: script.chromium,
  args: ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
         '--disable-background-networking', '--disable-component-update', '--disable-sync'],
});
const errors = [];
const selected = {}, layouts = {}, axe = {}, looks = {}, anchors = {};

// A finger moved straight up (rows > 0) or down from the picture's middle,
// in steps of a fifth of a row, as touch events.
async function swipe(page, session, rows) {
  const {x, y, row} = await page.evaluate(() => {
    const r = document.getElementById('screen').getBoundingClientRect();
    const lines = document.getElementById('text').textContent.split('\n').length;
    return {x: r.x + r.width / 2, y: r.y + r.height / 2, row: r.height / Math.max(lines, 25)};
  });
  const distance = (Math.abs(rows) + 0.5) * row, sign = rows > 0 ? -1 : 1;
  const point = (d) => [{x, y: y - sign * distance / 2 + sign * d, id: 1}];
  await session.send('Input.dispatchTouchEvent', {type: 'touchStart', touchPoints: point(0)});
  for (let d = row / 5; d < distance; d += row / 5) {
    await session.send('Input.dispatchTouchEvent', {type: 'touchMove', touchPoints: point(d)});
  }
  await session.send('Input.dispatchTouchEvent', {type: 'touchMove', touchPoints: point(distance)});
  await session.send('Input.dispatchTouchEvent', {type: 'touchEnd', touchPoints: []});
}

async function wheel(page, [delta, mode]) {
  const box = await page.locator('#screen').boundingBox();
  if (mode === 0) {
    await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
    await page.mouse.wheel(0, delta);
    return;
  }
  await page.evaluate(({delta, mode}) => {
    document.getElementById('screen').dispatchEvent(new WheelEvent('wheel', {
      deltaY: delta, deltaMode: mode, bubbles: true, cancelable: true}));
  }, {delta, mode});
}

// The selection a mouse makes from the picture's top left corner to its
// bottom right.
async function select(page) {
  const box = await page.locator('#screen').boundingBox();
  await page.mouse.move(box.x + 1, box.y + 1);
  await page.mouse.down();
  await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2, {steps: 4});
  await page.mouse.move(box.x + box.width - 1, box.y + box.height - 1, {steps: 4});
  await page.mouse.up();
  const text = await page.evaluate(() => document.getSelection().toString());
  await page.evaluate(() => document.getSelection().removeAllRanges());
  return text;
}

async function layout(page) {
  return page.evaluate(() => {
    const place = (id) => {
      const element = document.getElementById(id);
      if (!element || element.hidden) return null;
      const r = element.getBoundingClientRect();
      return [r.x, r.y, r.width, r.height];
    };
    return {viewport: [window.innerWidth, window.innerHeight], ratio: window.devicePixelRatio,
            scrollWidth: document.documentElement.scrollWidth,
            scrollHeight: document.documentElement.scrollHeight,
            canvas: place('screen'), view: place('view'), open: place('open'), keys: place('keys'),
            smooth: document.getElementById('screen').classList.contains('smooth')};
  });
}

async function runAxe(page) {
  const require = createRequire(import.meta.url);
  await page.addScriptTag({path: require.resolve('axe-core/axe.min.js')});
  return page.evaluate(async () => {
    const result = await window.axe.run(document);
    return result.violations.filter((v) => v.impact === 'serious' || v.impact === 'critical')
        .map((v) => v.id + ': ' + v.help + ' (' + v.nodes.map((n) => n.target.join(' ')).join(', ') + ')');
  });
}

async function look(page) {
  return page.evaluate(async () => {
    const manifestLink = document.querySelector('link[rel="manifest"]');
    let manifest = null;
    if (manifestLink) {
      const response = await fetch(manifestLink.href);
      manifest = response.ok ? await response.json() : null;
      if (manifest) {
        for (const icon of manifest.icons || []) {
          const image = new Image();
          image.src = new URL(icon.src, manifestLink.href).href;
          await image.decode().catch(() => {});
          icon.loaded = [image.naturalWidth, image.naturalHeight];
        }
      }
    }
    const hint = document.getElementById('hint');
    const active = document.activeElement;
    return {
      status: document.getElementById('status').textContent,
      name: document.getElementById('name').textContent,
      hint: hint.textContent, hintOpacity: getComputedStyle(hint).opacity,
      focus: active && active !== document.body ? active.id || active.getAttribute('aria-label') : null,
      description: (document.querySelector('meta[name="description"]') || {}).content || null,
      icon: (document.querySelector('link[rel="icon"]') || {}).href || null,
      manifest,
      worker: navigator.serviceWorker && navigator.serviceWorker.controller ?
          navigator.serviceWorker.controller.scriptURL : null,
      // A file the worker never stored: there only while the server is.
      unstored: await fetch('unstored-' + Math.random() + '.nfo').then((r) => r.status, () => 'failed'),
    };
  });
}

let page = null;
try {
  let options = {viewport: {width: 800, height: 600}};
  if (script.device) {
    options = devices[script.device];
    if (!options) throw new Error('no device profile ' + script.device);
  } else if (script.viewport) {
    options = {viewport: {width: script.viewport[0], height: script.viewport[1]}};
  }
  const context = await browser.newContext(options);
  page = await context.newPage();
  const session = await context.newCDPSession(page);
  await page.addInitScript(() => {
    window.keysSeen = [];
    window.addEventListener('keydown', (e) => window.keysSeen.push([e.key, e.defaultPrevented]));
  });
  page.on('pageerror', (error) => errors.push('page error: ' + error.message));
  page.on('console', (message) => {
    const probe = /unstored-/.test(message.location().url || '');
    if (message.type() === 'error' && !probe) errors.push('console: ' + message.text());
  });
  page.on('requestfailed', (request) => {
    if (!/unstored-/.test(request.url())) errors.push('request failed: ' + request.url());
  });
  await page.goto(script.url);
  for (const step of script.steps) {
    if (step.started) {
      await page.waitForFunction(() => window.quarven && window.quarven.running, null,
                                 {timeout: 20000});
    }
    if (step.press) await page.keyboard.press(step.press);
    if (step.type) await page.keyboard.type(step.type);
    if (step.prompt !== undefined) {
      await page.waitForFunction((line) => window.quarven && window.quarven.prompt === line,
                                 step.prompt, {timeout: 20000});
    }
    if (step.choose) await page.setInputFiles('#file', step.choose);
    if (step.drop) {
      await page.evaluate(({name, bytes}) => {
        const data = Uint8Array.from(atob(bytes), (c) => c.charCodeAt(0));
        const transfer = new DataTransfer();
        transfer.items.add(new File([data], name));
        document.dispatchEvent(new DragEvent('drop', {dataTransfer: transfer, bubbles: true,
                                                      cancelable: true}));
      }, {name: basename(step.drop), bytes: readFileSync(step.drop).toString('base64')});
    }
    if (step.swipe) await swipe(page, session, step.swipe);
    if (step.tap) await page.locator(`button[aria-label="${step.tap}"]`).tap();
    if (step.tapScreen) {
      const box = await page.locator('#screen').boundingBox();
      await page.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
    }
    if (step.wheel) await wheel(page, step.wheel);
    if (step.turn) {
      await page.setViewportSize({width: step.turn[0], height: step.turn[1]});
      await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => done())));
    }
    if (step.worker) {
      await page.evaluate(() => navigator.serviceWorker.ready);
      await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null,
                                 {timeout: 20000});
    }
    if (step.offline) await context.setOffline(true);
    if (step.reload) await page.reload();
    if (step.ended) {
      await page.waitForFunction(() => window.quarven && !window.quarven.running &&
                                 window.quarven.exitCode !== null, null, {timeout: 20000});
    } else if (step.given !== undefined) {
      await page.waitForFunction(({given, run}) => window.quarven && window.quarven.waiting &&
                                 window.quarven.given === given && window.quarven.runs === run,
                                 {given: step.given, run: step.run || 1}, {timeout: 20000});
    }
    if (step.capture) {
      const rgba = await page.evaluate(() => {
        const canvas = document.getElementById('screen');
        const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
        let text = '';
        for (let i = 0; i < data.length; i += 0x8000) {
          text += String.fromCharCode.apply(null, data.subarray(i, i + 0x8000));
        }
        return btoa(text);
      });
      writeFileSync(join(script.folder, step.capture + '.rgba'), Buffer.from(rgba, 'base64'));
    }
    if (step.select) selected[step.select] = await select(page);
    if (step.layout) layouts[step.layout] = await layout(page);
    if (step.axe) axe[step.axe] = await runAxe(page);
    if (step.look) looks[step.look] = await look(page);
    if (step.anchors) {
      anchors[step.anchors] = await page.evaluate(() => ({
        links: Array.from(document.querySelectorAll('#text a')).map((a) => ({
          href: a.getAttribute('href'), rel: a.rel, target: a.target, text: a.textContent})),
        text: document.getElementById('text').textContent,
      }));
    }
  }
  const state = await page.evaluate(() => window.quarven);
  const box = await page.evaluate(() => {
    const r = document.getElementById('screen').getBoundingClientRect();
    return [r.x, r.y, r.width, r.height];
  });
  const keys = await page.evaluate(() => window.keysSeen);
  console.log(JSON.stringify({errors, state, box, keys, selected, layouts, axe, looks, anchors}));
} catch (error) {
  const state = page ? await page.evaluate(() => window.quarven).catch(() => null) : null;
  console.log(JSON.stringify({errors: [...errors, 'driver: ' + error.message], state}));
} finally {
  await browser.close();
}
