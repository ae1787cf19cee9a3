// The browser build end to end: Debian's Chromium, driven by playwright-core, opens the built page as a
// phone would (touch, device scale factor 2) from a server on 127.0.0.1; the ways of failing to load are
// played against a server that fails on purpose (faulty_server.mjs). The main paths in the other engines
// are engines_test.mjs's.
//
//   node --test tests/web/browser_test.mjs        (scripts/web.sh test builds the page first)
//
// HOOPSTACK_WEB_BUILD names the web build folder (default build-web); its site/ is served and its
// CMakeCache.txt gives the save codec's pass phrase, which only ever reaches openssl through its input.
// HOOPSTACK_EXE names the desktop program the page's trace is compared with (default build/app/hoopstack).
// The reference pictures of the phone's page go to HOOPSTACK_PICTURES (default build/pictures), beside the
// desktop's.
import { after, before, test } from "node:test";
import assert from "node:assert/strict";
import { execFileSync, spawnSync } from "node:child_process";
import { existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { createRequire } from "node:module";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";

import { brightest, decodePng, dominantShare, edgeRamps, pictureSpread } from "./png.mjs";
import { startFaultyServer } from "./faulty_server.mjs";
import { recordRequests } from "./request_log.mjs";
import { decryptWithOpenssl, encryptWithOpenssl, keyHex as savedKeyHex } from "./save_text.mjs";

const root = resolve(dirname(fileURLToPath(import.meta.url)), "..", "..");
const buildDir = resolve(root, process.env.HOOPSTACK_WEB_BUILD || "build-web");
const desktopProgram = resolve(root, process.env.HOOPSTACK_EXE || join("build", "app", "hoopstack"));
const picturesDir = resolve(root, process.env.HOOPSTACK_PICTURES || join("build", "pictures"));
const { chromium } = createRequire(join(root, "web", "package.json"))("playwright-core");
const { startServer } = await import(join(root, "web", "tools", "serve.mjs"));
const { siteWeights, weightTable, weightTotal } = await import(join(root, "web", "tools", "compress_site.mjs"));

// What a first visit may weigh: 300 KB as the server sends it (the build's zopfli copies) and as a server
// that compresses on the fly with plain gzip -9 would; the goal is 240 KB by plain gzip, printed.
const pageBudgetBytes = 300 * 1000;
const pageGoalGzipBytes = 240 * 1000;
const site = join(buildDir, "site");
const programFile = /^hoopstack\.[0-9a-f]{12}\.(js|wasm|data)$/;

const phone = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 2, isMobile: true, hasTouch: true };
const prefix = "hoopstack.";
const saveKeys = ["GameSave", "SettingsSave", "StoreSave", "DataSave"];

let server, siteUrl, browser, requests;

// ---- helpers ----

const keyHex = () => savedKeyHex(buildDir);

const status = (page) => page.evaluate(() => window.hoopstack.status());
const nextFrame = (page) => page.evaluate(() => new Promise((done) => requestAnimationFrame(() => done())));
async function frames(page, n) {
  for (let i = 0; i < n; ++i) await nextFrame(page);
}
function waitForStatus(page, predicate, timeout = 30000) {
  return page.waitForFunction(
    `window.hoopstack && window.hoopstackFirstFrame !== undefined && (${predicate})(window.hoopstack.status())`,
    null,
    { timeout, polling: 100 },
  );
}

async function openPage(path = "", { init } = {}) {
  const context = await browser.newContext(phone);
  if (init) await context.addInitScript(init);
  const page = await context.newPage();
  const log = [];
  const errors = [];
  page.on("console", (m) => log.push(m.text()));
  page.on("pageerror", (e) => errors.push(e.message));
  await page.goto(siteUrl + path);
  await page.waitForFunction(() => window.hoopstackFirstFrame !== undefined, null, { timeout: 30000 });
  return { context, page, log, errors };
}

function buttonCentre(s, handler) {
  const b = s.buttons.find((x) => x.handler === handler);
  assert.ok(b, `no ${handler} button on the screen: ${JSON.stringify(s.buttons)}`);
  return { x: b.x + b.width / 2, y: b.y + b.height / 2 };
}

// Kept in the build folder, for a look by eye.
async function screenSpread(page, what) {
  const file = join(buildDir, `screenshot-${what.replace(/\W+/g, "-")}.png`);
  return pictureSpread(decodePng(await page.screenshot({ path: file })));
}

async function assertNotBlank(page, what) {
  const spread = await screenSpread(page, what);
  assert.ok(spread.deviation > 12 && spread.colours > 20, `${what} looks blank: ${JSON.stringify(spread)}`);
}

// A reference picture of the phone's page, kept to be looked at and checked for what pixels can tell: a
// picture (brightness spread, several hues), and each button the game lays out drawn where it lies, one
// flat colour over most of it (the label aside).
async function referencePicture(page, name) {
  mkdirSync(picturesDir, { recursive: true });
  const png = decodePng(await page.screenshot({ path: join(picturesDir, `${name}.png`) }));
  const spread = pictureSpread(png);
  assert.ok(spread.deviation > 12 && spread.hues >= 3, `${name} is hardly a picture: ${JSON.stringify(spread)}`);
  const s = await status(page);
  const dpr = png.width / s.canvas.width;
  const shown = s.buttons.filter((b) => b.interactable && b.width * b.height > 100);
  assert.ok(shown.length > 0, `${name}: no button on the screen`);
  for (const b of shown) {
    const share = dominantShare(png, b.x * dpr, b.y * dpr, (b.x + b.width) * dpr, (b.y + b.height) * dpr);
    assert.ok(share > 0.3, `${name}: the ${b.handler} button is not drawn where it lies (${(share * 100).toFixed(0)}% one colour)`);
  }
  return s;
}

const storedKeys = (page) =>
  page.evaluate((p) => Object.keys(localStorage).filter((k) => k.startsWith(p)).map((k) => k.substring(p.length)).sort(), prefix);

// ---- the run ----

before(async () => {
  ({ server, url: siteUrl } = await startServer(site, 0));
  requests = recordRequests(server);
  const executablePath = execFileSync("sh", ["-c", "command -v chromium"]).toString().trim();
  browser = await chromium.launch({ executablePath });
});

after(async () => {
  await browser?.close();
  server?.close();
});

