// What the browser tests stand on: the real game server with the browser build (--web), and
// headless Chromium on a phone's screen, driven through Playwright, that reads the game's
// screen from its display list and touches it where a player would.
import { spawn } from 'node:child_process';
import { accessSync, constants, mkdtempSync, mkdirSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { chromium } from 'playwright-core';

export const top = new URL('../..', import.meta.url).pathname;
export const buildDir = process.env.STRAATWAARDE_BUILD_DIR || join(top, 'build');
export const webDir = process.env.STRAATWAARDE_WEB_DIR || join(top, 'build-web', 'web');
export const shotsDir = process.env.STRAATWAARDE_WEB_SHOTS || join(top, 'build-web', 'screenshots');

// The game's own words that the tests touch or look for, in both languages.
export const texts = {
  en: {register: 'Register', name: 'Name', password: 'Password', newGame: 'New game',
       next: 'Next', no: 'No', close: 'Close', trade: 'Trade', proceed: 'Continue',
       closed: 'Straatwaarde has closed.', error: /internet\s+problem/},
  nl: {register: 'Registreer', name: 'Naam', password: 'Wachtwoord', newGame: 'Nieuw spel',
       next: 'Volgende', no: 'Nee', close: 'Sluiten', trade: 'Handel', proceed: 'Doorgaan',
       closed: 'Straatwaarde is gesloten.', error: /internet\s+problem/},
};

// Debian's chromium, or the one a setting names.
export function chromiumPath() {
  if (process.env.STRAATWAARDE_CHROMIUM) return process.env.STRAATWAARDE_CHROMIUM;
  for (const dir of (process.env.PATH || '').split(':')) {
    for (const name of ['chromium', 'chromium-browser']) {
      try {
        accessSync(join(dir, name), constants.X_OK);
        return join(dir, name);
      } catch {}
    }
  }
  return null;
}

// The game server on a free loopback port, over its own SQLite file, serving the page.
export class GameServer {
  constructor() {
    this.dir = mkdtempSync(join(tmpdir(), 'straatwaarde-web-'));
    this.log = '';
  }

  async start() {
    // STRAATWAARDE_WEB_DB plays against another store, e.g. a PostgreSQL schema.
    const db = process.env.STRAATWAARDE_WEB_DB || `sqlite:${join(this.dir, 'server.db')}`;
    this.process = spawn(join(buildDir, 'bin', 'straatwaarde-server'),
      ['--listen', '127.0.0.1:0', '--db', db,
       '--threads', '2', '--web', webDir],
      {stdio: ['ignore', 'ignore', 'pipe']});
    this.process.stderr.setEncoding('utf8');
    this.exited = new Promise((resolve) => this.process.on('exit', resolve));
    this.port = await new Promise((resolve, reject) => {
      const timer = setTimeout(() => reject(new Error(`the server did not start:\n${this.log}`)), 20000);
      this.process.stderr.on('data', (text) => {
        this.log += text;
        const m = /listening on 127\.0\.0\.1:(\d+)/.exec(this.log);
        if (m) {
          clearTimeout(timer);
          resolve(Number(m[1]));
        }
      });
      this.process.on('exit', (code) => reject(new Error(`the server exited with ${code}:\n${this.log}`)));
    });
    this.url = `http://127.0.0.1:${this.port}/`;
    return this;
  }

  async stop() {
    if (this.process.exitCode === null) {
      this.process.kill('SIGTERM');
      await this.exited;
    }
  }

  remove() {
    rmSync(this.dir, {recursive: true, force: true});
  }

  // One action posted as the game posts it, with the envelope of the game's last request.
  async act(envelope, actie, fields = {}) {
    const body = new URLSearchParams({...envelope, ...fields, actie,
      verzoekid: `webtest${Date.now()}${Math.floor(Math.random() * 1e9)}`});
    const response = await fetch(`${this.url}api`, {method: 'POST', body,
      headers: {'Content-Type': 'application/x-www-form-urlencoded'}});
    return await response.text();
  }
}

// The value of an element of an XML answer, by name.
export function element(xml, name) {
  const m = new RegExp(`<${name}>([^<]*)</${name}>`).exec(xml);
  return m ? m[1] : null;
}

export async function launchBrowser() {
  const executablePath = chromiumPath();
  if (!executablePath) return null;
  return await chromium.launch({executablePath, args: [
    '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync']});
}

// A phone in landscape (844x390, touch) in one language, playing the game at `url`.
export class Phone {
  constructor(browser, language) {
    this.browser = browser;
    this.language = language;
    this.errors = [];
    this.requests = [];
    this.step = 0;
  }

  async open(url) {
    this.context = await this.browser.newContext({
      viewport: {width: 844, height: 390}, hasTouch: true, isMobile: true,
      deviceScaleFactor: 1, locale: this.language === 'nl' ? 'nl-NL' : 'en-US'});
    this.page = await this.context.newPage();
    this.page.on('pageerror', (e) => this.errors.push(e.message));
    this.page.on('request', (request) => {
      if (request.method() === 'POST' && request.url().endsWith('/api'))
        this.requests.push(Object.fromEntries(new URLSearchParams(request.postData() || '')));
    });
    await this.page.goto(url);
    return this;
  }

  async close() {
    await this.context.close();
  }

  // The envelope of the game's last request: name, session digest, session id, version.
  envelope() {
    const last = this.requests.findLast((r) => r.sessie);
    if (!last) throw new Error('the game has sent no request with a session yet');
    const {name, pass, sessie, versie} = last;
    return {name, pass, sessie, versie};
  }

  async displayList() {
    return await this.page.evaluate(() =>
      (window.Module && Module.calledRun) ? Module.displayList() : {objects: []});
  }

  // The visible texts on the screen, front last.
  async texts() {
    const list = await this.displayList();
    return list.objects.filter((o) => o.kind === 'text' && o.visible && o.alpha > 0.05 && o.text);
  }

  async textLine() {
    return (await this.texts()).map((o) => o.text).join(' | ');
  }

  // Waits for a visible text that matches, and returns it (the frontmost of several).
  async waitForText(pattern, timeout = 20000) {
    const until = Date.now() + timeout;
    for (;;) {
      const found = (await this.texts()).filter((o) => matches(o.text, pattern));
      if (found.length > 0) return found[found.length - 1];
      if (Date.now() > until)
        throw new Error(`no text ${pattern} on the screen; it shows: ${await this.textLine()}`);
      await this.page.waitForTimeout(100);
    }
  }

  async hasText(pattern) {
    return (await this.texts()).some((o) => matches(o.text, pattern));
  }

  async tap(x, y) {
    await this.page.touchscreen.tap(x, y);
  }

  // Touches a text where it stands (a button's label), once it is there.
  async tapText(pattern, timeout) {
    const found = await this.waitForText(pattern, timeout);
    await this.tap(found.x, found.y);
    return found;
  }

  // Touches the frontmost visible image drawn from `image` ("images/knoppen/ok.png").
  async tapImage(image, timeout = 10000) {
    const until = Date.now() + timeout;
    for (;;) {
      const found = (await this.displayList()).objects.filter(
        (o) => o.image === image && o.visible && o.alpha > 0.05);
      if (found.length > 0) {
        const last = found[found.length - 1];
        await this.tap(last.x, last.y);
        return last;
      }
      if (Date.now() > until) throw new Error(`no image ${image} on the screen`);
      await this.page.waitForTimeout(100);
    }
  }

  // Types a word on the game's own keyboard, key by key.
  async typeOnKeyboard(word) {
    for (const c of word) {
      // The keys show capitals until the first letter is typed, small letters after it.
      const key = await this.waitForText(new RegExp(`^${c.replace('.', '\\.')}$`, 'i'));
      await this.tap(key.x, key.y);
      await this.page.waitForTimeout(60);
    }
  }

  // Registers from the login menu on the game's own keyboard, and waits for the main menu.
  async register(name, password, {shots = false} = {}) {
    const t = texts[this.language];
    await this.tapText(t.register, 20000);
    if (shots) await this.shot('login-menu');
    const nameLabel = await this.waitForText(t.name);
    await this.tap(nameLabel.x + 120, nameLabel.y);
    await this.page.waitForTimeout(400);
    await this.typeOnKeyboard(name);
    const passwordLabel = await this.waitForText(t.password);
    await this.tap(passwordLabel.x + 150, passwordLabel.y);
    await this.page.waitForTimeout(400);
    await this.typeOnKeyboard(password);
    if (shots) await this.shot('registration');
    // A touch outside the keyboard closes it; then the form's own button sends it.
    await this.tap(422, 20);
    await this.page.waitForTimeout(600);
    const send = (await this.texts()).find((o) => o.text === t.register);
    await this.tap(send.x, send.y);
    await this.waitForText(t.newGame);
  }

  // New game from the main menu, and the loan shark's tour answered: two pages, then "Shall
  // I show you around?": no, and close.
  async newGameWithoutTour() {
    const t = texts[this.language];
    await this.tapText(t.newGame);
    for (const button of [t.next, t.next, t.no, t.close]) {
      await this.tapText(button, 30000);
      await this.page.waitForTimeout(300);
    }
  }

  async shot(name) {
    mkdirSync(shotsDir, {recursive: true});
    this.step += 1;
    const file = join(shotsDir, `${this.language}-${String(this.step).padStart(2, '0')}-${name}.png`);
    await this.page.screenshot({path: file});
    return file;
  }
}

function matches(text, pattern) {
  return pattern instanceof RegExp ? pattern.test(text) : text === pattern;
}
