// The page around the game: which options the address may set, the loading bar, the fullscreen
// button, the end of a session, and the offline copy. (SDL starts the sound at the first touch.)
"use strict";

(function () {
  var query = new URLSearchParams(location.search);
  // Options an address may carry, for checks and for watching a replay. The server is always
  // the page's own: an address can never send a player's sign-in elsewhere.
  var flags = ["headless", "selfplay", "offline", "draw", "quiet"];
  var values = ["seed", "runs", "frames", "ads", "record"];
  var args = [];
  flags.forEach(function (name) { if (query.has(name)) args.push("--" + name); });
  values.forEach(function (name) {
    if (query.has(name)) args.push("--" + name, query.get(name));
  });
  if (query.has("size")) args.push("--size", query.get("size"));
  var replay = query.get("replay");
  if (replay) args.push("--replay", "/tmp/session.replay");
  // A check run (self-play, a replay, a frame count) ends on its own and is not sent away.
  var checking = query.has("selfplay") || query.has("replay") || query.has("frames");
  // Self-play plays offline, as on the desktop, unless asked to use the boards ("online").
  if (!query.has("selfplay") || query.has("online")) args.push("--server", location.origin);

  var loading = document.getElementById("loading");
  var loadingText = document.getElementById("loading-text");
  var loadingBar = document.getElementById("loading-bar");
  var canvas = document.getElementById("canvas");

  window.Module = {
    arguments: args,
    canvas: canvas,
    print: function (text) { console.log(text); },
    printErr: function (text) { console.warn(text); },
    setStatus: function (text) {
      // "Downloading data... (loaded/total)" while the assets come in.
      var m = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text);
      if (m) {
        loadingBar.value = Number(m[1]) / Number(m[2]);
        loadingText.textContent = "読み込み中… " + Math.floor(100 * loadingBar.value) + "%";
      }
    },
    preRun: [],
    onRuntimeInitialized: function () {
      loading.hidden = true;
      canvas.focus();
      // main has run by the next animation frame, which draws the title.
      requestAnimationFrame(function () {
        requestAnimationFrame(function () {
          window.soranoFirstFrame = performance.now();
          window.soranoStarted = true;
        });
      });
    },
    onAbort: function (what) {
      loadingText.textContent = "起動できませんでした。ページを読み込み直してください。";
      loading.hidden = false;
      document.title = "ソラノタマ: aborted";
      console.warn("ソラノタマ: aborted: " + what);
    },
    onGameExit: function (code) { ended(code); },
    onExit: function (code) { ended(code); },
  };
  if (replay) {
    // The replay to watch or check comes from the page's own server.
    Module.preRun.push(function () {
      addRunDependency("sorano-replay");
      fetch(new URL(replay, location.href).pathname)
        .then(function (r) { if (!r.ok) throw new Error(r.status); return r.arrayBuffer(); })
        .then(function (bytes) { FS.writeFile("/tmp/session.replay", new Uint8Array(bytes)); })
        .catch(function (e) { console.warn("ソラノタマ: the replay could not be fetched: " + e); })
        .finally(function () { removeRunDependency("sorano-replay"); });
    });
  }

  var done = false;
  function ended(code) {
    if (done) return;
    done = true;
    document.title = "ソラノタマ: exit " + code;
    window.soranoExitCode = code;
    if (!checking) {
      document.getElementById("ended").hidden = false;
    }
  }
  document.getElementById("restart").addEventListener("click", function () { location.reload(); });

  var full = document.getElementById("fullscreen");
  var stage = document.getElementById("stage");
  if (!document.fullscreenEnabled) full.hidden = true;
  full.addEventListener("click", function () {
    if (document.fullscreenElement) document.exitFullscreen();
    else stage.requestFullscreen().catch(function () {});
    canvas.focus();
  });
  document.addEventListener("fullscreenchange", function () {
    full.hidden = !!document.fullscreenElement;
  });

  if ("serviceWorker" in navigator && !checking) {
    navigator.serviceWorker.register("sw.js").catch(function (e) {
      console.warn("ソラノタマ: no offline copy: " + e);
    });
  }
})();