// The vectors of the desktop codec's tests (tests/game/save/helper_test.cpp), through the page's own codec:
// each case is a call of one of its functions and the answer the desktop build would give.
async function checkCodec(page) {
  const hex = (text) => Buffer.from(text, "utf8").toString("hex");
  const key = keyHex();
  const cases = [];
  const texts = ["", "1234567", "12345678", '{"LastLevel":1,"PlayerLevel":1,"CurrentPowerLevel":1}',
                 '{"EventSent":false,"IsAdRemoved":false,"IsConsentGiven":false,"ShownReviewUs":false}',
                 '{"Items":[{"Item1":7,"Item2":3}]}', '{"Name":"Çiğ kök €"}'];
  for (const plain of texts) {
    const expected = encryptWithOpenssl(plain, key);
    cases.push(["hoopstack_save_encrypt", hex(plain), { ok: true, text: expected }]);
    cases.push(["hoopstack_save_decrypt", expected, { ok: true, hex: hex(plain) }]);
  }
  // Strict, canonical Base64.
  for (const bad of ["A", "AA", "AAA", "AAAAA", "A===", "====", "AA=A", "A A=", "AAA\n", "AA-_", "AB==", "AAB="])
    cases.push(["hoopstack_base64_decode", bad, { ok: false }]);
  for (const [text, bytes] of [["", ""], ["AA==", "00"], ["AAE=", "0001"], ["Zm9vYg==", hex("foob")], ["+/+/", "fbffbf"]]) {
    cases.push(["hoopstack_base64_decode", text, { ok: true, hex: bytes }]);
    cases.push(["hoopstack_base64_encode", bytes, { ok: true, text }]);
  }
  // Damaged texts are refused for the same reasons.
  const good = encryptWithOpenssl(texts[3], key);
  const badPadding = Buffer.from(encryptWithOpenssl("12345678", key), "base64").subarray(0, 8).toString("base64");
  for (const [text, reason] of [["", "not a positive multiple of 8"], ["!!!!", "not valid Base64"],
                                [good.substring(1), "not valid Base64"], [" " + good, "not valid Base64"],
                                ["AAAA", "not a positive multiple of 8"], [good.substring(0, 16), "not a positive multiple of 8"],
                                [badPadding, "padding check failed"]]) {
    cases.push(["hoopstack_save_decrypt", text, { ok: false, reason }]);
  }
  const answers = await page.evaluate(
    (calls) => calls.map(([name, argument]) => JSON.parse(Module.ccall(name, "string", ["string"], [argument]))),
    cases.map(([name, argument]) => [name, argument]));
  cases.forEach(([name, argument, expected], i) => {
    const answer = answers[i];
    const what = `${name}(${JSON.stringify(argument)})`;
    if (expected.reason === undefined) return assert.deepEqual(answer, expected, what);
    assert.equal(answer.ok, false, what);
    assert.ok(answer.error.includes(expected.reason), `${what}: ${answer.error}`);
  });
}

let playPage;  // the player's page, shared by the tests that play by touch

test("the page loads, fills a portrait phone's screen in device pixels and draws, within its weight", async () => {
  const context = await browser.newContext(phone);
  const page = await context.newPage();
  const errors = [];
  page.on("pageerror", (e) => errors.push(e.message));
  requests.length = 0;
  await page.goto(siteUrl);
  await page.waitForFunction(() => window.hoopstackFirstFrame !== undefined, null, { timeout: 30000 });
  const firstFrameMs = await page.evaluate(() => window.hoopstackFirstFrame);
  // Everything the first visit fetches: the page, the program, then the offline copy's worker and the manifest.
  await page.waitForFunction(() => navigator.serviceWorker.getRegistration().then((r) => !!(r && r.active)), null,
                             { timeout: 20000, polling: 100 });
  await page.waitForTimeout(500);
  const fetched = [...new Set(requests.filter((r) => r.status === 200).map((r) => (r.path === "/" ? "index.html" : r.path.substring(1))))];
  const rows = siteWeights(site, fetched);
  console.log(`hoopstack web: a first visit fetches ${rows.length} files:\n${weightTable(rows)}`);
  console.log(`hoopstack web: first frame drawn ${firstFrameMs.toFixed(0)} ms after navigation (loopback)`);
  for (const name of ["index.html", "sw.js", "manifest.webmanifest"]) assert.ok(fetched.includes(name), `${name} was not fetched`);
  assert.equal(fetched.filter((name) => programFile.test(name)).length, 3, `the program's files: ${fetched}`);
  const [sent, gzip9, brotli] = ["zopfli", "gzip9", "brotli"].map((key) => weightTotal(rows, key));
  const off = (n, goal) => `${Math.abs(n - goal)} ${n > goal ? "over" : "under"}`;
  console.log(`hoopstack web: a first visit sends ${sent} bytes (zopfli), ${brotli} by brotli, ${gzip9} by plain gzip -9: ` +
              `${off(gzip9, pageGoalGzipBytes)} the goal of ${pageGoalGzipBytes} by plain gzip`);
  for (const [what, bytes] of [["as sent", sent], ["by plain gzip -9", gzip9]])
    assert.ok(bytes <= pageBudgetBytes, `the page weighs ${bytes} bytes ${what}, over its budget of ${pageBudgetBytes}:\n${weightTable(rows)}`);
  assert.deepEqual(await page.evaluate(() => [document.getElementById("notice").hidden, window.hoopstackLoad.state]), [true, "started"]);

  const s = await status(page);
  assert.deepEqual(s.canvas, { left: 0, top: 0, width: 390, height: 844, pixelWidth: 780, pixelHeight: 1688 });
  const page_ = await page.evaluate(() => {
    const canvas = document.querySelector("canvas");
    return {
      buffer: [canvas.width, canvas.height],
      css: [canvas.getBoundingClientRect().width, canvas.getBoundingClientRect().height],
      touchAction: [getComputedStyle(canvas).touchAction, getComputedStyle(document.body).touchAction],
      userSelect: getComputedStyle(document.body).userSelect,
      scrolls: document.scrollingElement.scrollHeight > innerHeight || document.scrollingElement.scrollWidth > innerWidth,
    };
  });
  assert.deepEqual(page_, { buffer: [780, 1688], css: [390, 844], touchAction: ["none", "none"], userSelect: "none", scrolls: false });
  await assertNotBlank(page, "the start screen");
  const start = await referencePicture(page, "page-start");
  assert.ok(start.buttons.some((b) => b.handler === "btn_Start") && start.buttons.some((b) => b.handler === "btn_Settings"));
  assert.deepEqual(errors, []);
  playPage = { context, page, errors };
});

test("a wide window letterboxes the game to portrait, centred", async () => {
  const { page } = playPage;
  await page.setViewportSize({ width: 1000, height: 800 });
  await waitForStatus(page, "(s) => s.canvas.width === 450");
  const s = await status(page);
  // The drawing buffer is the CSS size at the page's ratio (2 on this phone, lower once frames have run long).
  const r = s.pixelRatio;
  assert.ok([1, 1.5, 2].includes(r), `pixel ratio ${r}`);
  assert.deepEqual(s.canvas, { left: 275, top: 0, width: 450, height: 800, pixelWidth: Math.round(450 * r), pixelHeight: Math.round(800 * r) });
  // Nothing is drawn beside the game: the bands left and right stay black.
  mkdirSync(picturesDir, { recursive: true });
  const wide = decodePng(await page.screenshot({ path: join(picturesDir, "page-wide.png") }));
  const dpr = wide.width / 1000;
  assert.ok(brightest(wide, 0, 0, 275 * dpr - 1, wide.height) <= 8, "something is drawn left of the game");
  assert.ok(brightest(wide, 725 * dpr + 1, 0, wide.width, wide.height) <= 8, "something is drawn right of the game");
  assert.ok(pictureSpread(decodePng(await page.screenshot({ clip: { x: 275, y: 0, width: 450, height: 800 } }))).hues >= 3,
            "the game is not drawn in the middle");
  await page.setViewportSize(phone.viewport);
  await waitForStatus(page, "(s) => s.canvas.width === 390");
});

