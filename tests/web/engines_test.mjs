// The page's main paths in each browser engine (tests/web/engines.mjs): it starts and a click plays, with
// sound from that click; the computer wins a level and the progress survives a reload; a second visit
// downloads nothing of the program; with the network gone the page starts and plays a level; a data file
// answering 404 ends in the failure screen, whose Retry starts the game once the file is back.
//
//   node --experimental-websocket --test tests/web/engines_test.mjs      (scripts/web.sh test runs it)
//
// HOOPSTACK_WEB_BUILD names the web build folder (default build-web); HOOPSTACK_WEB_ENGINES the engines, by
// name, separated by commas or spaces (default all three). Firefox and WebKit need a display (Xvfb) and,
// for sound, an output (scripts/web.sh starts a silent one).
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";

import { engines } from "./engines.mjs";
import { startFaultyServer } from "./faulty_server.mjs";
import { recordRequests } from "./request_log.mjs";
import { decryptWithOpenssl, keyHex } from "./save_text.mjs";

const root = resolve(dirname(fileURLToPath(import.meta.url)), "..", "..");
const buildDir = resolve(root, process.env.HOOPSTACK_WEB_BUILD || "build-web");
const site = join(buildDir, "site");
const { startServer } = await import(join(root, "web", "tools", "serve.mjs"));
const wanted = (process.env.HOOPSTACK_WEB_ENGINES || "chromium,firefox,webkit").split(/[\s,]+/).filter(Boolean);
for (const name of wanted) assert.ok(engines[name], `no engine called ${name} (${Object.keys(engines).join(", ")})`);

const phone = { width: 390, height: 844 };
const program = /^\/hoopstack\.[0-9a-f]{12}\.(js|wasm|data)$/;

async function waitFor(tab, expression, timeoutMs, what = expression) {
  const end = Date.now() + timeoutMs;
  let last;
  for (;;) {
    last = await tab.evaluate(expression).catch((e) => `(${e.message})`);
    if (last && !(typeof last === "string" && last.startsWith("("))) return last;
    if (Date.now() > end) throw new Error(`${what}: not within ${timeoutMs} ms (last: ${JSON.stringify(last)})`);
    await new Promise((r) => setTimeout(r, 100));
  }
}
const started = (tab, timeoutMs = 60000) =>
  waitFor(tab, "window.hoopstackLoad && window.hoopstackLoad.state !== 'loading' && window.hoopstackLoad", timeoutMs)
    .then((load) => (assert.equal(load.state, "started", `the page did not start: ${JSON.stringify(load)}`), load));
const status = (tab) => tab.evaluate("window.hoopstack.status()");

async function clickButton(tab, handler) {
  const s = await status(tab);
  const b = s.buttons.find((x) => x.handler === handler && x.interactable);
  assert.ok(b, `no ${handler} button on the screen: ${JSON.stringify(s.buttons)}`);
  await tab.click(b.x + b.width / 2, b.y + b.height / 2);
}

