// The three browser engines the page is tested in, each behind the same few calls, from Debian's packages:
// Chromium through playwright-core, Firefox ESR through WebDriver BiDi (its own remote agent; headed, since
// headless Firefox has no WebGL on these machines: the caller provides a display), WebKitGTK's MiniBrowser
// through WebKitWebDriver (WebDriver's HTTP protocol).
//
//   const browser = await engines.firefox.launch();
//   const tab = await browser.open({ width: 390, height: 844 });
//   await tab.goto(url); await tab.evaluate("document.title"); await tab.click(x, y); await tab.close();
//   await browser.close();
//
// evaluate takes an expression (a promise is awaited) and gives back its value through JSON. click is a real
// press and release of the main mouse button at a point of the viewport in CSS pixels: the browser's own
// input, which counts as the user's gesture.
import { execFileSync, spawn } from "node:child_process";
import { mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { createServer } from "node:net";
import { tmpdir } from "node:os";
import { createRequire } from "node:module";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";

const root = resolve(dirname(fileURLToPath(import.meta.url)), "..", "..");
const wrapped = (expression) => `(async () => JSON.stringify(await (${expression})))()`;

function freePort() {
  return new Promise((done, fail) => {
    const probe = createServer();
    probe.once("error", fail);
    probe.listen(0, "127.0.0.1", () => {
      const { port } = probe.address();
      probe.close(() => done(port));
    });
  });
}

async function until(what, check, timeoutMs) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    const value = await check().catch(() => undefined);
    if (value) return value;
    if (Date.now() > end) throw new Error(`${what}: not within ${timeoutMs} ms`);
    await new Promise((r) => setTimeout(r, 100));
  }
}

const program = (name) => execFileSync("sh", ["-c", `command -v ${name}`]).toString().trim();

// ---- Chromium ----
async function launchChromium() {
  const { chromium } = createRequire(join(root, "web", "package.json"))("playwright-core");
  const browser = await chromium.launch({ executablePath: program("chromium") });
  return {
    name: "chromium",
    async open({ width, height }) {
      const context = await browser.newContext({ viewport: { width, height } });
      const page = await context.newPage();
      return {
        goto: (url) => page.goto(url).then(() => undefined),
        evaluate: async (expression) => JSON.parse((await page.evaluate(wrapped(expression))) ?? "null"),
        click: (x, y) => page.mouse.click(x, y, { delay: 40 }),
        close: () => context.close(),
      };
    },
    close: () => browser.close(),
  };
}

// ---- Firefox, over WebDriver BiDi ----
async function launchFirefox() {
  const profile = mkdtempSync(join(tmpdir(), "hoopstack-firefox-"));
  // A quiet profile: no first-run pages, updates or reports; the browser's own policies (autoplay, storage) kept.
  writeFileSync(join(profile, "user.js"), [
    ["browser.shell.checkDefaultBrowser", false], ["browser.startup.homepage_override.mstone", "ignore"],
    ["browser.aboutwelcome.enabled", false], ["datareporting.policy.dataSubmissionEnabled", false],
    ["toolkit.telemetry.reportingpolicy.firstRun", false], ["app.update.disabledForTesting", true],
    ["browser.startup.page", 0], ["startup.homepage_welcome_url", "about:blank"], ["media.cubeb.backend", process.env.FFBACKEND || "pulse"],
  ].map(([k, v]) => `user_pref(${JSON.stringify(k)}, ${JSON.stringify(v)});`).join("\n"));
  const child = spawn(program("firefox-esr"), ["--remote-debugging-port=0", "--profile", profile, "--no-remote", "about:blank"],
                      { stdio: ["ignore", "ignore", "pipe"], env: { ...process.env, ...(process.env.FFHOME ? { HOME: process.env.FFHOME } : {}) } });
  const address = await new Promise((done, fail) => {
    let text = "";
    const timer = setTimeout(() => fail(new Error(`Firefox did not start its remote agent: ${text}`)), 60000);
    child.stderr.on("data", (chunk) => {
      text += chunk;
      const found = /WebDriver BiDi listening on (ws:\/\/\S+)/.exec(text);
      if (found) {
        clearTimeout(timer);
        done(found[1]);
      }
    });
    child.once("exit", (code) => fail(new Error(`Firefox exited (${code}): ${text}`)));
  });
  child.stderr.resume();
  const socket = new WebSocket(`${address}/session`);
  await new Promise((done, fail) => {
    socket.onopen = done;
    socket.onerror = () => fail(new Error(`cannot reach Firefox at ${address}`));
  });
  let next = 0;
  const waiting = new Map();
  socket.onmessage = (message) => {
    const reply = JSON.parse(message.data);
    const pending = waiting.get(reply.id);
    if (!pending) return;
    waiting.delete(reply.id);
    if (reply.type === "error") pending.fail(new Error(`${reply.error}: ${reply.message}`));
    else pending.done(reply.result);
  };
  const send = (method, params = {}) =>
    new Promise((done, fail) => {
      const id = ++next;
      waiting.set(id, { done, fail });
      socket.send(JSON.stringify({ id, method, params }));
    });
  await send("session.new", { capabilities: {} });
  return {
    name: "firefox",
    async open({ width, height }) {
      const { context } = await send("browsingContext.create", { type: "tab" });
      await send("browsingContext.setViewport", { context, viewport: { width, height } });
      return {
        goto: (url) => send("browsingContext.navigate", { context, url, wait: "complete" }).then(() => undefined),
        async evaluate(expression) {
          const answer = await send("script.evaluate", { expression: wrapped(expression), target: { context },
                                                         awaitPromise: true, resultOwnership: "none" });
          if (answer.type === "exception") throw new Error(`${expression}: ${answer.exceptionDetails.text}`);
          return answer.result.type === "string" ? JSON.parse(answer.result.value) : null;
        },
        click: (x, y) => send("input.performActions", { context, actions: [{
          type: "pointer", id: "mouse", parameters: { pointerType: "mouse" },
          actions: [{ type: "pointerMove", x: Math.round(x), y: Math.round(y) }, { type: "pointerDown", button: 0 },
                    { type: "pause", duration: 40 }, { type: "pointerUp", button: 0 }],
        }] }).then(() => undefined),
        close: () => send("browsingContext.close", { context }).then(() => undefined),
      };
    },
    async close() {
      await send("browser.close").catch(() => {});
      socket.close();
      await new Promise((done) => (child.exitCode !== null ? done() : child.once("exit", done)));
      rmSync(profile, { recursive: true, force: true });
    },
  };
}