// A HUD element's rectangle in CSS pixels of a full-window portrait page, from the shipped scene: its
// canvas (the nearest object up its path with a Canvas) maps 1080x1920 units into the window's middle.
function hudRectOf(path, viewport) {
  const scene = JSON.parse(readFileSync(join(root, "content", "scenes", "game.json"), "utf8"));
  let objects = scene.objects, x = 0, y = 0, size = null;
  for (const name of path.split("/")) {
    const o = objects.find((c) => c.name === name);
    assert.ok(o, `no ${name} on the way to ${path}`);
    if ((o.components || []).some((c) => c.type === "Canvas")) x = y = 0;
    else if (o.transform?.position) (x += o.transform.position[0]), (y += o.transform.position[1]);
    size = (o.components || []).find((c) => c.type === "UIElement")?._size || size;
    objects = o.children || [];
  }
  const k = Math.min(viewport.width / 1080, viewport.height / 1920);
  const cx = viewport.width / 2 + x * k, cy = viewport.height / 2 - y * k;
  return { x: cx - (size[0] * k) / 2, y: cy - (size[1] * k) / 2, width: size[0] * k, height: size[1] * k };
}

test("at three device pixels to the point the title is as sharp as the shapes, and a held button shows it", async () => {
  const context = await browser.newContext({ ...phone, deviceScaleFactor: 3 });
  const page = await context.newPage();
  await page.goto(siteUrl);
  await page.waitForFunction(() => window.hoopstackFirstFrame !== undefined, null, { timeout: 30000 });
  await frames(page, 10);
  const s = await referencePicture(page, "page-start-3x");
  assert.deepEqual([s.canvas.pixelWidth, s.canvas.pixelHeight], [1170, 2532]);
  const png = decodePng(readFileSync(join(picturesDir, "page-start-3x.png")));
  const title = hudRectOf("Runner/Character/StartPanel/Title", phone.viewport);
  await page.screenshot({ path: join(picturesDir, "page-title-3x.png"), clip: title });
  // The title's white letters against their dark outline; the road's white dashes and kerbs against
  // the road and the grass, in the lower third.
  const letters = edgeRamps(png, title.x * 3, title.y * 3, (title.x + title.width) * 3, (title.y + title.height) * 3, 70, 215);
  const shapes = edgeRamps(png, 0, png.height * 0.6, png.width, png.height * 0.75, 120, 215);
  console.log(`hoopstack web: pixels between inside and outside per edge at 3x: title ${letters.mean.toFixed(2)} ` +
              `(${letters.crossings} edges, widest ${letters.widest}), road ${shapes.mean.toFixed(2)} (${shapes.crossings} edges)`);
  assert.ok(letters.crossings > 100 && shapes.crossings > 100, "too few edges to tell");
  assert.ok(letters.mean <= 1.2, `the title's edges are soft: ${JSON.stringify(letters)}`);
  assert.ok(letters.mean <= shapes.mean + 0.5, `the title is softer than the road: ${letters.mean} against ${shapes.mean}`);

  // Held on the start button: the button is darker from the frame the finger lands, and nothing starts
  // until it lifts.
  const cdp = await context.newCDPSession(page);
  const touch = (type, points) => cdp.send("Input.dispatchTouchEvent", { type, touchPoints: points });
  const start = s.buttons.find((b) => b.handler === "btn_Start");
  const at = { x: start.x + start.width * 0.15, y: start.y + start.height * 0.5, id: 1 };
  const shade = (picture) => {
    const i = (Math.round(at.y * 3) * picture.width + Math.round(at.x * 3)) * picture.channels;
    return picture.pixels[i] + picture.pixels[i + 1] + picture.pixels[i + 2];
  };
  await touch("touchStart", [at]);
  await frames(page, 3);
  const held = decodePng(await page.screenshot({ path: join(picturesDir, "page-start-held-3x.png") }));
  assert.equal((await status(page)).state, "Null", "the game started before the finger lifted");
  assert.ok(shade(held) < shade(png) * 0.9, `the held button does not look pressed: ${shade(held)} against ${shade(png)}`);
  await touch("touchEnd", []);
  await waitForStatus(page, "(s) => s.state === 'Playing'");
  await context.close();
});

test("a tap on the start button starts the level, and counts once", async () => {
  const { context, page } = playPage;
  const cdp = await context.newCDPSession(page);
  const mouse = (type, x, y) => cdp.send("Input.dispatchMouseEvent", { type, x, y, button: "left", clickCount: 1 });
  const before = await status(page);
  assert.equal(before.state, "Null");
  const { x, y } = buttonCentre(before, "btn_Start");
  await page.touchscreen.tap(x, y);
  // A phone's browser follows a tap with mouse events of its own at the same place: the same contact.
  await mouse("mouseMoved", x, y);
  await mouse("mousePressed", x, y);
  await mouse("mouseReleased", x, y);
  await waitForStatus(page, "(s) => s.state === 'Playing'");
  await frames(page, 3);
  let s = await status(page);
  assert.equal(s.presses - before.presses, 1);
  assert.equal(s.pressing, false);
  // A mouse used well after the last touch is a pointer of its own.
  await page.waitForTimeout(1100);
  await mouse("mousePressed", 20, 20);
  await frames(page, 2);
  await mouse("mouseReleased", 20, 20);
  await frames(page, 2);
  s = await status(page);
  assert.equal(s.presses - before.presses, 2);
});

test("drags steer the stack both ways, and the page neither scrolls nor zooms", async () => {
  const { context, page } = playPage;
  const cdp = await context.newCDPSession(page);
  const touch = (type, points) => cdp.send("Input.dispatchTouchEvent", { type, touchPoints: points });
  async function drag(dx) {
    const start = { x: 195, y: 600, id: 1 };
    await touch("touchStart", [start]);
    await frames(page, 2);
    for (let i = 1; i <= 8; ++i) {
      await touch("touchMove", [{ ...start, x: start.x + (dx * i) / 8 }]);
      await nextFrame(page);
    }
    await frames(page, 3);
    await touch("touchEnd", []);
    await frames(page, 2);
    return (await status(page)).leadX;
  }
  const x0 = (await status(page)).leadX;
  const right = await drag(120);
  assert.ok(right > x0 + 0.2, `a drag to the right moved the lead from ${x0} to ${right}`);
  const left = await drag(-240);
  assert.ok(left < right - 0.2, `a drag to the left moved the lead from ${right} to ${left}`);
  const view = await page.evaluate(() => ({ scroll: [scrollX, scrollY], scale: visualViewport.scale }));
  assert.deepEqual(view, { scroll: [0, 0], scale: 1 });
});

