// Started before the page's big script is even parsed: the worker with the
// core (whose WebAssembly compiles meanwhile), and the first files the page
// shows. main.js takes them over from window.kelStart.
import { createChannel } from './channel.js';

const params = new URLSearchParams(location.search);
// A link can name the example, the seed and that it runs at once:
// index.html?example=guess&seed=7&options=--trace&run
const example = /^[a-z0-9_-]+$/.test(params.get('example') ?? '') ? params.get('example') : 'hello';
const start = { params, example, exampleFile: fetch(`examples/${example}.kel`), examples: fetch('examples.json') };
if (typeof SharedArrayBuffer === 'function' && self.crossOriginIsolated) {
  start.channel = createChannel();
  start.worker = new Worker('worker.js');
  start.ready = new Promise((resolve, reject) => {
    start.worker.addEventListener('message', ({ data }) => {
      if (data.type === 'ready') resolve(data);
      if (data.type === 'error') reject(new Error(data.text));
    });
    start.worker.addEventListener('error', reject);
  });
  start.worker.postMessage({ type: 'start', channel: start.channel, core: new URL('kel.js', location.href).href });
} else {
  start.ready = Promise.reject(new Error('no shared memory'));
  start.ready.catch(() => {});
}
window.kelStart = start;
