// Makes the game's music apart from the page, which sends the versions of
// the files to load, and posts back its WAV file.
self.onmessage = function(e) {
  var versions = e.data;
  self.Module = {
    locateFile: function(file) { return file + "?v=" + versions[file]; },
    print: function(text) { console.log(text); },
    printErr: function(text) { console.warn(text); }
  };
  importScripts("quenzar-music.js?v=" + versions["quenzar-music.js"]);
};