test("a second finger neither presses again nor ends the first finger's press", async () => {
  const { context, page } = playPage;
  const cdp = await context.newCDPSession(page);
  const touch = (type, points) => cdp.send("Input.dispatchTouchEvent", { type, touchPoints: points });
  const first = { x: 195, y: 650, id: 1 }, second = { x: 300, y: 500, id: 2 };
  const before = (await status(page)).presses;
  await touch("touchStart", [first]);
  await frames(page, 2);
  await touch("touchStart", [first, second]);
  await frames(page, 2);
  let s = await status(page);
  assert.deepEqual([s.pressing, s.fingers, s.input.touchCount, s.presses - before], [true, 2, 2, 1]);
  await touch("touchEnd", [second]);  // the points a touchEnd names are the ones that lift
  await frames(page, 3);
  s = await status(page);
  assert.deepEqual([s.pressing, s.fingers, s.input.touchCount, s.input.pointerHeld], [true, 1, 1, true]);
  await touch("touchEnd", []);
  await frames(page, 3);
  s = await status(page);
  assert.deepEqual([s.pressing, s.fingers, s.input.touchCount, s.input.pointerHeld], [false, 0, 0, false]);
});

test("a hidden page pauses, saves, and comes back with one ordinary step", async () => {
  const { page } = playPage;
  const setHidden = (hidden) =>
    page.evaluate((h) => {
      Object.defineProperty(document, "hidden", { configurable: true, get: () => h });
      Object.defineProperty(document, "visibilityState", { configurable: true, get: () => (h ? "hidden" : "visible") });
      document.dispatchEvent(new Event("visibilitychange"));
    }, hidden);
  await page.evaluate((p) => localStorage.removeItem(p + "GameSave"), prefix);
  await setHidden(true);
  const paused = await status(page);
  assert.equal(paused.paused, true);
  assert.ok(await page.evaluate((p) => localStorage.getItem(p + "GameSave") !== null, prefix), "hiding did not save");
  await page.waitForTimeout(600);
  assert.equal((await status(page)).frames, paused.frames, "frames ran while hidden");
  await setHidden(false);
  await waitForStatus(page, `(s) => !s.paused && s.frames > ${paused.frames}`);
  const back = await status(page);
  assert.equal(back.resumes, 1);
  // The 600 ms away are not played as a burst: the first step back is an ordinary frame's.
  assert.ok(Math.abs(back.resumeStep - 1 / 60) < 1e-6, `first step after the page came back: ${back.resumeStep} s`);
  assert.deepEqual(playPage.errors, []);
  await playPage.context.close();
});

test("the computer wins a level, the win screen shows, and the progress is saved as the desktop saves it, byte for byte", async () => {
  // Vibration is recorded rather than felt.
  const init = () => {
    window.vibrations = [];
    navigator.vibrate = (pattern) => (window.vibrations.push(Array.from(pattern)), true);
  };
  const { context, page, log, errors } = await openPage("?autoplay&speed=16&levels=1", { init });
  // No sound output before the page is touched: browsers allow audio only from then on.
  assert.deepEqual(await page.evaluate(() => window.hoopstack.audio()), { state: "none", played: 0, dropped: 0, startMs: null, music: -1 });
  // Browsers vibrate only after the page has been touched; the computer's finger is not the page's.
  await page.touchscreen.tap(195, 40);
  await waitForStatus(page, "(s) => s.wins >= 1 && !s.autoplay && s.state === 'Won'", 90000);
  await assertNotBlank(page, "the win screen");
  await referencePicture(page, "page-win");
  const won = await status(page);
  assert.match(won.levels[0], /^level 1: .* Won in /);
  assert.ok(log.includes(won.levels[0]), "the level's line was not printed");
  const vibrations = await page.evaluate(() => window.vibrations);
  assert.ok(vibrations.length > 0, "nothing vibrated");
  assert.ok(vibrations.every((p) => p.length > 0 && p.every((ms) => ms > 0 && ms <= 200)), JSON.stringify(vibrations));
  // The touch started the sound, and the level's effects played through it.
  const audio = await page.evaluate(() => window.hoopstack.audio());
  assert.equal(audio.state, "running");
  assert.ok(audio.played > 10, `only ${audio.played} effects played`);
  assert.equal(audio.dropped, 0, "effects were lost while the sound started");
  assert.ok(audio.music >= 0, "the music plays under them");
  assert.deepEqual(log.filter((line) => /AudioContext|sound/i.test(line)), [], "the sound complained");

  // The next level is the player's tap now; loading it saves the progress.
  const next = buttonCentre(won, "btn_Next");
  await page.touchscreen.tap(next.x, next.y);
  await waitForStatus(page, "(s) => s.state === 'Null' && s.wins === 1");
  // A won level also keeps its score as the layout's best, the coins it paid and its run as the level's best,
  // under keys of their own.
  assert.deepEqual(await storedKeys(page), [...saveKeys, "CoinSave", "ReplaySave", "ScoreSave"].sort());
  const stored = await page.evaluate((p) => localStorage.getItem(p + "GameSave"), prefix);
  const game = JSON.parse(decryptWithOpenssl(stored, keyHex()));
  assert.equal(game.LastLevel, 2);

  // The same codec writes and reads the same texts as openssl.
  await checkCodec(page);
  assert.deepEqual(errors, []);
  await context.close();
});

// The trace's level_end lines, without their clock.
function levelEnds(trace) {
  return trace.split("\n").filter((line) => line.includes('"event":"level_end"')).map((line) => {
    const { frame, time, ...outcome } = JSON.parse(line);
    return outcome;
  });
}

