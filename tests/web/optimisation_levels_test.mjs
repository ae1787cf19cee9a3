// One game at every optimisation level: the headless program compiled to WebAssembly (hoopstack_node of a
// web build, the page's level -Oz; run in node) plays one level by the computer player, and its trace must
// be the desktop program's (-O2), line for line; with several programs (web builds of other levels), each.
//
//   HOOPSTACK_NODE_PROGRAMS=A.js[:B.js...] node --test tests/web/optimisation_levels_test.mjs
//                                           (scripts/web.sh test builds the page's and runs it)
//
// HOOPSTACK_EXE names the desktop program (default build/app/hoopstack).
import { test } from "node:test";
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import { existsSync, mkdtempSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";

const root = resolve(dirname(fileURLToPath(import.meta.url)), "..", "..");
const desktopProgram = resolve(root, process.env.HOOPSTACK_EXE || join("build", "app", "hoopstack"));
const nodePrograms = (process.env.HOOPSTACK_NODE_PROGRAMS || "").split(":").filter(Boolean).map((p) => resolve(root, p));
// The pinned run's game (scripts/pin-trace.sh): one level, a fixed seed and skill.
const run = ["--headless", "--autoplay", "--skill", "0.7", "--seed", "7", "--levels", "1"];

function play(label, command, args) {
  const work = mkdtempSync(join(tmpdir(), "hoopstack-levels-"));
  try {
    const trace = join(work, "trace.jsonl");
    const env = { ...process.env, HOOPSTACK_CONTENT_DIR: join(root, "content") };
    delete env.DISPLAY;
    delete env.WAYLAND_DISPLAY;
    const result = spawnSync(command, [...args, ...run, "--data-dir", join(work, "data"), "--trace", trace],
                             { env, encoding: "utf8", timeout: 120_000 });
    assert.equal(result.status, 0, `${label} failed (${result.status}):\n${result.stdout}\n${result.stderr}`);
    const level = result.stdout.split("\n").find((l) => l.startsWith("level ")) || "(no level line)";
    return { label, level, lines: readFileSync(trace, "utf8").split("\n") };
  } finally {
    rmSync(work, { recursive: true, force: true });
  }
}

function assertSameTrace(expected, actual) {
  const first = expected.lines.findIndex((line, i) => line !== actual.lines[i]);
  const at = first === -1 && expected.lines.length !== actual.lines.length ? Math.min(expected.lines.length, actual.lines.length) : first;
  assert.equal(at, -1, `the traces part at line ${at + 1}:\n  ${expected.label}: ${expected.lines[at]}\n  ${actual.label}: ` +
                       `${actual.lines[at]}\n  ${expected.label} played: ${expected.level}\n  ${actual.label} played: ${actual.level}`);
}

test("one level plays the same in the WebAssembly build (-Oz) as on the desktop (-O2)", () => {
  assert.ok(nodePrograms.length >= 1, "HOOPSTACK_NODE_PROGRAMS names hoopstack_node.js programs, ':'-separated");
  for (const program of nodePrograms) assert.ok(existsSync(program), `no program at ${program}`);
  assert.ok(existsSync(desktopProgram), `no desktop program at ${desktopProgram} (build it, or set HOOPSTACK_EXE)`);

  const desktop = play("desktop", desktopProgram, []);
  assert.ok(desktop.lines.length > 100, `the desktop trace is short: ${desktop.lines.length} lines`);
  // node's own fetch cannot read the program's file: URL, so the old loader's file read is used.
  const builds = nodePrograms.map((program) => play(program, process.execPath, ["--no-experimental-fetch", program]));
  for (const build of builds) assertSameTrace(desktop, build);
});
