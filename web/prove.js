// The player bot for the page's level editor: a level of a pack proved in a
// worker (prove-worker.js), its way shown in a canvas frame by frame, and the
// pack played by the real game in a frame over the page, from the level or
// from a cell. A module of the page, whose VERSIONS it reads.
var worker = null;
var asked = null;   // the request the worker answers now: {message, resolve, reject, onProgress}
var waiting = [];   // the requests after it, in the order asked
var proved = null;  // what the worker holds the way of: {text, index, answer}
var showing = null; // the show under way: {canvas, stop}

export function warm() {
  if (worker)
    return worker;
  worker = new Worker("prove-worker.js?v=" + window.VERSIONS["prove-worker.js"]);
  worker.onmessage = function(e) {
    var m = e.data;
    if (m.progress !== undefined) {
      if (asked && asked.onProgress)
        asked.onProgress(m.progress);
      return;
    }
    var answered = asked;
    asked = null;
    if (answered)
      answered.resolve(m);
    askNext();
  };
  worker.onerror = function(e) {
    e.preventDefault();
    var failed = asked ? [asked].concat(waiting) : waiting;
    asked = null;
    waiting = [];
    stopWorker();
    var why = new Error("the bot stopped: " + (e.message || "its worker failed"));
    failed.forEach(function(r) { r.reject(why); });
  };
  worker.postMessage({ versions: window.VERSIONS });
  return worker;
}

function stopWorker() {
  if (worker)
    worker.terminate();
  worker = null;
  proved = null;
}

// One request at a time; its answer is the worker's next message but
// progress. A request asked meanwhile (a frame of a show just stopped is
// still on its way) waits its turn.
function ask(message, onProgress) {
  return new Promise(function(resolve, reject) {
    waiting.push({ message: message, resolve: resolve, reject: reject, onProgress: onProgress });
    if (!asked)
      askNext();
  });
}

function askNext() {
  asked = waiting.shift() || null;
  if (asked)
    warm().postMessage(asked.message);
}

// Level `index` (from 0) of the pack `text`, as quenzar-levels check says
// it: {said: "winnable in F frames" or "not winnable: REASON", winnable,
// reason ("" when winnable), frames, framesStepped, statesTried, seconds
// (the search's own), ms (the page's wait, the worker's start included),
// script (quenzar-headless lines)}; {cancelled: true} when cancel() came
// first. A pack whose notation is broken is said by its faults' lines.
// `onProgress` is told a line on the search now and then, and the world
// frames stepped. `budget` (world frames) is the bot's own unless given.
export function prove(text, index, onProgress, budget) {
  stopShowing();
  var began = performance.now();
  var message = { prove: { name: "pack.txt", text: text, index: index, budget: budget || 0 } };
  var told = onProgress && function(frames) {
    onProgress("The bot is looking for a way: " + (frames / 1e6).toFixed(2) + " million frames of play tried",
               frames);
  };
  return ask(message, told).then(function(m) {
    if (m.cancelled)
      return m;
    if (m.faults !== undefined)
      return { said: "not winnable: " + m.faults.trim(), winnable: false, reason: m.faults.trim(), faults: m.faults };
    var answer = m.answer;
    answer.said = answer.line;
    answer.reason = answer.winnable ? "" : answer.line.replace(/^not winnable: /, "");
    answer.ms = performance.now() - began;
    proved = { text: text, index: index, answer: answer };
    return answer;
  });
}

// A search stops at once: its worker is ended, and the next starts afresh.
export function cancel() {
  stopShowing();
  var stopped = asked;
  asked = null;
  stopWorker();
  if (stopped)
    stopped.resolve({ cancelled: true, said: "Stopped: nothing proven", winnable: false });
  askNext();
}

// The bot's way through level `index` of `text` played again, the game's
// own frames at the game's pace, drawn over `canvas` (see show()); proved first when it
// was not just proved. Resolves with the frames shown (0 when the level
// has no way), once the last is shown or stopShowing() is called.
export function showMe(canvas, text, index, onProgress) {
  stopShowing();
  var ready = proved && proved.text === text && proved.index === index
    ? Promise.resolve(proved.answer) : prove(text, index, onProgress);
  return ready.then(function(answer) {
    if (!answer.winnable)
      return 0;
    return ask({ show: true }).then(function(m) {
      return m.showing ? show(canvas, m.showing, m.field) : 0;
    });
  });
}