test("a shared replay's link, opened in a fresh browser, plays the run to the same level_end; another build's says so", async () => {
  const { context, page, log, errors } = await openPage("?autoplay&speed=16&levels=1&trace");
  await context.grantPermissions(["clipboard-read", "clipboard-write"], { origin: siteUrl });
  await waitForStatus(page, "(s) => s.wins >= 1 && !s.autoplay && s.state === 'Won'", 90000);
  const won = await status(page);
  const played = levelEnds(await page.evaluate(() => window.hoopstack.trace()));
  assert.equal(played.length, 1);
  const seconds = Number(/ in ([0-9.]+) s\b/.exec(won.levels[0])[1]);
  const share = buttonCentre(won, "btn_Share");
  await page.touchscreen.tap(share.x, share.y);
  await page.waitForFunction(() => typeof window.hoopstackSharedLink === "string", null, { timeout: 10000 });
  const link = await page.evaluate(() => window.hoopstackSharedLink);
  assert.equal(await page.evaluate(() => navigator.clipboard.readText()), link, "the link did not reach the clipboard");
  assert.deepEqual(log.filter((line) => /not copied/.test(line)), []);
  const packed = new URL(link).searchParams.get("script");
  assert.ok(packed.startsWith("~"), link);
  console.log(`# a shared replay of a ${seconds.toFixed(1)}-s level: ${packed.length} characters in a ${link.length}-character link ` +
              `(${Math.round((packed.length * 60) / seconds)} a minute at this rate)`);
  assert.ok(packed.length <= 2048, `the replay takes ${packed.length} characters of the link`);
  assert.deepEqual(errors, []);
  await context.close();

  // A browser that has never seen the game: the replay plays on its own, and keeps nothing of the visitor's.
  const fresh = await openPage(new URL(link).search + "&trace&speed=16");
  await waitForStatus(fresh.page, "(s) => s.replays && s.replays.finished === 1 && s.state === 'Won'", 120000);
  assert.deepEqual(levelEnds(await fresh.page.evaluate(() => window.hoopstack.trace())), played);
  assert.deepEqual(await storedKeys(fresh.page), [], "the replay saved into the visitor's storage");
  assert.deepEqual(fresh.errors, []);
  // Over, a tap starts the game itself.
  await fresh.page.touchscreen.tap(195, 420);
  await fresh.page.waitForURL((url) => !url.search.includes("script"), { timeout: 10000 });
  await fresh.context.close();

  // The same run stamped by another build (the build's hash follows the magic and version): a plain screen.
  const zlib = await import("node:zlib");
  const bytes = zlib.inflateRawSync(Buffer.from(packed.slice(1), "base64url"));
  bytes[3] ^= 1;
  const other = await browser.newContext(phone);
  const otherPage = await other.newPage();
  await otherPage.goto(siteUrl + "?script=~" + zlib.deflateRawSync(bytes).toString("base64url"));
  await otherPage.waitForFunction(() => window.hoopstackLoad.state === "failed", null, { timeout: 30000 });
  assert.equal(await otherPage.evaluate(() => window.hoopstackLoad.reason), "replayVersion");
  assert.match(await otherPage.locator("#failure h1").textContent(), /another version/);
  assert.equal(await otherPage.locator("#retry").textContent(), "Play Hoopstack");
  await other.close();
});

test("with vibration off in the saved settings the page never vibrates, and the pulses are still traced", async () => {
  const settings = encryptWithOpenssl('{"IsSoundOn":true,"IsVibrationOn":false}', keyHex());
  const init = (stored) => {
    window.vibrations = [];
    navigator.vibrate = (pattern) => (window.vibrations.push(Array.from(pattern)), true);
    if (!localStorage.getItem("hoopstack.SettingsSave")) localStorage.setItem("hoopstack.SettingsSave", stored);
  };
  const context = await browser.newContext(phone);
  await context.addInitScript(init, settings);
  const page = await context.newPage();
  const errors = [];
  page.on("pageerror", (e) => errors.push(e.message));
  await page.goto(siteUrl + "?autoplay&speed=16&levels=1&trace");
  await page.waitForFunction(() => window.hoopstackFirstFrame !== undefined, null, { timeout: 30000 });
  await page.touchscreen.tap(195, 40);  // the page may vibrate from the first tap on
  await waitForStatus(page, "(s) => s.wins >= 1 && s.state === 'Won'", 90000);
  const pulses = (await page.evaluate(() => window.hoopstack.trace())).split("\n").filter((l) => l.includes('"event":"haptic"'));
  assert.ok(pulses.length > 5, `the level traced ${pulses.length} haptic pulses`);
  assert.deepEqual(await page.evaluate(() => window.vibrations), []);
  assert.deepEqual(errors, []);
  await context.close();
});

test("without storage or vibration the game warns once, the start screen says progress is not kept, and play goes on from memory", async () => {
  const cases = [
    {
      what: "storage disabled, no vibration",
      init: () => {
        Object.defineProperty(window, "localStorage", { get() { throw new DOMException("denied", "SecurityError"); } });
        delete Navigator.prototype.vibrate;
      },
      warning: "browser storage is not available",
    },
    {
      what: "storage full",
      init: () => {
        Storage.prototype.setItem = function () { throw new DOMException("full", "QuotaExceededError"); };
      },
      warning: "browser storage is full",
    },
  ];
  for (const c of cases) {
    const { context, page, log, errors } = await openPage("", { init: c.init });
    const notice = () => page.evaluate(() => ({ shown: !document.getElementById("notice").hidden,
                                                 text: document.getElementById("notice").textContent }));
    const said = await notice();
    assert.ok(said.shown && said.text.includes("Progress can't be saved"), `${c.what}: ${JSON.stringify(said)}`);
    await page.screenshot({ path: join(buildDir, `screenshot-notice-${c.what.replace(/\W+/g, "-")}.png`) });
    const s = await status(page);
    const { x, y } = buttonCentre(s, "btn_Start");
    await page.touchscreen.tap(x, y);
    await waitForStatus(page, "(s) => s.state === 'Playing'");
    assert.equal(log.filter((line) => line.includes(c.warning)).length, 1, `${c.what}: ${JSON.stringify(log)}`);
    // Once a visit: the notice goes by itself and does not come back while the page stays.
    await page.waitForFunction(() => document.getElementById("notice").hidden, null, { timeout: 10000 });
    await page.waitForTimeout(500);
    assert.equal((await notice()).shown, false, c.what);
    assert.deepEqual(errors, [], c.what);
    await context.close();
  }
});

// A finger that plays one level: the start button, then a press and release every 1.2 s, which steer
// nowhere and shoot at the basket; such a finger makes no basket, so the level ends in a draw at about
// 41 s.
const kReplaySeconds = 45;
function oneLevelScript() {
  const lines = ["# one level, played by a steady finger", "0.5 down 540 740", "0.6 up"];
  for (let t = 2; t < kReplaySeconds; t += 1.2) lines.push(`${t.toFixed(2)} down 540 900`, `${(t + 0.3).toFixed(2)} up`);
  return lines.join("\n") + "\n";
}

test("a script replayed in the page gives the desktop's headless trace, line for line", async () => {
  assert.ok(existsSync(desktopProgram), `no desktop program at ${desktopProgram} (build it, or set HOOPSTACK_EXE)`);
  const script = oneLevelScript();
  const work = mkdtempSync(join(tmpdir(), "hoopstack-replay-"));
  try {
    const scriptFile = join(work, "level.txt");
    writeFileSync(scriptFile, script);
    const desktop = spawnSync(desktopProgram, ["--headless", "--script", scriptFile, "--max-seconds", String(kReplaySeconds),
                                               "--seed", "5", "--trace", join(work, "trace.jsonl"), "--data-dir", join(work, "data")]);
    assert.equal(desktop.status, 0, `the desktop run failed: ${desktop.stderr}`);
    const desktopLines = readFileSync(join(work, "trace.jsonl"), "utf8").split("\n");

    const query = `?script=${encodeURIComponent(script)}&max-seconds=${kReplaySeconds}&seed=5&trace&speed=16`;
    const { context, page, errors } = await openPage(query);
    // The replay ends as the headless run does: the application quits at the time limit.
    await waitForStatus(page, "(s) => s.quit", 120000);
    const pageLines = (await page.evaluate(() => window.hoopstack.trace())).split("\n");
    assert.ok(desktopLines.length > 100, `the desktop trace is short: ${desktopLines.length} lines`);
    assert.ok(desktopLines.some((l) => l.includes('"event":"level_end"')), "the level did not end");
    const first = desktopLines.findIndex((line, i) => line !== pageLines[i]);
    assert.equal(first, -1, `the traces part at line ${first + 1}:\n  desktop: ${desktopLines[first]}\n  page:    ${pageLines[first]}`);
    assert.equal(pageLines.length, desktopLines.length);
    assert.deepEqual(errors, []);
    await context.close();
  } finally {
    rmSync(work, { recursive: true, force: true });
  }
});

