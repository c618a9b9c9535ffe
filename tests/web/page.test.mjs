// The built page in headless Chromium, used as a student uses it: each
// example picked from the menu and run, its answers typed at its prompts,
// the console compared with NAME.out; Stop on a loop that never ends;
// options of the command line; the line of an error marked in the editor; the
// hints beside the console and under that line; a
// platform failure; a fresh core after a fault; a code page 866 file opened
// and saved; the page on a host that sends no isolation headers, and
// offline.
//   node --test tests/web/page.test.mjs   (KEL_WEB_DIR, CHROMIUM)
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';

import { serve } from '../../web/serve.mjs';
import { launch, webDir } from './browsers.mjs';
import { examples, exhaustingProgram, toCp866, withCrLf } from './cases.mjs';
import {
  consoleOutput, consoleText, editorText, openPage as openKelPage, runToEnd, setProgram,
} from './pagekit.mjs';

let browser;
let server;
let base;

before(async () => {
  server = await serve(webDir);
  base = `http://127.0.0.1:${server.address().port}/`;
  browser = await launch('chromium');
});
after(async () => {
  await browser?.close();
  server?.close();
});

// Each page in a context of its own, so that nothing one test kept in the
// browser's storage reaches the next.
const openPage = async (url = base) => openKelPage(await browser.createBrowserContext(), url);

test('every example picked from the menu, answered at its prompts, writes its .out', async () => {
  const { page, problems } = await openPage();
  await page.type('#seed', '1');
  for (const e of examples()) {
    await page.select('#examples', e.name);
    await page.waitForFunction((want) => window.kelEditor.state.doc.toString() === want, {}, e.program.toString());
    const answers = e.input.toString().split('\n');
    if (answers.at(-1) === '') answers.pop();
    assert.equal(await runToEnd(page, answers), 0, e.name);
    assert.equal(await consoleOutput(page), e.output.toString(), e.name);
  }
  assert.deepEqual(problems, []);
  await page.close();
});

test('Stop ends a loop that never ends, as Ctrl-C does', async () => {
  const { page } = await openPage();
  await setProgram(page, 'алг\nнач\nвывод("старт")\nx:=0\nпока x>=0\n  x:=x+1\nкцикл\nкон\n');
  await page.click('#run');
  await page.waitForFunction(() => document.querySelector('#console').textContent.includes('старт'));
  // The page answers while the loop runs.
  assert.equal(await page.evaluate(() => 6 * 7), 42);
  await page.click('#stop');
  await page.waitForSelector('body[data-status]', { timeout: 30000 });
  assert.equal(await page.evaluate(() => document.body.dataset.status), '255');
  assert.equal(await consoleOutput(page), '---------\nстарт\n^C\n');

  // Stop in a loop that writes all the time: the output ends with "^C".
  await setProgram(page, 'нач\nx:=0\nпока x>=0\n  вывод(x)\n  x:=x+1\nкцикл\nкон\n');
  await page.click('#run');
  await page.waitForSelector('#trimmed:not([hidden])');
  await page.click('#stop');
  await page.waitForSelector('body[data-status]', { timeout: 30000 });
  assert.equal(await page.evaluate(() => document.body.dataset.status), '255');
  // "^C" comes after the last number, or after its line end, as at a terminal;
  // the pane keeps the last lines of it all, whole, consecutive numbers.
  const written = await consoleOutput(page);
  assert.match(written, /\n[0-9]+\n?\^C\n$/);
  const numbers = written.split('\n').filter((line) => /^[0-9]+$/.test(line)).map(Number);
  assert.ok(numbers.length > 1000 && numbers.every((n, i) => i === 0 || n === numbers[i - 1] + 1), written.slice(0, 200));
  assert.match(await page.$eval('#trimmed', (e) => e.textContent), /^… начало вывода не показано \(\d+ строк\)$/);

  // Stop while the run waits at a prompt; then the next run starts afresh.
  await setProgram(page, 'нач\nзапрос("Число: ",a)\nвывод(a)\nкон\n');
  await page.click('#run');
  await page.waitForSelector('body[data-waiting]');
  await page.click('#stop');
  await page.waitForSelector('body[data-status]');
  assert.equal(await consoleOutput(page), '---------\nЧисло: ^C\n');
  assert.equal(await runToEnd(page, ['5']), 0);
  assert.equal(await consoleOutput(page), '---------\nЧисло: 5\n\nEnd of program\n');
  // A typed line longer than the input area between page and worker.
  await setProgram(page, 'нач\nзапрос("Строка: ",s$)\nвывод(длина(s$),подстр(s$,1,3))\nкон\n');
  assert.equal(await runToEnd(page, ['ёжи' + 'x'.repeat(20000)]), 0);
  assert.equal(await consoleOutput(page), '---------\nСтрока: 255ёжи\n\nEnd of program\n');
  await page.close();
});

