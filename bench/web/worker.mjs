// The WebAssembly core in a worker by itself, in headless Chromium: no page
// around it (no editor, no console pane reading the output), so that two
// builds of the core compare with little noise, and the programs run in the
// order given, since the ones before train V8's inlining of the calls
// through the forms' pointers (bench/README.md). Output goes nowhere: the
// output ring is emptied whenever it is full, and at the end of each run.
//   node bench/web/worker.mjs [--web build/web] [--runs 5] [--console pipe|terminal]
//        [--js-flags=...] --only dice,count,reverse
import fs from 'node:fs';
import { createRequire } from 'node:module';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { parseArgs } from 'node:util';

const top = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const { serve } = await import(path.join(top, 'web/serve.mjs'));
const puppeteer = createRequire(path.join(top, 'web/package.json'))('puppeteer-core');

const { values: opt } = parseArgs({
  options: {
    web: { type: 'string', default: path.join(top, 'build/web') },
    runs: { type: 'string', default: '5' },
    console: { type: 'string', default: 'pipe' },
    only: { type: 'string' },
    'js-flags': { type: 'string' },
    chromium: { type: 'string', default: process.env.CHROMIUM ?? '/usr/bin/chromium' },
  },
});
if (!opt.only) throw new Error('--only names the programs of bench/programs, in the order they run');

// The worker: the core's loader, then one message a program, answered with
// the time of each run (kel_run from its call to its return).
const workerCode = `
importScripts('kel.js');
let module = null;
let ring = null;
const empty = () => Atomics.store(ring, 1, Atomics.load(ring, 0));
const ready = createKel({ kelHost: {
  waitOutput: () => empty(),
  armTimeLimit: () => {},
  report: () => {},
  read: () => null,
} }).then((m) => {
  module = m;
  ring = new Int32Array(m.wasmMemory.buffer, m._kel_output_ring(), 2);
});
onmessage = async ({ data }) => {
  await ready;
  const times = [];
  for (let i = 0; i < data.runs; ++i) {
    const program = new TextEncoder().encode(data.program);
    const words = new TextEncoder().encode('--seed\\u00001\\u0000');
    const at = module._kel_alloc(program.length);
    const wordsAt = module._kel_alloc(words.length);
    new Uint8Array(module.wasmMemory.buffer).set(program, at);
    new Uint8Array(module.wasmMemory.buffer).set(words, wordsAt);
    const started = performance.now();
    const status = module._kel_run(0, at, program.length, data.console, wordsAt, words.length);
    times.push(performance.now() - started);
    empty();
    module._kel_free(at);
    module._kel_free(wordsAt);
    if (status !== 0) throw new Error('status ' + status);
  }
  postMessage(times);
};
`;
const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'kel-worker-'));
for (const name of ['kel.js', 'kel.wasm']) fs.copyFileSync(path.join(opt.web, name), path.join(dir, name));
fs.writeFileSync(path.join(dir, 'worker.js'), workerCode);
fs.writeFileSync(path.join(dir, 'index.html'), '<!doctype html><meta charset="utf-8"><title>kel core</title>\n');

const consoles = { pipe: 0, terminal: 1 };
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const server = await serve(dir);
const args = ['--no-sandbox', '--disable-gpu', ...(opt['js-flags'] ? [`--js-flags=${opt['js-flags']}`] : [])];
const browser = await puppeteer.launch({ executablePath: opt.chromium, args });
try {
  const page = await browser.newPage();
  await page.goto(`http://127.0.0.1:${server.address().port}/`);
  await page.evaluate(() => { window.core = new Worker('worker.js'); });
  for (const name of opt.only.split(',')) {
    const program = fs.readFileSync(path.join(top, 'bench/programs', `${name}.kel`), 'utf8');
    const times = await page.evaluate((text, runs, consoleKind) => new Promise((resolve, reject) => {
      window.core.onmessage = ({ data }) => resolve(data);
      window.core.onerror = (error) => reject(new Error(error.message));
      window.core.postMessage({ program: text, runs, console: consoleKind });
    }), program, Number(opt.runs), consoles[opt.console]);
    console.log(`${name}: median ${median(times).toFixed(1)} ms (${times.map((t) => t.toFixed(1)).join(' ')})`);
  }
} finally {
  await browser.close();
  server.close();
  fs.rmSync(dir, { recursive: true, force: true });
}