test("a lost WebGL context comes back: the page draws again and the game plays on", async () => {
  const { context, page, errors } = await openPage("?autoplay&speed=16&levels=1");
  await waitForStatus(page, "(s) => s.state === 'Playing'");
  await assertNotBlank(page, "before the context is lost");
  // The browser's own way to take the context away and give it back, as a phone's GPU reset would.
  await page.evaluate(() => {
    window.loseContext = document.querySelector("canvas").getContext("webgl2").getExtension("WEBGL_lose_context");
    window.loseContext.loseContext();
  });
  await frames(page, 10);
  const lost = await status(page);
  const gone = await screenSpread(page, "the context lost");
  assert.ok(gone.colours <= 2, `a lost context still shows a picture: ${JSON.stringify(gone)}`);
  await frames(page, 10);
  assert.ok((await status(page)).frames > lost.frames, "the game stopped while the context was away");

  await page.evaluate(() => window.loseContext.restoreContext());
  await frames(page, 10);
  await assertNotBlank(page, "the context restored");
  const back = await status(page);
  assert.deepEqual([lost.gl, back.gl], [{ drawing: false, restores: 0 }, { drawing: true, restores: 1 }]);
  // Play goes on to the win, drawn all the way.
  await waitForStatus(page, "(s) => s.wins >= 1 && s.state === 'Won'", 90000);
  await assertNotBlank(page, "the win screen after a restored context");
  assert.deepEqual(errors, []);
  await context.close();
});

// Cold loads, each in a fresh context so that nothing is cached or kept offline: each of the program's files
// is fetched once, all three at once, and the times to the first frame are given back, sorted.
async function coldLoads(someBrowser, count) {
  const times = [];
  for (let i = 0; i < count; ++i) {
    const context = await someBrowser.newContext(phone);
    const page = await context.newPage();
    const errors = [];
    page.on("pageerror", (e) => errors.push(e.message));
    await page.goto(siteUrl);
    await page.waitForFunction(() => window.hoopstackFirstFrame !== undefined, null, { timeout: 30000 });
    const load = await page.evaluate(() => ({
      first: window.hoopstackFirstFrame,
      files: performance.getEntriesByType("resource").map((r) => ({
        name: r.name.split("/").pop(), start: r.startTime, end: r.responseEnd })),
    }));
    await context.close();
    assert.deepEqual(errors, []);
    const program = load.files.filter((f) => programFile.test(f.name));
    assert.deepEqual(program.map((f) => f.name.split(".").pop()).sort(), ["data", "js", "wasm"], "each file is fetched once");
    // Asked for at once: none waits for the program (the largest) to arrive. On loopback the wasm may be
    // in before the browser has started the last request of the same turn, so a start close to the first
    // one's counts as at once too.
    const wasmDone = program.find((f) => f.name.endsWith(".wasm")).end;
    const firstStart = Math.min(...program.map((f) => f.start));
    for (const f of program)
      assert.ok(f.start < wasmDone || f.start - firstStart < 50,
                `${f.name} was asked for only after the wasm had arrived (${JSON.stringify(program)})`);
    times.push(load.first);
  }
  return times.sort((a, b) => a - b);
}
const describeTimes = (times) =>
  `${times.map((t) => t.toFixed(0)).join(" ")} (median ${times[times.length >> 1].toFixed(0)})`;

test("cold loads fetch the program's files at once, each once, and draw; the first frame's time printed, on all cores and on two", async () => {
  // Printed, not judged: the time depends on the machine.
  console.log(`hoopstack web: first frame after a cold load, ms: ${describeTimes(await coldLoads(browser, 7))}`);
  const work = mkdtempSync(join(tmpdir(), "hoopstack-two-cores-"));
  const wrapper = join(work, "chromium-on-two-cores");
  writeFileSync(wrapper, `#!/bin/sh\nexec taskset -c 0,1 ${execFileSync("sh", ["-c", "command -v chromium"]).toString().trim()} "$@"\n`, { mode: 0o755 });
  const twoCores = await chromium.launch({ executablePath: wrapper });
  try {
    console.log(`hoopstack web: first frame after a cold load, browser held to two cores, ms: ${describeTimes(await coldLoads(twoCores, 7))}`);
  } finally {
    await twoCores.close();
    rmSync(work, { recursive: true, force: true });
  }
});

// The failure screen as the player sees it: shown, the loading bar gone, its title, and whether Retry is there.
const failureScreen = (page) =>
  page.evaluate(() => ({
    shown: !document.getElementById("failure").hidden,
    loading: !document.getElementById("loading").hidden,
    title: document.querySelector("#failure h1").textContent,
    retry: !document.getElementById("retry").hidden && document.getElementById("retry").getBoundingClientRect().width > 40,
  }));

test("each way of failing to load ends in its failure screen with Retry within a second of the fault", async () => {
  const cases = [
    { what: "the wasm's connection reset halfway", rules: { wasm: "reset" }, reason: "network", title: "The connection was lost" },
    { what: "the script's connection reset halfway", rules: { js: "reset" }, reason: "network", title: "The connection was lost" },
    { what: "a wasm that does not compile", rules: { wasm: "garbage" }, reason: "compile", title: "This browser could not start the game" },
    { what: "a data file that is not the game's content", rules: { data: "garbage" }, reason: "content", title: "The game could not be set up" },
    { what: "a script that is not the program", rules: { js: "garbage" }, reason: "stopped", title: "The game stopped" },
    { what: "the data file stalled halfway", rules: { data: "stall" }, reason: "stalled", title: "The download stopped", waitMs: 20000 },
  ];
  for (const c of cases) {
    const faulty = await startFaultyServer(site, { ...c.rules });
    const context = await browser.newContext(phone);
    try {
      const page = await context.newPage();
      const log = [];
      page.on("console", (m) => log.push(m.text()));
      page.on("pageerror", (e) => log.push(e.message));
      await page.goto(faulty.url);
      await page.waitForFunction(() => window.hoopstackLoad.state !== "loading", null, { timeout: 40000, polling: 50 });
      const load = await page.evaluate(() => ({ ...window.hoopstackLoad, failedAtEpoch: performance.timeOrigin + window.hoopstackLoad.failedAt }));
      assert.deepEqual([load.state, load.reason], ["failed", c.reason], `${c.what}: ${log.join(" | ")}`);
      assert.deepEqual(await failureScreen(page), { shown: true, loading: false, title: c.title, retry: true }, c.what);
      assert.equal(faulty.faults.length, 1, `${c.what}: ${JSON.stringify(faulty.faults)}`);
      const late = load.failedAtEpoch - faulty.faults[0].at - (c.waitMs ?? 0);
      assert.ok(late >= -50 && late < 1000, `${c.what}: the screen came ${late.toFixed(0)} ms after the fault${c.waitMs ? " and the wait" : ""}`);
      console.log(`hoopstack web: ${c.what}: failure screen ${late.toFixed(0)} ms after the fault${c.waitMs ? ` and ${c.waitMs / 1000} s without progress` : ""}`);
    } finally {
      await context.close();
      await faulty.close();
    }
  }
});

