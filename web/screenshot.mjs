// Takes the page's picture for the README (docs/web.png): the guessing game
// of examples/ with seed 1, answered as a student answers it.
//   node web/screenshot.mjs build/web docs/web.png
import { createRequire } from 'node:module';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { serve } from './serve.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const puppeteer = createRequire(path.join(here, 'package.json'))('puppeteer-core');
const [webDir = 'build/web', out = 'docs/web.png'] = process.argv.slice(2);

const server = await serve(path.resolve(webDir));
const browser = await puppeteer.launch({ executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium', args: ['--no-sandbox'] });
try {
  const page = await browser.newPage();
  await page.setViewport({ width: 1100, height: 560 });
  await page.goto(`http://127.0.0.1:${server.address().port}/?example=guess&seed=1`);
  await page.waitForSelector('body[data-ready]');
  await page.waitForFunction(() => window.kelEditor.state.doc.length > 0);
  await page.click('#run');
  const answers = ['50', '80', '70', '75'];
  for (let i = 0; i < answers.length; ++i) {
    await page.waitForFunction((n) => Number(document.body.dataset.waits ?? 0) > n, {}, i);
    await page.type('#typein', answers[i], { delay: 20 });
    await page.keyboard.press('Enter');
  }
  await page.waitForSelector('body[data-status]');
  await page.screenshot({ path: out });
} finally {
  await browser.close();
  server.close();
}
