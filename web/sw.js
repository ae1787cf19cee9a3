// The page's offline copy. One cache per build, named by the build's hash and filled whole at install: the
// page, its manifest and the program's hashed files. A new build installs beside the old one and, once it
// takes over, deletes every other build's cache, so a page never mixes files of two builds.
//
// The program's files carry their content's hash in their names and never change: they come from the cache.
// The page itself is asked of the network first (the browser revalidates it, a 304 when nothing changed),
// and from the cache when the network cannot answer, or answers too slowly.
"use strict";
var build = /*build*/{};
var cacheName = "hoopstack-" + build.version;
var pageTimeoutMs = 4000;

self.addEventListener("install", function (event) {
  event.waitUntil(caches.open(cacheName).then(function (cache) {
    return cache.addAll(build.files);
  }).then(function () { return self.skipWaiting(); }));
});

self.addEventListener("activate", function (event) {
  event.waitUntil(caches.keys().then(function (names) {
    return Promise.all(names.filter(function (name) {
      return name.indexOf("hoopstack-") === 0 && name !== cacheName;
    }).map(function (name) { return caches.delete(name); }));
  }).then(function () { return self.clients.claim(); }));
});

function fromCache(request) {
  return caches.open(cacheName).then(function (cache) { return cache.match(request, { ignoreSearch: true }); });
}

// The page from the network, or from the cache when the network fails or keeps it waiting.
function page(request) {
  return new Promise(function (resolve, reject) {
    var settled = false;
    function fallBack() {
      if (settled) return;
      settled = true;
      fromCache(request).then(function (cached) { return cached || fetch(request); }).then(resolve, reject);
    }
    var timer = setTimeout(fallBack, pageTimeoutMs);
    fetch(request).then(function (response) {
      if (settled) return;
      settled = true;
      clearTimeout(timer);
      resolve(response);
    }, function () {
      clearTimeout(timer);
      fallBack();
    });
  });
}

self.addEventListener("fetch", function (event) {
  var request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== self.location.origin) return;
  if (request.mode === "navigate") return event.respondWith(page(request));
  event.respondWith(fromCache(request).then(function (cached) { return cached || fetch(request); }));
});
