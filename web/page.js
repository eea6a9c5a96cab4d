// The page round the game: loads it, hands it the keyboard, puts its pictures on the canvas,
// plays its sounds, and says when a game has ended.
'use strict';

(function () {
  const REPLAY_PATH = '/replay.krec';
  const RECORD_PATH = '/recording.krec';
  const LONGEST_RECORDING = 64 << 20;  // bytes; far above a long game

  const params = new URLSearchParams(location.search);
  const canvas = document.getElementById('screen');
  const context = canvas.getContext('2d', { alpha: false });
  const notice = document.getElementById('notice');
  const cover = document.getElementById('cover');
  const coverText = document.getElementById('cover-text');
  const again = document.getElementById('again');
  const download = document.getElementById('download');
  const endButton = document.getElementById('end');
  const drop = document.getElementById('drop');

  // What the game is started with; a dropped recording replaces the replay.
  const wanted = {
    seed: params.get('seed'),
    mute: params.has('mute'),
    record: params.has('record'),
    versus: params.has('versus'),  // a second person takes player 2's side
    replayName: params.get('replay'),
    replayBytes: null,
    assist: null,  // ?assist=1 or 0; without it, on for a game and off for a replay
    join: null,  // a match over the network: its relay's address (net.js)
  };
  let running = false;
  let frameRequest = 0;
  let endedByPage = false;
  let ready = false;  // the game's code has loaded
  let session = 0;  // what the game keeps between calls, handed to every one of them
  // The game's own constants (canvas size, sounds at once, the states it gives), once loaded.
  let game = null;
  let firstPicture = null;  // when the first picture reached the canvas, from the page's start
  // A test stops the game when it has run this many frames (?stop=N, korvanth.runTo(N)).
  let stopAt = Infinity;
  let addressProblem = '';  // a parameter the page itself cannot follow, said at the start
  if (params.has('stop')) {
    const stop = params.get('stop');
    if (/^[1-9][0-9]{0,14}$/.test(stop)) {
      stopAt = Number(stop);
    } else {
      addressProblem = '?stop= wants a whole number of frames from 1, not \'' + stop + '\'';
    }
  }
  if (params.has('assist')) {
    const assist = params.get('assist');
    if (assist === '0' || assist === '1' || assist === '') {
      wanted.assist = assist !== '0';
    } else {
      addressProblem = addressProblem ||
                       '?assist= wants 1 (on) or 0 (off), not \'' + assist + '\'';
    }
  }
  // The strip, pointing and the touch buttons: for a newcomer's game, and a replay asked for.
  function assisted() {
    return wanted.assist === null ? !wanted.replayBytes : wanted.assist;
  }

  // A match over the network joins the relay at ?join=, in the relay's form only, and keeps its
  // recording whatever happens.
  if (params.has('join')) {
    const join = params.get('join');
    if (window.KorvanthNet.joinForm.test(join)) {
      wanted.join = join;
      wanted.record = true;
    } else {
      addressProblem = '?join= wants ws://ADDRESS:PORT/CODE or wss://..., not \'' +
                       join.slice(0, 120) + '\'';
    }
  }

  function say(text) {
    coverText.textContent = text;
    cover.hidden = false;
  }

  // The canvas as large as the page allows with its proportions kept. Where a whole number of
  // screen pixels per game pixel comes close to that, it takes it, and the picture stays crisp.
  // Its size and place are whole screen pixels, so no edge falls between two.
  // The canvas has the game's size once the game has loaded.
  function fitCanvas() {
    const main = canvas.parentElement;
    const ratio = window.devicePixelRatio || 1;
    const fit = Math.min(main.clientWidth / canvas.width, main.clientHeight / canvas.height) * ratio;
    const whole = Math.floor(fit);
    const crisp = whole >= 1 && whole / fit >= 0.85;
    const scale = crisp ? whole : fit;  // screen pixels per game pixel
    canvas.style.width = Math.floor(canvas.width * scale) / ratio + 'px';
    canvas.style.height = Math.floor(canvas.height * scale) / ratio + 'px';
    canvas.classList.toggle('crisp', crisp);
    canvas.style.transform = '';
    const box = canvas.getBoundingClientRect();
    const right = Math.round(box.left * ratio) / ratio - box.left;
    const down = Math.round(box.top * ratio) / ratio - box.top;
    if (right !== 0 || down !== 0) {
      canvas.style.transform = `translate(${right}px, ${down}px)`;
    }
  }
  if (window.ResizeObserver) {
    new ResizeObserver(fitCanvas).observe(canvas.parentElement);  // the strips round it change too
  } else {
    window.addEventListener('resize', fitCanvas);
  }
  fitCanvas();

  // The site's version, in the address of each of the game's files: a page never runs with
  // another version's files (see sw.js).
  const version = (document.querySelector('meta[name="korvanth-version"]') || {}).content || '';
  function versioned(name) {
    return /^[\w.-]+$/.test(version) ? name + '?v=' + version : name;
  }

  if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
    say('This browser cannot run WebAssembly, which KORVANTH needs. ' +
        'A current Firefox, Chrome, Edge or Safari can.');
    return;
  }

  // Sound: every effect through a channel's gain into one mix that the game's limiter holds
  // under its ceiling. Browsers let audio start only after a key press or a click.
  // A sound asked for while its file is still being decoded plays late, when it is ready
  // (late[number] counts such starts).
  const audio = { context: null, mix: null, buffers: [], late: [], playing: new Set(),
                  gain: 0.2 };

  function openAudio() {
    if (wanted.mute || audio.context) {
      return;
    }
    const Context = window.AudioContext || window.webkitAudioContext;
    try {
      audio.context = new Context();
    } catch (error) {
      audio.context = null;
    }
    if (!audio.context) {
      notice.textContent = 'This browser has no audio here: the game plays without sound.';
      return;
    }
    const ctx = audio.context;
    audio.gain = Module._korvanth_channel_gain();
    const limiter = ctx.createScriptProcessor(1024, 2, 2);
    limiter.onaudioprocess = (event) => {
      const input = event.inputBuffer;
      const output = event.outputBuffer;
      const frames = input.length;
      const left = input.getChannelData(0);
      const right = input.getChannelData(1);
      const at = Module._korvanth_mix_buffer(ctx.sampleRate, 2, frames * 2) >> 2;
      const samples = Module.HEAPF32;
      for (let i = 0; i < frames; i++) {
        samples[at + 2 * i] = left[i];
        samples[at + 2 * i + 1] = right[i];
      }
      Module._korvanth_limit_mix();
      const outLeft = output.getChannelData(0);
      const outRight = output.getChannelData(1);
      const limited = Module.HEAPF32;  // memory may have grown
      for (let i = 0; i < frames; i++) {
        outLeft[i] = limited[at + 2 * i];
        outRight[i] = limited[at + 2 * i + 1];
      }
    };
    audio.mix = ctx.createGain();
    audio.mix.connect(limiter);
    limiter.connect(ctx.destination);
    audio.limiter = limiter;
  }

  function startAudio() {
    if (audio.context && audio.context.state === 'suspended') {
      audio.context.resume().catch(() => {
        notice.textContent = 'The browser keeps the sound off: the game plays without it.';
      });
    }
  }

  function playBuffer(buffer) {
    const ctx = audio.context;
    if (!ctx || ctx.state !== 'running' || !buffer || audio.playing.size >= game.most_sounds) {
      return;  // before the first key, or every channel busy: dropped, as on the desktop
    }
    const source = ctx.createBufferSource();
    const gain = ctx.createGain();
    gain.gain.value = audio.gain;
    source.buffer = buffer;
    source.connect(gain).connect(audio.mix);
    source.onended = () => {
      audio.playing.delete(source);
      gain.disconnect();
    };
    audio.playing.add(source);
    source.start();
  }

  function decode(bytes) {
    return audio.context.decodeAudioData(bytes.buffer);
  }

  // What the game's media layer calls.
  const page = {
    caption(text) {
      document.title = text;
    },
    // The picture, of which only the rows from `first` up to `end` changed.
    show(pixels, width, height, first, end) {
      context.putImageData(new ImageData(pixels, width, height), 0, 0, 0, first, width, end - first);
      if (firstPicture === null) {
        firstPicture = performance.now();
        bringLater();
      }
    },
    loadSound(bytes) {
      const number = audio.buffers.length;
      const { buffers, late } = audio;  // this game's: a sound decoded after it has gone is not its
      buffers.push(null);
      late.push(0);
      if (audio.context) {
        decode(bytes).then((buffer) => {
          buffers[number] = buffer;
          for (; late[number] > 0; late[number]--) {
            playBuffer(buffer);
          }
        }, () => {
          notice.textContent = 'A sound of the game cannot be decoded here; it stays silent.';
        });
      }
      return number;
    },
    playSound(number) {
      if (audio.buffers[number] === null && audio.context && audio.context.state === 'running') {
        audio.late[number]++;
      } else {
        playBuffer(audio.buffers[number]);
      }
    },
    playOnce(bytes) {
      if (audio.context && audio.context.state === 'running') {
        decode(bytes).then(playBuffer, () => {});
      }
    },
    forgetSounds() {
      for (const source of audio.playing) {
        source.stop();
      }
      audio.playing.clear();
      audio.buffers = [];
      audio.late = [];
    },
  };

  function gameArguments() {
    const words = [];
    if (wanted.seed !== null) {
      words.push('--seed', wanted.seed);
    }
    if (wanted.mute) {
      words.push('--mute');
    }
    if (wanted.record) {
      words.push('--record', RECORD_PATH);
    }
    if (assisted()) {
      words.push('--assist');
    }
    if (wanted.join) {
      words.push('--join', wanted.join);  // with a replay too, the game says why it cannot
    }
    if (wanted.replayBytes) {
      words.push('--replay', REPLAY_PATH);
    } else if (wanted.versus && !wanted.join) {
      words.push('--versus');  // a recording knows whether it was a versus match
    }
    // One word a line, each encoded: a parameter is one option's value, never split into more.
    return words.map(encodeURIComponent).join('\n');
  }

  function startGame() {
    cancelAnimationFrame(frameRequest);
    running = false;
    endedByPage = false;
    download.hidden = true;
    again.hidden = true;
    if (wanted.replayBytes) {
      Module.FS.writeFile(REPLAY_PATH, wanted.replayBytes);
    }
    if (addressProblem) {
      ended(game.states.refused, addressProblem);
      addressProblem = '';
      return;
    }
    openAudio();
    settled = false;
    window.KorvanthPads.forget();
    const state = Module.ccall('korvanth_start', 'number', ['number', 'string'],
                              [session, gameArguments()]);
    if (state !== game.states.running) {
      ended(state);
      return;
    }
    running = true;
    window.KorvanthAssist.begin(assisted());
    cover.hidden = true;
    endButton.hidden = false;
    canvas.focus();
    frameRequest = requestAnimationFrame(tick);
  }

  // The controllers, read once an animation frame (pads.js).
  function readPads() {
    window.KorvanthPads.read(
      (pad, buttons, across, down) => Module._korvanth_pad(session, pad, buttons, across, down),
      (pad) => Module._korvanth_pad_gone(session, pad));
  }

  // What the title does not need (korvanth-later.data, its loader korvanth-later.js): fetched
  // once the title is on the canvas, or at once for a match, which has no title. Its pictures
  // and sounds are read into the game a slice an animation frame; the game's frames past the
  // title wait for them, and a key pressed meanwhile is kept for the first frame after.
  const later = { asked: false, arrived: false };
  let settled = false;  // this game has read everything it waited for
  function bringLater() {
    if (later.asked) {
      return;
    }
    later.asked = true;
    // The app's manifest and icons: what installs the page, not what draws its title.
    for (const [rel, href] of [['manifest', 'korvanth.webmanifest'], ['icon', 'icon-192.png'],
                               ['apple-touch-icon', 'icon-192.png']]) {
      if (!document.querySelector(`link[rel="${rel}"]`)) {
        const link = document.createElement('link');
        link.rel = rel;
        link.href = href;
        if (rel === 'icon') {
          link.type = 'image/png';
          link.sizes = '192x192';
        }
        document.head.appendChild(link);
      }
    }
    const loader = versioned('korvanth-later.js');
    const hint = document.createElement('link');
    hint.rel = 'preload';
    hint.as = 'script';
    hint.href = loader;
    document.head.appendChild(hint);
    fetch(versioned('korvanth-later.data')).then((response) => {
      if (!response.ok) {
        throw new Error(response.status + ' ' + response.statusText);
      }
      return response.arrayBuffer();
    }).then((bytes) => {
      // The package's loader takes the bytes fetched here, never fetches them again.
      Module.getPreloadedPackage = (name) => (name.startsWith('korvanth-later.data') ? bytes : null);
      const script = document.createElement('script');
      script.src = loader;
      script.onload = () => {
        later.arrived = true;
        window.dispatchEvent(new Event('korvanth-loaded'));
      };
      script.onerror = () => lateFailure('its loader did not come');
      document.body.appendChild(script);
    }).catch((error) => lateFailure(error.message));
  }
  function lateFailure(why) {
    if (running) {
      ended(game.states.failed, 'the rest of the game could not be fetched (' + why + ')');
    }
    later.asked = false;  // "Start again" asks again
  }

  // False while the game waits past its title for what comes later.
  function settle() {
    if (settled) {
      return true;
    }
    const past = firstPicture !== null || wanted.join;
    if (past) {
      bringLater();
    }
    if (later.arrived) {
      const done = Module._korvanth_settle_later(session, 8);
      if (done < 0) {
        ended(game.states.failed);
        return false;
      }
      settled = done === 1;
    }
    return settled || !past;
  }

  function tick() {
    if (!running) {
      return;
    }
    if (!settle()) {
      if (running) {
        frameRequest = requestAnimationFrame(tick);
      }
      return;
    }
    readPads();
    const most = Math.min(stopAt - Module._korvanth_frames(session), 1e6);
    const state = most > 0 ? Module._korvanth_run(session, most) : game.states.running;
    if (state !== game.states.running) {
      ended(state);
      return;
    }
    window.KorvanthAssist.show(JSON.parse(Module.UTF8ToString(Module._korvanth_strip(session))),
                               Module.UTF8ToString(Module._korvanth_caption(session)));
    if (wanted.join) {
      window.KorvanthNet.show(Module.UTF8ToString(Module._korvanth_match_state(session)));
    }
    frameRequest = requestAnimationFrame(tick);
  }

  // A hidden page gets no animation frames, but a match goes on: each line from the relay
  // (and a slow timer besides) runs what is due, so the game keeps answering the other player.
  function tickWhileHidden() {
    if (document.hidden && running && wanted.join) {
      cancelAnimationFrame(frameRequest);
      tick();
    }
  }
  setInterval(tickWhileHidden, 250);
  window.KorvanthNet.lineCame = tickWhileHidden;

  // `problem`: the page's own reason for refusing, where the game was not asked.
  function ended(state, problem) {
    running = false;
    window.KorvanthAssist.end();
    endButton.hidden = true;
    const message = problem || Module.UTF8ToString(Module._korvanth_message(session));
    const states = game.states;
    const texts = {
      [states.quit]: endedByPage ? 'The game has ended.' : 'Resigned: the game has ended.',
      [states.replay_over]: 'The replay has ended' + (message ? ': ' + message + '.' : '.'),
      [states.failed]: 'The game stopped: ' + message,
      [states.refused]: (wanted.replayBytes && !problem
                           ? 'The recording ' + wanted.replayName + ' cannot be played: '
                           : 'The page address asks for something the game cannot do: ') +
                        message,
    };
    if (wanted.join && !problem) {
      window.KorvanthNet.show('');
      texts[states.quit] = message ? 'The match has ended: ' + message + '.'
                                   : 'You left: the match has ended.';
      texts[states.failed] = 'The match has ended: ' + message + '.';
    }
    say(texts[state] || 'The game has ended.');
    if (state === states.refused) {
      // What was refused is not asked again: the new start is a plain game.
      wanted.seed = null;
      wanted.replayBytes = null;
    }
    document.body.dataset.ended = String(state);
    if (wanted.record && (state === states.quit || state === states.failed)) {
      offerRecording();
    }
    again.hidden = false;
    again.focus();
  }

  // This game's recording, or nothing: where a write failed, the part written before it (the
  // file at RECORD_PATH is then an earlier game's).
  function offerRecording() {
    const path = Module.UTF8ToString(Module._korvanth_recording(session));
    let bytes;
    try {
      bytes = path ? Module.FS.readFile(path) : null;
    } catch (error) {
      bytes = null;
    }
    if (!bytes) {
      return;
    }
    download.textContent = path === RECORD_PATH ? 'Download the recording'
                                                : 'Download the recording so far (cut short)';
    if (download.href) {
      URL.revokeObjectURL(download.href);
    }
    download.href = URL.createObjectURL(new Blob([bytes], { type: 'text/plain' }));
    download.download = 'korvanth-' + new Date().toISOString().replace(/[:.]/g, '-') + '.krec';
    download.hidden = false;
  }

  // Keys: the game's own go to it and never scroll the page; the browser keeps its shortcuts.
  const SCROLLING = new Set(['ArrowLeft', 'ArrowRight', 'ArrowUp', 'ArrowDown', ' ', 'Spacebar',
                             'PageUp', 'PageDown', 'Home', 'End']);
  window.addEventListener('keydown', (event) => {
    if (event.ctrlKey || event.metaKey || event.altKey) {
      return;
    }
    if (SCROLLING.has(event.key)) {
      event.preventDefault();
    }
    if (!running) {
      return;
    }
    if (event.key === 'Enter' || event.key === 'Escape' ||
        (event.key === 'F1' && window.KorvanthAssist.on())) {
      event.preventDefault();  // not a button's click, not the browser's stop or help
    }
    startAudio();
    if (!event.repeat && window.KorvanthAssist.keyGoesOn(event.key)) {
      Module.ccall('korvanth_key_down', null, ['number', 'string', 'string'],
                   [session, event.key, event.code]);
    }
  });
  // A mouse may start the sound as it is pressed, a finger only as it is lifted.
  canvas.addEventListener('pointerdown', startAudio);
  canvas.addEventListener('pointerup', startAudio);
  // Pointing and the touch buttons, as the keyboard: nothing reaches a game that has ended.
  window.KorvanthAssist.connect({
    point(x, y, button) {
      if (running) {
        Module._korvanth_point(session, x, y, button);
      }
    },
    card() {
      return running ? JSON.parse(Module.UTF8ToString(Module._korvanth_card(session))) : null;
    },
    hover(x, y) {
      if (running) {
        Module._korvanth_hover(session, x, y);
      }
    },
    key(name) {
      if (running) {
        startAudio();
        Module.ccall('korvanth_key_down', null, ['number', 'string', 'string'],
                     [session, name, '']);
      }
    },
    hold(held) {
      if (running) {
        Module._korvanth_hold(session, held ? 1 : 0);
      }
    },
  });

  again.addEventListener('click', startGame);
  endButton.addEventListener('click', () => {
    endedByPage = true;
    endButton.blur();
    Module._korvanth_close(session);
  });

  // A recording dropped on the page is played at once.
  window.addEventListener('dragover', (event) => {
    event.preventDefault();
    drop.hidden = false;
  });
  window.addEventListener('dragleave', () => { drop.hidden = true; });
  window.addEventListener('drop', (event) => {
    event.preventDefault();
    drop.hidden = true;
    const file = event.dataTransfer.files[0];
    if (!file || !ready) {
      return;
    }
    if (file.size > LONGEST_RECORDING) {
      say('The file ' + file.name + ' is too large to be a recording.');
      again.hidden = false;
      return;
    }
    file.arrayBuffer().then((buffer) => {
      wanted.join = null;  // a match left for the recording
      wanted.replayName = file.name;
      wanted.replayBytes = new Uint8Array(buffer);
      startGame();
    });
  });

  async function fetchReplay() {
    if (wanted.replayName === null) {
      return true;
    }
    try {
      const response = await fetch(wanted.replayName);
      if (!response.ok) {
        throw new Error(response.status + ' ' + response.statusText);
      }
      const buffer = await response.arrayBuffer();
      if (buffer.byteLength > LONGEST_RECORDING) {
        throw new Error('too large to be a recording');
      }
      wanted.replayBytes = new Uint8Array(buffer);
      return true;
    } catch (error) {
      say('The recording ' + wanted.replayName + ' cannot be fetched: ' + error.message);
      return false;
    }
  }

  // For tests and the curious: the frames run, stopping at a frame, the texts on the canvas.
  window.korvanth = {
    frames: () => (ready ? Module._korvanth_frames(session) : 0),
    textBoxes: () =>
      (ready ? JSON.parse(Module.UTF8ToString(Module._korvanth_text_boxes(session))) : []),
    runTo(frames) {
      stopAt = frames;
    },
    ended: () => document.body.dataset.ended || '',
    firstPicture: () => firstPicture,
    time: () => (ready ? Module._korvanth_time() : 0),
    cursor: () => (ready ? JSON.parse(Module.UTF8ToString(Module._korvanth_cursor())) : null),
    // A match over the network: "joining", "waiting to be joined", "playing 1", "waiting 2"...
    matchState: () => (ready ? Module.UTF8ToString(Module._korvanth_match_state(session)) : ''),
    recording() {
      try {
        return Module.FS.readFile(RECORD_PATH, { encoding: 'utf8' });
      } catch (error) {
        return '';
      }
    },
  };

  window.Module = {
    korvanthPage: page,
    locateFile: (name, prefix) => prefix + versioned(name),
    setStatus(text) {
      if (text && !running) {
        say('Loading… ' + text.replace(/^Downloading data\.\.\. /, ''));
      }
    },
    printErr(text) {
      console.error(text);
    },
    onRuntimeInitialized() {
      game = JSON.parse(Module.UTF8ToString(Module._korvanth_constants()));
      window.KorvanthNet.gameConstants(game);
      canvas.width = game.width;
      canvas.height = game.height;
      fitCanvas();
      session = Module._korvanth_open();
      ready = true;
      fetchReplay().then((ready) => {
        if (ready) {
          startGame();
        }
      });
    },
  };
  const script = document.createElement('script');
  script.src = versioned('korvanth.js');
  script.onerror = () => say('The game could not be loaded from this address.');
  document.body.appendChild(script);
})();
