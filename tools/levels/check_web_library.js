// What the page's check calls of the worker it runs in.
mergeInto(LibraryManager.library, {
  // A progress line's figure, posted to the page while the bot searches.
  proveProgress: function(framesStepped) {
    postMessage({ progress: framesStepped });
  },
});
