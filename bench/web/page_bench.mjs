// The browser build's figures, in headless Chromium against the real server on loopback:
//   - the download: page, script, module and data, raw and as sent compressed;
//   - the time from navigation to the first frame on the screen, cold and cached;
//   - the frames a second and the longest frame on the game screen with both panels open;
//   - the page's memory (JavaScript heap and the module's memory) over a stretch of play.
//
//   node bench/web/page_bench.mjs [--play-minutes N] [--frame-seconds N]
//
// Run after scripts/build-web.sh and npm ci in tests/web; prints one line a figure.
import { statSync } from 'node:fs';
import { join } from 'node:path';
import { GameServer, Phone, launchBrowser, webDir } from '../../tests/web/game.mjs';

const option = (name, fallback) => {
  const at = process.argv.indexOf(name);
  return at > 0 ? Number(process.argv[at + 1]) : fallback;
};
const playMinutes = option('--play-minutes', 10);
const frameSeconds = option('--frame-seconds', 60);

const kb = (n) => `${(n / 1024).toFixed(0)} KiB`;
const files = ['index.html', 'page.js', 'page.css', 'straatwaarde.js', 'straatwaarde.wasm',
               'straatwaarde.data'];
let raw = 0;
let gz = 0;
for (const f of files) {
  const r = statSync(join(webDir, f)).size;
  const z = statSync(join(webDir, `${f}.gz`)).size;
  raw += r;
  gz += z;
  console.log(`size ${f}: ${kb(r)} raw, ${kb(z)} gzip`);
}
console.log(`size all: ${kb(raw)} raw, ${kb(gz)} gzip`);

const server = await new GameServer().start();
const browser = await launchBrowser();
try {
  // Cold: a new profile; cached: the same page loaded again.
  const phone = await new Phone(browser, 'en').open('about:blank');
  const firstFrame = async () => {
    const start = Date.now();
    await phone.page.goto(server.url);
    await phone.page.waitForFunction(() => window.straatwaardeFirstFrame !== undefined, null,
                                     {timeout: 30000, polling: 10});
    const inPage = await phone.page.evaluate(() => window.straatwaardeFirstFrame);
    return {inPage, outside: Date.now() - start};
  };
  const cold = await firstFrame();
  console.log(`first frame cold: ${cold.inPage.toFixed(0)} ms after navigation`);
  for (let i = 0; i < 3; i++) {
    const cached = await firstFrame();
    console.log(`first frame cached: ${cached.inPage.toFixed(0)} ms after navigation`);
  }

  // A player with a game: register, a new game, the tour declined.
  await phone.register('bench', 'geheim7');
  await phone.newGameWithoutTour();
  await phone.page.waitForTimeout(1500);

  // Both panels open: the market by its strip, the status panel by its own.
  await phone.tapText('Trade');
  await phone.page.waitForTimeout(700);
  await phone.tap(40, 195);
  await phone.page.waitForTimeout(1500);
  await phone.shot('bench-both-panels');
  await phone.page.evaluate(() => Module.frameStats());
  let worst = 0;
  let frames = 0;
  for (let s = 0; s < frameSeconds; s += 10) {
    await phone.page.waitForTimeout(10000);
    const stats = await phone.page.evaluate(() => Module.frameStats());
    frames += stats.frames;
    worst = Math.max(worst, stats.longestGapMs);
  }
  console.log(`frames with both panels open: ${(frames / frameSeconds).toFixed(1)} a second ` +
              `over ${frameSeconds} s, longest frame ${worst.toFixed(1)} ms`);

  // Play: trips to and fro between two districts, the memory read each minute.
  const memory = async () => await phone.page.evaluate(() => ({
    js: performance.memory ? performance.memory.usedJSHeapSize : 0,
    wasm: Module.HEAPU8 ? Module.HEAPU8.length : 0}));
  await phone.tap(40, 195);
  await phone.tapImage('images/knoppen/rechts.png');
  await phone.page.waitForTimeout(700);
  const map = (await phone.displayList()).objects.find((o) => o.image === 'images/maprotterdam.png');
  const at = (px, py) => [map.x - map.w / 2 + (px / 640) * map.w, map.y - map.h / 2 + (py / 480) * map.h];
  const districts = [at(258, 168), at(72, 118)];
  const start = await memory();
  console.log(`memory at the start of play: js ${kb(start.js)}, module ${kb(start.wasm)}`);
  for (let minute = 1; minute <= playMinutes; minute++) {
    const until = Date.now() + 60000;
    let i = 0;
    while (Date.now() < until) {
      const [x, y] = districts[i++ % 2];
      await phone.tap(x, y);
      await phone.page.waitForTimeout(6000);
      // A fight or an event may have opened something: the back key closes it.
      if (await phone.hasText(/Ok|Run|Flee|Vlucht/)) await phone.page.keyboard.press('Escape');
    }
    await phone.page.evaluate(() => window.gc && window.gc());
    const m = await memory();
    console.log(`memory after ${minute} min of play: js ${kb(m.js)}, module ${kb(m.wasm)}`);
  }
  await phone.shot('bench-after-play');
  await phone.close();
} finally {
  await browser.close();
  await server.stop();
  server.remove();
}
