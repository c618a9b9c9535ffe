// The browsers and hosts the page is tested in: headless Chromium (over the
// DevTools protocol) and Firefox ESR (over WebDriver BiDi), both through
// puppeteer-core with the system's browsers; the page served by
// web/serve.mjs (the isolation headers, as `scripts/web serve`) and by
// python3 -m http.server (a plain static host, without them).
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import net from 'node:net';
import { createRequire } from 'node:module';
import path from 'node:path';

import { serve } from '../../web/serve.mjs';
import { top } from './cases.mjs';

const puppeteer = createRequire(path.join(top, 'web/package.json'))('puppeteer-core');
export const webDir = process.env.KEL_WEB_DIR ?? path.join(top, 'build/web');

// KEL_BROWSERS picks some: "chromium,firefox" (both by default).
export const browserNames = (process.env.KEL_BROWSERS ?? 'chromium,firefox').split(',').filter(Boolean);

export function launch(name) {
  if (name === 'firefox') {
    return puppeteer.launch({
      browser: 'firefox', protocol: 'webDriverBiDi', headless: true,
      executablePath: process.env.FIREFOX ?? '/usr/bin/firefox-esr',
    });
  }
  return puppeteer.launch({
    executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium',
    args: ['--no-sandbox', '--disable-gpu', '--disable-dev-shm-usage'],
  });
}

const freePort = () => new Promise((resolve) => {
  const probe = net.createServer().listen(0, '127.0.0.1', () => {
    const { port } = probe.address();
    probe.close(() => resolve(port));
  });
});

// The page on a host: { url, close() }.
export async function host(kind) {
  if (kind === 'headers') {
    const server = await serve(webDir);
    return { url: `http://127.0.0.1:${server.address().port}/`, close: () => server.close() };
  }
  const port = await freePort();
  const child = spawn('python3', ['-m', 'http.server', String(port), '--bind', '127.0.0.1', '--directory', webDir],
    { stdio: 'ignore' });
  const url = `http://127.0.0.1:${port}/`;
  for (let i = 0; i < 200; ++i) {
    try {
      if ((await fetch(url)).ok) break;
    } catch {
      await new Promise((resolve) => setTimeout(resolve, 50));
    }
  }
  return { url, close: () => child.kill() };
}

// Where the tests leave their screenshots.
export const artefacts = process.env.KEL_WEB_ARTEFACTS ?? path.join(top, 'build/web-artefacts');
fs.mkdirSync(artefacts, { recursive: true });
