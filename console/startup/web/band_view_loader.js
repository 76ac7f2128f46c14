// What the page calls of the view across a band (band_view.js) before it exists: the view's
// script and style sheet are kept as text (Module.octaloopBandSource, Module.octaloopBandStyle,
// written by the build) and join the page after the first run that listed its results, so that
// loading the page costs nothing for them.

(function () {
  'use strict';

  function view() {
    if (!Module.octaloopBandView) {
      var script = document.createElement('script');
      script.textContent = Module.octaloopBandSource;
      document.head.appendChild(script);
    }
    return Module.octaloopBandView;
  }

  // Runs started so far: a view made late is given only the answers of the run still shown.
  var runs = 0;

  Module.octaloopBand = {
    runStarted: function () {
      runs++;
      if (Module.octaloopBandView) Module.octaloopBandView.runStarted();
    },
    runEnded: function (answers) {
      if (Module.octaloopBandView) {
        Module.octaloopBandView.runEnded(answers);
        return;
      }
      if (!answers) return;
      // Made after the frame that shows the end of the listing, which it would delay.
      var run = runs;
      window.requestAnimationFrame(function () {
        setTimeout(function () {
          if (run === runs) view().runEnded(answers);
        }, 0);
      });
    },
  };
})();
