// The level editor's pack apart from its screen: the pack written in the
// notation, read and held to the rules by the game's own code, its cells'
// pictures from the game's atlas, the share link, and the page's storage.
var QuenzarPack = (function() {
  "use strict";
  var ROWS = 11, COLUMNS = 15, MAX_LEVELS = 50;
  // As the game reads a pack: fifty levels with room for comments.
  var MAX_PACK_BYTES = 1 << 20;
  // Each level takes code, text, grid and its rows, then a blank line.
  var LINES_PER_LEVEL = 3 + ROWS + 1;
  var STORAGE_KEY = "quenzar.editor.pack";

  function emptyRows() {
    var rows = [];
    for (var r = 0; r < ROWS; r++)
      rows.push(new Array(COLUMNS + 1).join("."));
    return rows;
  }

  // A code no level of the pack has yet.
  function freeCode(levels) {
    var codes = {};
    levels.forEach(function(l) { codes[l.code] = true; });
    for (var n = levels.length + 1; ; n++)
      if (!codes["LEVEL " + n])
        return "LEVEL " + n;
  }

  function emptyLevel(levels) {
    return { code: freeCode(levels || []), text: "", rows: emptyRows() };
  }

  // The pack as `quenzar --levels` reads it.
  function packText(levels) {
    return levels.map(function(l) {
      return "code: " + l.code + "\ntext:" + (l.text ? " " + l.text : "") + "\ngrid:\n" + l.rows.join("\n") + "\n";
    }).join("\n");
  }

  // Where in packText() a fault lies: the level's index, and the cell when
  // it is about the object on one.
  function placeFault(level, line, column, onCell) {
    var first = (level - 1) * LINES_PER_LEVEL + 1;
    var row = onCell ? line - first - 3 : -1;
    return { index: level - 1, row: row >= 0 && row < ROWS ? row : -1, column: column - 1,
             field: line === first ? "code" : line === first + 1 ? "text" : "" };
  }

  // ---- the game's own code, in the page's programs ------------------------------

  var encoder = new TextEncoder(), decoder = new TextDecoder();

  function cString(game, pointer) {
    var end = pointer;
    while (game.HEAPU8[end])
      end++;
    return decoder.decode(game.HEAPU8.subarray(pointer, end));
  }

  function ask(game, call, name, text) {
    var bytes = encoder.encode(name + "\n" + text);
    game.HEAPU8.set(bytes, game._editorInput(bytes.length));
    return cString(game, game["_" + call]());
  }

  function faultLines(answer) {
    return answer.split("\n").filter(Boolean).map(function(line) {
      var f = line.split("\t");
      return { level: +f[0], line: +f[1], column: +f[2], onCell: f[3] === "1", said: f.slice(4).join("\t") };
    });
  }

  // Every broken rule of the pack, each placed on its level and cell, by
  // the rules' program.
  function check(rules, levels) {
    return faultLines(ask(rules, "editorCheck", "pack.txt", packText(levels))).map(function(f) {
      var place = placeFault(f.level, f.line, f.column, f.onCell);
      place.said = f.said;
      place.words = f.said.replace(/^[^:]*:\d+:\d+: /, "");
      return place;
    });
  }

  // A pack file read as the game reads it: { levels } or { faults }, the
  // faults as the game says them.
  function read(rules, text, name) {
    var lines = ask(rules, "editorRead", name, text).split("\n");
    if (lines[0] === "faults")
      return { faults: faultLines(lines.slice(1).join("\n")).map(function(f) { return f.said; }) };
    var count = +lines[0].split(" ")[1], levels = [];
    for (var i = 0; i < count; i++) {
      var at = 1 + i * (2 + ROWS);
      levels.push({ code: lines[at], text: lines[at + 1], rows: lines.slice(at + 2, at + 2 + ROWS) });
    }
    return { levels: levels };
  }

  // Each character of the notation with its picture, a canvas of one cell,
  // from the game's program.
  function cellPictures(game) {
    var chars = cString(game, game._editorNotation()), size = 40, pictures = {};
    for (var i = 0; i < chars.length; i++) {
      var at = game._editorCellPicture(chars.charCodeAt(i));
      var picture = document.createElement("canvas");
      picture.width = picture.height = size;
      if (at) {
        var image = new ImageData(new Uint8ClampedArray(game.HEAPU8.subarray(at, at + size * size * 4)), size, size);
        picture.getContext("2d").putImageData(image, 0, 0);
      }
      pictures[chars.charAt(i)] = picture;
    }
    return { chars: chars, pictures: pictures };
  }

  // ---- the share link -------------------------------------------------------------

  // The bytes through a stream, given up past `cap` of them: a link may
  // be made to inflate without end.
  function streamed(bytes, stream, cap) {
    var reader = new Blob([bytes]).stream().pipeThrough(stream).getReader(), parts = [], total = 0;
    function next() {
      return reader.read().then(function(r) {
        if (r.done) {
          var all = new Uint8Array(total), at = 0;
          parts.forEach(function(p) { all.set(p, at); at += p.length; });
          return all;
        }
        total += r.value.length;
        if (cap && total > cap) {
          reader.cancel().catch(function() {});
          var e = new Error("the link holds more than a pack: over " + cap + " bytes");
          e.tooLarge = true;
          throw e;
        }
        parts.push(r.value);
        return next();
      });
    }
    return next();
  }

  function base64url(bytes) {
    var s = "";
    for (var i = 0; i < bytes.length; i += 0x8000)
      s += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    return btoa(s).replace(/\+/g, "-").replace(/\//g, "_").replace(/=+$/, "");
  }

  function unbase64url(text) {
    var s = atob(text.replace(/-/g, "+").replace(/_/g, "/"));
    var bytes = new Uint8Array(s.length);
    for (var i = 0; i < s.length; i++)
      bytes[i] = s.charCodeAt(i);
    return bytes;
  }

  // The fragment that carries the pack: zlib's deflate, whose check sum
  // tells a damaged link, in base64url.
  function linkFragment(text) {
    return streamed(encoder.encode(text), new CompressionStream("deflate")).then(function(bytes) {
      return "#pack=" + base64url(bytes);
    });
  }

  // The pack's text from a fragment `#pack=…`; rejects a damaged one.
  function packFromFragment(fragment) {
    var m = /^#pack=([A-Za-z0-9_-]+)$/.exec(fragment);
    if (!m)
      return Promise.reject(new Error("the link holds no pack"));
    var bytes;
    try {
      bytes = unbase64url(m[1]);
    } catch (e) {
      return Promise.reject(new Error("the link is damaged"));
    }
    return streamed(bytes, new DecompressionStream("deflate"), MAX_PACK_BYTES).then(function(b) {
      return decoder.decode(b);
    }, function(e) {
      throw e.tooLarge ? e : new Error("the link is damaged");
    });
  }

  // ---- the page's storage -------------------------------------------------------

  function validLevel(l) {
    return l && typeof l.code === "string" && typeof l.text === "string" && Array.isArray(l.rows) &&
      l.rows.length === ROWS && l.rows.every(function(r) { return typeof r === "string" && r.length === COLUMNS; });
  }

  // The pack kept by the last visit, or null; a kept pack that is not one
  // is said on the console and set aside, never written over.
  function loadKept() {
    var kept;
    try {
      kept = localStorage.getItem(STORAGE_KEY);
    } catch (e) {
      console.warn("quenzar: the editor cannot read the page's storage: " + e);
      return null;
    }
    if (!kept)
      return null;
    try {
      var pack = JSON.parse(kept);
      if (Array.isArray(pack.levels) && pack.levels.length >= 1 && pack.levels.length <= MAX_LEVELS &&
          pack.levels.every(validLevel))
        return { levels: pack.levels, current: Math.min(Math.max(pack.current | 0, 0), pack.levels.length - 1) };
    } catch (e) {}
    console.warn("quenzar: the editor's kept pack is not one; it is set aside as " + STORAGE_KEY +
                 ".set-aside and a new pack started");
    try {
      localStorage.setItem(STORAGE_KEY + ".set-aside", kept);
      localStorage.removeItem(STORAGE_KEY);
    } catch (e) {}
    return null;
  }

  function keep(levels, current) {
    try {
      localStorage.setItem(STORAGE_KEY, JSON.stringify({ levels: levels, current: current }));
      return true;
    } catch (e) {
      console.warn("quenzar: the editor's pack could not be kept: " + e);
      return false;
    }
  }

  return { ROWS: ROWS, COLUMNS: COLUMNS, MAX_LEVELS: MAX_LEVELS, MAX_PACK_BYTES: MAX_PACK_BYTES, emptyLevel: emptyLevel, freeCode: freeCode,
           packText: packText, check: check, read: read, cellPictures: cellPictures,
           linkFragment: linkFragment, packFromFragment: packFromFragment, loadKept: loadKept, keep: keep };
})();
