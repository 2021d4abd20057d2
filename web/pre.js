// The page's side of the game: its command line from the address, its console, the loading
// bar, the persistent folder in the browser's storage, the safe-area insets and the sound.
var Module = typeof Module !== 'undefined' ? Module : {};

(function () {
  'use strict';
  var persistentRoot = '/persistent';

  // Only these parameters become flags, each value a single argument that the game's own
  // command line then checks: an address cannot add flags of its own.
  var flags = {
    levels: '--levels', skill: '--autoplay-skill', seed: '--seed', dt: '--dt',
    scene: '--scene', quality: '--quality', log: '--log-level', frames: '--frames',
  };
  var args = [];
  var query = new URLSearchParams(window.location.search);
  var on = function (name) { var v = query.get(name); return v === '1' || v === 'true'; };
  if (on('autoplay')) args.push('--autoplay');
  // The bot's trace is what a test reads; a player's page keeps the console quiet.
  if (on('autoplay') || on('trace')) args.push('--trace', '-');
  Object.keys(flags).forEach(function (name) {
    var value = query.get(name);
    if (value !== null) args.push(flags[name], value);
  });
  Module.arguments = args;

  Module.canvas = document.getElementById('canvas');
  Module.print = function (line) { console.log(line); };
  Module.printErr = function (line) {
    if (line.startsWith('[error]') || line.startsWith('[critical]')) console.error(line);
    else if (line.startsWith('[warning]')) console.warn(line);
    else console.log(line);
  };

  // The loading bar follows the packed content's download.
  var fill = document.getElementById('fill');
  var loading = document.getElementById('loading');
  Module.setStatus = function (text) {
    var m = /\((\d+(?:\.\d+)?)\/(\d+(?:\.\d+)?)\)/.exec(text || '');
    if (m && fill) fill.style.width = Math.min(100, (100 * m[1]) / m[2]) + '%';
  };
  var failed = function (what) {
    console.error('[error] the page stopped: ' + what);
    var box = document.getElementById('failed');
    if (box) box.textContent = 'The game stopped: ' + what;
    if (loading) loading.classList.remove('done');
  };
  Module.onAbort = function (what) { failed(String(what)); };
  window.addEventListener('error', function (e) { failed(e.message || String(e)); });

  // Progress lives in a folder that the browser's storage backs. It is read before the game
  // starts; each committed write asks for a copy back, at most one copy runs at a time, and a
  // write made while one runs gets a copy of its own after it.
  var saving = false;
  var saveAgain = false;
  Module.axelSavePersistentFiles = function () {
    if (saving) { saveAgain = true; return; }
    saving = true;
    FS.syncfs(false, function (err) {
      saving = false;
      if (err) console.error('[error] the progress could not be saved in the browser: ' + err);
      else if (Module.axelOnSaved) Module.axelOnSaved();
      if (saveAgain) { saveAgain = false; Module.axelSavePersistentFiles(); }
    });
  };
  Module.preRun = Module.preRun || [];
  Module.preRun.push(function () {
    FS.mkdir(persistentRoot);
    FS.mount(IDBFS, {}, persistentRoot);
    ENV.XDG_DATA_HOME = persistentRoot;
    addRunDependency('persistent-files');
    FS.syncfs(true, function (err) {
      if (err) console.warn('[warning] no saved progress could be read from the browser: ' + err);
      removeRunDependency('persistent-files');
    });
  });
  Module.postRun = Module.postRun || [];
  Module.postRun.push(function () {
    if (loading) loading.classList.add('done');
  });

  // 0 top, 1 right, 2 bottom, 3 left, in CSS pixels.
  Module.axelSafeInset = function (side) {
    var probe = document.getElementById('safe-area');
    if (!probe) return 0;
    var style = getComputedStyle(probe);
    var name = ['paddingTop', 'paddingRight', 'paddingBottom', 'paddingLeft'][side];
    return parseFloat(style[name]) || 0;
  };

  // Browsers keep a page silent until the player first touches it.
  var resumeSound = function () {
    var sdl = Module.SDL2;
    if (sdl && sdl.audioContext && sdl.audioContext.state !== 'running') sdl.audioContext.resume();
  };
  ['pointerdown', 'touchstart', 'touchend', 'mousedown', 'keydown'].forEach(function (type) {
    window.addEventListener(type, resumeSound, { capture: true, passive: true });
  });
  // No scrolling, zooming or pull-to-refresh while playing.
  ['touchmove', 'gesturestart', 'dblclick'].forEach(function (type) {
    document.addEventListener(type, function (e) { e.preventDefault(); }, { passive: false });
  });
})();
