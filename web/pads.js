// Game controllers through the browser's Gamepad API. In each of its animation frames the page
// hands the game every controller in the standard layout, and the game reads its buttons and
// left stick as the desktop reads a controller. The key strip shows the controller's keys while
// one is connected.
'use strict';

window.KorvanthPads = (function () {
  const strip = document.getElementById('pad-strip');
  const MOST_BUTTONS = 32;  // one bit each
  let handed = new Set();  // the controllers the game has been given

  function connected() {
    let pads = [];
    try {
      pads = navigator.getGamepads ? Array.from(navigator.getGamepads()) : [];
    } catch (error) {
      pads = [];  // a page without the permission to read them
    }
    return pads.filter((pad) => pad && pad.connected !== false && pad.mapping === 'standard');
  }

  function showStrip(pads) {
    strip.hidden = pads.length === 0;
  }
  window.addEventListener('gamepadconnected', () => showStrip(connected()));
  window.addEventListener('gamepaddisconnected', () => showStrip(connected()));

  function buttonsHeld(pad) {
    let held = 0;
    pad.buttons.slice(0, MOST_BUTTONS).forEach((button, index) => {
      if (button && button.pressed) {
        held |= 1 << index;
      }
    });
    return held >>> 0;
  }

  return {
    // Hands the game this frame's controllers: seen(index, buttons, across, down) for each,
    // gone(index) for one pulled out since the last frame.
    read(seen, gone) {
      const pads = connected();
      const now = new Set();
      for (const pad of pads) {
        seen(pad.index, buttonsHeld(pad), Number(pad.axes[0]) || 0, Number(pad.axes[1]) || 0);
        now.add(pad.index);
      }
      for (const index of handed) {
        if (!now.has(index)) {
          gone(index);
        }
      }
      handed = now;
      showStrip(pads);
    },
    // A new game has been given no controller yet.
    forget() {
      handed = new Set();
    },
  };
})();
