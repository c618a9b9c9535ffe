// The page as a student's workplace, in headless Chromium and in Firefox
// ESR, on a host that sends the isolation headers and on a plain static
// one: the page and the program survive every kind of reload; replacing an
// edited program asks; a share link carries the program and shows what it
// prints as text; Ctrl+Enter runs and inserts nothing; the trace comes
// interleaved with the output as at a terminal; a long output is trimmed at
// a line and downloadable whole; the debugger steps, stops at breakpoints,
// waits at a prompt, stops, and shows the run's variables as the trace
// does. Screenshots of the debugger go to build/web-artefacts.
//   node --test tests/web/workplace.test.mjs   (KEL_BROWSERS, KEL_WEB_DIR, KEL_NATIVE_DIR)
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';

import { artefacts, browserNames, host, launch } from './browsers.mjs';
import { top } from './cases.mjs';
import {
  consoleOutput, consoleText, editorText, openPage, runToEnd, setProgram, typeLine, waits,
} from './pagekit.mjs';

const nativeDir = process.env.KEL_NATIVE_DIR ?? path.join(top, 'build/release/programs');
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'kel-workplace-'));
process.on('exit', () => fs.rmSync(work, { recursive: true, force: true }));

// The native kel on a terminal (a pseudo-terminal of script(1)): standard
// output and standard error as the terminal shows them, interleaved; the
// terminal's CR LF read as LF.
function nativeOnTerminal(program, options) {
  const file = path.join(work, 'программа.kel');
  fs.writeFileSync(file, program);
  const command = [path.join(nativeDir, 'kel'), ...options, file].map((w) => `'${w}'`).join(' ');
  const r = spawnSync('script', ['-qec', command, '/dev/null'], { timeout: 20000, env: { ...process.env, LANG: 'C.UTF-8' } });
  return r.stdout.toString().replace(/\r\n/g, '\n');
}
// The native kel's trace of a run (standard error, the console a pipe).
function nativeTrace(program, options = []) {
  const file = path.join(work, 'программа.kel');
  fs.writeFileSync(file, program);
  return spawnSync(path.join(nativeDir, 'kel'), [...options, '--trace', file], { input: '', timeout: 20000 }).stderr.toString();
}

// The values a trace shows stored before its line number `count` (from 1),
// and that line's number.
function traceState(trace, count) {
  const values = new Map();
  let lines = 0;
  for (const line of trace.split('\n')) {
    const header = line.match(/^ *(\d+) \| /);
    if (header && ++lines === count) return { line: Number(header[1]), values };
    const value = line.match(/^ {7} *(\S+) = (.*)$/);
    if (value) values.set(value[1], value[2]);
  }
  return { line: 0, values };
}

// The debugger's table: name (or element, "a(3)") to the value shown.
const variablesTable = (page) => page.$$eval('#variables tbody [data-name]', (rows) => rows
  .filter((r) => r.tagName === 'LI' || r.querySelector('details') === null)
  .map((r) => (r.tagName === 'LI' ? r.textContent.split(' = ') : [r.cells[0].textContent, r.cells[1].textContent])));

const pauses = async (page) => Number(await page.evaluate(() => document.body.dataset.pauses ?? 0));
// Presses a debugger button and waits until the run paused again or ended.
async function press(page, button) {
  const seen = await pauses(page);
  await page.click(button);
  await page.waitForFunction((n) => Number(document.body.dataset.pauses ?? 0) > n || document.body.dataset.status,
    { timeout: 20000 }, seen);
}

const loop = [
  'алг квадраты', 'нач', '[a(1..5)]', 's$:="ряд:"', 'sum:=0', 'цикл от i:=1 до 5', '  a(i):=i*i',
  '  sum:=sum+a(i)', '  s$:=s$+" "+"*"', 'кцикл', 'вывод(sum,s$)', 'кон', '',
].join('\n');

