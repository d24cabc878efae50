// Keeps the page working without a network: the service worker (sw.js) holds this build's
// files. Registered once the page has loaded, so that it never competes with the page's own
// files; a page opened from a file has no worker.
'use strict';

if ('serviceWorker' in navigator && location.protocol !== 'file:') {
  window.addEventListener('load', () => {
    // Without it the page still runs, only not offline.
    navigator.serviceWorker.register('sw.js').catch((error) => console.warn(String(error)));
  });
}
