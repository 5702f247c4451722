// Opens a web page in headless Chromium at 720 CSS pixels wide, device
// scale 1, as tall as its <pre>, once its fonts are loaded, and writes a
// screenshot: node html_shot.mjs PLAYWRIGHT CHROMIUM PAGE.html OUT.png
// prints {"width", "height", "fontLoaded", "errors"} as JSON.
import { createRequire } from 'node:module';
import { join } from 'node:path';

const [playwright, executablePath, pagePath, outPath] = process.argv.slice(2);
const { chromium } = createRequire(import.meta.url)(playwright);
const browser = await chromium.launch({
  executablePath, args: ['--headless', '--disable-gpu', '--no-first-run']});
const errors = [];
try {
  const page = await browser.newPage({viewport: {width: 720, height: 400}, deviceScaleFactor: 1});
  page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
  page.on('pageerror', (e) => errors.push(String(e)));
  page.on('request', (r) => { if (!r.url().startsWith('file:') && !r.url().startsWith('data:'))
    errors.push('fetched ' + r.url()); });
  await page.goto('file://' + pagePath);
  await page.evaluate(() => document.fonts.ready);
  const fontLoaded = await page.evaluate(
      () => [...document.fonts].some((f) => f.status === 'loaded'));
  const box = await page.locator('pre').boundingBox();
  await page.setViewportSize({width: 720, height: Math.max(1, Math.round(box.height))});
  await page.screenshot({path: outPath, clip: {x: 0, y: 0, width: 720, height: box.height}});
  console.log(JSON.stringify({width: box.width, height: box.height, fontLoaded, errors}));
} finally {
  await browser.close();
}
