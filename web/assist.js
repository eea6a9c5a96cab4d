// The assist round the canvas: the game's state in words under the picture, the enemy's words
// for screen readers, the keys card (F1, which holds the battle), a click or a tap on the picture
// as the game's keys, and large buttons for the keys that have no tile on a touch screen.
// Whatever is pointed at becomes the game's keys in the game itself, so a recording holds keys
// only.
'use strict';

window.KorvanthAssist = (function () {
  const main = document.querySelector('main');
  const canvas = document.getElementById('screen');
  const strip = document.getElementById('strip');
  const captions = document.getElementById('captions');
  const card = document.getElementById('keys-card');
  const cardNow = document.getElementById('card-now');
  const touchKeys = document.getElementById('touch-keys');
  const coarse = window.matchMedia('(pointer: coarse)');
  const RIGHT_BUTTON = 2;
  let on = false;
  let shown = '';  // the strip as last put on the page: it changes only when the game's does
  let said = '';  // the caption last put in the live region
  // The page's way to the game: point(x, y, button), hover(x, y), key(name), hold(held),
  // card() the card's words.
  let send = null;

  function touchScreen() {
    return coarse.matches || navigator.maxTouchPoints > 0;
  }

  function layOut() {
    const touch = on && touchScreen();
    touchKeys.hidden = !touch;
    main.classList.toggle('touch', touch);
  }
  coarse.addEventListener('change', layOut);

  // The card's words as the game stands: the next missile's steps and the turn's clock, the
  // same the desktop's card draws.
  function fillCard() {
    const words = send.card();
    if (!words) {
      return;
    }
    const heading = document.createElement('h3');
    heading.textContent = words.heading;
    const lines = [heading, ...words.steps.map((step) => part(step))];
    lines.push(part(words.turns, 'quiet'));
    cardNow.replaceChildren(...lines.map((line) => {
      if (line.tagName === 'H3') {
        return line;
      }
      const p = document.createElement('p');
      p.append(line);
      return p;
    }));
  }

  function showCard(open) {
    if (card.hidden === !open) {
      return;
    }
    if (open) {
      fillCard();
    }
    card.hidden = !open;
    send.hold(open);
    if (!open) {
      canvas.focus();
    }
  }

  // A point on the canvas as a point of the game's picture, whatever size it is shown at;
  // null where the canvas is not shown.
  function pictureAt(event) {
    const box = canvas.getBoundingClientRect();
    if (box.width <= 0 || box.height <= 0) {
      return null;
    }
    return {x: (event.clientX - box.left) * canvas.width / box.width,
            y: (event.clientY - box.top) * canvas.height / box.height};
  }
  canvas.addEventListener('pointerdown', (event) => {
    if (!on || !send || (event.button !== 0 && event.button !== RIGHT_BUTTON)) {
      return;
    }
    event.preventDefault();  // no text selected, no page dragged
    canvas.focus();
    const at = pictureAt(event);
    if (at) {
      send.point(at.x, at.y, event.button);
    }
  });
  // A mouse over a menu item chooses it; a finger has no hover.
  canvas.addEventListener('pointermove', (event) => {
    const at = on && send && card.hidden && event.pointerType === 'mouse' && pictureAt(event);
    if (at) {
      send.hover(at.x, at.y);
    }
  });
  canvas.addEventListener('contextmenu', (event) => {
    if (on) {
      event.preventDefault();  // the right button is the game's Escape
    }
  });
  // On the click, not the finger's touch: the click would then fall on what lies under the card.
  card.addEventListener('click', () => showCard(false));

  touchKeys.addEventListener('click', (event) => {
    const button = event.target.closest('button[data-key]');
    if (!button || !send) {
      return;
    }
    button.blur();  // Return from a keyboard goes to the game, not to the button
    if (button.dataset.key === 'F1') {
      showCard(card.hidden);
    } else if (card.hidden) {
      send.key(button.dataset.key);
    } else {
      showCard(false);
    }
  });

  function part(text, name) {
    const span = document.createElement('span');
    span.textContent = text;
    if (name) {
      span.className = name;
    }
    return span;
  }

  return {
    // The page's way to the game, given once.
    connect(page) {
      send = page;
    },
    // A game starts, assisted or not.
    begin(assisted) {
      on = assisted;
      shown = '';
      said = '';
      card.hidden = true;
      strip.replaceChildren();
      strip.hidden = !on;
      captions.textContent = '';
      layOut();
    },
    // The game has ended: nothing is held for it.
    end() {
      card.hidden = true;
    },
    // A key of the keyboard, before the game has it: false where the assist took it (F1 opens
    // the keys card; any key closes it).
    keyGoesOn(name) {
      if (!on) {
        return true;
      }
      if (!card.hidden) {
        showCard(false);
        return false;
      }
      if (name === 'F1') {
        showCard(true);
        return false;
      }
      return true;
    },
    // The game's words for the picture just shown (korvanth_strip and korvanth_caption in
    // page_main.cpp): the strip under the assist, the enemy's words always.
    show(words, caption) {
      const text = [words.turn, words.match, words.help, words.keys].join('\n');
      if (on && text !== shown) {
        shown = text;
        const top = document.createElement('p');
        top.append(part(words.turn), part(words.match));
        const bottom = document.createElement('p');
        bottom.append(part(words.help, 'help'), part(words.keys));
        strip.replaceChildren(top, bottom);
      }
      if (caption !== said) {
        said = caption;
        captions.textContent = said;  // read once, as the message starts
      }
    },
    on: () => on,
  };
})();
