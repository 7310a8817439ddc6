// The studio's rules (rules.js, the game's own compiled to WebAssembly) off the page's
// thread: a long search never stalls the drawing. Calls are answered one at a time, in order.
// Kept inside a function: rules.js declares globals of its own (run, ready-made helpers).
(function () {
  'use strict';
  var loaded = false;
  var waiting = [];
  function answer(m) {
    var out;
    try {
      out = JSON.parse(self.Module.ccall('studio_' + m.fn, 'string', ['string'], [m.text]));
    } catch (e) {
      out = { error: m.fn + ': ' + (e && e.message ? e.message : String(e)) };
    }
    self.postMessage({ id: m.id, out: out });
  }
  self.Module = {
    onRuntimeInitialized: function () { loaded = true; waiting.splice(0).forEach(answer); },
    print: function () {},
    printErr: function (text) { console.warn('studio rules: ' + text); }
  };
  self.onmessage = function (e) { if (loaded) answer(e.data); else waiting.push(e.data); };
})();
importScripts('rules.js');