// A canvas of the frame's shape gets the whole frame; any other, the
// level's cells alone, as the editor draws them.
function show(canvas, period, field) {
  var whole = canvas.width * 480 === canvas.height * 640;
  var from = whole ? [0, 0, 640, 480] : field;
  var picture = document.createElement("canvas");
  picture.width = 640;
  picture.height = 480;
  var drawer = picture.getContext("2d");
  var context = canvas.getContext("2d");
  var count = 0;
  return new Promise(function(resolve) {
    var timer = 0, stopped = false;
    var finish = function() {
      if (stopped)
        return;
      stopped = true;
      clearTimeout(timer);
      showing = null;
      resolve(count);
    };
    showing = { canvas: canvas, stop: finish };
    var next = function() {
      var asked = performance.now();
      ask({ frame: true }).then(function(m) {
        if (stopped)
          return;
        if (!m.frame) {
          finish();
          return;
        }
        drawer.putImageData(new ImageData(new Uint8ClampedArray(m.frame), 640, 480), 0, 0);
        context.imageSmoothingEnabled = false;
        context.drawImage(picture, from[0], from[1], from[2], from[3], 0, 0, canvas.width, canvas.height);
        count++;
        canvas.dataset.shownFrames = count;
        timer = setTimeout(next, Math.max(0, period - (performance.now() - asked)));
      }, finish);
    };
    next();
  });
}

export function stopShowing() {
  if (showing)
    showing.stop();
}

// The pack `text` played by the real game in a frame over the page, from
// level `index` (from 0), its start moved to `cell` ({column, row} from 0)
// when one is given, the pack itself unchanged. Escape, the Back button or
// the game's end close the frame; resolves then with the states the game
// went through. `onState` is told each state as the game shows it.
export function play(text, index, cell, onState) {
  stopShowing();
  var old = document.getElementById("play-box");
  if (old)
    old.remove();
  return packFile(text, index, cell).then(function(m) {
    return playIn(m, { text: text, level: index, moved: !!cell }, onState);
  });
}

// The pack `text` made into the level file the page's game plays
// ({file, count, levels}), the start of level `index` moved to `cell` when
// one is given; rejects with the game's lines when it cannot be played.
export function packFile(text, index, cell) {
  return ask({ playFile: { text: text, level: index || 0, cell: cell || null } }).then(function(m) {
    if (m.refused !== undefined)
      throw new Error(m.refused || "The game cannot play this pack.");
    return m;
  });
}

// The game in a frame of its own, handed the level file made of the pack;
// `play` says what of the pack it plays: {text, level, moved}.
function playIn(made, play, onState) {
  return new Promise(function(resolve) {
    var states = [];
    var box = document.createElement("div");
    box.id = "play-box";
    box.style.cssText = "position:fixed;inset:0;z-index:10;background:#000;display:flex;flex-direction:column";
    var back = document.createElement("button");
    back.id = "play-back";
    back.textContent = "Back to the editor";
    back.style.cssText = "flex:none;min-height:44px;margin:0;border:0;border-bottom:2px solid #c89b3c;" +
      "background:#2a2418;color:#f4d27a;font:bold 15px sans-serif";
    var frame = document.createElement("iframe");
    frame.id = "play-frame";
    frame.title = "Quenzar";
    frame.style.cssText = "flex:1;width:100%;border:0;display:block";
    var done = false;
    var close = function() {
      if (done)
        return;
      done = true;
      delete window.quenzarPlayRequest;
      box.remove();
      resolve(states);
    };
    var tell = function(name) {
      if (!name || states[states.length - 1] === name)
        return;
      states.push(name);
      if (onState)
        onState(name);
    };
    // Read by the game in the frame as it starts.
    window.quenzarPlayRequest = { file: made.file, count: made.count, levels: made.levels, level: play.level,
                                  text: play.text, moved: play.moved };
    back.addEventListener("click", close);
    // The frame holds the page itself: its game's screens are told here,
    // and Escape or the game's end bring the editor back.
    frame.addEventListener("load", function() {
      var child = frame.contentWindow, game = child.Module;
      if (!game)
        return;
      var shown = game.quenzarStateShown, ended = game.quenzarEnded;
      game.quenzarStateShown = function(name) {
        tell(name);
        shown(name);
      };
      game.quenzarEnded = function(status) {
        ended(status);
        close();
      };
      // A screen shown before this frame's load was seen.
      if (game.quenzarRunning)
        tell(child.quenzarState().gameState);
      child.addEventListener("keydown", function(e) {
        if (e.code === "Escape") {
          e.preventDefault();
          e.stopImmediatePropagation();
          close();
        }
      }, true);
      [].forEach.call(child.document.querySelectorAll(".edit-link"), function(link) { link.hidden = true; });
      child.focus();
    });
    frame.src = "./?play";
    box.appendChild(back);
    box.appendChild(frame);
    document.body.appendChild(box);
  });
}

