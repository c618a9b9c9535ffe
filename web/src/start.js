// Started before the page's big script is even parsed: the worker with the
// core (whose WebAssembly compiles meanwhile), and the first files the page
// shows. main.js takes them over from window.kelStart.
import { createChannel } from './channel.js';

const params = new URLSearchParams(location.search);
// A link can name the example, the seed and that it runs at once:
// index.html?example=guess&seed=7&options=--trace&run
// A shared program comes in the fragment instead (main.js makes it):
// index.html#p=TEXT&e=kel-halt&seed=7&o=--trace, TEXT compressed.
const shared = new URLSearchParams(location.hash.slice(1));
const example = /^[a-z0-9_-]+$/.test(params.get('example') ?? '') ? params.get('example') : 'hello';
const start = {
  params, shared: shared.has('p') ? shared : null, example, exampleFile: fetch(`examples/${example}.kel`),
  examples: fetch('examples.json'),
};
// The worker with a fresh instance of the core; main.js starts another the
// same way when a run has left the one before in doubt.
function startCore() {
  const core = { channel: createChannel(), worker: new Worker('worker.js') };
  core.ready = new Promise((resolve, reject) => {
    core.worker.addEventListener('message', ({ data }) => {
      if (data.type === 'ready') resolve(data);
      if (data.type === 'error') reject(new Error(data.text));
    });
    core.worker.addEventListener('error', reject);
  });
  core.worker.postMessage({ type: 'start', channel: core.channel, core: new URL('kel.js', location.href).href });
  return core;
}
if (typeof SharedArrayBuffer === 'function' && self.crossOriginIsolated) {
  start.startCore = startCore;
  start.core = startCore();
}
window.kelStart = start;
