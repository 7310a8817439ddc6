// The page's own script (web/shell.html loads it before the game's): the address line,
// the safe-area insets, the notes over the canvas and what tools driving the page use.
(function () {
  'use strict';
  var canvas = document.getElementById('canvas');
  var note = document.getElementById('note');
  function say(text, button) {
    note.textContent = text;
    if (button) {
      var b = document.createElement('button');
      b.textContent = button;
      b.addEventListener('click', function () { location.reload(); });
      note.appendChild(document.createElement('br'));
      note.appendChild(b);
    }
    note.hidden = false;
  }

  // The address line is a link's to write, so it takes only options that change what this
  // visit shows, never the save, the clock or where data goes. The whole command line is
  // for developers: `localStorage.setItem('tessora-developer', '1')` in this origin's
  // console (a link cannot do that), then ?level=5&clock=...&events-url=... as on the desktop.
  // A link's flags take no value (one that says off leaves them out), and its one option
  // only a preset's name: whatever else a link writes never reaches the command line.
  var LINK_FLAGS = ['fps', 'daily'];
  var DISPLAY_PRESETS = ['FOLD', 'IPADPRO2', 'CUSTOM'];
  var OFF = ['0', 'false', 'no', 'off'];
  function developerMode() {
    try { return localStorage.getItem('tessora-developer') === '1'; } catch (e) { return false; }
  }
  var developer = developerMode();
  // The level studio (studio.html) plays a level as drawn: it leaves a one-record table in
  // this tab's session storage, which only this origin's pages can write, and opens
  // ?studio. That play keeps its progress in memory, away from the player's save.
  var studioTable = null;
  if (new URLSearchParams(location.search).has('studio')) {
    try { studioTable = sessionStorage.getItem('tessora-studio-table'); } catch (e) { studioTable = null; }
  }
  function argumentsFromQuery() {
    var args = [];
    var ignored = function (key, why) {
      console.warn('tessora: the address line\'s "' + key.slice(0, 40) + '" ' + why + '; ignored');
    };
    new URLSearchParams(location.search).forEach(function (value, key) {
      if (key === 'studio') {
        if (studioTable === null) ignored(key, 'has no level from the studio');
      } else if (LINK_FLAGS.indexOf(key) >= 0) {
        if (OFF.indexOf(value.toLowerCase()) < 0 && args.indexOf('--' + key) < 0) args.push('--' + key);
      } else if (key === 'display-test') {
        var preset = value.toUpperCase();
        if (DISPLAY_PRESETS.indexOf(preset) >= 0) args.push('--display-test=' + preset);
        else ignored(key, 'takes ' + DISPLAY_PRESETS.join(', ') + ' only');
      } else if (!developer) {
        ignored(key, 'is a developer option');
      } else if (!/^[a-z][a-z0-9-]*$/.test(key)) {
        ignored(key, 'is no option');
      } else {
        // One word each, so no value can become an option of its own.
        args.push(value === '' ? '--' + key : '--' + key + '=' + value);
      }
    });
    if (studioTable !== null) args.push('--data-dir=/studio-play', '--level=1');
    return args;
  }

  // The page's own lines at the top take a band of their own: the canvas begins below
  // them, so a line that comes or goes mid-play resizes it, and the game lays itself out
  // again as for a turn of the phone (it does so for a new size, not for new insets alone).
  function fitBelowLines() {
    var lines = document.getElementById('lines').getBoundingClientRect();
    var above = lines.height > 0 ? lines.bottom : 0;
    if (canvas.style.top === above + 'px') return false;
    canvas.style.top = above + 'px';
    canvas.style.height = above > 0 ? 'calc(100vh - ' + above + 'px)' : '';
    return true;
  }
  function linesChanged() {
    if (fitBelowLines() && window.tessora.started) window.dispatchEvent(new Event('resize'));
  }
  // The browser's safe-area insets on the canvas, which the host reads before the game
  // lays itself out; below the page's lines, the canvas is clear of the top one already.
  function insets() {
    var s = getComputedStyle(document.getElementById('safe'));
    var i = [s.paddingTop, s.paddingRight, s.paddingBottom, s.paddingLeft].map(function (v) { return parseFloat(v) || 0; });
    if (parseFloat(canvas.style.top) > 0) i[0] = 0;
    return i;
  }
  function sendInsets() {
    if (!window.tessora.started) return;
    var i = insets();
    Module._tessora_page_insets(i[0], i[1], i[2], i[3]);
  }
  // Orientation changes resize the page; SDL refits the canvas, this the safe area.
  window.addEventListener('resize', sendInsets);
  window.addEventListener('orientationchange', function () { setTimeout(sendInsets, 100); });
  canvas.addEventListener('contextmenu', function (e) { e.preventDefault(); });
  document.addEventListener('gesturestart', function (e) { e.preventDefault(); });
  document.addEventListener('dblclick', function (e) { e.preventDefault(); });

  function ask(name, types, args) {
    return JSON.parse(Module.ccall('tessora_page_' + name, 'string', types || [], args || []));
  }

  // What tools driving the page use: ready once the game scene runs, the same dump
  // as the headless runner's, and where a player would touch (CSS pixels).
  window.tessora = {
    ready: false,
    started: false,
    insets: insets,
    dump: function () { return ask('dump'); },
    plan: function () { return ask('plan'); },
    dragPoints: function (hand, x, y) { return ask('drag_points', ['number', 'number', 'number'], [hand, x, y]); },
    control: function (name) { return ask('control', ['string'], [name]); },
    continuePoint: function () { return ask('continue_point'); },
    pendingSaves: function () { return Module.ccall('tessora_page_pending_saves', 'number', [], []); },
    canSave: function () { return document.getElementById('storage').hidden; }
  };

  // Another tab stored newer progress than this one holds: this tab loads it again as
  // soon as it is seen (its own copy is never written over the newer one).
  var stale = false;
  function loadAgainWhenSeen() { if (stale && !document.hidden) location.reload(); }
  document.addEventListener('visibilitychange', loadAgainWhenSeen);

  // The download's progress under the loading line: the program (the wasm, nearly all of
  // the bytes) counted as it comes in, against its size as the build wrote it in (a
  // compressed transfer tells only its compressed length). It compiles as it streams.
  var WASM_BYTES = Number('@WASM_BYTES@') || 0;
  function showProgress(fraction) {
    var fill = document.querySelector('#bar div');
    if (fill) fill.style.width = (Math.min(1, fraction) * 100).toFixed(1) + '%';
  }
  function instantiateWasm(imports, receive) {
    fetch('tessora.wasm', { credentials: 'same-origin' }).then(function (response) {
      if (!response.ok) throw new Error('tessora.wasm: HTTP ' + response.status);
      var total = WASM_BYTES || Number(response.headers.get('Content-Length')) || 0;
      var seen = 0;
      var counted = new Response(response.body.pipeThrough(new TransformStream({
        transform: function (chunk, out) {
          seen += chunk.byteLength;
          if (total) showProgress(seen / total);
          out.enqueue(chunk);
        }
      })), { headers: { 'Content-Type': 'application/wasm' } });
      return WebAssembly.instantiateStreaming(counted, imports);
    }).then(function (result) {
      showProgress(1);
      receive(result.instance, result.module);
    }).catch(function (e) { say('Tessora could not load: ' + e.message, 'Reload'); });
    return {};
  }

  window.Module = {
    canvas: canvas,
    // Browsers without streamed compilation load it emscripten's own way, without the bar.
    instantiateWasm: window.TransformStream && WebAssembly.instantiateStreaming ? instantiateWasm : undefined,
    arguments: argumentsFromQuery(),
    // A player's console stays quiet: the game's errors and warnings only, every line for
    // a developer (tools read the game's log in its dump).
    print: function (text) { if (developer) console.log(text); },
    printErr: function (text) {
      if (/^\[(error|critical)\]/.test(text)) console.error(text);
      else if (/^\[warning\]/.test(text)) console.warn(text);
      else if (developer) console.log(text);
    },
    onTessora: function (what) {
      if (what === 'started') {
        window.tessora.startedAt = performance.now();  // for the load benchmark
        window.tessora.started = true;
        sendInsets();
      } else if (what === 'ready') {
        window.tessora.readyAt = performance.now();  // for the load benchmark
        window.tessora.ready = true;
      } else if (what === 'stale') {
        stale = true;
        loadAgainWhenSeen();
      } else if (what === 'storage-failed' || what === 'storage-ok') {
        document.getElementById('storage').hidden = what === 'storage-ok';
        linesChanged();
      } else if (what === 'progress-restarted') {
        // Said for this visit (taken away mid-play, it would move the board under a finger).
        document.getElementById('restarted').hidden = false;
        linesChanged();
      } else if (what === 'quit') {
        // Quitting a page: the game stops, its data is saved, and a tap plays again.
        canvas.style.visibility = 'hidden';
        say('Tessora has closed. Your progress is saved.', 'Play again');
      }
    },
    onRuntimeInitialized: function () {
      note.hidden = true;
      if (studioTable !== null) {
        // Before the game reads its table: the studio's level in its place, for this visit.
        window.Module.FS.writeFile('/resources/LevelDesign.csv', studioTable);
        var back = document.createElement('a');
        back.id = 'studio-back';
        back.href = 'studio.html';
        back.textContent = '◀ Back to the studio';
        document.getElementById('lines').appendChild(back);
      }
    },
    setStatus: function () {},
    onAbort: function (what) { say('Tessora stopped: ' + what, 'Reload'); }
  };
  // Installed and offline: the service worker keeps this build's files (served over
  // HTTPS or from this machine only, as browsers require).
  if ('serviceWorker' in navigator) {
    window.addEventListener('load', function () {
      navigator.serviceWorker.register('sw.js').catch(function (e) { console.warn('tessora: no offline copy: ' + e.message); });
    });
  }
  window.addEventListener('error', function (e) { say('Tessora stopped: ' + e.message, 'Reload'); });
})();
