// Drives the web page in headless Chromium through playwright-core, from a
// script of steps on standard input (JSON):
//   {"url": ..., "chromium": ..., "folder": ..., "steps": [STEP, ...]}
// STEP: {"started": true} waits for the first run to start; then
// {"press": KEY}, {"choose": PATH} (the page's file input) or
// {"drop": PATH} (dropped on the page) at once, then
// waits until the page waits for a key with "given" keys given in run
// number "run" (or {"ended": true}: the run ended), then {"capture": NAME}
// writes the canvas to FOLDER/NAME.rgba (720x400, bytes R G B A).
// "viewport": [WIDTH, HEIGHT] sets the page's size (800x600 without it).
// Prints {"errors": [...], "state": window.quarven, "box": the canvas's
// place [x, y, width, height], "keys": [[KeyboardEvent.key, whether the
// page kept it from the browser], ...]} as JSON.
import { chromium } from 'playwright-core';
import { writeFileSync, readFileSync } from 'node:fs';
import { basename, join } from 'node:path';

const script = JSON.parse(readFileSync(0, 'utf8'));
const browser = await chromium.launch({
  executablePath: script.chromium,
  args: ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
         '--disable-background-networking', '--disable-component-update', '--disable-sync'],
});
const errors = [];
try {
  const [width, height] = script.viewport || [800, 600];
  const page = await browser.newPage({viewport: {width, height}});
  await page.addInitScript(() => {
    window.keysSeen = [];
    window.addEventListener('keydown', (e) => window.keysSeen.push([e.key, e.defaultPrevented]));
  });
  page.on('pageerror', (error) => errors.push('page error: ' + error.message));
  page.on('console', (message) => {
    if (message.type() === 'error') errors.push('console: ' + message.text());
  });
  page.on('requestfailed', (request) => errors.push('request failed: ' + request.url()));
  await page.goto(script.url);
  for (const step of script.steps) {
    if (step.started) {
      await page.waitForFunction(() => window.quarven && window.quarven.running, null,
                                 {timeout: 20000});
    }
    if (step.press) await page.keyboard.press(step.press);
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
  }
  const state = await page.evaluate(() => window.quarven);
  const box = await page.evaluate(() => {
    const r = document.getElementById('screen').getBoundingClientRect();
    return [r.x, r.y, r.width, r.height];
  });
  const keys = await page.evaluate(() => window.keysSeen);
  console.log(JSON.stringify({errors, state, box, keys}));
} catch (error) {
  console.log(JSON.stringify({errors: [...errors, 'driver: ' + error.message], state: null}));
} finally {
  await browser.close();
}
