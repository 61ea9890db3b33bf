// The page around the game: checks that the browser can run it, downloads
// the game and its data with a loading bar, starts it full screen at the
// device's pixel density, registers the offline cache, and shows a clear
// message instead of a blank screen when something is missing.
'use strict';

(function () {
  // The build writes the files the game downloads and their sizes here.
  const FILES = /*FILES*/ { 'tintwar.wasm': 0, 'tintwar.data': 0 };

  const $ = (id) => document.getElementById(id);

  function fail(title, text) {
    $('loading').style.display = 'none';
    $('message-title').textContent = title;
    $('message-text').textContent = text;
    $('message').style.display = 'block';
    window.tintwarError = title + ' ' + text;
  }

  function browserMissing() {
    if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function')
      return 'This browser cannot run WebAssembly, which the game is made of. ' +
        'Open the page in a current Chrome, Firefox, Safari or Edge.';
    const probe = document.createElement('canvas');
    let gl = null;
    try { gl = probe.getContext('webgl2'); } catch (e) { gl = null; }
    if (!gl)
      return 'This browser or device offers no WebGL 2, which the game draws with. ' +
        'Turn on hardware acceleration or use a current browser.';
    return '';
  }

  // Fetches one file, counting its bytes as they come for the loading bar.
  async function download(name, progress) {
    let response;
    try {
      response = await fetch(name, { cache: 'no-cache' });
    } catch (e) {
      throw new Error('The game file ' + name + ' could not be downloaded (no connection?).');
    }
    if (!response.ok)
      throw new Error('The game file ' + name + ' is missing on the server (HTTP ' +
        response.status + ').');
    if (!response.body || !response.body.getReader) {
      const whole = await response.arrayBuffer();
      progress(whole.byteLength);
      return whole;
    }
    const reader = response.body.getReader();
    const parts = [];
    let got = 0;
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      parts.push(value);
      got += value.length;
      progress(got);
    }
    const bytes = new Uint8Array(got);
    let at = 0;
    for (const p of parts) { bytes.set(p, at); at += p.length; }
    return bytes.buffer;
  }

  function loadScript(src) {
    return new Promise((resolve, reject) => {
      const s = document.createElement('script');
      s.src = src;
      s.onload = resolve;
      s.onerror = () => reject(new Error('The game file ' + src + ' is missing on the server.'));
      document.body.appendChild(s);
    });
  }

  async function start() {
    const missing = browserMissing();
    if (missing) { fail('The game cannot run here', missing); return; }

    if ('serviceWorker' in navigator && window.isSecureContext) {
      navigator.serviceWorker.register('sw.js').catch((e) => console.warn('tintwar: no offline copy:', e));
    }

    const names = Object.keys(FILES);
    const total = names.reduce((sum, n) => sum + FILES[n], 0) || 1;
    const got = {};
    const show = () => {
      const sum = names.reduce((s, n) => s + (got[n] || 0), 0);
      $('fill').style.width = Math.min(100, (100 * sum) / total).toFixed(1) + '%';
    };
    let buffers;
    try {
      buffers = await Promise.all(names.map((n) => download(n, (b) => { got[n] = b; show(); })));
    } catch (e) {
      fail('The game could not be loaded', e.message + ' Reload the page to try again.');
      return;
    }
    const file = {};
    names.forEach((n, i) => { file[n] = buffers[i]; });
    $('status').textContent = 'Starting…';

    const canvas = $('canvas');
    canvas.addEventListener('webglcontextlost', (e) => {
      e.preventDefault();
      fail('The graphics stopped', 'The browser took the game\'s graphics away. Reload the page to go on.');
    });
    window.Module = Object.assign(window.Module || {}, {
      canvas,
      arguments: ['--data-dir', '/data', '--save-dir', '/save'],
      wasmBinary: file['tintwar.wasm'],
      getPreloadedPackage: (name) => file[name.replace(/^.*\//, '')] || null,
      print: (t) => console.log(t),
      printErr: (t) => console.warn(t),
      onAbort: (what) => fail('The game stopped', String(what) + ' Reload the page to start again.'),
      tintwarStarted: () => {
        $('loading').style.display = 'none';
        canvas.focus();
        window.tintwarRunning = true;
      },
    });
    // What the game shows (see src/web/WebProbe.cpp), and whether its sound runs.
    window.tintwarProbe = () => {
      const seen = JSON.parse(Module.UTF8ToString(Module._tintwar_probe()));
      const audio = Module.SDL2 && Module.SDL2.audioContext;
      seen.audio = audio ? audio.state : 'none';
      return seen;
    };
    // A marching crowd of n soldiers on the fight's board (0: none), for
    // measuring a big fight's frame rate.
    window.tintwarArmy = (n) => Module._tintwar_army(n) === 1;
    // A phone's browser starts the game's sound held and lets it start only
    // from the player's gesture: a touch counts at its end, not at its start
    // (where SDL's own one-time resume listens, in vain). So every touch's
    // end, click or key tries again until the sound runs.
    const wakeSound = () => {
      const audio = Module.SDL2 && Module.SDL2.audioContext;
      if (audio && audio.state === 'suspended') audio.resume().catch(() => {});
    };
    for (const gesture of ['touchend', 'click', 'keydown'])
      window.addEventListener(gesture, wakeSound, { capture: true, passive: true });
    try {
      await loadScript('tintwar-data.js');
      await loadScript('tintwar.js');
    } catch (e) {
      fail('The game could not be loaded', e.message + ' Reload the page to try again.');
    }
  }

  window.addEventListener('error', (e) => {
    if (!window.tintwarRunning) fail('The game could not start', String(e.message || e));
  });
  start();
})();
