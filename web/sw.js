// The page's offline copy. One cache per build, named by the build's hash and filled whole at install: the
// page, its manifest and the program's hashed files. A new build installs beside the old one and, once it
// takes over, deletes every other build's cache, so a page never mixes files of two builds.
//
// The program's files carry their content's hash in their names and never change: they come from the cache.
// The page that has just downloaded them puts them there itself, so installing fetches only what is missing.
// The page itself is revalidated against the cached copy's ETag (a 304 when nothing changed), and comes from
// the cache when the network cannot answer, or answers too slowly.
"use strict";
var build = /*build*/{};
var cacheName = "hoopstack-" + build.version;
var pageTimeoutMs = 4000;

self.addEventListener("install", function (event) {
  event.waitUntil(caches.open(cacheName).then(function (cache) {
    return Promise.all(build.files.map(function (file) {
      return cache.match(file).then(function (held) { return held || cache.add(file); });
    }));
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

// The page from the network, unless the network says the cached copy is current, fails, or keeps it waiting.
function page(request) {
  return fromCache(request).then(function (cached) {
    var tag = cached && cached.headers.get("ETag");
    var asked = fetch(request.url, { headers: tag ? { "If-None-Match": tag } : {}, credentials: "same-origin" });
    var late = new Promise(function (resolve) { setTimeout(resolve, pageTimeoutMs); });
    return Promise.race([asked, late]).then(function (response) {
      if (response && response.status !== 304) return response;
      return cached || asked;
    }, function (error) {
      if (cached) return cached;
      throw error;
    });
  });
}

self.addEventListener("fetch", function (event) {
  var request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== self.location.origin) return;
  if (request.mode === "navigate") return event.respondWith(page(request));
  event.respondWith(fromCache(request).then(function (cached) { return cached || fetch(request); }));
});
