// What the page tests do with the page, in any browser: open it, put a
// program in, run it to its end answering its prompts, read the console.

// Opens the page in a browser or browser context and waits until it can run.
export async function openPage(where, url) {
  const page = await where.newPage();
  const problems = [];
  page.on('pageerror', (e) => problems.push(e.message));
  await page.goto(url);
  await page.waitForSelector('body[data-ready]', { timeout: 20000 });
  return { page, problems };
}

export const editorText = (page) => page.evaluate(() => window.kelEditor.state.doc.toString());

// What kel wrote to its standard output: the console without the lines the
// student typed, what it wrote to standard error and the trim line.
export const consoleOutput = (page) => page.$eval('#console', (pane) =>
  [...pane.childNodes].filter((n) => !(n.classList && (n.classList.contains('typed')
    || n.classList.contains('stderr') || n.classList.contains('trace') || n.id === 'typein' || n.id === 'trimmed')))
    .map((n) => n.textContent).join(''));
// The console as a terminal shows it: output, standard error and typed lines.
export const consoleText = (page) => page.$eval('#console', (pane) =>
  [...pane.childNodes].filter((n) => n.id !== 'typein' && n.id !== 'trimmed').map((n) => n.textContent).join(''));

export async function setProgram(page, text) {
  await page.evaluate((t) => {
    const view = window.kelEditor;
    view.dispatch({ changes: { from: 0, to: view.state.doc.length, insert: t } });
  }, text);
}

export const waits = async (page) => Number(await page.evaluate(() => document.body.dataset.waits ?? 0));

// Types a line into the console (a long one pasted), then Enter.
export async function typeLine(page, line) {
  if (line.length > 200) await page.$eval('#typein', (field, text) => { field.value = text; }, line);
  else await page.type('#typein', line);
  await page.keyboard.press('Enter');
}

// Runs the editor's program (start: how, a click on Пуск by default) and
// types the answers, each once the run waits for a line (Ctrl-D, the end of
// the input, when they are used up). Returns the exit status.
export async function runToEnd(page, answers = [], start = () => page.click('#run')) {
  const lines = [...answers];
  let seen = await waits(page);
  await page.evaluate(() => { delete document.body.dataset.status; });
  await start();
  for (;;) {
    const state = await page.waitForFunction((n) => document.body.dataset.status
      ?? (Number(document.body.dataset.waits ?? 0) > n ? 'waiting' : null), { timeout: 30000 }, seen);
    if ((await state.jsonValue()) !== 'waiting') break;
    seen += 1;
    if (lines.length === 0) {
      await page.keyboard.down('Control');
      await page.keyboard.press('d');
      await page.keyboard.up('Control');
    } else {
      await typeLine(page, lines.shift());
    }
  }
  return Number(await page.evaluate(() => document.body.dataset.status));
}
