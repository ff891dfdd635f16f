// The shared table's client, where the page's own origin keeps a table: a
// game whose name was saved, on the game's own levels or on a pack, is
// offered to it, sent only at the player's press, kept in the browser's
// storage while offline; what the table answered said on a line under the
// picture. The table itself is shown by table-board.js.
Module.quenzarTable = (function() {
  var API = "/api/v1/";
  // What the browser keeps: whether this origin has had a table, the
  // tokens of the games sent from here, the games unsent.
  var SEEN = "quenzar-table-seen", TOKENS = "quenzar-table-tokens", UNSENT = "quenzar-table-unsent";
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
    "body.touch #shared button, body.touch #board button { min-height: 44px; }"
  ].join("\n");
  document.head.appendChild(style);
  document.querySelector("main").insertAdjacentHTML("beforeend", [
    "<div id=\"shared\" hidden>",
    "<span id=\"shared-line\" role=\"status\"></span>",
    "<button id=\"send\" hidden>Send to the shared table</button>",
    "<button id=\"publish-pack\" hidden>Publish the pack and send</button>",
    "<button id=\"open-board\">Shared table</button>",
    "<button id=\"stop-watching\" hidden>Back to the game</button>",
    "</div>"
  ].join("\n"));

  var $ = function(id) { return document.getElementById(id); };
  var bar = $("shared"), line = $("shared-line"), sendButton = $("send"), publishButton = $("publish-pack"),
      openButton = $("open-board");

  var t = {
    API: API, TOKENS: TOKENS, bar: bar,
    answers: false,   // the origin answered the table's API
    watching: false,
    lastState: "",
    // Told by the board's view of each game the table took: {id, board}.
    taken: function() {}
  };
  var game = null;       // the game in play: {begunAt, continued}
  var offered = null;    // the game whose name was saved: {recording, name, pack, board}

  t.kept = function(key, fallback) {
    try {
      var text = localStorage.getItem(key);
      return text === null ? fallback : JSON.parse(text);
    } catch (e) {
      return fallback;
    }
  };
  t.keep = function(key, value) {
    try {
      localStorage.setItem(key, JSON.stringify(value));
      return true;
    } catch (e) {
      console.warn("quenzar: the browser did not keep " + key + ": " + e);
      return false;
    }
  };

  t.say = function(text) {
    line.textContent = text;
    t.showBar();
  };
  t.showBar = function() {
    var was = bar.hidden;
    bar.hidden = !t.answers && !line.textContent;
    openButton.hidden = !t.answers || t.watching;
    if (was !== bar.hidden)
      window.dispatchEvent(new Event("resize"));
  };

  // An answer as the page reads it: its status and JSON, or status 0 when
  // nothing came back at all (no network, or no server).
  t.ask = function(method, path, body, headers) {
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
  };

  t.why = function(answer) {
    return answer.json && typeof answer.json.error === "string" ? answer.json.error : "status " + answer.status;
  };

  // Nothing is offered while another game plays in the player's place.
  t.forget = function() {
    offered = null;
    game = null;
    sendButton.hidden = publishButton.hidden = true;
  };

  // ---- sending ---------------------------------------------------------------------

  var onPack = function(g) { return /^# levels /m.test(g.recording); };

  // What the player is told of a game the table answered; false when the
  // game should wait and be sent again.
  function told(answer, sent, g) {
    if (answer.status === 201) {
      var tokens = t.kept(TOKENS, {});
      tokens[answer.json.id] = answer.json.token;
      t.keep(TOKENS, tokens);
      t.taken(answer.json);
      t.say(sent + answer.json.name + " is ranked " + answer.json.rank + " on the " +
            (answer.json.board === "main" ? "shared table." : "pack's shared table."));
      return true;
    }
    if (answer.status === 409) {
      t.say(sent + "that game is on the shared table already.");
      return true;
    }
    // The table keeps a pack only once it is published: the pack played
    // in the editor's frame can be, and its game sent after it.
    if (answer.status === 422 && onPack(g) && /publish/i.test(t.why(answer))) {
      if (g.pack) {
        offered = g;
        publishButton.hidden = false;
      }
      t.say(sent + "the shared table has no board for this pack, as it was never published" +
            (g.pack ? ": publish it, and the game goes with it." : ": publish it with the level editor's Publish."));
      return true;
    }
    if (answer.status === 422 || answer.status === 413 || answer.status === 400) {
      t.say(sent + "the shared table did not count that game: " + t.why(answer) + ".");
      return true;
    }
    return false;
  }

  function post(g) {
    var query = [];
    if (g.name)
      query.push("name=" + encodeURIComponent(g.name));
    if (g.board)
      query.push("board=" + g.board);
    return t.ask("POST", "games" + (query.length ? "?" + query.join("&") : ""), g.recording,
                 { "Content-Type": "text/plain; charset=utf-8" });
  }

  function waitOffline(g, text) {
    var unsent = t.kept(UNSENT, []);
    unsent.push(g);
    if (t.keep(UNSENT, unsent))
      t.say(text + " The game waits in this browser and is sent on your next visit online.");
    else
      t.say(text + " This browser has no room to keep the game until then.");
  }

  function send() {
    var g = offered;
    if (!g || !g.recording)
      return;
    offered = null;
    sendButton.hidden = publishButton.hidden = true;
    t.say("Sending…");
    post(g).then(function(answer) {
      if (told(answer, "Sent: ", g))
        return;
      if (answer.status === 0) {
        waitOffline(g, "You are offline.");
        return;
      }
      offered = g;
      sendButton.hidden = false;
      t.say("The shared table is busy (" + t.why(answer) + "): try again in a moment.");
    });
  }

  // The pack played, proven again by the table's own bot before it keeps
  // it, then the game sent to the board it gets.
  function publishAndSend() {
    var g = offered;
    if (!g || !g.pack)
      return;
    publishButton.hidden = true;
    t.say("Publishing the pack; the shared table's bot plays every level of it first…");
    t.ask("POST", "packs", g.pack, { "Content-Type": "text/plain; charset=utf-8" }).then(function(answer) {
      if (answer.status === 201 && answer.json && typeof answer.json.board === "string") {
        g.board = answer.json.board;
        send();
        return;
      }
      publishButton.hidden = false;
      t.say(answer.status === 0 ? "The pack was not published: the shared table cannot be reached."
                                : "The pack was not published: " + t.why(answer) + ".");
    });
  }

  // The games kept while offline, sent one after another; each that the
  // table answers leaves the browser's storage. One round at a time: the
  // page's load and its coming online may both ask.
  var sendingWaiting = false;
  function sendWaiting() {
    var unsent = t.kept(UNSENT, []);
    if (!unsent.length || sendingWaiting)
      return;
    sendingWaiting = true;
    post(unsent[0]).then(function(answer) {
      sendingWaiting = false;
      if (!told(answer, "Sent the game kept from your last visit: ", unsent[0]))
        return;
      t.keep(UNSENT, t.kept(UNSENT, []).slice(1));
      sendWaiting();
    });
  }

  // ---- the game's states -------------------------------------------------------------

  t.stateShown = function(name) {
    var before = t.lastState;
    t.lastState = name;
    document.body.classList.toggle("in-play", IN_PLAY.indexOf(name) >= 0);
    if (t.watching)
      return;
    if (IN_PLAY.indexOf(name) >= 0 && IN_PLAY.indexOf(before) < 0) {
      var s = window.quenzarState();
      // The table counts a game only from the start a new game has.
      game = { begunAt: s.levelIndex + 1, continued: s.levelIndex !== 0 || s.score !== 0 };
      offered = null;
      sendButton.hidden = publishButton.hidden = true;
      if (line.textContent)
        t.say("");
    }
    if (before === "STATE_ENTER_NAME" && name === "STATE_HISCORES" && game) {
      nameSaved(game);
      game = null;
    }
  };

  // Why a game of this page cannot go to the table, or "". The level
  // editor's Play of a later level or from a cell of the player's choosing
  // is a try, whose pack no table keeps; a game begun by its frame at once
  // is not in its recording as a player's start.
  function unsendable(g) {
    var play = Module.quenzarPlay;
    if (play && play.moved)
      return "This pack was played from a start moved in the level editor: the shared table keeps packs as " +
             "they are published, so the game cannot be sent.";
    if (play && play.level > 0)
      return "The level editor's Play began this pack at level " + (play.level + 1) + ": the shared table " +
             "counts only games begun at the first level, so no game played here can be sent.";
    if (g.continued && play)
      return "This game began at level " + g.begunAt + " of the pack: the shared table counts only games " +
             "begun at its first level, so it cannot be sent.";
    if (g.continued)
      return "This game began with Continue: the shared table counts only games begun with New game at level 1, " +
             "so it cannot be sent.";
    return "";
  }

  function nameSaved(g) {
    if (!t.answers)
      return;
    var not = unsendable(g);
    if (not) {
      t.say(not);
      return;
    }
    var s = window.quenzarState();
    var row = s.hiscores[s.hiscoreRow];
    var play = Module.quenzarPlay;
    offered = { recording: window.quenzarRecording(), name: row ? row.name.trim() : "" };
    if (play && typeof play.text === "string")
      offered.pack = play.text;
    sendButton.hidden = false;
    t.say("Your name is saved.");
  }

  // ---- the page ---------------------------------------------------------------------

  sendButton.addEventListener("click", send);
  publishButton.addEventListener("click", publishAndSend);
  window.addEventListener("online", function() {
    if (t.answers)
      sendWaiting();
  });

  // Whether the page's own origin keeps a table; offline, a table seen on
  // an earlier visit is still offered, its games kept until the next.
  t.ask("GET", "boards/main?limit=1").then(function(answer) {
    var here = answer.status === 200 && answer.json && Array.isArray(answer.json.entries);
    t.answers = here || (answer.status === 0 && t.kept(SEEN, false));
    if (here)
      t.keep(SEEN, true);
    t.showBar();
    if (here)
      sendWaiting();
  });

  return t;
})();
// Told of each screen before the page's own hints are.
Module.quenzarStateShown = (function(shown) {
  return function(name) {
    Module.quenzarTable.stateShown(name);
    shown(name);
  };
})(Module.quenzarStateShown);
