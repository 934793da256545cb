// The data folder in the browser's storage. SDL keeps the player's folder under /libsdl; it is
// mounted on IndexedDB before the program starts and filled from it, so the save the game opens
// is the one the last visit kept. Module.soranoKeepData copies the folder's changes back; one
// copy runs at a time, and a request meanwhile runs once after it. A refusal (storage off,
// private mode, full) sets Module.soranoDataFailed, which the game shows as its save notice.
Module["preRun"] = Module["preRun"] || [];
Module["preRun"].push(function () {
  FS.mkdir("/libsdl");
  try {
    FS.mount(IDBFS, {}, "/libsdl");
  } catch (e) {
    Module["soranoDataFailed"] = true;
    return;
  }
  addRunDependency("sorano-data");
  FS.syncfs(true, function (error) {
    if (error) {
      Module["soranoDataFailed"] = true;
      console.warn("ソラノタマ: the browser's storage could not be read: " + error);
    }
    removeRunDependency("sorano-data");
  });
});

// Module.soranoDataBusy is true from a request until its copy is done.
//
// The copy sends the files whose time differs from the one it last sent, and times count
// milliseconds: a file written again within the millisecond of the last copy would look
// unchanged. So each file written (or moved into place) since the last copy gets a time of its
// own before the next one, later than any given before.
(function () {
  var copying = false;
  var again = false;
  var written = {};
  var lastStamp = 0;
  var retries = 0; // copies in a row that met a file changing under them
  // The file system's own writes and renames, watched as they happen.
  Module["preRun"].push(function () {
    var write = FS.write;
    FS.write = function (stream) {
      var count = write.apply(this, arguments);
      if (stream.path) written[stream.path] = true;
      return count;
    };
    var rename = FS.rename;
    FS.rename = function (oldPath, newPath) {
      rename.apply(this, arguments);
      written[newPath] = true;
    };
  });
  function stampWritten() {
    Object.keys(written).forEach(function (path) {
      lastStamp = Math.max(Date.now(), lastStamp + 1);
      try {
        FS.utime(path, lastStamp, lastStamp);
      } catch (e) {
        // gone since: the copy removes it
      }
    });
    written = {};
  }
  Module["soranoDataBusy"] = false;
  Module["soranoKeepData"] = function () {
    if (Module["soranoDataFailed"]) return;
    Module["soranoDataBusy"] = true;
    if (copying) {
      again = true;
      return;
    }
    copying = true;
    stampWritten();
    FS.syncfs(false, function (error) {
      copying = false;
      // The game goes on while a copy runs: a file it renames or removes meanwhile (a replay put
      // in place, the save's log folded back) fails that copy with a file system error, and the
      // next copy finds the folder as it is now. The browser's own refusals (storage off, full)
      // end the copies.
      if (error && error.errno !== undefined && retries < 5) {
        retries += 1;
        again = true;
      } else if (error) {
        Module["soranoDataFailed"] = true;
        Module["soranoDataBusy"] = false;
        console.warn("ソラノタマ: the browser's storage refused the save: " + error);
        return;
      } else {
        retries = 0;
      }
      Module["soranoDataBusy"] = again;
      if (!error && Module["onDataKept"]) Module["onDataKept"]();
      if (again) {
        again = false;
        Module["soranoKeepData"]();
      }
    });
  };
})();