test("a browser without WebGL 2 or the program's WebAssembly is told it is too old, and downloads nothing more", async () => {
  const cases = [
    { what: "no WebGL 2", init: () => { delete window.WebGL2RenderingContext; } },
    { what: "no tail calls or exceptions", init: () => { WebAssembly.validate = () => false; } },
  ];
  for (const c of cases) {
    const faulty = await startFaultyServer(site);
    const context = await browser.newContext(phone);
    try {
      await context.addInitScript(c.init);
      const page = await context.newPage();
      await page.goto(faulty.url);
      await page.waitForFunction(() => window.hoopstackLoad.state !== "loading", null, { timeout: 10000 });
      await page.waitForTimeout(500);
      assert.equal(await page.evaluate(() => window.hoopstackLoad.state), "old", c.what);
      assert.deepEqual(await failureScreen(page), { shown: true, loading: false, title: "This browser is too old for Hoopstack", retry: false }, c.what);
      assert.deepEqual(faulty.log.filter((path) => !path.endsWith(".png")), ["/"], `${c.what}: fetched ${faulty.log}`);
      if (c === cases[0]) await page.screenshot({ path: join(buildDir, "screenshot-too-old.png") });
    } finally {
      await context.close();
      await faulty.close();
    }
  }
});

// Frame intervals while the computer plays, from the page's own animation frames: median, 95th percentile and
// the share over 33 ms, with the drawing buffer's size at the end. Printed, not judged (they are the machine's).
async function frameIntervals(options, { throttle = 1, seconds = 6 } = {}) {
  const context = await browser.newContext({ ...phone, ...options });
  try {
    const page = await context.newPage();
    if (throttle > 1) await (await context.newCDPSession(page)).send("Emulation.setCPUThrottlingRate", { rate: throttle });
    await page.goto(siteUrl + "?autoplay");
    await waitForStatus(page, "(s) => s.state === 'Playing'", 60000);
    // Past the seconds the page leaves unjudged, and the governor's first windows.
    await page.waitForTimeout(14000);
    const intervals = await page.evaluate((ms) => new Promise((done) => {
      const times = [];
      const end = performance.now() + ms;
      const step = (t) => (times.push(t), t < end ? requestAnimationFrame(step) : done(times.slice(1).map((x, i) => x - times[i])));
      requestAnimationFrame(step);
    }), seconds * 1000);
    const s = await status(page);
    intervals.sort((a, b) => a - b);
    const at = (q) => intervals[Math.min(intervals.length - 1, Math.floor(q * intervals.length))];
    return { frames: intervals.length, median: at(0.5), p95: at(0.95), long: intervals.filter((x) => x > 33.4).length / intervals.length,
             buffer: `${s.canvas.pixelWidth}x${s.canvas.pixelHeight}` };
  } finally {
    await context.close();
  }
}

test("frame intervals at 390x844, DPR 3 and under 4x CPU throttling, printed", async () => {
  for (const [what, options, settings] of [["DPR 3", { deviceScaleFactor: 3 }, {}], ["DPR 2, CPU 4x slower", {}, { throttle: 4 }]]) {
    const f = await frameIntervals(options, settings);
    assert.ok(f.frames > 0, `${what}: no frame`);
    console.log(`hoopstack web: frame intervals, ${what}: ${f.frames} frames, median ${f.median.toFixed(1)} ms, ` +
                `p95 ${f.p95.toFixed(1)} ms, ${(f.long * 100).toFixed(0)}% over 33 ms; drawing buffer ${f.buffer}`);
  }
});

// ---- the phone's screens at 3x ----

const phone3x = { ...phone, deviceScaleFactor: 3 };
const noInsets = { left: 0, top: 0, right: 0, bottom: 0 };

// Every button the game lays out keeps 16 CSS pixels from the window's edges, or the safe-area inset
// there where that is larger (a backdrop that takes a tap anywhere is no button to aim at).
function assertButtonsInMargins(s, name, view, insets = noInsets) {
  const margin = (side) => Math.max(16, insets[side]);
  const buttons = s.buttons.filter((b) => b.width < view.width && b.height < view.height);
  assert.ok(buttons.length > 0, `${name}: no button`);
  for (const b of buttons) {
    const where = `${name}: the ${b.handler || "card"} button at ${JSON.stringify(b)}`;
    assert.ok(b.x >= margin("left") - 0.5 && b.y >= margin("top") - 0.5, `${where} is within the margins`);
    assert.ok(b.x + b.width <= view.width - margin("right") + 0.5, `${where} is within the right margin`);
    assert.ok(b.y + b.height <= view.height - margin("bottom") + 0.5, `${where} is within the bottom margin`);
  }
}

// A reference picture of the phone's page, as referencePicture checks it, less the backdrops that take a
// tap anywhere on the screen (drawn dim over the game, not as a button).
async function phonePicture(page, name, view = phone.viewport) {
  mkdirSync(picturesDir, { recursive: true });
  const png = decodePng(await page.screenshot({ path: join(picturesDir, `${name}.png`) }));
  const spread = pictureSpread(png);
  assert.ok(spread.deviation > 12 && spread.hues >= 3, `${name} is hardly a picture: ${JSON.stringify(spread)}`);
  const s = await status(page);
  const dpr = png.width / s.canvas.width;
  const shown = s.buttons.filter((b) => b.interactable && b.width * b.height > 100 && b.width < view.width && b.height < view.height);
  assert.ok(shown.length > 0, `${name}: no button on the screen`);
  for (const b of shown) {
    const share = dominantShare(png, b.x * dpr, b.y * dpr, (b.x + b.width) * dpr, (b.y + b.height) * dpr);
    // A round button (the gear) leaves its box's corners to what is behind it: its middle is its own.
    const middle = dominantShare(png, (b.x + b.width / 4) * dpr, (b.y + b.height / 4) * dpr,
                                 (b.x + (b.width * 3) / 4) * dpr, (b.y + (b.height * 3) / 4) * dpr);
    assert.ok(Math.max(share, middle) > 0.3,
              `${name}: the ${b.handler || "card"} button is not drawn where it lies (${(share * 100).toFixed(0)}% one colour)`);
  }
  return s;
}