test('the line a report names is marked in the editor', async () => {
  const { page } = await openPage();
  for (const edition of ['kel', 'kel-halt']) {
    await page.select('#edition', edition);
    await setProgram(page, 'алг\nнач\nx:=1\ny:=x/0\nвывод(y)\nкон\n');
    assert.equal(await runToEnd(page), edition === 'kel' ? 0 : 1);
    assert.match(await consoleOutput(page), /Ошибка в строке 4: Деление на ноль\n/);
    const marked = await page.$$eval('.cm-error-line', (lines) => lines.map((l) => l.textContent));
    assert.deepEqual(marked, ['y:=x/0'], edition);
    assert.match(await page.$eval('#status', (e) => e.textContent), /Ошибка в строке 4 отмечена/);
  }
  // The highlighting knows the words of keywords.h: "нач" as a statement,
  // "вывод" as a procedure, and "y" as neither.
  const colours = await page.$$eval('.cm-line span', (spans) =>
    Object.fromEntries(spans.map((s) => [s.textContent, getComputedStyle(s).color])));
  assert.ok(colours['нач'] && colours['вывод'] && colours['нач'] !== colours['вывод'], JSON.stringify(colours));
  assert.equal(colours.y, undefined);
  // An edit of the program takes the mark away.
  await page.click('.cm-content');
  await page.keyboard.type(' ');
  assert.equal((await page.$$('.cm-error-line')).length, 0);
  await page.close();
});

test('options of the command line: the time limit ends a loop, the trace shows', async () => {
  const { page } = await openPage();
  await setProgram(page, 'нач\nx:=0\nпока x>=0\n  x:=x+1\nкцикл\nкон\n');
  await page.type('#options', '--time-limit 0.3');
  assert.equal(await runToEnd(page), 4);
  assert.equal(await consoleOutput(page), '---------\n');
  assert.equal(await page.$eval('#console .stderr', (e) => e.textContent), 'kel: превышен лимит времени: 0.3 с\n');
  await page.$eval('#options', (e) => { e.value = '--trace'; });
  await setProgram(page, 'нач\nx:=2\nкон\n');
  assert.equal(await runToEnd(page), 0);
  assert.ok((await page.$$eval('#console .trace', (es) => es.map((e) => e.textContent).join(''))).includes('x = 2'));
  await page.close();
});

test('hints beside the console and under the marked line, never in the console; the trace options', async () => {
  const { page } = await openPage();
  const hintList = () => page.$$eval('#hint-list li', (items) => items.map((i) => i.textContent));
  const underLine = () => page.$$eval('.cm-line-hint', (widgets) => widgets.map((w) => w.textContent));
  const hint = 'строку в числовую переменную n не записать: имена строковых переменных кончаются на "$" (n$:="Маша")';
  for (const edition of ['kel', 'kel-halt']) {
    await page.select('#edition', edition);
    await setProgram(page, 'алг\nнач\nn:="Маша"\nкон\n');
    assert.equal(await runToEnd(page), edition === 'kel' ? 0 : 1);
    assert.deepEqual(await hintList(), [hint], edition);
    assert.deepEqual(await underLine(), [hint], edition);
    assert.ok(!(await consoleText(page)).includes('Подсказка'), edition);
    assert.match(await consoleOutput(page), /Ошибка в строке 3: Синтаксическая ошибка\n/);
  }
  // Hints about the program and its run, but no error: beside the console
  // only; --no-hints: none at all.
  await setProgram(page, 'summa:=1\nsummа:=summa+1\nвывод(summa)\n');
  assert.equal(await runToEnd(page), 0);
  assert.deepEqual(await hintList(), [
    'строка 2: в слове «summа» буква а (5-я) — русская',
    'строка 2 создаёт новую переменную summа, а есть summa: в слове «summа» буква а (5-я) — русская',
  ]);
  assert.deepEqual(await underLine(), []);
  await page.type('#options', '--no-hints');
  assert.equal(await runToEnd(page), 0);
  assert.deepEqual(await hintList(), []);
  assert.equal(await page.$eval('#hints', (e) => e.hidden), true);
  // The trace's options: one line shown, with its condition's result.
  await page.$eval('#options', (e) => { e.value = '--trace-lines 2'; });
  await setProgram(page, 'x:=2\nесли x>1 то\nвывод(x)\nкесли\n');
  assert.equal(await runToEnd(page), 0);
  assert.equal(await page.$$eval('#console .trace', (es) => es.map((e) => e.textContent).join('')), '   2 | если x>1 то   → да\n');
  await page.close();
});

