// The browser edition's figures: the gzipped sizes of what the page loads,
// the time from the start of a page load to the first program's output in
// headless Chromium (on a host with the isolation headers, and the first
// visit of a plain static host, which loads the page again through its
// service worker), the debugger's step (a click on Шаг to the variables'
// table updated), and the speed of the core in Chromium against the native
// kel on the programs of bench/programs.
//   node bench/web/measure.mjs --web build/web --kel build/bench-release/programs/kel
//        [--linecount PROGRAM] [--loads 10] [--steps 200] [--runs 3] [--only squares,sieve]
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { parseArgs } from 'node:util';
import zlib from 'node:zlib';

const top = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const { serve } = await import(path.join(top, 'web/serve.mjs'));
const { host } = await import(path.join(top, 'tests/web/browsers.mjs'));
const puppeteer = createRequire(path.join(top, 'web/package.json'))('puppeteer-core');

const { values: opt } = parseArgs({
  options: {
    web: { type: 'string', default: path.join(top, 'build/web') },
    kel: { type: 'string', default: path.join(top, 'build/bench-release/programs/kel') },
    linecount: { type: 'string' },
    loads: { type: 'string', default: '10' },
    steps: { type: 'string', default: '200' },
    runs: { type: 'string', default: '3' },
    only: { type: 'string' },
    chromium: { type: 'string', default: process.env.CHROMIUM ?? '/usr/bin/chromium' },
  },
});
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const kb = (n) => `${(n / 1024).toFixed(1)} KB`;

// Sizes.
const gz = (name) => zlib.gzipSync(fs.readFileSync(path.join(opt.web, name)), { level: 9 }).length;
const sizes = Object.fromEntries(['kel.wasm', 'kel.js', 'worker.js', 'app.js', 'index.html', 'style.css', 'isolate.js', 'start.js']
  .map((name) => [name, gz(name)]));
console.log('gzipped: ' + Object.entries(sizes).map(([n, s]) => `${n} ${kb(s)}`).join(', '));
console.log(`core (kel.wasm + kel.js + worker.js): ${kb(sizes['kel.wasm'] + sizes['kel.js'] + sizes['worker.js'])}; ` +
  `whole page: ${kb(Object.values(sizes).reduce((a, b) => a + b, 0))}`);

