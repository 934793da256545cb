// The offline copy of the game: every file of the page is fetched from the network first (the
// server answers "not modified" when nothing changed) and kept; with no network the kept copy
// starts the game, which then plays as offline. The boards' requests are never kept.
"use strict";
var CACHE = "sorano-play";
var FILES = ["./", "index.html", "page.js", "page.css", "manifest.webmanifest", "icon.png",
             "sorano.js", "sorano.wasm", "sorano.worker.js", "sorano.data"];

self.addEventListener("install", function (event) {
  event.waitUntil(caches.open(CACHE).then(function (cache) { return cache.addAll(FILES); })
                    .then(function () { return self.skipWaiting(); }));
});

self.addEventListener("activate", function (event) {
  event.waitUntil(self.clients.claim());
});

self.addEventListener("fetch", function (event) {
  var url = new URL(event.request.url);
  if (event.request.method !== "GET" || url.origin !== location.origin ||
      !url.pathname.startsWith(new URL("./", location.href).pathname)) {
    return; // the boards and everything else go to the network as they are
  }
  event.respondWith(
    fetch(event.request).then(function (response) {
      if (response.ok) {
        var copy = response.clone();
        caches.open(CACHE).then(function (cache) { cache.put(event.request, copy); });
      }
      return response;
    }).catch(function () {
      return caches.match(event.request, {ignoreSearch: true}).then(function (kept) {
        return kept || Response.error();
      });
    }));
});