for (const browserName of browserNames) {
  for (const hostKind of ['headers', 'plain']) {
    describe(`${browserName}, ${hostKind === 'headers' ? 'scripts/web serve' : 'python3 -m http.server'}`, () => {
      let browser;
      let site;
      before(async () => {
        site = await host(hostKind);
        browser = await launch(browserName);
      });
      after(async () => {
        await browser?.close();
        site?.close();
      });
      // Each test in a context of its own: its own storage, its own service worker.
      const fresh = () => browser.createBrowserContext();

      test('every kind of reload keeps the page working and the edited program', async () => {
        const context = await fresh();
        const { page } = await openPage(context, site.url);
        // Typed as a student types, after line 3.
        await page.evaluate(() => {
          const view = window.kelEditor;
          view.focus();
          view.dispatch({ selection: { anchor: view.state.doc.line(3).to } });
        });
        await page.keyboard.press('Enter');
        await page.keyboard.type('вывод("и снова")');
        const edited = await editorText(page);
        assert.match(edited, /вывод\("и снова"\)/);
        // A hard reload (Ctrl+Shift+R) passes the service worker by; WebDriver
        // BiDi has none in Firefox yet, so there only Chromium's is made.
        const reloads = {
          'a reload': () => page.reload(),
          ...(browserName === 'chromium' ? { 'a hard reload': () => page.reload({ ignoreCache: true }) } : {}),
          'a scripted reload at once': () => Promise.all([
            page.waitForNavigation(), page.evaluate(() => { setTimeout(() => location.reload(), 0); }),
          ]),
        };
        for (const [how, reload] of Object.entries(reloads)) {
          await reload();
          await page.waitForSelector('body[data-ready]', { timeout: 20000 });
          assert.equal(await page.evaluate(() => self.crossOriginIsolated), true, how);
          assert.equal(await editorText(page), edited, how);
          assert.equal(await runToEnd(page), 0, how);
          assert.match(await consoleOutput(page), /\nи снова\n/, how);
        }
        await context.close();
      });

      test('replacing an edited program asks first, and the edit stays under Недавние', async () => {
        const context = await fresh();
        const { page } = await openPage(context, site.url);
        await setProgram(page, 'нач\nвывод("моё")\nкон\n');
        await page.select('#examples', 'guess');
        await page.waitForSelector('body[data-asking]');
        await page.click('#ask-no');
        assert.equal(await editorText(page), 'нач\nвывод("моё")\nкон\n');
        assert.equal(await page.$eval('#examples', (e) => e.value), 'hello');
        await page.select('#examples', 'guess');
        await page.waitForSelector('body[data-asking]');
        await page.click('#ask-yes');
        await page.waitForFunction(() => window.kelEditor.state.doc.toString().includes('задумал'));
        // An unedited example gives way without a question; the edited one comes back.
        await page.select('#recent', 'example:hello');
        await page.waitForFunction(() => window.kelEditor.state.doc.toString() === 'нач\nвывод("моё")\nкон\n');
        assert.equal(await page.$eval('#examples', (e) => e.value), 'hello');
        // The menu names the example it shows; opened, it lists each with its
        // whole description.
        const labels = () => page.$$eval('#examples option', (os) => os.map((o) => o.textContent));
        assert.ok((await labels()).includes('guess'), JSON.stringify(await labels()));
        await page.focus('#examples');
        const whole = await labels();
        assert.ok(whole.some((l) => /^hello — .{40,}[^.]$/.test(l)), JSON.stringify(whole));
        assert.ok(whole.every((l) => l === '—' || l.includes(' — ')), JSON.stringify(whole));
        await page.focus('#run');
        // Open names the file it opened.
        const file = path.join(work, 'своя.kel');
        fs.writeFileSync(file, 'нач\nвывод("файл")\nкон\n');
        await (await page.$('#file')).uploadFile(file);
        await page.waitForSelector('body[data-asking]');
        await page.click('#ask-yes');
        await page.waitForFunction(() => window.kelEditor.state.doc.toString().includes('файл'));
        assert.equal(await page.$eval('#filename', (e) => e.textContent), 'своя.kel');
        assert.equal(await page.$eval('#examples', (e) => e.value), '');
        await context.close();
      });

      test('a share link carries the program, edition, seed and options; what it prints shows as text', async () => {
        const context = await fresh();
        const { page } = await openPage(context, site.url);
        await setProgram(page, 'нач\nвывод("моя программа")\nкон\n');
        await page.evaluate(() => new Promise((resolve) => setTimeout(resolve, 500))); // kept
        const program = 'алг\nнач\nвывод("<b id=bold>жирно</b><script>document.title=1</script>")\n'
          + 'вывод("<img src=x onerror=document.title=2>&amp;",int(rnd(1000)))\nкон\n';
        await setProgram(page, program);
        await page.select('#edition', 'kel-halt');
        await page.type('#seed', '7');
        await page.type('#options', '--max-lines 100');
        assert.equal(await runToEnd(page), 0);
        const shown = await consoleOutput(page);
        await page.click('#share');
        await page.waitForSelector('#sharebar:not([hidden])');
        const link = await page.$eval('#share-url', (e) => e.value);
        assert.match(link, /#p=/);

        const other = await fresh();
        const { page: opened, problems } = await openPage(other, link);
        const title = await opened.title();
        assert.equal(await editorText(opened), program);
        assert.deepEqual(await opened.evaluate(() => ['edition', 'seed', 'options'].map((id) => document.getElementById(id).value)),
          ['kel-halt', '7', '--max-lines 100']);
        assert.equal(await runToEnd(opened), 0);
        assert.equal(await consoleOutput(opened), shown);
        assert.match(shown, /<b id=bold>жирно<\/b><script>/);
        assert.equal(await opened.$$eval('#console *', (es) => es.filter((e) => !['SPAN', 'INPUT'].includes(e.tagName)).length), 0);
        assert.equal(await opened.title(), title);
        assert.deepEqual(problems, []);
        await other.close();

        // In the student's own browser the link leaves the kept program alone.
        await setProgram(page, 'нач\nвывод("моя программа")\nкон\n');
        await page.evaluate(() => new Promise((resolve) => setTimeout(resolve, 500)));
        const tab = (await openPage(context, link)).page;
        assert.equal(await editorText(tab), program);
        await tab.close();
        const back = (await openPage(context, site.url)).page;
        assert.equal(await editorText(back), 'нач\nвывод("моя программа")\nкон\n');
        await context.close();
      });

      test('Ctrl+Enter runs the program and inserts nothing', async () => {
        const context = await fresh();
        const { page } = await openPage(context, site.url);
        const before = await editorText(page);
        await page.click('.cm-line:nth-child(3)');
        const status = await runToEnd(page, [], async () => {
          await page.keyboard.down('Control');
          await page.keyboard.press('Enter');
          await page.keyboard.up('Control');
        });
        assert.equal(status, 0);
        assert.equal(await editorText(page), before);
        assert.match(await consoleOutput(page), /^---------\nЗдравствуй, мир!\n/);
        await context.close();
      });

      test('the trace comes between the output lines as at a terminal, in its own colour', async () => {
        const context = await fresh();
        const { page } = await openPage(context, site.url);
        const program = 'нач\nx:=2\nвывод("x=",x)\nцикл от i:=1 до 2\n  вывод(i*x)\nкцикл\nкон\n';
        await setProgram(page, program);
        await page.type('#options', '--trace');
        assert.equal(await runToEnd(page), 0);
        assert.equal(await consoleText(page), nativeOnTerminal(program, ['--trace']));
        const colours = await page.$$eval('#console .trace, #console > span:not(.trace)', (es) =>
          [...new Set(es.map((e) => getComputedStyle(e).color))]);
        assert.equal(await page.$eval('#console .trace', (e) => e.textContent), '   1 | нач\n');
        assert.notEqual(await page.$eval('#console .trace', (e) => getComputedStyle(e).color),
          await page.$eval('#console', (e) => getComputedStyle(e).color), JSON.stringify(colours));
        await context.close();
      });

      test('a 10,000-line output is trimmed at a line, and downloads whole', async () => {
        const context = await fresh();
        const { page } = await openPage(context, site.url);
        await setProgram(page, 'нач\nцикл от i:=1 до 10000\n  вывод("строка ",i)\nкцикл\nкон\n');
        assert.equal(await runToEnd(page), 0);
        const whole = `---------\n${Array.from({ length: 10000 }, (_, i) => `строка ${i + 1}\n`).join('')}\nEnd of program\n`;
        // The trim line, waited for as every outcome on the page is.
        const trim = await (await page.waitForFunction(() => {
          const e = document.getElementById('trimmed');
          return !e.hidden && e.textContent;
        }, { timeout: 30000 })).jsonValue();
        const hidden = Number(trim.match(/^… начало вывода не показано \((\d+) строк\)$/)?.[1]);
        assert.ok(hidden > 0, trim);
        assert.equal(await consoleOutput(page), whole.split('\n').slice(hidden).join('\n'));
        // The download is made from a blob of the whole output.
        const downloaded = await page.evaluate(() => new Promise((resolve) => {
          const click = HTMLAnchorElement.prototype.click;
          HTMLAnchorElement.prototype.click = function () {
            HTMLAnchorElement.prototype.click = click;
            fetch(this.href).then((r) => r.text()).then((text) => resolve({ name: this.download, text }));
          };
          document.getElementById('download').click();
        }));
        assert.equal(downloaded.text, whole);
        assert.equal(downloaded.name, 'hello-вывод.txt');
        await context.close();
      });

      test('the debugger: steps through a loop showing what the trace shows, stops at a breakpoint, pauses', async () => {
        const context = await fresh();
        const { page } = await openPage(context, site.url);
        await page.setViewport({ width: 1280, height: 800 });
        await setProgram(page, loop);
        const trace = nativeTrace(loop);
        // Step on to the 13th line run (line 9 of the loop's second pass).
        await press(page, '#step');
        for (let count = 1; count <= 13; ++count) {
          const want = traceState(trace, count);
          assert.equal(await page.evaluate(() => document.body.dataset.paused), String(want.line), `line ${count}`);
          const table = new Map(await variablesTable(page));
          for (const [name, value] of want.values) {
            assert.equal(table.get(name), value, `${name} before line run ${count}: ${JSON.stringify([...table])}`);
          }
          for (const [name, value] of table) {
            if (!want.values.has(name)) assert.match(`${name} = ${value}`, /^a\(\d\) = 0$/, `line run ${count}`);
          }
          if (count < 13) await press(page, '#step');
        }
        assert.equal(await page.$eval('.cm-current-line', (e) => e.textContent), '  s$:=s$+" "+"*"');
        assert.deepEqual(await page.$$eval('#blocks li', (es) => es.map((e) => e.textContent)),
          ['цикл от — строка 6: цикл от i:=1 до 5']);
        // The elements the last step changed are marked.
        await press(page, '#step');
        assert.deepEqual(await page.$$eval('#variables .changed', (es) => es.map((e) => e.dataset.name)), ['s$']);
        await page.click('#variables summary');
        await page.screenshot({ path: path.join(artefacts, `debugger-desktop-${browserName}-${hostKind}.png`) });
        await page.setViewport({ width: 390, height: 844 });
        await page.screenshot({ path: path.join(artefacts, `debugger-phone-${browserName}-${hostKind}.png`), fullPage: true });

        // A breakpoint on line 11, by a click on its number; Дальше runs to it.
        const numbers = await page.$$('.cm-lineNumbers .cm-gutterElement');
        for (const number of numbers) {
          if (await number.evaluate((e) => e.textContent) === '11') await number.click();
        }
        assert.deepEqual(await page.$$eval('.cm-breakpoint', (es) => es.map((e) => e.textContent)), ['11']);
        await press(page, '#continue');
        assert.equal(await page.evaluate(() => document.body.dataset.paused), '11');
        assert.equal(await consoleOutput(page), '---------\n');
        const final = new Map(await variablesTable(page));
        assert.equal(final.get('sum'), '55');
        assert.equal(final.get('a(5)'), '25');
        await press(page, '#continue');
        assert.equal(await page.evaluate(() => document.body.dataset.status), '0');
        assert.equal(await consoleOutput(page), '---------\n55ряд: * * * * *\n\nEnd of program\n');

        // Дальше into a loop that never ends, and Пауза: paused between its lines.
        await setProgram(page, 'нач\nx:=0\nпока x>=0\n  x:=x+1\nкцикл\nкон\n');
        await page.click('#continue');
        await page.waitForFunction(() => !document.getElementById('pause').disabled);
        await press(page, '#pause');
        assert.match(await page.evaluate(() => document.body.dataset.paused), /^[345]$/);
        const counter = Number(new Map(await variablesTable(page)).get('x'));
        assert.ok(counter > 0, `x = ${counter}`);
        await page.click('#stop');
        await page.waitForSelector('body[data-status]', { timeout: 20000 });
        assert.equal(await page.evaluate(() => document.body.dataset.status), '255');
        assert.equal(await consoleOutput(page), '---------\n^C\n');
        await context.close();
      });

      test('on a phone the answer box stands on the prompt\'s line; int and rnd are coloured as functions', async () => {
        const context = await fresh();
        const { page } = await openPage(context, site.url);
        await page.setViewport({ width: 390, height: 844 });
        await setProgram(page, 'нач\nx:=int(rnd(10))\nзапрос("Ваше число от 1 до 10: ",g)\nвывод(длина("ab"),g)\nкон\n');
        const colour = (word) => page.$$eval('.cm-line span', (spans, w) =>
          spans.filter((s) => s.textContent === w).map((s) => getComputedStyle(s).color)[0], word);
        assert.equal(await colour('int'), await colour('длина'));
        assert.equal(await colour('rnd'), await colour('длина'));
        assert.notEqual(await colour('int'), await page.$eval('.cm-content', (e) => getComputedStyle(e).color));
        const seen = await waits(page);
        await page.click('#run');
        await page.waitForFunction((n) => Number(document.body.dataset.waits ?? 0) > n, { timeout: 20000 }, seen);
        const [prompt, box] = await page.evaluate(() => {
          const field = document.getElementById('typein');
          const range = document.createRange();
          range.selectNodeContents(field.previousSibling);
          const rects = range.getClientRects();
          return [rects[rects.length - 1].top, field.getBoundingClientRect().top];
        });
        assert.ok(Math.abs(prompt - box) < 4, `prompt at ${prompt}, answer box at ${box}`);
        await typeLine(page, '3');
        await page.waitForSelector('body[data-status]', { timeout: 20000 });
        assert.equal(await consoleOutput(page), '---------\nВаше число от 1 до 10: 23\n\nEnd of program\n');
        await context.close();
      });

      test('the debugger: a step through запрос waits for the answer; Стоп ends a step and a pause', async () => {
        const context = await fresh();
        const { page } = await openPage(context, site.url);
        await setProgram(page, 'нач\nвывод("начало")\nзапрос("Число: ",a)\nb:=a*2\nвывод(b)\nкон\n');
        await press(page, '#step');
        await press(page, '#step');
        await press(page, '#step'); // before line 3
        assert.equal(await page.evaluate(() => document.body.dataset.paused), '3');
        const seen = await waits(page);
        await page.click('#step');
        await page.waitForFunction((n) => Number(document.body.dataset.waits ?? 0) > n, { timeout: 20000 }, seen);
        assert.equal(await consoleOutput(page), '---------\nначало\nЧисло: ');
        const paused = await pauses(page);
        await typeLine(page, '21');
        await page.waitForFunction((n) => Number(document.body.dataset.pauses) > n, { timeout: 20000 }, paused);
        assert.equal(await page.evaluate(() => document.body.dataset.paused), '4');
        assert.deepEqual(await variablesTable(page), [['a', '21']]);
        // Стоп while paused: the run ends before its next line, as Ctrl-C.
        await page.click('#stop');
        await page.waitForSelector('body[data-status]', { timeout: 20000 });
        assert.equal(await page.evaluate(() => document.body.dataset.status), '255');
        assert.equal(await consoleOutput(page), '---------\nначало\nЧисло: ^C\n');
        // Стоп while a step waits at the prompt.
        await press(page, '#step');
        await press(page, '#step');
        await press(page, '#step');
        const waited = await waits(page);
        await page.click('#step');
        await page.waitForFunction((n) => Number(document.body.dataset.waits ?? 0) > n, { timeout: 20000 }, waited);
        await page.click('#stop');
        await page.waitForSelector('body[data-status]', { timeout: 20000 });
        assert.equal(await page.evaluate(() => document.body.dataset.status), '255');
        assert.equal(await consoleOutput(page), '---------\nначало\nЧисло: ^C\n');
        await context.close();
      });
    });
  }
}