// The centre of the button of that handler that is not a backdrop over the whole screen.
function targetCentre(s, handler, view = phone.viewport) {
  const b = s.buttons.find((x) => x.handler === handler && x.width < view.width && x.height < view.height);
  assert.ok(b, `no ${handler} button to aim at: ${JSON.stringify(s.buttons)}`);
  return { x: b.x + b.width / 2, y: b.y + b.height / 2 };
}

async function openPhone(path) {
  const context = await browser.newContext(phone3x);
  const page = await context.newPage();
  const errors = [];
  page.on("pageerror", (e) => errors.push(e.message));
  await page.goto(siteUrl + path);
  await page.waitForFunction(() => window.hoopstackFirstFrame !== undefined, null, { timeout: 30000 });
  return { context, page, errors };
}

test("on a phone at 3x the start screen, the settings and the sideways screen keep to the safe area", async () => {
  const { context, page, errors } = await openPhone("");
  let s = await status(page);
  assert.deepEqual(s.canvas, { left: 0, top: 0, width: 390, height: 844, pixelWidth: 1170, pixelHeight: 2532 });
  assert.deepEqual(s.safeInsets, noInsets);
  await phonePicture(page, "phone-start");
  assertButtonsInMargins(s, "the start screen", phone.viewport);

  // A notch and a home bar, as the page hands them over: the gear comes down below the notch.
  await page.evaluate(() => Module._hoopstack_safe_area(0, 47, 0, 34));
  await waitForStatus(page, "(s) => s.safeInsets.top === 141");
  await frames(page, 3);
  s = await status(page);
  assert.deepEqual(s.safeInsets, { left: 0, top: 141, right: 0, bottom: 102 });
  assertButtonsInMargins(s, "the start screen under a notch", phone.viewport, { left: 0, top: 47, right: 0, bottom: 34 });

  const gear = targetCentre(s, "btn_Settings");
  await page.touchscreen.tap(gear.x, gear.y);
  await waitForStatus(page, "(s) => s.screens.settings");
  s = await phonePicture(page, "phone-settings");
  assertButtonsInMargins(s, "the settings", phone.viewport, { left: 0, top: 47, right: 0, bottom: 34 });
  const close = targetCentre(s, "btn_SettingsClose");
  await page.touchscreen.tap(close.x, close.y);
  await waitForStatus(page, "(s) => !s.screens.settings");
  await page.evaluate(() => Module._hoopstack_safe_area(0, 0, 0, 0));

  // Held sideways: the whole window, and a screen that asks for the phone to be turned; nothing starts.
  await page.setViewportSize({ width: 844, height: 390 });
  await waitForStatus(page, "(s) => s.screens.turn && s.canvas.width === 844");
  s = await status(page);
  // At the density the page draws at by now: on a loaded machine the resolution may have stepped down since.
  assert.ok(s.pixelRatio >= 1 && s.pixelRatio <= 3, `pixel ratio ${s.pixelRatio}`);
  assert.deepEqual(s.canvas, { left: 0, top: 0, width: 844, height: 390, pixelWidth: 844 * s.pixelRatio, pixelHeight: 390 * s.pixelRatio });
  mkdirSync(picturesDir, { recursive: true });
  const sideways = decodePng(await page.screenshot({ path: join(picturesDir, "phone-sideways.png") }));
  const spread = pictureSpread(sideways);
  assert.ok(spread.deviation > 12 && spread.hues >= 2, `the sideways screen is hardly a picture: ${JSON.stringify(spread)}`);
  await page.touchscreen.tap(422, 300);
  await frames(page, 10);
  assert.equal((await status(page)).state, "Null", "a tap on the sideways screen started the level");
  await page.setViewportSize(phone.viewport);
  await waitForStatus(page, "(s) => !s.screens.turn && s.canvas.width === 390");
  assert.deepEqual(errors, []);
  await context.close();
});

test("on a phone at 3x the computer's level shows its run, machine, shot word, finale and win", async () => {
  // Eight frames to a frame drawn: the page draws slowly at 3x without a GPU, and a shot word is up for
  // some eighty frames.
  const { context, page, errors } = await openPhone("?autoplay&speed=8&levels=1");
  const moments = [
    ["phone-run", "(s) => s.state === 'Playing' && s.screens.ui === 'Run'"],
    ["phone-machine", "(s) => s.screens.machine"],
    ["phone-shooting", "(s) => s.screens.word"],
    ["phone-finale", "(s) => s.screens.ui.startsWith('FillBarEnd')"],
    ["phone-win", "(s) => s.state === 'Won' && !s.autoplay && s.screens.ui === 'WinShown'"],
  ];
  for (const [name, predicate] of moments) {
    await waitForStatus(page, predicate, 240000);
    const s = await phonePicture(page, name);
    assertButtonsInMargins(s, name, phone.viewport);
  }
  assert.deepEqual(errors, []);
  await context.close();
});

test("on a phone at 3x a lost and a drawn level show their screens", async () => {
  // Lost: a careless computer on the second level, lost by the pass rule; the save says level 2.
  const game = encryptWithOpenssl('{"LastLevel":2,"PlayerLevel":1,"CurrentPowerLevel":1}', keyHex());
  const context = await browser.newContext(phone3x);
  await context.addInitScript((stored) => {
    if (!localStorage.getItem("hoopstack.GameSave")) localStorage.setItem("hoopstack.GameSave", stored);
  }, game);
  const page = await context.newPage();
  const errors = [];
  page.on("pageerror", (e) => errors.push(e.message));
  await page.goto(siteUrl + "?autoplay&skill=0&speed=4");
  await page.waitForFunction(() => window.hoopstackFirstFrame !== undefined, null, { timeout: 30000 });
  await waitForStatus(page, "(s) => s.state === 'Failed' && s.screens.ui === 'Lose'", 240000);
  const lost = await phonePicture(page, "phone-lose");
  assertButtonsInMargins(lost, "phone-lose", phone.viewport);
  assert.deepEqual(errors, []);
  await context.close();

  // Drawn: a replay in the canvas's device pixels (1170x2532) that taps the start button, then only
  // taps quickly: no steering, and every release at the basket far below the target.
  let taps = "0.5 down 585 1028\n0.6 up\n";
  for (let i = 0; i < 200; ++i) taps += `${(1.5 + 0.7 * i).toFixed(2)} down 585 800\n${(1.55 + 0.7 * i).toFixed(2)} up\n`;
  const drawn = await openPhone(`?script=${encodeURIComponent(taps)}&screen=1170x2532&seed=1&speed=4`);
  await waitForStatus(drawn.page, "(s) => s.state === 'Draw' && s.screens.ui === 'Draw'", 240000);
  await frames(drawn.page, 10);
  const s = await phonePicture(drawn.page, "phone-draw");
  assertButtonsInMargins(s, "phone-draw", phone.viewport);
  assert.deepEqual(drawn.errors, []);
  await drawn.context.close();
});
