// Starts the game in the page: picks the game's screen size from the device's screen, scales
// the canvas to the page in either orientation, goes full screen on the first touch where the
// browser allows it, turns the browser's back into the phone's back key, and says what
// happened when the game ends or cannot start.
(function() {
  'use strict';

  var version = document.querySelector('meta[name="straatwaarde-version"]').content;
  var dutch = /^nl\b/i.test(navigator.language || '');
  var texts = dutch ? {
    loading: 'Straatwaarde wordt geladen…',
    ended: 'Straatwaarde is gesloten.',
    again: 'Opnieuw spelen',
    failed: 'Straatwaarde kan in deze browser niet starten.',
    retry: 'Opnieuw proberen',
    turn: 'Draai je telefoon voor een groter spel.',
  } : {
    loading: 'Loading Straatwaarde…',
    ended: 'Straatwaarde has closed.',
    again: 'Play again',
    failed: 'Straatwaarde cannot start in this browser.',
    retry: 'Try again',
    turn: 'Turn your phone for a larger game.',
  };

  var canvas = document.getElementById('canvas');
  var notice = document.getElementById('notice');
  var noticeText = document.getElementById('notice-text');
  var progress = document.getElementById('notice-progress');
  var button = document.getElementById('notice-button');

  function show(text, buttonText) {
    noticeText.textContent = text;
    progress.hidden = !!buttonText;
    button.hidden = !buttonText;
    if (buttonText) button.textContent = buttonText;
    notice.hidden = false;
  }
  button.addEventListener('click', function() { location.reload(); });
  document.getElementById('turn').textContent = texts.turn;
  show(texts.loading);

  // The game's screen in device pixels, in landscape whatever the phone's orientation now:
  // the long side across. Between 4:3 and 20:9, the proportions the game is laid out for, and
  // at most 2560 pixels across.
  var ratio = Math.min(window.devicePixelRatio || 1, 3);
  var longSide = Math.max(window.innerWidth, window.innerHeight) * ratio;
  var shortSide = Math.min(window.innerWidth, window.innerHeight) * ratio;
  var aspect = Math.min(Math.max(longSide / Math.max(shortSide, 1), 4 / 3), 20 / 9);
  var width = Math.round(Math.min(Math.max(longSide, 640), 2560));
  var height = Math.round(width / aspect);

  // The canvas as large as the page allows, in the game's proportions.
  function fit() {
    var scale = Math.min(window.innerWidth / width, window.innerHeight / height);
    var root = document.documentElement.style;
    root.setProperty('--game-width', Math.floor(width * scale) + 'px');
    root.setProperty('--game-height', Math.floor(height * scale) + 'px');
  }
  window.addEventListener('resize', fit);
  fit();

  canvas.addEventListener('contextmenu', function(e) { e.preventDefault(); });
  // Full screen and landscape on the first touch, where the browser allows either; a
  // refusal leaves the game in the page as it is.
  function firstTouch() {
    window.removeEventListener('pointerdown', firstTouch, true);
    var root = document.documentElement;
    if (root.requestFullscreen && !document.fullscreenElement) {
      root.requestFullscreen({navigationUI: 'hide'}).then(function() {
        if (screen.orientation && screen.orientation.lock)
          return screen.orientation.lock('landscape');
      }).catch(function() {});
    }
  }
  window.addEventListener('pointerdown', firstTouch, true);

  // The browser's back (a phone's back gesture) is the game's back key: the page keeps one
  // step of history of its own to take it.
  var running = false;
  function trapBack() { history.pushState({straatwaarde: true}, ''); }
  window.addEventListener('popstate', function() {
    if (!running) return;
    trapBack();
    Module['_sw_web_back_key']();
  });

  window.Module = {
    canvas: canvas,
    arguments: ['--resources', '/resources', '--size', width + 'x' + height],
    locateFile: function(path, prefix) { return prefix + path + '?v=' + version; },
    setStatus: function(text) {
      var m = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text || '');
      if (m) progress.value = Number(m[1]) / Math.max(Number(m[2]), 1);
    },
    onRuntimeInitialized: function() {
      notice.hidden = true;
      running = true;
      trapBack();
      canvas.focus();
    },
    onGameEnded: function() {
      running = false;
      if (document.fullscreenElement && document.exitFullscreen)
        document.exitFullscreen().catch(function() {});
      show(texts.ended, texts.again);
    },
    // What the screen shows, as the desktop's --dump writes it (for tests and bug reports).
    displayList: function() {
      return JSON.parse(Module.UTF8ToString(Module._sw_web_display_list()));
    },
    // The frames drawn since the last call and the longest gap between two, in ms.
    frameStats: function() {
      var parts = Module.UTF8ToString(Module._sw_web_frame_stats()).split(' ');
      return {frames: Number(parts[0]), longestGapMs: Number(parts[1])};
    },
    onFirstFrame: function() {
      window.straatwaardeFirstFrame = performance.now();
    },
    onAbort: function() {
      running = false;
      show(texts.failed, texts.retry);
    },
  };

  if (typeof WebAssembly !== 'object') {
    show(texts.failed, texts.retry);
    return;
  }
  var script = document.createElement('script');
  script.src = 'straatwaarde.js?v=' + version;
  script.onerror = function() { show(texts.failed, texts.retry); };
  document.body.appendChild(script);
})();
