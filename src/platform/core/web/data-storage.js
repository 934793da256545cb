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
(function () {
  var copying = false;
  var again = false;
  Module["soranoDataBusy"] = false;
  Module["soranoKeepData"] = function () {
    if (Module["soranoDataFailed"]) return;
    Module["soranoDataBusy"] = true;
    if (copying) {
      again = true;
      return;
    }
    copying = true;
    FS.syncfs(false, function (error) {
      copying = false;
      Module["soranoDataBusy"] = again;
      if (error) {
        Module["soranoDataFailed"] = true;
        Module["soranoDataBusy"] = false;
        console.warn("ソラノタマ: the browser's storage refused the save: " + error);
        return;
      }
      if (Module["onDataKept"]) Module["onDataKept"]();
      if (again) {
        again = false;
        Module["soranoKeepData"]();
      }
    });
  };
})();
