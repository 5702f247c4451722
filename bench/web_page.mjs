// The page in headless Chromium for bench/web_page.py: prints one JSON line
// when the first run waits for its first key (the time since navigation and
// the pictures drawn so far), then on a line of standard input presses Esc
// and prints the times of the pictures of the closing fade.
import { createInterface } from 'node:readline';

// The tests' pinned copy (npm ci --prefix tests).
const { chromium } = await import(
    new URL('../tests/node_modules/playwright-core/index.mjs', import.meta.url));

const [url, executablePath] = process.argv.slice(2);
const browser = await chromium.launch({
  executablePath,
  args: ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
         '--disable-background-networking', '--disable-component-update', '--disable-sync'],
});
const lines = createInterface({input: process.stdin})[Symbol.asyncIterator]();
try {
  const page = await browser.newPage({viewport: {width: 800, height: 600}});
  await page.addInitScript(() => {
    window.pictureTimes = [];
    const put = CanvasRenderingContext2D.prototype.putImageData;
    CanvasRenderingContext2D.prototype.putImageData = function (...args) {
      window.pictureTimes.push(performance.now());
      return put.apply(this, args);
    };
  });
  await page.goto(url);
  await page.waitForFunction(() => window.quarven && window.quarven.waiting, null,
                             {timeout: 30000});
  console.log(JSON.stringify(await page.evaluate(() => ({
    firstKeyWait: window.quarven.firstKeyWait, ready: window.quarven.ready,
    started: window.quarven.started, pictures: window.pictureTimes}))));
  await lines.next();
  const pressed = await page.evaluate(() => performance.now());
  await page.keyboard.press('Escape');
  await page.waitForFunction(() => window.quarven.exitCode !== null, null, {timeout: 30000});
  console.log(JSON.stringify(await page.evaluate((from) => ({
    pictures: window.pictureTimes.filter((t) => t >= from)}), pressed)));
} finally {
  await browser.close();
  process.exit(0);
}
