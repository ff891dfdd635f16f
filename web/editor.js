// The level editor of the page (#edit): a pack of levels painted cell by
// cell with the game's own pictures, by mouse, finger or keys, held to the
// game's rules at each edit, with its undo, its files, its share link and
// the bot's buttons (prove.js). The game waits while it is open.
var quenzarEditor = (function() {
  "use strict";
  var P = QuenzarPack;
  var CELL = 40, WIDTH = P.COLUMNS * CELL, HEIGHT = P.ROWS * CELL;
  var HISTORY_STEPS = 200;
  var NAMES = {
    ".": "Floor", "#": "Solid wall", "=": "Solid wall, second look", "%": "Solid wall, third look",
    "+": "Breakable wall", "P": "Player start", "M": "Monster", "E": "Exit", "e": "Exit under a wall",
    "F": "Blast power", "f": "Blast power under a wall", "B": "Extra bomb", "b": "Extra bomb under a wall",
    "S": "Shield", "s": "Shield under a wall", "L": "Extra life", "l": "Extra life under a wall",
  };

  var rules = null, art = null, root = null, shown = false;
  var pack = P.loadKept() || { levels: [P.emptyLevel()], current: 0 };
  var brush = "#", cursor = { column: 0, row: 0 }, cursorShown = false;
  var past = [], future = [], faults = [], checkTimes = [], editTimes = [];
  var stroke = null, typing = null, choosingStart = false;
  var el = {};

  // ---- the pack and its history -------------------------------------------------

  function level() { return pack.levels[pack.current]; }
  function saved() { return JSON.stringify(pack); }

  function remember(before) {
    past.push(before || saved());
    if (past.length > HISTORY_STEPS)
      past.shift();
    future = [];
  }

  var NOT_KEPT = "This browser did not keep the pack (its storage is full or turned off): export it to keep it.";

  function edited() {
    var t = performance.now();
    keepPack();
    recheck();
    draw();
    editTimes.push(performance.now() - t);
    if (editTimes.length > 1000)
      editTimes.shift();
  }

  // One step of the history: `how` changes the pack.
  function change(how) {
    remember();
    how();
    edited();
  }

  function travel(from, to) {
    if (!from.length)
      return;
    to.push(saved());
    pack = JSON.parse(from.pop());
    edited();
  }
  function undo() { travel(past, future); }
  function redo() { travel(future, past); }

  function setCell(column, row, ch) {
    var rows = level().rows;
    if (rows[row].charAt(column) === ch)
      return false;
    rows[row] = rows[row].slice(0, column) + ch + rows[row].slice(column + 1);
    return true;
  }

  // A drag is one step: taken back when it painted nothing.
  function strokeStart() { stroke = { before: saved(), painted: false }; }
  function strokeCell(column, row) {
    if (!stroke || column < 0 || row < 0 || column >= P.COLUMNS || row >= P.ROWS)
      return;
    cursor = { column: column, row: row };
    if (setCell(column, row, brush)) {
      if (!stroke.painted)
        remember(stroke.before);
      stroke.painted = true;
      edited();
    }
  }
  function strokeEnd() { stroke = null; }

  function paintAtCursor() {
    strokeStart();
    strokeCell(cursor.column, cursor.row);
    strokeEnd();
  }

  function recheck() {
    if (!rules)
      return;
    var t = performance.now();
    faults = P.check(rules, pack.levels);
    checkTimes.push(performance.now() - t);
    if (checkTimes.length > 1000)
      checkTimes.shift();
  }

  // ---- drawing -----------------------------------------------------------------

  function drawLevel(ctx, rows) {
    for (var r = 0; r < P.ROWS; r++)
      for (var c = 0; c < P.COLUMNS; c++)
        ctx.drawImage(art.pictures[rows[r].charAt(c)], c * CELL, r * CELL);
  }

  function levelFaults(index) {
    return faults.filter(function(f) { return f.index === index; });
  }

  // The faults on cells, numbered as the list beside the level numbers them.
  function marks() {
    return levelFaults(pack.current).map(function(f, i) {
      return { number: i + 1, row: f.row, column: f.column, words: f.words, field: f.field };
    });
  }

  function drawMarks(ctx) {
    ctx.lineWidth = 4;
    ctx.font = "bold 16px sans-serif";
    ctx.textBaseline = "top";
    // A cell's faults under one mark, their numbers together.
    var cells = {};
    marks().forEach(function(m) {
      if (m.row >= 0)
        (cells[m.row * P.COLUMNS + m.column] = cells[m.row * P.COLUMNS + m.column] || []).push(m.number);
    });
    Object.keys(cells).forEach(function(at) {
      var x = (at % P.COLUMNS) * CELL, y = Math.floor(at / P.COLUMNS) * CELL, label = cells[at].join(",");
      ctx.strokeStyle = ctx.fillStyle = "#ff3030";
      ctx.strokeRect(x + 2, y + 2, CELL - 4, CELL - 4);
      ctx.fillRect(x + 2, y + 2, ctx.measureText(label).width + 6, 18);
      ctx.fillStyle = "#fff";
      ctx.fillText(label, x + 5, y + 3);
    });
    if (cursorShown) {
      ctx.lineWidth = 2;
      ctx.strokeStyle = "#f4d27a";
      ctx.setLineDash([6, 4]);
      ctx.strokeRect(cursor.column * CELL + 1, cursor.row * CELL + 1, CELL - 2, CELL - 2);
      ctx.setLineDash([]);
    }
  }

  function drawThumbnails() {
    var list = el.levels;
    while (list.children.length > pack.levels.length)
      list.removeChild(list.lastChild);
    pack.levels.forEach(function(l, i) {
      var item = list.children[i];
      if (!item) {
        item = document.createElement("li");
        item.innerHTML = '<button type="button"><canvas width="' + WIDTH + '" height="' + HEIGHT +
          '"></canvas><span class="ed-name"></span><span class="ed-badge"></span></button>';
        item.firstChild.addEventListener("click", function() { choose(i); });
        list.appendChild(item);
      }
      // Only what changed: a pack of fifty is painted a cell at a time.
      var cells = l.rows.join("");
      if (item.dataset.cells !== cells) {
        drawLevel(item.querySelector("canvas").getContext("2d"), l.rows);
        item.dataset.cells = cells;
      }
      item.querySelector(".ed-name").textContent = (i + 1) + " " + l.code;
      var broken = levelFaults(i).length;
      item.querySelector(".ed-badge").textContent = broken ? broken + (broken === 1 ? " fault" : " faults") : "";
      item.firstChild.setAttribute("aria-current", i === pack.current ? "true" : "false");
    });
  }

  function drawFaults() {
    var list = el.faults, mine = marks();
    list.textContent = "";
    mine.forEach(function(m) {
      var item = document.createElement("li");
      item.textContent = m.words;
      item.dataset.row = m.row;
      item.dataset.column = m.column;
      list.appendChild(item);
    });
    var others = faults.length - mine.length;
    el.verdict.textContent = mine.length ? "This level breaks " + (mine.length === 1 ? "a rule" : mine.length + " rules") + ":"
      : "This level keeps every rule." + (others ? " Other levels of the pack break " + others + "." : "");
    el.verdict.className = mine.length ? "ed-bad" : "ed-good";
  }

  function draw() {
    if (!shown || !art)
      return;
    var ctx = el.canvas.getContext("2d");
    drawLevel(ctx, level().rows);
    drawMarks(ctx);
    drawThumbnails();
    drawFaults();
    if (document.activeElement !== el.code)
      el.code.value = level().code;
    if (document.activeElement !== el.text)
      el.text.value = level().text;
    el.undo.disabled = !past.length;
    el.redo.disabled = !future.length;
    el.remove.disabled = pack.levels.length <= 1;
    el.add.disabled = el.copy.disabled = pack.levels.length >= P.MAX_LEVELS;
    el.up.disabled = pack.current === 0;
    el.down.disabled = pack.current === pack.levels.length - 1;
    el.title.textContent = "Level " + (pack.current + 1) + " of " + pack.levels.length;
    [].forEach.call(el.palette.children, function(b) { b.setAttribute("aria-pressed", b.dataset.cell === brush); });
  }

  // As the game's picture: a whole number of device pixels per game pixel
  // where that fills two thirds of the room or more, else the room.
  function fitCanvas() {
    var ratio = window.devicePixelRatio || 1;
    var fill = Math.min(el.canvas.parentNode.clientWidth / WIDTH, 2);
    var whole = Math.floor(fill * ratio + 1e-6);
    var width = (whole >= 1 && whole / ratio >= fill * 2 / 3 ? whole / ratio : fill) * WIDTH;
    el.canvas.style.width = width + "px";
    el.canvas.style.height = width * HEIGHT / WIDTH + "px";
  }

  // ---- the screen ----------------------------------------------------------------

  function choose(index) {
    if (index === pack.current)
      return;
    pack.current = index;
    keepPack();
    draw();
  }

  // Said on the page while the storage refuses the pack, and no longer
  // once it takes it again.
  function keepPack() {
    var kept = P.keep(pack.levels, pack.current);
    if (!kept)
      say(NOT_KEPT, true);
    else if (el.message && el.message.textContent === NOT_KEPT)
      say("");
  }

  function cellAt(e) {
    var r = el.canvas.getBoundingClientRect();
    return { column: Math.floor((e.clientX - r.left) * P.COLUMNS / r.width),
             row: Math.floor((e.clientY - r.top) * P.ROWS / r.height) };
  }

  function pickBrush(ch) {
    brush = ch;
    draw();
  }

  function packEdit(how) {
    return function() { change(how); };
  }

  function moveLevel(by) {
    return packEdit(function() {
      var i = pack.current, j = i + by, l = pack.levels;
      var t = l[i]; l[i] = l[j]; l[j] = t;
      pack.current = j;
    });
  }

  function say(text, bad) {
    el.message.textContent = text;
    el.message.className = bad ? "ed-bad" : "";
  }

  // A pack file read: shown as it is, or refused whole with its faults.
  function importText(text, name) {
    var read = P.read(rules, text, name);
    if (read.faults) {
      var lines = read.faults.slice(0, 100);
      if (read.faults.length > 100)
        lines.push("and " + (read.faults.length - 100) + " more");
      say(name + " is not a pack the game reads, and nothing was changed:\n" + lines.join("\n"), true);
      return false;
    }
    change(function() { pack = { levels: read.levels, current: 0 }; });
    say(name + ": " + read.levels.length + (read.levels.length === 1 ? " level" : " levels") + " read.");
    return true;
  }

  function exportPack() {
    var a = document.createElement("a");
    a.href = URL.createObjectURL(new Blob([P.packText(pack.levels)], { type: "text/plain" }));
    a.download = "pack.txt";
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(function() { URL.revokeObjectURL(a.href); }, 1000);
  }

  function pageAddress() { return location.href.split("#")[0]; }

  function share() {
    return P.linkFragment(P.packText(pack.levels)).then(function(fragment) {
      var link = pageAddress() + fragment;
      el.link.value = link;
      el.linkRow.hidden = false;
      say("The link holds the whole pack (" + link.length + " characters); whoever opens it can play it or edit a copy.");
      return link;
    });
  }

  // ---- the bot's buttons -------------------------------------------------------

  var prover = null;
  function bot() {
    if (!prover)
      prover = import("./prove.js?v=" + (window.VERSIONS ? VERSIONS["prove.js"] : ""));
    return prover;
  }

  function botSays(text, bad) {
    el.proof.textContent = text;
    el.proof.className = bad ? "ed-bad" : "";
  }

  function prove() {
    el.cancel.hidden = false;
    botSays("The bot is looking for a way through...");
    return bot().then(function(b) {
      return b.prove(P.packText(pack.levels), pack.current, function(progress) { botSays(progress); });
    }).then(function(answer) {
      if (answer.cancelled)
        botSays("Cancelled.");
      else
        botSays(answer.said, !answer.winnable);
      return answer;
    }, function(e) {
      botSays(String(e && e.message || e), true);
    }).finally(function() {
      el.cancel.hidden = true;
    });
  }

  // The real game over the editor until the player comes back, the pack
  // as it is now; the editor keeps it all meanwhile.
  function play(startCell) {
    return bot().then(function(b) {
      // A copy: the cursor moves on.
      return b.play(P.packText(pack.levels), pack.current, startCell && { column: startCell.column, row: startCell.row });
    }).catch(function(e) {
      botSays(String(e && e.message || e), true);
    }).finally(function() {
      el.canvas.focus({ preventScroll: true });
    });
  }

  // ---- Publish, where the shared table's server answers --------------------------

  // Shown where the origin answers the table's API with its JSON.
  function offerPublish() {
    if (location.protocol === "file:" || !navigator.onLine)
      return;
    fetch("/api/v1/boards/main?limit=1", { cache: "no-store" }).then(function(r) {
      el.publish.hidden = !(r.ok && /json/.test(r.headers.get("Content-Type") || ""));
    }).catch(function() {});
  }

  // The server's own bot proves the pack again before it keeps it.
  // One pack at a time: the bot's check of fifty levels takes seconds,
  // and every send counts against the address's rate.
  function publish() {
    say("Sending the pack; the server's bot plays every level of it first...");
    el.board.hidden = el.packFile.hidden = true;
    el.publish.disabled = true;
    return fetch("/api/v1/packs", { method: "POST", headers: { "Content-Type": "text/plain; charset=utf-8" },
                                    body: P.packText(pack.levels) }).then(function(r) {
      return r.text().then(function(body) {
        var answer = {};
        try { answer = JSON.parse(body); } catch (e) {}
        if (r.ok && typeof answer.board === "string") {
          // The board in the page, and the pack as the server keeps it.
          el.board.href = pageAddress() + "#board=" + encodeURIComponent(answer.board);
          el.packFile.href = new URL("/api/v1/packs/" + encodeURIComponent(answer.board), location.href).href;
          el.board.hidden = el.packFile.hidden = false;
          say("Published: the server's bot finished every level. The pack's board: " + answer.board);
        } else if (r.status === 422) {
          say("The server did not take the pack: " + (answer.error || "") + "\n" + (answer.lines || []).join("\n"), true);
        } else {
          say("The pack was not published: " + (answer.error || r.status + " " + r.statusText), true);
        }
      });
    }).catch(function(e) {
      say("The pack was not published: the server did not answer (" + e.message + ")", true);
    }).finally(function() {
      el.publish.disabled = false;
    });
  }

  // ---- keys -----------------------------------------------------------------------

  var MOVES = { ArrowLeft: [-1, 0], ArrowRight: [1, 0], ArrowUp: [0, -1], ArrowDown: [0, 1] };

  // Ahead of the game's own listener: while the editor is open the game
  // hears no key, and a field types as any field does.
  function onKey(e) {
    if (!shown)
      return;
    e.stopImmediatePropagation();
    var key = e.key, ctrl = e.ctrlKey || e.metaKey;
    var inField = e.target && (e.target.tagName === "INPUT" || e.target.tagName === "TEXTAREA");
    if (inField || e.altKey)
      return;
    if (ctrl && (key === "z" || key === "Z")) {
      e.preventDefault();
      (e.shiftKey ? redo : undo)();
      return;
    }
    if (ctrl && (key === "y" || key === "Y")) {
      e.preventDefault();
      redo();
      return;
    }
    if (ctrl)
      return;
    if (key === "Escape" && choosingStart) {
      choosingStart = false;
      botSays("");
      return;
    }
    if (art && key.length === 1 && art.chars.indexOf(key) >= 0) {
      e.preventDefault();
      pickBrush(key);
      return;
    }
    if (e.target !== el.canvas)
      return;
    var move = MOVES[key];
    if (move) {
      e.preventDefault();
      cursorShown = true;
      cursor.column = Math.min(Math.max(cursor.column + move[0], 0), P.COLUMNS - 1);
      cursor.row = Math.min(Math.max(cursor.row + move[1], 0), P.ROWS - 1);
      draw();
    } else if (key === " " || key === "Enter") {
      e.preventDefault();
      cursorShown = true;
      paintAtCursor();
    }
  }
  window.addEventListener("keydown", onKey, true);
  window.addEventListener("keyup", function(e) { if (shown) e.stopImmediatePropagation(); }, true);

  // ---- building the screen ---------------------------------------------------------

  var MARKUP =
    '<header><h1>Level editor</h1><span id="ed-title"></span>' +
    '<button type="button" id="ed-back">Back to the game</button></header>' +
    '<div class="ed-main">' +
    '<div class="ed-level">' +
    '<div class="ed-fields"><label>Code <input id="ed-code" maxlength="29" autocomplete="off" spellcheck="false"></label>' +
    '<label>Text <input id="ed-text" maxlength="29" autocomplete="off"></label></div>' +
    '<div id="ed-palette" role="toolbar" aria-label="Cells"></div>' +
    '<div class="ed-room"><canvas id="ed-canvas" width="' + WIDTH + '" height="' + HEIGHT + '" tabindex="0" ' +
    'aria-label="The level: arrows move the cursor, Space paints, a cell\'s key picks it"></canvas></div>' +
    '<div class="ed-tools">' +
    '<button type="button" id="ed-undo" title="Ctrl+Z">Undo</button>' +
    '<button type="button" id="ed-redo" title="Ctrl+Shift+Z or Ctrl+Y">Redo</button>' +
    '<button type="button" id="ed-prove">Prove it</button>' +
    '<button type="button" id="ed-cancel" hidden>Cancel</button>' +
    '<button type="button" id="ed-show">Show me</button>' +
    '<button type="button" id="ed-play">Play</button>' +
    '<button type="button" id="ed-play-here" title="From the cursor\'s cell">Play from here</button></div>' +
    '<p class="ed-help">Pick a cell from the palette or type its character, then click, drag or tap the level. ' +
    'On the level the arrows move the cursor and Space paints; Ctrl+Z undoes, Ctrl+Shift+Z or Ctrl+Y redoes.</p>' +
    '<p id="ed-proof" role="status"></p>' +
    '<p id="ed-verdict"></p><ol id="ed-faults"></ol>' +
    '</div>' +
    '<div class="ed-pack"><h2>The pack</h2><ol id="ed-levels"></ol>' +
    '<div class="ed-tools">' +
    '<button type="button" id="ed-add">Add</button><button type="button" id="ed-copy">Duplicate</button>' +
    '<button type="button" id="ed-remove">Delete</button>' +
    '<button type="button" id="ed-up">Move up</button><button type="button" id="ed-down">Move down</button></div>' +
    '<div class="ed-tools">' +
    '<label class="ed-file">Import<input type="file" id="ed-import" accept=".txt,text/plain"></label>' +
    '<button type="button" id="ed-export">Export</button>' +
    '<button type="button" id="ed-share">Share link</button>' +
    '<button type="button" id="ed-publish" hidden>Publish</button>' +
    '<a id="ed-board" hidden target="_blank" rel="noopener">The pack\'s board</a>' +
    '<a id="ed-pack-file" hidden target="_blank" rel="noopener">The pack as kept</a></div>' +
    '<p id="ed-link-row" hidden><input id="ed-link" readonly aria-label="The share link">' +
    '<button type="button" id="ed-copy-link">Copy</button></p>' +
    '<pre id="ed-message" role="status"></pre>' +
    '</div></div>' +
    '<div id="ed-shared" hidden role="dialog" aria-label="A shared pack"><p id="ed-shared-words"></p>' +
    '<button type="button" id="ed-shared-play">Play it</button>' +
    '<button type="button" id="ed-shared-edit">Edit a copy</button>' +
    '<button type="button" id="ed-shared-close">Not now</button></div>';

  function build() {
    root = document.getElementById("editor");
    root.innerHTML = MARKUP;
    ["title", "back", "code", "text", "palette", "canvas", "undo", "redo", "prove", "cancel", "show", "play",
     "play-here", "proof", "verdict", "faults", "levels", "add", "copy", "remove", "up", "down", "import",
     "export", "share", "publish", "board", "pack-file", "link-row", "link", "copy-link", "message", "shared",
     "shared-words", "shared-play", "shared-edit", "shared-close"].forEach(function(id) {
      el[id.replace(/-(.)/g, function(m, c) { return c.toUpperCase(); })] = document.getElementById("ed-" + id);
    });
    art.chars.split("").forEach(function(ch) {
      var b = document.createElement("button");
      b.type = "button";
      b.dataset.cell = ch;
      b.title = NAMES[ch] + " (key " + ch + ")";
      b.setAttribute("aria-label", NAMES[ch]);
      var picture = document.createElement("canvas");
      picture.width = picture.height = CELL;
      picture.getContext("2d").drawImage(art.pictures[ch], 0, 0);
      var key = document.createElement("kbd");
      key.textContent = ch;
      b.appendChild(picture);
      b.appendChild(key);
      b.addEventListener("click", function() { pickBrush(ch); });
      el.palette.appendChild(b);
    });
    var c = el.canvas;
    c.addEventListener("pointerdown", function(e) {
      if (e.button !== 0)
        return;
      e.preventDefault();
      c.focus({ preventScroll: true });
      c.setPointerCapture(e.pointerId);
      cursorShown = false;
      var at = cellAt(e);
      if (choosingStart) {
        choosingStart = false;
        cursor = at;
        play(cursor);
        return;
      }
      strokeStart();
      strokeCell(at.column, at.row);
      draw();
    });
    c.addEventListener("pointermove", function(e) {
      if (!stroke)
        return;
      var at = cellAt(e);
      strokeCell(at.column, at.row);
    });
    c.addEventListener("pointerup", strokeEnd);
    c.addEventListener("pointercancel", strokeEnd);
    c.addEventListener("touchstart", function(e) { e.preventDefault(); }, { passive: false });
    [["code", "code"], ["text", "text"]].forEach(function(f) {
      var field = el[f[0]];
      field.addEventListener("focus", function() { typing = null; });
      field.addEventListener("input", function() {
        if (typing !== field) {
          remember();
          typing = field;
        }
        level()[f[1]] = field.value;
        edited();
      });
    });
    el.back.addEventListener("click", function() { location.hash = ""; });
    el.undo.addEventListener("click", undo);
    el.redo.addEventListener("click", redo);
    el.add.addEventListener("click", packEdit(function() {
      pack.levels.splice(pack.current + 1, 0, P.emptyLevel(pack.levels));
      pack.current++;
    }));
    el.copy.addEventListener("click", packEdit(function() {
      var copy = JSON.parse(JSON.stringify(level()));
      copy.code = P.freeCode(pack.levels);
      pack.levels.splice(pack.current + 1, 0, copy);
      pack.current++;
    }));
    el.remove.addEventListener("click", packEdit(function() {
      pack.levels.splice(pack.current, 1);
      pack.current = Math.min(pack.current, pack.levels.length - 1);
    }));
    el.up.addEventListener("click", moveLevel(-1));
    el.down.addEventListener("click", moveLevel(1));
    el.import.addEventListener("change", function() {
      var file = el.import.files[0];
      if (file && file.size > P.MAX_PACK_BYTES)
        say(file.name + " is larger than a pack can be (over " + P.MAX_PACK_BYTES + " bytes), and nothing was changed", true);
      else if (file)
        file.text().then(function(text) { importText(text, file.name); });
      el.import.value = "";
    });
    el.export.addEventListener("click", exportPack);
    el.share.addEventListener("click", share);
    el.copyLink.addEventListener("click", function() {
      el.link.select();
      if (navigator.clipboard)
        navigator.clipboard.writeText(el.link.value).catch(function() {});
    });
    el.publish.addEventListener("click", publish);
    el.prove.addEventListener("click", prove);
    el.cancel.addEventListener("click", function() { bot().then(function(b) { b.cancel(); }); });
    el.show.addEventListener("click", function() {
      bot().then(function(b) {
        return b.showMe(el.canvas, P.packText(pack.levels), pack.current, function(progress) { botSays(progress); });
      })
        .catch(function(e) { botSays(String(e && e.message || e), true); }).finally(draw);
    });
    el.play.addEventListener("click", function() { play(null); });
    // The cursor's cell from the keys; else the next click or tap on the
    // level chooses the cell, and paints nothing.
    el.playHere.addEventListener("click", function() {
      if (cursorShown) {
        play({ column: cursor.column, row: cursor.row });
      } else {
        choosingStart = true;
        botSays("Click or tap the cell to start from.");
      }
    });
    el.sharedClose.addEventListener("click", function() { el.shared.hidden = true; });
    window.addEventListener("resize", fitCanvas);
    offerPublish();
  }

  // ---- open and close --------------------------------------------------------------

  function open() {
    if (!art)
      return;
    if (!root)
      build();
    shown = true;
    root.hidden = false;
    document.body.classList.add("editing");
    // The game waits, as for a page without the focus.
    window.dispatchEvent(new Event("blur"));
    fitCanvas();
    recheck();
    draw();
  }

  function close() {
    if (!shown)
      return;
    shown = false;
    root.hidden = true;
    document.body.classList.remove("editing");
    window.dispatchEvent(new Event("focus"));
  }

  // A shared pack: offered to play or to edit as a copy, the editor's own
  // pack kept until the copy is taken (and then one Undo away).
  function openShared(fragment) {
    open();
    P.packFromFragment(fragment).then(function(text) {
      var read = P.read(rules, text, "the link");
      if (read.faults)
        throw new Error("the link holds no pack the game reads: " + read.faults[0]);
      var n = read.levels.length;
      el.sharedWords.textContent = "This link holds a pack of " + n + (n === 1 ? " level" : " levels") + ": " +
        read.levels.map(function(l) { return l.code; }).join(", ") + ".";
      el.shared.hidden = false;
      el.sharedPlay.onclick = function() {
        el.shared.hidden = true;
        bot().then(function(b) { return b.play(text, 0, null); })
          .catch(function(e) { say(String(e && e.message || e), true); });
      };
      el.sharedEdit.onclick = function() {
        el.shared.hidden = true;
        change(function() { pack = { levels: read.levels, current: 0 }; });
        say("A copy of the shared pack is in the editor; Undo brings back the pack that was here.");
        window.history.replaceState(null, "", "#edit");
      };
    }).catch(function(e) {
      say("The link cannot be opened: " + e.message, true);
    });
  }

  function route() {
    var hash = location.hash;
    if (hash === "#edit")
      start().then(open);
    else if (hash.indexOf("#pack=") === 0)
      start().then(function() { openShared(hash); });
    else
      close();
  }
  window.addEventListener("hashchange", route);

  function versioned(file) {
    return window.VERSIONS && VERSIONS[file] ? file + "?v=" + VERSIONS[file] : file;
  }

  // The rules' program, loaded the first time the editor opens.
  function loadRules() {
    return new Promise(function(resolve, reject) {
      var script = document.createElement("script");
      script.src = versioned("quenzar-rules.js");
      script.onload = function() { QuenzarRules({ locateFile: versioned }).then(resolve, reject); };
      script.onerror = function() { reject(new Error("the level rules could not be loaded")); };
      document.head.appendChild(script);
    });
  }

  // Resolved by the page once the game's program is loaded.
  var gameReady;
  var gameLoaded = new Promise(function(resolve) { gameReady = resolve; });
  var starting = null;
  // The pictures come from the game's program, the rules from their own.
  function start() {
    if (!starting)
      starting = Promise.all([gameLoaded, loadRules()]).then(function(programs) {
        art = P.cellPictures(programs[0]);
        rules = programs[1];
      }, function(e) {
        console.warn("quenzar: the level editor cannot open: " + e.message);
        starting = null;
        throw e;
      });
    return starting;
  }

  route();

  return {
    gameReady: function(module) { gameReady(module); }, open: open, close: close, undo: undo, redo: redo, importText: importText, share: share,
    prove: prove, play: play,
    // For the tests: what the editor holds and says.
    packText: function() { return P.packText(pack.levels); },
    pack: function() { return JSON.parse(saved()); },
    marks: marks, brush: function() { return brush; }, cursor: function() { return cursor; },
    historySteps: function() { return past.length; },
    checkTimes: function() { return checkTimes.slice(); },
    editTimes: function() { return editTimes.slice(); },
  };
})();
