// Keeps one build's files, so that after one visit the game starts with the
// network off. A new build is another cache, filled whole before it takes
// over and the old one is deleted: never a mix of two builds.
var CACHE = "quenzar-@BUILD@";
var FILES = @FILES@;

self.addEventListener("install", function(e) {
  e.waitUntil(caches.open(CACHE).then(function(cache) {
    return cache.addAll(FILES);
  }).then(function() {
    return self.skipWaiting();
  }));
});

self.addEventListener("activate", function(e) {
  e.waitUntil(caches.keys().then(function(names) {
    return Promise.all(names.filter(function(name) {
      return name.indexOf("quenzar-") === 0 && name !== CACHE;
    }).map(function(name) {
      return caches.delete(name);
    }));
  }).then(function() {
    return self.clients.claim();
  }));
});

// The page itself from the network while there is one, so that a new
// build is seen at once; its files by their versions, from the cache.
self.addEventListener("fetch", function(e) {
  var request = e.request;
  if (request.method !== "GET" || new URL(request.url).origin !== self.location.origin)
    return;
  if (request.mode === "navigate") {
    e.respondWith(fetch(request).catch(function() {
      return caches.open(CACHE).then(function(cache) { return cache.match("./"); });
    }));
    return;
  }
  e.respondWith(caches.open(CACHE).then(function(cache) {
    return cache.match(request);
  }).then(function(hit) {
    return hit || fetch(request);
  }));
});
