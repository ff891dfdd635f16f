// Keeps one build's files, so that after one visit the game starts at once,
// from the cache, with or without a network. A new build is another cache,
// filled whole before it takes over: never a mix of two builds.
var CACHE = "quenzar-@BUILD@";
var FILES = @FILES@;
// When a cache was filled, so that the one before the newest can be told.
var FILLED = "./.filled";

self.addEventListener("install", function(e) {
  e.waitUntil(caches.open(CACHE).then(function(cache) {
    return cache.addAll(FILES).then(function() {
      return cache.put(FILLED, new Response(String(Date.now())));
    });
  }).then(function() {
    return self.skipWaiting();
  }));
});

function filledAt(name) {
  return caches.open(name).then(function(cache) {
    return cache.match(FILLED);
  }).then(function(hit) {
    return hit ? hit.text().then(Number) : 0;
  });
}

// Every older build's cache but, when `keepLast`, the newest of them: a page
// of the last build still open asks it for the files it loads late.
function dropOld(keepLast) {
  return caches.keys().then(function(names) {
    names = names.filter(function(name) { return name.indexOf("quenzar-") === 0 && name !== CACHE; });
    return Promise.all(names.map(filledAt)).then(function(times) {
      var newest = -1;
      times.forEach(function(t, i) { if (newest < 0 || t > times[newest]) newest = i; });
      return Promise.all(names.filter(function(name, i) {
        return !keepLast || i !== newest;
      }).map(function(name) {
        return caches.delete(name);
      }));
    });
  });
}

self.addEventListener("activate", function(e) {
  e.waitUntil(dropOld(true).then(function() {
    return self.clients.claim();
  }));
});

// The page from the cache at once; the browser meanwhile looks for a new
// service worker, which brings a new build for the next visit. Once no
// other page is open, the last build's cache goes too.
function openPage(request) {
  return caches.open(CACHE).then(function(cache) {
    return cache.match("./");
  }).then(function(hit) {
    return hit || fetch(request);
  });
}

// The page itself, whatever its query; any other address of the origin,
// such as a pack the shared table's server keeps, is the network's.
function isPage(url) {
  var scope = new URL(self.registration.scope).pathname;
  return url.pathname === scope || url.pathname === scope + "index.html";
}

self.addEventListener("fetch", function(e) {
  var request = e.request, url = new URL(request.url);
  if (request.method !== "GET" || url.origin !== self.location.origin)
    return;
  if (request.mode === "navigate") {
    if (!isPage(url))
      return;
    e.respondWith(openPage(request));
    e.waitUntil(self.clients.matchAll({ type: "window" }).then(function(open) {
      return open.length <= 1 ? dropOld(false) : null;
    }));
    return;
  }
  // Files are asked for by their content's hash: a hit in any build's
  // cache is the file asked for.
  e.respondWith(caches.open(CACHE).then(function(cache) {
    return cache.match(request);
  }).then(function(hit) {
    return hit || caches.match(request);
  }).then(function(hit) {
    return hit || fetch(request);
  }));
});
