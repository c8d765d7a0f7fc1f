// vello-isolate.js: a program's threads need a cross-origin isolated page
// (SharedArrayBuffer). A server that sends no such headers gets them from
// this file as a service worker, which adds them to every answer; the page
// reloads once when it first installs. Works on https:// and on localhost.
if (typeof window === "undefined") {
  self.addEventListener("install", () => self.skipWaiting());
  self.addEventListener("activate", (event) => event.waitUntil(self.clients.claim()));
  self.addEventListener("fetch", (event) => {
    if (event.request.cache === "only-if-cached" && event.request.mode !== "same-origin") return;
    event.respondWith(fetch(event.request).then((response) => {
      if (response.status === 0) return response;
      const headers = new Headers(response.headers);
      headers.set("Cross-Origin-Opener-Policy", "same-origin");
      headers.set("Cross-Origin-Embedder-Policy", "require-corp");
      headers.set("Cross-Origin-Resource-Policy", "same-origin");
      return new Response(response.body, {status: response.status, statusText: response.statusText, headers});
    }));
  });
} else if (!window.crossOriginIsolated && location.protocol !== "file:" && window.isSecureContext &&
           "serviceWorker" in navigator) {
  navigator.serviceWorker.register(document.currentScript.src).then((registration) => {
    // Reload once the worker controls the page; a page it already controls
    // and still is not isolated gives up here, and vello-console.js says why.
    if (!navigator.serviceWorker.controller && !sessionStorage.getItem("vello-isolating")) {
      sessionStorage.setItem("vello-isolating", "1");
      const reload = () => window.location.reload();
      if (registration.active) reload();
      else navigator.serviceWorker.addEventListener("controllerchange", reload);
    }
  });
}
