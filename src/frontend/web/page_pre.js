// Runs before the game's main: the save folder /persist is an IndexedDB-backed file system (IDBFS),
// loaded from the browser's storage before the game opens its save file there, and written back by
// Module.countermarchSyncSaves after every commit (the game calls it) and when the page is hidden.
Module["preRun"] = Module["preRun"] || [];
Module["preRun"].push(function () {
  FS.mkdir("/persist");
  FS.mount(IDBFS, {}, "/persist");
  addRunDependency("countermarch-saves");
  FS.syncfs(true, function (err) {
    if (err) {
      console.warn("countermarch: the saved progress could not be read from this browser's storage (" + err +
                   "); this visit starts from a fresh save");
    }
    removeRunDependency("countermarch-saves");
  });
});

// One write-back at a time; a commit during one runs another right after it, so the last one wins.
var countermarchSync = { running: false, again: false };
Module["countermarchSyncSaves"] = function () {
  if (countermarchSync.running) {
    countermarchSync.again = true;
    return;
  }
  countermarchSync.running = true;
  FS.syncfs(false, function (err) {
    countermarchSync.running = false;
    if (err) console.warn("countermarch: the progress could not be written to this browser's storage (" + err + ")");
    if (countermarchSync.again) {
      countermarchSync.again = false;
      Module["countermarchSyncSaves"]();
    }
  });
};
if (typeof window !== "undefined") {
  window.addEventListener("pagehide", function () { Module["countermarchSyncSaves"](); });
  // Browsers start sound only after a gesture: the first touch or key resumes a sound device that
  // was opened suspended.
  var resumeSound = function () {
    var sdl = Module["SDL2"];
    if (sdl && sdl.audioContext && sdl.audioContext.state === "suspended") sdl.audioContext.resume();
  };
  ["touchend", "pointerup", "keydown"].forEach(function (type) {
    window.addEventListener(type, resumeSound, { capture: true, passive: true });
  });
}
