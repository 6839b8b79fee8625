// The browser build, played as a player would on a phone in landscape, in both languages,
// against the real server serving it: register on the game's keyboard, a new game, the tour,
// a purchase on the keypad, a trip, the page hidden, a reload that logs in by itself, and the
// server gone.
// Every step is checked in the server's own "status", and screenshots of each step are left in
// build-web/screenshots/.
import assert from 'node:assert/strict';
import { existsSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { GameServer, Phone, element, launchBrowser, texts, webDir } from './game.mjs';

// run.sh, which CTest runs, skips the test when the browser build or a browser is missing.
let browser;
before(async () => {
  if (!existsSync(join(webDir, 'index.html'))) throw new Error(`no browser build in ${webDir}`);
  browser = await launchBrowser();
  if (!browser) throw new Error('no chromium to play the browser build in');
});
after(async () => {
  if (browser) await browser.close();
});

for (const language of ['en', 'nl']) {
  const t = texts[language];
  describe(`the game in a phone's browser (${language})`, () => {
    let server;
    let phone;
    const player = language === 'en' ? 'webspeler' : 'webspeelster';
    before(async () => {
      server = await new GameServer().start();
    });
    after(async () => {
      if (phone) await phone.close();
      if (server) {
        await server.stop();
        server.remove();
      }
    });

    const status = async () => {
      const xml = await server.act(phone.envelope(), 'status');
      assert.equal(element(xml, 'status'), 'ok', xml);
      return xml;
    };

    test('registers on the game\'s own keyboard and reaches the menu', async () => {
      phone = await new Phone(browser, language).open(server.url);
      await phone.register(player, 'geheim7', {shots: true});
      await phone.shot('main-menu');
      // The server knows the new account's session, which has no game yet.
      const answer = await server.act(phone.envelope(), 'status');
      assert.equal(element(answer, 'status'), 'geenspel', answer);
      assert.match(phone.envelope().name, new RegExp(`^${player}$`, 'i'));
    });

    test('a new game, its tour answered, a purchase on the keypad and a trip', async () => {
      await phone.newGameWithoutTour();
      await phone.shot('tour-answered');
      const before = await status();
      const cash = Number(element(before, 'geldcontant'));
      assert.ok(cash > 0, before);

      await phone.tapText(t.trade);
      await phone.page.waitForTimeout(700);
      // The cheapest drug on offer, bought two at a time on the keypad.
      const list = await phone.displayList();
      const plus = list.objects.filter((o) => o.image === 'images/knoppen/plus.png' && o.visible);
      const prices = (await phone.texts()).filter((o) => /^\d+$/.test(o.text) && o.x > 600 && o.x < 700);
      const offers = prices.map((p) => ({price: Number(p.text), y: p.y,
        plus: plus.find((b) => Math.abs(b.y - p.y) < 5)})).filter((o) => o.plus);
      offers.sort((a, b) => a.price - b.price);
      const cheapest = offers[0];
      assert.ok(cheapest && cheapest.price * 2 <= cash, `nothing affordable in ${JSON.stringify(offers)}`);
      await phone.tap(cheapest.plus.x, cheapest.plus.y);
      await phone.page.waitForTimeout(500);
      await phone.shot('keypad');
      await phone.tapImage('images/knoppen/2.png');
      await phone.tapImage('images/knoppen/ok.png');
      await phone.page.waitForTimeout(1500);
      await phone.shot('bought');
      const bought = await status();
      assert.equal(Number(element(bought, 'geldcontant')), cash - 2 * cheapest.price, bought);
      const stock = [...bought.matchAll(/<voorraad>(.*?)<\/voorraad>/g)]
        .flatMap((m) => [...m[1].matchAll(/<drug>(\d+)<\/drug>/g)].map((d) => Number(d[1])));
      assert.equal(stock.reduce((a, b) => a + b, 0), 2, bought);

      // The market slides shut by its arrow; then a trip to Dijkzigt, in the middle of the map
      // (or from there to Spangen, in the west).
      await phone.tapImage('images/knoppen/rechts.png');
      await phone.page.waitForTimeout(700);
      const map = (await phone.displayList()).objects.find((o) => o.image === 'images/maprotterdam.png');
      assert.ok(map, 'the map is shown');
      const at = (px, py) => [map.x - map.w / 2 + (px / 640) * map.w, map.y - map.h / 2 + (py / 480) * map.h];
      const from = element(bought, 'plaats');
      const [x, y] = from === '5' ? at(72, 118) : at(258, 168);
      await phone.tap(x, y);
      await phone.page.waitForTimeout(1000);
      await phone.shot('travelling');
      const until = Date.now() + 60000;
      let arrived = bought;
      while (element(arrived, 'plaats') === from && Date.now() < until) {
        await phone.page.waitForTimeout(1000);
        arrived = await status();
      }
      assert.notEqual(element(arrived, 'plaats'), from, arrived);
      await phone.page.waitForTimeout(2000);
      await phone.shot('arrived');
      assert.deepEqual(phone.errors, []);
    });

    test('a hidden page is the phone\'s background: the game\'s clock stands still', async () => {
      // The page as another tab or app in front would leave it: hidden, with its event.
      const setHidden = (hidden) => phone.page.evaluate((h) => {
        Object.defineProperty(document, 'hidden', {configurable: true, get: () => h});
        Object.defineProperty(document, 'visibilityState', {configurable: true,
          get: () => (h ? 'hidden' : 'visible')});
        document.dispatchEvent(new Event('visibilitychange'));
      }, hidden);
      const clock = async () => (await phone.displayList()).time;
      await setHidden(true);
      const away = await clock();
      await phone.page.waitForTimeout(1500);
      assert.equal(await clock(), away, 'the clock went on in the background');
      await setHidden(false);
      await phone.page.waitForTimeout(1500);
      const back = await clock();
      assert.ok(back > away && back - away < 1500, `the clock went from ${away} to ${back}`);
    });

    test('a reload logs in by itself and Continue brings the same game back', async () => {
      const before = await status();
      await phone.page.reload();
      await phone.tapText(t.proceed, 30000);
      await phone.page.waitForTimeout(2500);
      await phone.shot('continued');
      // Two units of a pocket of 20: the panel's pocket shows 10 %.
      assert.ok(await phone.hasText('10%'), `the panel shows: ${await phone.textLine()}`);
      const cash = element(before, 'geldcontant');
      const after = await status();
      assert.equal(element(after, 'plaats'), element(before, 'plaats'));
      assert.equal(element(after, 'geldcontant'), cash);
    });

    test('with the server gone, the game\'s own alert comes after the retries', async () => {
      await server.stop();
      // A trip to Tarwewijk asks the server, which no longer answers: five tries, 500 ms
      // apart, then the game's own alert (a page has no system box).
      const map = (await phone.displayList()).objects.find((o) => o.image === 'images/maprotterdam.png');
      await phone.tap(map.x - map.w / 2 + (344 / 640) * map.w, map.y - map.h / 2 + (349 / 480) * map.h);
      await phone.waitForText(t.error, 30000);
      await phone.shot('server-gone');
      // Its Ok ends the game; the page, which cannot close itself, says so and offers a new
      // start.
      await phone.tapText('Ok');
      await phone.page.waitForSelector('#notice:not([hidden]) #notice-button:not([hidden])');
      assert.equal(await phone.page.textContent('#notice-text'), t.closed);
      await phone.shot('closed');
    });
  });
}
