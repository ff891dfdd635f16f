// The player bot in a worker of the page. The page sends the versions of
// the files to load, then asks for a level of a pack to be proved, or for
// the way found to be played again a frame at a time; a search is stopped
// by ending the worker.
var bot = null;
var waiting = [];
var said = null;  // the lines the program writes on standard error, while they are wanted

function load(versions) {
  self.Module = {
    locateFile: function(file) { return file + "?v=" + versions[file]; },
    print: function(text) { console.log(text); },
    printErr: function(text) {
      if (said)
        said.push(text);
      else
        console.warn(text);
    },
    onRuntimeInitialized: function() {
      bot = self.Module;
      waiting.splice(0).forEach(answer);
    }
  };
  importScripts("quenzar-check.js?v=" + versions["quenzar-check.js"]);
}

function prove(p) {
  if (!bot.ccall("proveOpen", "number", ["string", "string"], [p.name, p.text])) {
    postMessage({ faults: bot.UTF8ToString(bot._proveFaults()) });
    return;
  }
  var line = bot.ccall("proveLevel", "string", ["number", "number"], [p.index, p.budget || 0]);
  postMessage({ answer: {
    line: line,
    winnable: !!bot._proveWinnable(),
    frames: bot._proveFrames(),
    framesStepped: bot._proveFramesStepped(),
    statesTried: bot._proveStatesTried(),
    seconds: bot._proveSeconds(),
    script: bot.UTF8ToString(bot._proveScript())
  } });
}

// Pixels copied out of the program's memory, which the next frame overwrites.
function frame() {
  var at = bot._showFrame();
  if (!at) {
    postMessage({ frame: null });
    return;
  }
  var heap = bot.HEAPU8 || HEAPU8;
  var pixels = heap.slice(at, at + 640 * 480 * 4);
  postMessage({ frame: pixels.buffer }, [pixels.buffer]);
}

// The level's cells in a frame: [left, top, width, height].
function field() {
  var at = bot._showField() >> 2;
  var heap = bot.HEAP32 || HEAP32;
  return [heap[at], heap[at + 1], heap[at + 2], heap[at + 3]];
}

// The pack made into the level file the page's game plays.
function playFile(p) {
  said = [];
  var cell = p.cell || { column: -1, row: -1 };
  var size = bot.ccall("provePlayFile", "number", ["string", "number", "number", "number"],
                       [p.text, p.level, cell.column, cell.row]);
  var lines = said;
  said = null;
  if (!size) {
    postMessage({ refused: lines.join("\n") });
    return;
  }
  var heap = bot.HEAPU8 || HEAPU8;
  var at = bot._provePlayFileBytes();
  postMessage({ file: heap.slice(at, at + size), count: bot._provePlayCount(),
                levels: bot.UTF8ToString(bot._provePlayLevels()) });
}

function answer(m) {
  if (m.playFile)
    playFile(m.playFile);
  else if (m.prove)
    prove(m.prove);
  else if (m.show)
    postMessage(bot._showStart() ? { showing: bot._showFramePeriod(), field: field() } : { showing: 0 });
  else if (m.frame)
    frame();
}

self.onmessage = function(e) {
  var m = e.data;
  if (m.versions)
    load(m.versions);
  else if (bot)
    answer(m);
  else
    waiting.push(m);
};