// ---- WebKitGTK, over WebDriver's HTTP protocol ----
async function launchWebKit() {
  const port = await freePort();
  const driver = spawn(program("WebKitWebDriver"), [`--port=${port}`], { stdio: "ignore" });
  const base = `http://127.0.0.1:${port}`;
  async function call(method, path, body) {
    const response = await fetch(base + path, { method, headers: { "Content-Type": "application/json" },
                                                body: body === undefined ? undefined : JSON.stringify(body) });
    const answer = await response.json();
    if (!response.ok) throw new Error(`WebKitWebDriver ${method} ${path}: ${answer.value?.error}: ${answer.value?.message}`);
    return answer.value;
  }
  await until("WebKitWebDriver starts", () => call("GET", "/status").then((s) => s.ready), 20000);
  const miniBrowser = execFileSync("sh", ["-c", "ls /usr/lib/*/webkit2gtk-4.1/MiniBrowser | head -n 1"]).toString().trim();
  // WebKitWebDriver holds one session; each tab is a window of it, switched to before it is driven.
  const { sessionId } = await call("POST", "/session", { capabilities: { alwaysMatch: {
    "webkitgtk:browserOptions": { binary: miniBrowser, args: ["--automation"] } } } });
  const at = `/session/${sessionId}`;
  let current = await call("GET", `${at}/window`);
  let first = current;  // the session's own window, taken by the first tab
  async function on(handle) {
    if (handle !== current) await call("POST", `${at}/window`, { handle });
    current = handle;
  }
  return {
    name: "webkit",
    async open({ width, height }) {
      let handle = first;
      first = null;
      if (!handle) ({ handle } = await call("POST", `${at}/window/new`, { type: "window" }));
      await on(handle);
      await call("POST", `${at}/window/rect`, { width, height });
      return {
        goto: (url) => on(handle).then(() => call("POST", `${at}/url`, { url })).then(() => undefined),
        async evaluate(expression) {
          await on(handle);
          const script = `const done = arguments[0]; ${wrapped(expression)}.then((v) => done({ v }), (e) => done({ e: String(e) }));`;
          const answer = await call("POST", `${at}/execute/async`, { script, args: [] });
          if (answer && answer.e !== undefined) throw new Error(`${expression}: ${answer.e}`);
          return answer?.v === undefined ? null : JSON.parse(answer.v);
        },
        click: (x, y) => on(handle).then(() => call("POST", `${at}/actions`, { actions: [{
          type: "pointer", id: "mouse", parameters: { pointerType: "mouse" },
          actions: [{ type: "pointerMove", x: Math.round(x), y: Math.round(y), origin: "viewport" },
                    { type: "pointerDown", button: 0 }, { type: "pause", duration: 40 }, { type: "pointerUp", button: 0 }],
        }] })).then(() => undefined),
        async close() {
          await on(handle);
          await call("DELETE", `${at}/window`).catch(() => {});
          current = null;
        },
      };
    },
    async close() {
      await call("DELETE", at).catch(() => {});
      driver.kill();
    },
  };
}

export const engines = { chromium: launchChromium, firefox: launchFirefox, webkit: launchWebKit };
