// The shared table's client, where the page's own origin keeps a table: a
// game whose name was saved is offered to it, sent only at the player's
// press, kept in the browser's storage while offline; the table shown as a
// page of text, its games watched in the canvas, the player's own deleted
// by their tokens.
Module.quenzarTable = (function() {
  var API = "/api/v1/";
  var PAGE_ROWS = 10, AROUND = 5;
  // What the browser keeps: whether this origin has had a table, the
  // tokens of the games sent from here, the last of them, the games unsent.
  var SEEN = "quenzar-table-seen", TOKENS = "quenzar-table-tokens", MINE = "quenzar-table-mine",
      UNSENT = "quenzar-table-unsent";
  var IN_PLAY = ["STATE_PLAYING", "STATE_PAUSED", "STATE_LIFE_LOST", "STATE_LEVEL_DONE"];

  // The table's own look and markup, put in the page as it comes.
  var style = document.createElement("style");
  style.textContent = [
    // The line under the picture; on a phone over the picture's top,
    // between the columns of controls held sideways, and out of the way
    // while a game is played.
    "#shared { position: absolute; left: 0; right: 0; bottom: 0; margin: 0; padding: 4px 8px; z-index: 1;",
    "background: #2a2418; color: #f4d27a; text-align: center; }",
    "body.touch #shared { top: 0; bottom: auto; left: 25%; right: 25%; }",
    "@media (orientation: portrait) { body.touch #shared { left: 0; right: 0; } }",
    "body.touch.in-play #shared { display: none; }",
    "#shared button, #board button { min-height: 32px; margin: 2px 4px; padding: 2px 10px; border: 2px solid #c89b3c;",
    "border-radius: 6px; background: #2a2418; color: #f4d27a; font: inherit; cursor: pointer; }",
    "#shared button:focus-visible, #board button:focus-visible { outline: 2px solid #fff; outline-offset: 2px; }",
    "body.touch #shared button, body.touch #board button { min-height: 44px; }",
    // The table itself: a page of text over the game, which waits.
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
  document.querySelector("main").insertAdjacentHTML("beforeend", [
    "<div id=\"shared\" hidden>",
    "<span id=\"shared-line\" role=\"status\"></span>",
    "<button id=\"send\" hidden>Send to the shared table</button>",
    "<button id=\"open-board\">Shared table</button>",
    "<button id=\"stop-watching\" hidden>Back to the game</button>",
    "</div>"
  ].join("\n"));
  document.body.insertAdjacentHTML("beforeend", [
    "<section id=\"board\" hidden aria-labelledby=\"board-title\">",
    "<h1 id=\"board-title\" tabindex=\"-1\">Shared table</h1>",
    "<p>Every score here was played out by the game's own rules: the table replays each game it is sent,",
    "from a new game at level 1 to its end, and takes the score from the replay. Whether a person or a bot",
    "played it, no replay can tell.</p>",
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
  var bar = $("shared"), line = $("shared-line"), sendButton = $("send"), openButton = $("open-board"),
      stopButton = $("stop-watching"), board = $("board"), rows = $("board-rows"), status = $("board-status"),
      caption = $("board-caption"), first = $("board-first"), previous = $("board-previous"),
      next = $("board-next"), mineButton = $("board-mine"), back = $("board-back");

  var answers = false;   // the origin answered the table's API
  var lastState = "";
  var game = null;       // the game in play: {continued}
  var offered = null;    // the game whose name was saved: {recording, name}, or why it cannot go
  var watching = false;
  var shown = { offset: 0, around: null };

  function kept(key, fallback) {
    try {
      var text = localStorage.getItem(key);
      return text === null ? fallback : JSON.parse(text);
    } catch (e) {
      return fallback;
    }
  }
  function keep(key, value) {
    try {
      localStorage.setItem(key, JSON.stringify(value));
      return true;
    } catch (e) {
      console.warn("quenzar: the browser did not keep " + key + ": " + e);
      return false;
    }
  }

  function say(text) {
    line.textContent = text;
    showBar();
  }
  function showBar() {
    var was = bar.hidden;
    bar.hidden = !answers && !line.textContent;
    openButton.hidden = !answers || watching;
    if (was !== bar.hidden)
      window.dispatchEvent(new Event("resize"));
  }

  // An answer as the page reads it: its status and JSON, or status 0 when
  // nothing came back at all (no network, or no server).
  function ask(method, path, body, headers) {
    return fetch(API + path, { method: method, body: body, headers: headers || {}, cache: "no-store" })
      .then(function(r) {
        return r.text().then(function(text) {
          var json = null;
          try { json = text ? JSON.parse(text) : null; } catch (e) { json = null; }
          return { status: r.status, json: json };
        });
      }, function() {
        return { status: 0, json: null };
      });
  }

  function why(answer) {
    return answer.json && typeof answer.json.error === "string" ? answer.json.error : "status " + answer.status;
  }

  // ---- sending ---------------------------------------------------------------------

  function rememberToken(answer) {
    var tokens = kept(TOKENS, {});
    tokens[answer.json.id] = answer.json.token;
    keep(TOKENS, tokens);
    keep(MINE, answer.json.id);
  }

  // What the player is told of a game the table answered; false when the
  // game should wait and be sent again.
  function told(answer, sent) {
    if (answer.status === 201) {
      rememberToken(answer);
      say(sent + answer.json.name + " is ranked " + answer.json.rank + " on the shared table.");
      mineButton.hidden = false;
      return true;
    }
    if (answer.status === 409) {
      say(sent + "that game is on the shared table already.");
      return true;
    }
    if (answer.status === 422 || answer.status === 413 || answer.status === 400) {
      say(sent + "the shared table did not count that game: " + why(answer) + ".");
      return true;
    }
    return false;
  }

  function post(game) {
    var name = game.name ? "?name=" + encodeURIComponent(game.name) : "";
    return ask("POST", "games" + name, game.recording, { "Content-Type": "text/plain; charset=utf-8" });
  }

  function waitOffline(game, text) {
    var unsent = kept(UNSENT, []);
    unsent.push(game);
    if (keep(UNSENT, unsent))
      say(text + " The game waits in this browser and is sent on your next visit online.");
    else
      say(text + " This browser has no room to keep the game until then.");
  }

  function send() {
    var game = offered;
    if (!game || !game.recording)
      return;
    offered = null;
    sendButton.hidden = true;
    say("Sending…");
    post(game).then(function(answer) {
      if (told(answer, "Sent: "))
        return;
      if (answer.status === 0) {
        waitOffline(game, "You are offline.");
        return;
      }
      offered = game;
      sendButton.hidden = false;
      say("The shared table is busy (" + why(answer) + "): try again in a moment.");
    });
  }

  // The games kept while offline, sent one after another; each that the
  // table answers leaves the browser's storage. One round at a time: the
  // page's load and its coming online may both ask.
  var sendingWaiting = false;
  function sendWaiting() {
    var unsent = kept(UNSENT, []);
    if (!unsent.length || sendingWaiting)
      return;
    sendingWaiting = true;
    post(unsent[0]).then(function(answer) {
      sendingWaiting = false;
      if (!told(answer, "Sent the game kept from your last visit: "))
        return;
      keep(UNSENT, kept(UNSENT, []).slice(1));
      sendWaiting();
    });
  }

  // ---- the game's states -------------------------------------------------------------

  function stateShown(name) {
    var before = lastState;
    lastState = name;
    document.body.classList.toggle("in-play", IN_PLAY.indexOf(name) >= 0);
    if (watching)
      return;
    if (IN_PLAY.indexOf(name) >= 0 && IN_PLAY.indexOf(before) < 0) {
      var s = window.quenzarState();
      // The table counts a game only from the start a new game has.
      game = { continued: s.levelIndex !== 0 || s.score !== 0 };
      offered = null;
      sendButton.hidden = true;
      if (line.textContent)
        say("");
    }
    if (before === "STATE_ENTER_NAME" && name === "STATE_HISCORES" && game) {
      nameSaved(game);
      game = null;
    }
  }

  function nameSaved(game) {
    if (!answers)
      return;
    if (game.continued) {
      say("This game began with Continue: the shared table counts only games begun with New game at level 1, " +
          "so it cannot be sent.");
      return;
    }
    var s = window.quenzarState();
    var row = s.hiscores[s.hiscoreRow];
    offered = { recording: window.quenzarRecording(), name: row ? row.name.trim() : "" };
    sendButton.hidden = false;
    say("Your name is saved.");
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
    var tokens = kept(TOKENS, {});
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
    var around = shown.around;
    var path = around ? "boards/main/around/" + encodeURIComponent(around) + "?n=" + AROUND
                      : "boards/main?offset=" + shown.offset + "&limit=" + PAGE_ROWS;
    status.textContent = "Loading…";
    return ask("GET", path).then(function(answer) {
      if (answer.status === 404 && around) {
        keep(MINE, null);
        mineButton.hidden = true;
        shown.around = null;
        status.textContent = "Your last game sent is no longer on the table.";
        return;
      }
      if (answer.status !== 200 || !answer.json || !answer.json.entries) {
        status.textContent = answer.status === 0 ? "The shared table cannot be reached: you may be offline."
                                                 : "The shared table did not answer: " + why(answer) + ".";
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

  function openBoard(around) {
    board.hidden = false;
    if (Module._webShelve && Module.quenzarRunning)
      Module._webShelve(1);
    mineButton.hidden = !kept(MINE, null);
    shown.around = around || null;
    shown.offset = 0;
    $("board-title").focus();
    return load();
  }

  // The keys go back to the game with the focus.
  function closeBoard() {
    board.hidden = true;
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
    var tokens = kept(TOKENS, {});
    ask("DELETE", "games/" + encodeURIComponent(e.id), undefined, { "Authorization": "Bearer " + tokens[e.id] })
      .then(function(answer) {
        if (answer.status === 204 || answer.status === 404) {
          delete tokens[e.id];
          keep(TOKENS, tokens);
          if (kept(MINE, null) === e.id)
            keep(MINE, null);
          shown.around = null;
          return load().then(function() { status.textContent = "Your game of rank " + e.rank + " is deleted."; });
        }
        status.textContent = "The game was not deleted: " + why(answer) + ".";
      });
  }

  // ---- watching ---------------------------------------------------------------------

  function watch(e) {
    status.textContent = "Fetching the game of " + e.name + "…";
    fetch(API + "games/" + encodeURIComponent(e.id) + "/recording", { cache: "no-store" }).then(function(r) {
      return r.ok ? r.arrayBuffer() : null;
    }).catch(function() { return null; }).then(function(bytes) {
      if (!bytes || !Module.quenzarRunning) {
        status.textContent = "The game of " + e.name + " could not be fetched.";
        return;
      }
      var data = new Uint8Array(bytes);
      Module.HEAPU8.set(data, Module._webWatchBuffer(data.length));
      if (Module._webWatch(1) !== 0) {
        status.textContent = "The game of " + e.name + " cannot be played in this page.";
        return;
      }
      watching = true;
      offered = null;
      game = null;
      sendButton.hidden = true;
      stopButton.hidden = false;
      say("Watching the game of " + e.name + ", rank " + e.rank + ", score " + e.score + ".");
      closeBoard();
    });
  }

  // At its end the watched game's last picture stays until the way back.
  function watchEnded(back) {
    if (!back) {
      say("The game watched has ended.");
      return;
    }
    watching = false;
    stopButton.hidden = true;
    say("Your own game begins again at the title.");
  }

  function stopWatching() {
    if (watching && Module.quenzarRunning)
      Module._webWatch(0);
  }

  // ---- the page ---------------------------------------------------------------------

  sendButton.addEventListener("click", send);
  openButton.addEventListener("click", function() { openBoard(null); });
  stopButton.addEventListener("click", stopWatching);
  back.addEventListener("click", closeBoard);
  first.addEventListener("click", function() { shown.around = null; shown.offset = 0; load(); });
  previous.addEventListener("click", function() {
    shown.around = null;
    shown.offset = Math.max(0, shown.offset - PAGE_ROWS);
    load();
  });
  next.addEventListener("click", function() { shown.around = null; shown.offset += PAGE_ROWS; load(); });
  mineButton.addEventListener("click", function() { shown.around = kept(MINE, null); load(); });
  // Keys on the table and on the line's buttons are the page's, not the
  // game's; Escape goes back. Tab reaches the line's buttons from the
  // screens where the game has no use for it.
  var TAB_FREE = ["STATE_TITLE", "STATE_MAIN_MENU", "STATE_HISCORES"];
  function pagesKey(e) {
    if (!board.hidden || (e.target instanceof Node && bar.contains(e.target) && e.target.tagName === "BUTTON"))
      return true;
    return e.key === "Tab" && !bar.hidden && TAB_FREE.indexOf(lastState) >= 0;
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
  window.addEventListener("online", function() {
    if (answers)
      sendWaiting();
  });

  // Whether the page's own origin keeps a table; offline, a table seen on
  // an earlier visit is still offered, its games kept until the next.
  ask("GET", "boards/main?limit=1").then(function(answer) {
    var here = answer.status === 200 && answer.json && Array.isArray(answer.json.entries);
    answers = here || (answer.status === 0 && kept(SEEN, false));
    if (here)
      keep(SEEN, true);
    showBar();
    if (here)
      sendWaiting();
  });

  return { stateShown: stateShown, watchEnded: watchEnded, open: openBoard };
})();
Module.quenzarWatchEnded = Module.quenzarTable.watchEnded;
// Told of each screen before the page's own hints are.
Module.quenzarStateShown = (function(shown) {
  return function(name) {
    Module.quenzarTable.stateShown(name);
    shown(name);
  };
})(Module.quenzarStateShown);
