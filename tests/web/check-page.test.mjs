// The Проверка tab (check.html) in headless Chromium, used as a teacher
// uses it: a folder of tests and a folder of students' folders picked, then
// Проверить; the table must be what kel-check prints run beside the same
// two folders, the report's text escaped and shown in a frame that runs no
// script, and the CSV the spreadsheet form.
//   node --test tests/web/check-page.test.mjs   (KEL_WEB_DIR, KEL_NATIVE_DIR, CHROMIUM)
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';

import { serve } from '../../web/serve.mjs';
import { launch, webDir } from './browsers.mjs';
import { top } from './cases.mjs';

const nativeDir = process.env.KEL_NATIVE_DIR ?? path.join(top, 'build/release/programs');
let browser;
let server;
let base;

const work = fs.mkdtempSync(path.join(os.tmpdir(), 'kel-check-page-'));
const files = {
  'тесты/1.in': '2\n3\n', 'тесты/1.out': '\ufeffСумма: 5\n',
  'тесты/2.in': '2\n2\n', 'тесты/2.out': 'Сумма: 4\n',
  'тесты/3.in': '<b>\n', 'тесты/3.out': 'Сумма: 0\n',
  'класс/Иванов/сумма.kel': 'запрос(a)\nзапрос(b)\nвывод("Сумма: ",a+b)\n',
  'класс/Петрова/сумма.kel': 'запрос(a)\nзапрос(b)\nвывод("Сумма: ",a*b)\n',
  'класс/Сидоров/сумма.kel': 'запрос(a$)\nвывод("<script>alert(1)</script>",a$)\n',
  'класс/Смирнова/сумма.kel': 'цикл\nкцикл\n',
};
for (const [name, text] of Object.entries(files)) {
  fs.mkdirSync(path.join(work, path.dirname(name)), { recursive: true });
  fs.writeFileSync(path.join(work, name), text);
}

before(async () => {
  server = await serve(webDir);
  base = `http://127.0.0.1:${server.address().port}/`;
  browser = await launch('chromium');
});
after(async () => {
  await browser?.close();
  server?.close();
  fs.rmSync(work, { recursive: true, force: true });
});

const times = (text) => text.replace(/[0-9]+\.[0-9][0-9] с/g, 'T с');

test('the tab checks a class as kel-check does, in the page', async () => {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  const problems = [];
  page.on('pageerror', (error) => problems.push(error.message));
  await page.goto(`${base}check.html`);
  await page.waitForFunction(() => document.getElementById('status').textContent.startsWith('Выберите'));
  await (await page.$('#tests')).uploadFile(path.join(work, 'тесты'));
  await (await page.$('#programs')).uploadFile(path.join(work, 'класс'));
  await page.waitForFunction(() => !document.getElementById('check').disabled);
  await page.type('#check-options', '--time-limit 1 --max-lines 1000000000000');
  await page.click('#check');
  await page.waitForFunction(() => document.getElementById('status').textContent.startsWith('Готово'), { timeout: 60000 });
  const table = await page.$eval('#table', (pre) => pre.textContent);

  const native = spawnSync(path.join(nativeDir, 'kel-check'),
    ['--time-limit', '1', '--max-lines', '1000000000000', '--tests', 'тесты', 'класс'],
    { cwd: work, encoding: 'utf8', env: { ...process.env, LC_ALL: 'C.UTF-8' } });
  assert.match(native.stdout, /\nСмирнова +T +T +T /);
  assert.equal(times(table), times(native.stdout));
  assert.equal(await page.$eval('#status', (s) => s.textContent), 'Готово, код 1');

  // The report: in a frame without scripts, the program's text as text.
  const report = await page.$eval('#report', (frame) => ({ sandbox: frame.getAttribute('sandbox'), html: frame.srcdoc }));
  assert.equal(report.sandbox, '');
  assert.ok(report.html.startsWith('<!DOCTYPE html>'));
  assert.equal(report.html.indexOf('<script'), -1);
  assert.match(report.html, /&lt;script&gt;alert\(1\)&lt;\/script&gt;&lt;b&gt;/);
  assert.deepEqual(problems, []);
  await context.close();
});
