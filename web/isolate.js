// The page needs shared memory (SharedArrayBuffer), which a browser gives
// only to a cross-origin isolated page. The service worker sw.js adds the
// headers for it where the host does not send them, and keeps the page's
// files for use offline. Where the page is not isolated yet, it reloads
// once under the service worker (once a session, so never in a loop).
if ('serviceWorker' in navigator && location.protocol !== 'file:') {
  navigator.serviceWorker.register('sw.js').then(() => {
    if (self.crossOriginIsolated || sessionStorage.getItem('kel-isolate-tried')) return;
    sessionStorage.setItem('kel-isolate-tried', '1');
    if (navigator.serviceWorker.controller) location.reload();
    else navigator.serviceWorker.addEventListener('controllerchange', () => location.reload());
  }, () => {});
}
