// The page needs shared memory (SharedArrayBuffer), which a browser gives
// only to a cross-origin isolated page. Where the host does not send the
// headers for it, the service worker sw.js adds them: it is registered here
// and the page reloads once under it.
if (!self.crossOriginIsolated && 'serviceWorker' in navigator && location.protocol !== 'file:'
    && !sessionStorage.getItem('kel-isolate-tried')) {
  navigator.serviceWorker.register('sw.js').then((registration) => {
    sessionStorage.setItem('kel-isolate-tried', '1');
    const reload = () => location.reload();
    if (registration.active && !navigator.serviceWorker.controller) reload();
    else navigator.serviceWorker.addEventListener('controllerchange', reload);
  }, () => {});
}
