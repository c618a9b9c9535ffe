// Builds the page into a folder from the WebAssembly core and the sources
// of web/:  node web/build.mjs WASM_DIR OUT_DIR
// The editor (CodeMirror) and the page's code are bundled by esbuild; the
// word lists of the highlighting come from interp/base/keywords.h; the
// examples and the language reference come from examples/ and docs/.
import * as esbuild from 'esbuild';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { marked } from 'marked';

import { keywordModule } from './keywords.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const top = path.resolve(here, '..');
const [wasmDir, out] = process.argv.slice(2).map((p) => path.resolve(p));
if (!wasmDir || !out) throw new Error('usage: node web/build.mjs WASM_DIR OUT_DIR');
fs.rmSync(out, { recursive: true, force: true });
fs.mkdirSync(path.join(out, 'examples'), { recursive: true });

const keywords = {
  name: 'keywords',
  setup(build) {
    build.onResolve({ filter: /\/keywords\.js$/ }, () => ({ path: 'keywords.js', namespace: 'kel-keywords' }));
    build.onLoad({ filter: /.*/, namespace: 'kel-keywords' }, () => ({
      contents: keywordModule(fs.readFileSync(path.join(top, 'interp/base/keywords.h'), 'utf8')),
      loader: 'js',
    }));
  },
};
await esbuild.build({
  entryPoints: {
    start: path.join(here, 'src/start.js'), app: path.join(here, 'src/main.js'), worker: path.join(here, 'src/worker.js'),
    check: path.join(here, 'src/check-page.js'), 'check-worker': path.join(here, 'src/check-worker.js'),
  },
  outdir: out,
  bundle: true,
  minify: true,
  format: 'iife',
  target: 'es2020',
  legalComments: 'none',
  plugins: [keywords],
  logLevel: 'warning',
});

for (const name of ['index.html', 'check.html', 'style.css', 'isolate.js', 'sw.js']) {
  fs.copyFileSync(path.join(here, name), path.join(out, name));
}
for (const name of ['kel.js', 'kel.wasm', 'kel-check.js', 'kel-check.wasm']) {
  fs.copyFileSync(path.join(wasmDir, name), path.join(out, name));
}

// The examples, with the first sentence of their line in examples/README.md.
const readme = fs.readFileSync(path.join(top, 'examples/README.md'), 'utf8');
const examples = fs.readdirSync(path.join(top, 'examples')).filter((f) => f.endsWith('.kel')).sort().map((f) => {
  const name = f.slice(0, -4);
  fs.copyFileSync(path.join(top, 'examples', f), path.join(out, 'examples', f));
  const row = readme.split('\n').find((line) => line.startsWith(`| [${f}]`));
  const title = row ? row.split('|')[2].trim().replace(/`/g, '').split(/(?<=[.!?])\s/)[0].replace(/[.]$/, '') : '';
  return { name, title };
});
fs.writeFileSync(path.join(out, 'examples.json'), JSON.stringify(examples));

// The language reference as a page of its own.
const reference = marked.parse(fs.readFileSync(path.join(top, 'docs/language.md'), 'utf8'));
fs.writeFileSync(path.join(out, 'language.html'), `<!doctype html>
<html lang="ru"><head><meta charset="utf-8"><meta name="viewport" content="width=device-width, initial-scale=1">
<title>Справочник языка kel</title>
<style>body{max-width:860px;margin:0 auto;padding:16px 20px 60px;font:16px/1.5 system-ui,sans-serif;color:#111}
pre,code{font-family:"DejaVu Sans Mono",Consolas,monospace;font-size:14px}pre{background:#f3f4f6;padding:8px 12px;overflow:auto}
table{border-collapse:collapse}td,th{border:1px solid #ccd;padding:3px 8px;vertical-align:top}a{color:#1f4f9a}</style>
</head><body><p><a href="index.html">← к редактору</a></p>
${reference}</body></html>
`);
