// The page's part of a match over the network: the WebSocket that carries the match's lines
// between the game and its relay (the game reads, checks and plays them; this only moves them),
// what the page says while a match is joined or waits, and the "Play a friend" link.
'use strict';

(function () {
  const MOST_UNSENT = 1 << 20;  // bytes a socket holds back before the relay counts as gone
  // The game's own figures, handed over by page.js once its code has loaded: longest_line (in
  // bytes: what the game's reader takes, and more is refused) and code_letters (the letters of
  // a match code).
  let game = null;
  let gameLoaded = null;
  const loaded = new Promise((resolve) => { gameLoaded = resolve; });
  // A join address of the relay's form, and nothing else: ws:// or wss://, a host name or
  // address, a port from 1 to 65535, a code of letters and digits.
  const JOIN_FORM = /^wss?:\/\/(\[[0-9A-Fa-f:.]{2,45}\]|[A-Za-z0-9.-]{1,253}):([0-9]{1,5})\/[A-Za-z0-9]{1,32}$/;
  const joinForm = {
    test(join) {
      const found = JOIN_FORM.exec(join);
      return found !== null && Number(found[2]) >= 1 && Number(found[2]) <= 65535;
    },
  };

  const cover = document.getElementById('cover');
  const coverText = document.getElementById('cover-text');
  const note = document.getElementById('match-note');
  const strip = document.getElementById('strip');  // the assist's, where the game says it waits
  // The address to send the other player, with a button that copies it, on the cover.
  const share = document.createElement('div');
  share.id = 'share';
  share.hidden = true;
  const shared = document.createElement('input');
  shared.readOnly = true;
  shared.setAttribute('aria-label', 'The address the other player opens');
  const copy = document.createElement('button');
  copy.type = 'button';
  copy.textContent = 'Copy';
  share.append(shared, copy);
  const desktop = document.createElement('p');  // the same match from the desktop game
  desktop.id = 'share-desktop';
  desktop.hidden = true;
  // The address as a QR code, for a phone on the same network; never for a loopback address,
  // which no other machine can open.
  const code = document.createElement('canvas');
  code.id = 'share-code';
  code.hidden = true;
  code.setAttribute('role', 'img');
  code.setAttribute('aria-label', 'The address the other player opens, as a QR code');
  if (cover) {
    cover.insertBefore(share, cover.querySelector('.bar'));
    cover.insertBefore(code, cover.querySelector('.bar'));
    cover.insertBefore(desktop, cover.querySelector('.bar'));
  }
  copy.addEventListener('click', () => {
    shared.select();
    const copied = () => { copy.textContent = 'Copied'; };
    if (navigator.clipboard && navigator.clipboard.writeText) {
      navigator.clipboard.writeText(shared.value).then(copied, () => document.execCommand('copy'));
    } else if (document.execCommand('copy')) {
      copied();
    }
  });
  let shown = '';

  // Whether a page's host is this machine's loopback, which no other machine reaches.
  function loopback(host) {
    return host === 'localhost' || host === '[::1]' || /^127\.[0-9.]+$/.test(host);
  }

  // Draws `text` as a QR code on the cover's canvas, dark on light with its quiet margin;
  // false where the page has no QR code maker or the text is too long for one.
  function drawCode(text) {
    if (typeof qrcode !== 'function') {
      return false;
    }
    let made;
    try {
      made = qrcode(0, 'M');
      made.addData(text);
      made.make();
    } catch (error) {
      return false;
    }
    const modules = made.getModuleCount();
    const margin = 4;
    const cell = Math.max(2, Math.floor(160 / (modules + 2 * margin)));
    code.width = code.height = (modules + 2 * margin) * cell;
    const ink = code.getContext('2d');
    ink.fillStyle = '#ffffff';
    ink.fillRect(0, 0, code.width, code.height);
    ink.fillStyle = '#000000';
    for (let row = 0; row < modules; row += 1) {
      for (let column = 0; column < modules; column += 1) {
        if (made.isDark(row, column)) {
          ink.fillRect((column + margin) * cell, (row + margin) * cell, cell, cell);
        }
      }
    }
    return true;
  }

  const sockets = new Map();  // the game's link (its address in memory) -> its socket
  const encoder = new TextEncoder();

  // Tells the game the link's socket is closed, and why; the game hears nothing more of it.
  function lose(link, why) {
    const entry = sockets.get(link);
    if (!entry) {
      return;
    }
    sockets.delete(link);
    quiet(entry.socket);
    // Never from inside the game's own call: the game hears it at its next frame.
    setTimeout(() => Module.ccall('korvanth_link_lost', null, ['number', 'string'], [link, why]));
  }

  function quiet(socket) {
    if (!socket) {
      return;
    }
    socket.onopen = socket.onmessage = socket.onclose = socket.onerror = null;
    try {
      socket.close(1000);
    } catch (error) {
      // closed already
    }
  }

  window.KorvanthNet = {
    joinForm,
    lineCame() {},  // the page's: a hidden page runs its frames when a line comes

    // The page's, once the game's code has loaded: the game's constants (korvanth_constants).
    gameConstants(constants) {
      game = constants;
      gameLoaded();
    },

    // Called by the game (src/app/page/web_link.cpp).
    open(link, url) {
      const entry = { socket: null, open: false, unsent: [] };
      sockets.set(link, entry);
      try {
        entry.socket = new WebSocket(url);
      } catch (error) {
        lose(link, 'cannot reach the relay at ' + url + ': ' + error.message);
        return;
      }
      const socket = entry.socket;
      socket.binaryType = 'arraybuffer';
      socket.onopen = () => {
        entry.open = true;
        for (const line of entry.unsent) {
          socket.send(line);
        }
        entry.unsent = [];
      };
      socket.onmessage = (event) => {
        if (typeof event.data !== 'string') {
          lose(link, 'the relay sent something that is not a line');
        } else if (event.data.length > game.longest_line ||
                   encoder.encode(event.data).length > game.longest_line) {
          lose(link, 'the relay sent a line longer than ' + game.longest_line + ' bytes');
        } else {
          Module.ccall('korvanth_link_line', null, ['number', 'string'], [link, event.data]);
          window.KorvanthNet.lineCame();
        }
      };
      socket.onclose = (event) => {
        lose(link, !entry.open ? 'cannot reach the relay at ' + url
                   : event.code === 1000 ? 'the relay closed the connection'
                   : 'the relay is gone');
      };
    },
    send(link, line) {
      const entry = sockets.get(link);
      if (!entry || !entry.socket) {
        return;
      }
      if (!entry.open) {
        entry.unsent.push(line);  // a hello before the socket is open
      } else if (entry.socket.bufferedAmount > MOST_UNSENT) {
        lose(link, 'the relay takes nothing');
      } else {
        entry.socket.send(line);
      }
    },
    close(link) {
      const entry = sockets.get(link);
      sockets.delete(link);
      if (entry) {
        quiet(entry.socket);
      }
    },

    // Says how the match stands, as the game tells it (korvanth_match_state): "joining",
    // "waiting to be joined", "playing SIDE", "waiting SIDE" (for the other player's keys),
    // or "" (no match: the page says the rest).
    show(state) {
      if (state === shown) {
        return;
      }
      shown = state;
      const [what, side] = state.split(/ (?=[12]$)/);
      share.hidden = desktop.hidden = what !== 'waiting to be joined';
      code.hidden = share.hidden || loopback(location.hostname) || !drawCode(location.href);
      if (what === 'joining' || what === 'waiting to be joined') {
        coverText.textContent = what === 'joining'
          ? 'Joining the match…'
          : 'Waiting for the other player to join. Send them this address:';
        shared.value = location.href;
        desktop.textContent = 'or from the desktop game:\nkorvanth --join ' +
                              new URLSearchParams(location.search).get('join');
        copy.textContent = 'Copy';
        cover.hidden = false;
        note.hidden = true;
        return;
      }
      if (what === 'playing' || what === 'waiting') {
        cover.hidden = true;
        note.hidden = false;
        const waiting = what === 'waiting' && (!strip || strip.hidden);
        note.classList.toggle('waiting', waiting);
        note.textContent = waiting ? 'Waiting for the other player…'
                                   : 'Over the network: you are player ' + side + '.';
        return;
      }
      note.hidden = true;
    },

    // A new match on the relay served beside the page, on `host`: its join address (wss://
    // for a page served over https, which may open no other).
    newMatch(port, host) {
      const picks = new Uint32Array(10);
      crypto.getRandomValues(picks);
      let code = '';
      for (const pick of picks) {
        code += game.code_letters[pick % game.code_letters.length];
      }
      const scheme = location.protocol === 'https:' ? 'wss://' : 'ws://';
      return scheme + host + ':' + port + '/' + code;
    },
  };

  // "Play a friend": only where a relay is served beside the page (./play --web says where in
  // relay.json), and never to another address than the page's own host, or this machine's
  // address on its network (./play --web --lan), where the page moves first so that the
  // address it shows is one the other player can open; once the game has loaded, since the
  // code is made of its letters.
  const friend = document.getElementById('friend');
  if (friend) {
    fetch('relay.json', { cache: 'no-store' })
      .then((response) => (response.ok ? response.json() : null))
      .then((relay) => loaded.then(() => relay))
      .then((relay) => {
        const port = relay && relay.port;
        if (!Number.isInteger(port) || port < 1 || port > 65535) {
          return;
        }
        const network = relay.host;
        const host = typeof network === 'string' && /^[0-9]{1,3}(\.[0-9]{1,3}){3}$/.test(network)
          ? network : location.hostname;
        friend.hidden = false;
        friend.addEventListener('click', (event) => {
          event.preventDefault();
          const page = new URL(location.href);
          page.hostname = host;
          page.search = '';
          page.hash = '';
          page.searchParams.set('join', window.KorvanthNet.newMatch(port, page.hostname));
          location.assign(page.href);
        });
      })
      .catch(() => {});  // no relay here: the link stays hidden
  }
})();