for (const name of wanted) {
  describe(name, () => {
    let browser, served, log, tab;
    before(async () => {
      browser = await engines[name]();
      served = await startServer(site, 0);
      log = recordRequests(served.server);
      tab = await browser.open(phone);
    });
    after(async () => {
      await tab?.close().catch(() => {});
      await browser?.close();
      served?.server.closeAllConnections();
      served?.server.close();
    });

    test("the start screen comes up, a click on its button plays, and the sound runs from that click", async () => {
      await tab.goto(served.url);
      await started(tab);
      assert.equal((await status(tab)).state, "Null");
      assert.deepEqual(await tab.evaluate("window.hoopstack.audio()"), { state: "none", played: 0, dropped: 0, startMs: null, music: -1 });
      await clickButton(tab, "btn_Start");
      await waitFor(tab, "window.hoopstack.status().state === 'Playing'", 5000);
      const audio = await waitFor(tab, "(a => a.played > 0 && a)(window.hoopstack.audio())", 20000, "an effect plays");
      assert.equal(audio.state, "running");
      assert.equal(audio.dropped, 0, `effects were lost while the sound started (${audio.startMs} ms after the click)`);
      console.log(`hoopstack web: ${name}: sound running ${audio.startMs.toFixed(0)} ms after the first click`);
    });

    test("the computer wins a level, and the won level is still saved after a reload", async () => {
      await tab.goto(served.url + "?autoplay&speed=16&levels=1");
      await started(tab);
      await waitFor(tab, "(s => s.wins >= 1 && !s.autoplay && s.state === 'Won')(window.hoopstack.status())", 120000, "a win");
      await clickButton(tab, "btn_Next");
      await waitFor(tab, "window.hoopstack.status().state === 'Null'", 10000);
      const stored = () => tab.evaluate("localStorage.getItem('hoopstack.GameSave')");
      const saved = await stored();
      assert.equal(JSON.parse(decryptWithOpenssl(saved, keyHex(buildDir))).LastLevel, 2);
      await tab.goto(served.url);
      await started(tab);
      // The game wrote its records back from what it read: had it not read the win, LastLevel would be 1.
      assert.equal(JSON.parse(decryptWithOpenssl(await stored(), keyHex(buildDir))).LastLevel, 2);
    });

    test("a second visit downloads no byte of the program, and with the network gone the page plays a level", async () => {
      // The offline copy is made after the first visit's first frame; it is in place once the worker is active.
      await waitFor(tab, "navigator.serviceWorker.getRegistration().then(r => !!(r && r.active))", 20000, "the offline copy");
      log.length = 0;
      await tab.goto(served.url);
      const load = await started(tab);
      const fetched = log.filter((r) => program.test(r.path));
      assert.deepEqual(fetched, [], "the second visit fetched the program again");
      console.log(`hoopstack web: ${name}: second visit: ${log.map((r) => `${r.path} ${r.status} ${r.bytes} B`).join(", ")}`);
      assert.equal(load.received, load.total);

      served.server.closeAllConnections();
      await new Promise((done) => served.server.close(done));
      await tab.goto(served.url + "?autoplay&speed=16&levels=1");
      await started(tab);
      await waitFor(tab, "(s => s.wins >= 1 && s.state === 'Won')(window.hoopstack.status())", 120000, "a win offline");
    });

    test("a data file answering 404 shows the failure screen with Retry within 2 s, and Retry starts the game once it is back", async () => {
      const faulty = await startFaultyServer(site, { data: "missing" });
      const failTab = await browser.open(phone);
      try {
        await failTab.goto(faulty.url);
        const load = await waitFor(failTab, "window.hoopstackLoad && window.hoopstackLoad.state === 'failed' && window.hoopstackLoad", 5000);
        assert.equal(load.reason, "missing");
        assert.ok(load.failedAt < 2000, `the failure screen came ${load.failedAt} ms after navigation`);
        const screen = await failTab.evaluate(`(() => {
          const r = document.getElementById("retry").getBoundingClientRect();
          return { shown: !document.getElementById("failure").hidden, loading: !document.getElementById("loading").hidden,
                   title: document.querySelector("#failure h1").textContent, retry: r.width > 40 && r.height > 20 ? [r.x + r.width / 2, r.y + r.height / 2] : null };
        })()`);
        assert.deepEqual([screen.shown, screen.loading, screen.title], [true, false, "Hoopstack could not download the game"]);
        assert.ok(screen.retry, "no Retry button to tap");
        console.log(`hoopstack web: ${name}: failure screen ${load.failedAt.toFixed(0)} ms after navigation`);
        delete faulty.rules.data;
        await failTab.evaluate("window.beforeRetry = true");
        await failTab.click(...screen.retry);
        await waitFor(failTab, "!window.beforeRetry", 10000, "Retry reloads the page");
        await started(failTab);
      } finally {
        await failTab.close();
        await faulty.close();
      }
    });
  });
}
