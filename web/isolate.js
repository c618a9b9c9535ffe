// The page needs shared memory (SharedArrayBuffer), which a browser gives
// only to a cross-origin isolated page. The service worker sw.js adds the
// headers for it where the host does not send them, and keeps the page's
// files for use offline. A page that came past it (the first visit, before
// it ran; a hard reload, which skips it; a browser that let it go idle)
// reloads through it: at once when it is running already, else as soon as
// it takes the page over. Once: a reload that came back without isolation
// is not tried again (a browser that keeps the worker out), so never a loop.
if ('serviceWorker' in navigator && location.protocol !== 'file:') {
  const tried = 'kel-isolate-reload';
  if (self.crossOriginIsolated) sessionStorage.removeItem(tried);
  navigator.serviceWorker.register('sw.js').then((registration) => {
    if (self.crossOriginIsolated) return;
    if (sessionStorage.getItem(tried)) {
      sessionStorage.removeItem(tried);
      return;
    }
    // A new load of the same address rather than location.reload(): after
    // a reload, Chromium's next F5 (a "navigate" then) comes back without
    // isolation and ignores a reload asked for. An address with a fragment
    // (a share link) is loaded again by a reload: replace would only scroll.
    const reload = () => {
      sessionStorage.setItem(tried, '1');
      if (location.hash) location.reload();
      else location.replace(location.href);
    };
    if (navigator.serviceWorker.controller || registration.active) reload();
    else navigator.serviceWorker.addEventListener('controllerchange', reload, { once: true });
  }, () => {});
}