const server = await serve(opt.web);
const base = `http://127.0.0.1:${server.address().port}/`;
const browser = await puppeteer.launch({ executablePath: opt.chromium, args: ['--no-sandbox', '--disable-gpu'] });
try {
  // Page load to the first output of the example that the link runs, each
  // load in a fresh browser context (nothing cached).
  const firsts = [];
  for (let i = 0; i < Number(opt.loads); ++i) {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    await page.goto(`${base}?example=hello&run`);
    await page.waitForSelector('body[data-status]');
    firsts.push(await page.evaluate(() => performance.getEntriesByName('kel-first-output')[0].startTime));
    await context.close();
  }
  console.log(`page load to first output: median ${median(firsts).toFixed(0)} ms ` +
    `(min ${Math.min(...firsts).toFixed(0)}, max ${Math.max(...firsts).toFixed(0)}, ${firsts.length} loads)`);

  // The first visit of a plain static host: the load, the service worker's
  // start, the load again through it, the run; timed from outside the page.
  // The host's server ends with the measurement, also when a visit fails.
  const plain = await host('plain');
  const visits = [];
  try {
    for (let i = 0; i < Number(opt.loads); ++i) {
      const context = await browser.createBrowserContext();
      const page = await context.newPage();
      const started = Date.now();
      await page.goto(`${plain.url}?example=hello&run`);
      await page.waitForFunction(() => document.getElementById('console').textContent.includes('Здравствуй'), { polling: 'raf', timeout: 30000 });
      visits.push(Date.now() - started);
      await context.close();
    }
  } finally {
    plain.close();
  }
  console.log(`first visit of a plain static host to first output: median ${median(visits).toFixed(0)} ms ` +
    `(min ${Math.min(...visits)}, max ${Math.max(...visits)}, ${visits.length} visits)`);

  // The debugger's step: from the click on Шаг to the table of variables
  // updated, through a loop with an array.
  {
    const page = await browser.newPage();
    await page.goto(base);
    await page.waitForSelector('body[data-ready]');
    await page.evaluate(() => {
      const program = 'нач\n[a(1..100)]\nцикл\n  i:=int(rnd(100))+1\n  a(i):=a(i)+1\n  s$:="шаг"\nкцикл\nкон\n';
      window.kelEditor.dispatch({ changes: { from: 0, to: window.kelEditor.state.doc.length, insert: program } });
    });
    const step = () => page.evaluate(() => new Promise((resolve) => {
      const seen = document.body.dataset.pauses ?? '0';
      const started = performance.now();
      const watch = new MutationObserver(() => {
        if ((document.body.dataset.pauses ?? '0') === seen) return;
        watch.disconnect();
        resolve(performance.now() - started);
      });
      watch.observe(document.body, { attributes: true });
      document.getElementById('step').click();
    }));
    await step(); // the start, paused before the first line
    const steps = [];
    for (let i = 0; i < Number(opt.steps); ++i) steps.push(await step());
    await page.click('#stop');
    await page.waitForSelector('body[data-status]');
    await page.close();
    console.log(`debugger step, click to table updated: median ${median(steps).toFixed(2)} ms ` +
      `(min ${Math.min(...steps).toFixed(2)}, max ${Math.max(...steps).toFixed(2)}, ${steps.length} steps)`);
  }

  // The core's time inside the worker (kel_run from start to end) against
  // the native program's wall time with its output into a pipe.
  const page = await browser.newPage();
  await page.goto(base);
  await page.waitForSelector('body[data-ready]');
  const dir = path.join(top, 'bench/programs');
  // A program that reads ("запрос") takes its input from bench/measure.py,
  // which the page does not have: it is left out here.
  const names = fs.readdirSync(dir).filter((f) => f.endsWith('.kel')).map((f) => f.slice(0, -4))
    .filter((n) => !fs.readFileSync(path.join(dir, `${n}.kel`), 'utf8').includes('запрос('))
    .filter((n) => !opt.only || opt.only.split(',').includes(n)).sort();
  console.log('\n| program | native | Chromium | Chromium/native | lines/s native | lines/s Chromium |');
  console.log('|---|---:|---:|---:|---:|---:|');
  for (const name of names) {
    const file = path.join(dir, `${name}.kel`);
    const program = fs.readFileSync(file, 'utf8');
    const native = [];
    const web = [];
    for (let r = 0; r < Number(opt.runs); ++r) {
      const started = process.hrtime.bigint();
      const result = spawnSync(opt.kel, [file], { maxBuffer: 1 << 30 });
      native.push(Number(process.hrtime.bigint() - started) / 1e6);
      if (result.status !== 0) throw new Error(`${name}: native status ${result.status}`);
      await page.evaluate((text) => {
        delete document.body.dataset.status;
        window.kelEditor.dispatch({ changes: { from: 0, to: window.kelEditor.state.doc.length, insert: text } });
      }, program);
      await page.click('#run');
      await page.waitForSelector('body[data-status]', { timeout: 120000 });
      web.push(Number(await page.evaluate(() => document.body.dataset.runMs)));
    }
    let lines = null;
    if (opt.linecount) lines = Number(spawnSync(opt.linecount, [file]).stdout.toString().trim().split(/\s+/)[0]);
    // A program of a few lines (hello) measures start-up, which the two do
    // not share: a process started against a call into a loaded module.
    const tiny = lines !== null && lines < 1000;
    const rate = (ms) => (lines && !tiny ? `${(lines / ms / 1000).toFixed(1)} M` : '–');
    const [n, w] = [median(native), median(web)];
    const time = (ms) => (ms < 100 ? `${ms.toFixed(1)} ms` : `${(ms / 1000).toFixed(2)} s`);
    console.log(`| ${name} | ${time(n)} | ${time(w)} | ${tiny ? '–' : (w / n).toFixed(2)} | ${rate(n)} | ${rate(w)} |`);
  }
} finally {
  await browser.close();
  server.close();
}
