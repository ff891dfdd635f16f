// The shared table shown as a page of text over the game, which waits: the
// board of the game's own levels or of a pack (#board=B opens one), paged,
// the player's own place, the player's games deleted by their tokens, and
// a game of it watched in the canvas, on the pack it was played on.
(function(t) {
  var PAGE_ROWS = 10, AROUND = 5;
  // The last game sent from here on each board, by its id; the game's own
  // board's was kept alone before packs had boards.
  var PLACES = "quenzar-table-places", MINE = "quenzar-table-mine";

  var style = document.createElement("style");
  style.textContent = [
    "#board { position: fixed; inset: 0; z-index: 2; overflow: auto; padding: 12px 16px; box-sizing: border-box;",
    "background: #000; color: #ddd; touch-action: pan-x pan-y; -webkit-user-select: text; user-select: text; }",
    "#board h1 { margin: 0 0 8px; font-size: 22px; color: #f4d27a; }",
    "#board table { border-collapse: collapse; margin: 8px 0; }",
    "#board caption { text-align: left; padding: 4px 0; }",
    "#board th, #board td { padding: 3px 10px; border-bottom: 1px solid #444; text-align: right; }",
    "#board th.name, #board td.name { text-align: left; }",
    "#board tr.mine td { color: #f4d27a; }"
  ].join("\n");
  document.head.appendChild(style);
  document.body.insertAdjacentHTML("beforeend", [
    "<section id=\"board\" hidden aria-labelledby=\"board-title\">",
    "<h1 id=\"board-title\" tabindex=\"-1\">Shared table</h1>",
    "<p>Every score here was played out by the game's own rules: the table replays each game it is sent,",
    "from a new game at level 1 to its end, and takes the score from the replay. Whether a person or a bot",
    "played it, no replay can tell.</p>",
    "<p><span id=\"board-which\"></span> <button id=\"board-own\" hidden>The game's own table</button></p>",
    "<p id=\"board-status\" role=\"status\"></p>",
    "<table>",
    "<caption id=\"board-caption\"></caption>",
    "<thead><tr><th scope=\"col\">Rank</th><th scope=\"col\" class=\"name\">Name</th><th scope=\"col\">Score</th>",
    "<th scope=\"col\">Level</th><th scope=\"col\">Frames</th><th scope=\"col\" class=\"name\">Sent</th>",
    "<th scope=\"col\">Game</th></tr></thead>",
    "<tbody id=\"board-rows\"></tbody>",
    "</table>",
    "<nav aria-label=\"Pages of the shared table\">",
    "<button id=\"board-first\">Best scores</button>",
    "<button id=\"board-previous\">Previous</button>",
    "<button id=\"board-next\">Next</button>",
    "<button id=\"board-mine\" hidden>My place</button>",
    "</nav>",
    "<p><button id=\"board-back\">Back to the game</button></p>",
    "</section>"
  ].join("\n"));

  var $ = function(id) { return document.getElementById(id); };
  var board = $("board"), rows = $("board-rows"), status = $("board-status"), caption = $("board-caption"),
      which = $("board-which"), own = $("board-own"), first = $("board-first"), previous = $("board-previous"),
      next = $("board-next"), mineButton = $("board-mine"), back = $("board-back"), openButton = $("open-board"),
      stopButton = $("stop-watching");

  var shown = { board: "main", offset: 0, around: null };
  var packs = {};   // each pack's text by its board, as the table gave it

  function place(b) {
    var places = t.kept(PLACES, {});
    return places[b] || (b === "main" ? t.kept(MINE, null) : null) || null;
  }
  function setPlace(b, id) {
    var places = t.kept(PLACES, {});
    if (id)
      places[b] = id;
    else
      delete places[b];
    t.keep(PLACES, places);
    if (b === "main" && !id)
      t.keep(MINE, null);
  }

  // The game the table took opens its board next, at the top.
  t.taken = function(json) {
    setPlace(json.board, json.id);
    shown.board = json.board;
    shown.offset = 0;
    shown.around = null;
    mineButton.hidden = false;
  };

  function pack(b) {
    if (packs[b])
      return Promise.resolve(packs[b]);
    return fetch(t.API + "packs/" + b, { cache: "no-store" }).then(function(r) {
      return r.ok ? r.text() : null;
    }).catch(function() { return null; }).then(function(text) {
      if (text)
        packs[b] = text;
      return text;
    });
  }

  // Which levels the board is of, in words: a pack by its levels' codes.
  function sayWhich() {
    var b = shown.board;
    own.hidden = b === "main";
    if (b === "main") {
      which.textContent = "The table of the game's own levels.";
      return;
    }
    which.textContent = "The table of a pack.";
    pack(b).then(function(text) {
      if (shown.board !== b || !text)
        return;
      var codes = [];
      text.replace(/^code:[ \t]*(.*?)\s*$/gm, function(all, code) { codes.push(code); });
      which.textContent = "The table of a pack of " + codes.length + (codes.length === 1 ? " level: " : " levels: ") +
                          codes.join(", ") + ".";
    });
  }

  // ---- the table --------------------------------------------------------------------

  function cell(tr, text, className) {
    var td = document.createElement("td");
    td.textContent = text;
    if (className)
      td.className = className;
    tr.appendChild(td);
    return td;
  }

  function button(text, label, act) {
    var b = document.createElement("button");
    b.textContent = text;
    b.setAttribute("aria-label", label);
    b.addEventListener("click", act);
    return b;
  }

  function showEntries(answer) {
    var tokens = t.kept(t.TOKENS, {});
    rows.textContent = "";
    answer.json.entries.forEach(function(e) {
      var tr = document.createElement("tr");
      var mine = tokens[e.id] !== undefined;
      tr.className = mine ? "mine" : "";
      cell(tr, e.rank);
      cell(tr, e.name, "name");
      cell(tr, e.score);
      cell(tr, e.level);
      cell(tr, e.frames);
      cell(tr, e.date, "name");
      var td = cell(tr, "");
      td.appendChild(button("Watch", "Watch the game of " + e.name + ", rank " + e.rank, function() { watch(e); }));
      if (mine) {
        var del = button("Delete", "Delete your game, rank " + e.rank, function() { remove(e, del); });
        td.appendChild(del);
      }
      rows.appendChild(tr);
    });
    var total = answer.json.total, entries = answer.json.entries;
    caption.textContent = entries.length
      ? "Ranks " + entries[0].rank + " to " + entries[entries.length - 1].rank + " of " + total
      : total ? "No games on this page of " + total : "No games on the table yet";
  }

  function load() {
    var around = shown.around, b = shown.board;
    var path = around ? "boards/" + b + "/around/" + encodeURIComponent(around) + "?n=" + AROUND
                      : "boards/" + b + "?offset=" + shown.offset + "&limit=" + PAGE_ROWS;
    status.textContent = "Loading…";
    mineButton.hidden = !place(b);
    return t.ask("GET", path).then(function(answer) {
      if (answer.status === 404 && around) {
        setPlace(b, null);
        mineButton.hidden = true;
        shown.around = null;
        status.textContent = "Your last game sent is no longer on the table.";
        return;
      }
      if (answer.status !== 200 || !answer.json || !answer.json.entries) {
        status.textContent = answer.status === 0 ? "The shared table cannot be reached: you may be offline."
                           : answer.status === 404 ? "The shared table keeps no pack of this board."
                           : "The shared table did not answer: " + t.why(answer) + ".";
        rows.textContent = caption.textContent = "";
        return;
      }
      status.textContent = "";
      var entries = answer.json.entries;
      if (around && entries.length)
        shown.offset = entries[0].rank - 1;
      previous.disabled = !around && shown.offset === 0;
      next.disabled = !around && shown.offset + PAGE_ROWS >= answer.json.total;
      showEntries(answer);
    });
  }

  // `b`: the board to show, the one shown last unless given.
  function openBoard(around, b) {
    board.hidden = false;
    if (Module._webShelve && Module.quenzarRunning)
      Module._webShelve(1);
    if (b && b !== shown.board)
      shown.board = b;
    shown.around = around || null;
    shown.offset = 0;
    sayWhich();
    $("board-title").focus();
    return load();
  }

  // The keys go back to the game with the focus.
  function closeBoard() {
    board.hidden = true;
    if (/^#board=/.test(location.hash))
      history.replaceState(null, "", location.pathname + location.search);
    if (document.activeElement && document.activeElement !== document.body)
      document.activeElement.blur();
    if (Module._webShelve && Module.quenzarRunning)
      Module._webShelve(0);
  }

  function remove(e, del) {
    if (del.dataset.asked !== "1") {
      del.dataset.asked = "1";
      del.textContent = "Delete: sure?";
      return;
    }
    var tokens = t.kept(t.TOKENS, {});
    t.ask("DELETE", "games/" + encodeURIComponent(e.id), undefined, { "Authorization": "Bearer " + tokens[e.id] })
      .then(function(answer) {
        if (answer.status === 204 || answer.status === 404) {
          delete tokens[e.id];
          t.keep(t.TOKENS, tokens);
          if (place(shown.board) === e.id)
            setPlace(shown.board, null);
          shown.around = null;
          return load().then(function() { status.textContent = "Your game of rank " + e.rank + " is deleted."; });
        }
        status.textContent = "The game was not deleted: " + t.why(answer) + ".";
      });
  }

  // ---- watching ---------------------------------------------------------------------

  // A pack's levels made into the level file the game plays, by the
  // level editor's bot, which reads the pack as the game does.
  function packFile(b) {
    return pack(b).then(function(text) {
      if (!text)
        return null;
      return import("./prove.js?v=" + (window.VERSIONS ? VERSIONS["prove.js"] : "")).then(function(bot) {
        return bot.packFile(text);
      });
    });
  }

  function give(bytes, at) {
    Module.HEAPU8.set(bytes, at);
  }

  function watch(e) {
    var b = shown.board;
    status.textContent = "Fetching the game of " + e.name + "…";
    var recording = fetch(t.API + "games/" + encodeURIComponent(e.id) + "/recording", { cache: "no-store" })
      .then(function(r) { return r.ok ? r.arrayBuffer() : null; });
    Promise.all([recording, b === "main" ? null : packFile(b)]).catch(function() { return []; }).then(function(got) {
      var bytes = got[0], made = got[1];
      if (!bytes || (b !== "main" && !made) || !Module.quenzarRunning) {
        status.textContent = "The game of " + e.name + " could not be fetched.";
        return;
      }
      var data = new Uint8Array(bytes);
      give(data, Module._webWatchBuffer(data.length));
      if (made) {
        give(made.file, Module._webWatchPackBuffer(made.file.length, made.count));
        give(new TextEncoder().encode(made.levels.slice(0, 16)), Module._webWatchPackLevels());
      }
      if (Module._webWatch(1) !== 0) {
        status.textContent = "The game of " + e.name + " cannot be played in this page.";
        return;
      }
      t.watching = true;
      t.forget();
      stopButton.hidden = false;
      t.say("Watching the game of " + e.name + ", rank " + e.rank + ", score " + e.score +
            (made ? ", on the pack's levels." : "."));
      closeBoard();
    });
  }

  // At its end the watched game's last picture stays until the way back.
  Module.quenzarWatchEnded = function(backAgain) {
    if (!backAgain) {
      t.say("The game watched has ended.");
      return;
    }
    t.watching = false;
    stopButton.hidden = true;
    t.say("Your own game begins again at the title.");
  };

  // The keys go back to the game with the focus.
  function stopWatching() {
    if (t.watching && Module.quenzarRunning)
      Module._webWatch(0);
    if (document.activeElement && document.activeElement !== document.body)
      document.activeElement.blur();
  }

  // ---- the page ---------------------------------------------------------------------

  openButton.addEventListener("click", function() { openBoard(null); });
  stopButton.addEventListener("click", stopWatching);
  back.addEventListener("click", closeBoard);
  own.addEventListener("click", function() { openBoard(null, "main"); });
  first.addEventListener("click", function() { shown.around = null; shown.offset = 0; load(); });
  previous.addEventListener("click", function() {
    shown.around = null;
    shown.offset = Math.max(0, shown.offset - PAGE_ROWS);
    load();
  });
  next.addEventListener("click", function() { shown.around = null; shown.offset += PAGE_ROWS; load(); });
  mineButton.addEventListener("click", function() { shown.around = place(shown.board); load(); });
  // Keys on the table and on the line's buttons are the page's, not the
  // game's; Escape goes back. Tab reaches the line's buttons from the
  // screens where the game has no use for it.
  var TAB_FREE = ["STATE_TITLE", "STATE_MAIN_MENU", "STATE_HISCORES"];
  function pagesKey(e) {
    if (!board.hidden || (e.target instanceof Node && t.bar.contains(e.target) && e.target.tagName === "BUTTON"))
      return true;
    return e.key === "Tab" && !t.bar.hidden && TAB_FREE.indexOf(t.lastState) >= 0;
  }
  ["keydown", "keyup"].forEach(function(type) {
    window.addEventListener(type, function(e) {
      if (!pagesKey(e))
        return;
      e.stopImmediatePropagation();
      if (type === "keydown" && e.key === "Escape" && !board.hidden)
        closeBoard();
    }, true);
  });

  // A board opened by its address before the game started: the game
  // waits behind it as for a board opened later.
  Module.quenzarStarted = (function(started) {
    return function() {
      if (!board.hidden && Module._webShelve)
        Module._webShelve(1);
      if (started)
        started();
    };
  })(Module.quenzarStarted);

  // A board's own address: the page with #board=B.
  function route() {
    var m = /^#board=([0-9a-f]{64}|main)$/.exec(location.hash);
    if (m)
      openBoard(null, m[1]);
  }
  window.addEventListener("hashchange", route);
  route();

  t.open = openBoard;
})(Module.quenzarTable);
