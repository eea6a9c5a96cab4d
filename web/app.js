// The page as an app: its files kept by a service worker for playing offline (sw.js), and a
// button that gives the page the whole screen.
'use strict';

(function () {
  if ('serviceWorker' in navigator && window.isSecureContext) {
    // Once the page has every file of the game (page.js says so), the worker keeps them: its
    // copies are then the browser's own, revalidated, never fetched a second time.
    window.addEventListener('korvanth-loaded', () => {
      // A page that comes new from the network asks at once for its worker, which the
      // browser may otherwise put off.
      navigator.serviceWorker.register('sw.js')
        .then((registration) => registration.update().catch(() => {}))  // offline: no news
        .catch((error) => {
          console.warn('KORVANTH is not kept for playing offline: ' + error.message);
        });
    });
  }

  const button = document.getElementById('full-screen');
  if (!document.fullscreenEnabled) {
    return;  // the button stays hidden
  }
  button.hidden = false;
  button.addEventListener('click', () => {
    button.blur();  // Return goes to the game, not to the button
    if (document.fullscreenElement) {
      document.exitFullscreen().catch(() => {});
      return;
    }
    document.documentElement.requestFullscreen().then(() => {
      // Escape calls off an attack: where the browser allows, a long press leaves full screen.
      if (navigator.keyboard && navigator.keyboard.lock) {
        navigator.keyboard.lock(['Escape']).catch(() => {});
      }
    }, () => {});
  });
  document.addEventListener('fullscreenchange', () => {
    button.textContent = document.fullscreenElement ? 'Leave full screen' : 'Full screen';
  });
})();
