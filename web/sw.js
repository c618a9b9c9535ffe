// The page's service worker. Where the host cannot send the headers that
// give the page shared memory (python3 -m http.server, most static hosts),
// it adds them to every response of the page's own origin:
// Cross-Origin-Opener-Policy same-origin, Cross-Origin-Embedder-Policy
// require-corp. And it keeps a copy of every file it fetched, which it
// answers with when the network is gone: the page then works offline.
const store = 'kel-page';

// The whole page, the examples and the reference are kept at once, so that
// everything works offline after the first visit.
const pageFiles = ['./', 'index.html', 'style.css', 'isolate.js', 'start.js', 'app.js', 'worker.js', 'kel.js', 'kel.wasm',
  'examples.json', 'language.html', 'check.html', 'check.js', 'check-worker.js', 'kel-check.js', 'kel-check.wasm'];

self.addEventListener('install', (event) => {
  self.skipWaiting();
  event.waitUntil((async () => {
    const cache = await caches.open(store);
    const examples = await (await fetch('examples.json')).json();
    await cache.addAll([...pageFiles, ...examples.map((e) => `examples/${e.name}.kel`)]);
  })().catch(() => {}));
});
self.addEventListener('activate', (event) => event.waitUntil(self.clients.claim()));

function isolated(response) {
  const headers = new Headers(response.headers);
  headers.set('Cross-Origin-Opener-Policy', 'same-origin');
  headers.set('Cross-Origin-Embedder-Policy', 'require-corp');
  headers.set('Cross-Origin-Resource-Policy', 'same-origin');
  return new Response(response.body, { status: response.status, statusText: response.statusText, headers });
}

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  if (request.cache === 'only-if-cached' && request.mode !== 'same-origin') return;
  event.respondWith((async () => {
    try {
      const response = await fetch(request);
      if (response.ok) {
        const copy = response.clone();
        event.waitUntil(caches.open(store).then((cache) => cache.put(request, copy)));
      }
      return response.status === 0 ? response : isolated(response);
    } catch (error) {
      const kept = await caches.match(request, { ignoreSearch: request.mode === 'navigate' });
      if (kept) return isolated(kept);
      throw error;
    }
  })());
});