test('a platform failure is reported on the page, and the next run works', async () => {
  const { page, problems } = await openPage();
  await setProgram(page, exhaustingProgram());
  assert.equal(await runToEnd(page), 2);
  assert.equal(await consoleOutput(page), '---------\n');
  assert.match(await page.$eval('#console .stderr', (e) => e.textContent), /^kel: не хватает памяти: .+\n$/);
  assert.match(await page.$eval('#status', (e) => e.textContent), /Сбой платформы/);
  await setProgram(page, 'нач\nвывод("дальше")\nкон\n');
  assert.equal(await runToEnd(page), 0);
  assert.equal(await consoleOutput(page), '---------\nдальше\n\nEnd of program\n');
  assert.deepEqual(problems, []);
  await page.close();
});

test('a run that fails outside kel gets the next run a fresh core', async () => {
  const { page } = await openPage();
  // A run whose call into the core throws, as a fault of the module would.
  await page.evaluate(() => {
    document.body.classList.add('running');
    window.kelStart.core.worker.postMessage({ type: 'run', program: null, halt: false, options: [] });
  });
  await page.waitForSelector('body[data-status="2"]');
  assert.match(await page.$eval('#console .stderr', (e) => e.textContent), /^kel: /);
  await setProgram(page, 'нач\nвывод("снова")\nкон\n');
  assert.equal(await runToEnd(page), 0);
  assert.equal(await consoleOutput(page), '---------\nснова\n\nEnd of program\n');
  // The second core came up for it.
  assert.equal(await page.evaluate(() => performance.getEntriesByName('kel-core-ready').length), 2);
  await page.close();
});

test('a code page 866 file opens as kel reads it, runs, and is saved as UTF-8', async () => {
  const { page } = await openPage();
  const text = 'алг проверка\nнач\nзапрос("Имя: ",s$)\nвывод("Привет, ",s$,"! ё Ё №")\nкон\n';
  const file = path.join(fs.mkdtempSync(path.join(os.tmpdir(), 'kel-page-')), 'старая.kel');
  fs.writeFileSync(file, withCrLf(toCp866(text)));
  const input = await page.$('#file');
  await input.uploadFile(file);
  await page.waitForFunction((want) => window.kelEditor.state.doc.toString() === want, {}, text);
  assert.equal(await page.$eval('#filename', (e) => e.textContent), 'старая.kel');
  assert.equal(await runToEnd(page, ['Маша']), 0);
  assert.equal(await consoleOutput(page), '---------\nИмя: Привет, Маша! ё Ё №\n\nEnd of program\n');
  assert.equal(await editorText(page), text);

  // Saved under its name, as UTF-8 with LF.
  const downloads = fs.mkdtempSync(path.join(os.tmpdir(), 'kel-save-'));
  const session = await page.createCDPSession();
  await session.send('Browser.setDownloadBehavior', {
    behavior: 'allow', downloadPath: downloads, browserContextId: page.browserContext().id,
  });
  await page.click('#save');
  const saved = path.join(downloads, 'старая.kel');
  for (let i = 0; i < 600 && !fs.existsSync(saved); ++i) await new Promise((resolve) => setTimeout(resolve, 50));
  assert.equal(fs.readFileSync(saved, 'utf8'), text);
  await page.close();
});

test('on a host without the isolation headers the service worker supplies them, and keeps the page offline', async () => {
  const plain = await serve(webDir, { isolate: false });
  try {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    await page.goto(`http://127.0.0.1:${plain.address().port}/`);
    await page.waitForSelector('body[data-ready]', { timeout: 15000 });
    assert.equal(await page.evaluate(() => self.crossOriginIsolated), true);
    assert.equal(await runToEnd(page), 0);
    assert.match(await consoleOutput(page), /^---------\nЗдравствуй, мир!\n/);
    // Once loaded, the page works with its host gone, every example with it.
    await new Promise((resolve) => {
      plain.close(resolve);
      plain.closeAllConnections();
    });
    await page.goto(page.url()); // as the student comes back (a reload from the browser's tools passes the service worker by)
    await page.waitForSelector('body[data-ready]', { timeout: 15000 });
    await page.select('#examples', 'sieve');
    await page.waitForFunction(() => window.kelEditor.state.doc.toString().includes('решето'));
    assert.equal(await runToEnd(page), 0);
    assert.equal(await consoleOutput(page), examples().find((e) => e.name === 'sieve').output.toString());
    await context.close();
  } finally {
    if (plain.listening) plain.close();
  }
});
