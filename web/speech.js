// The page's side of the game's speech: every line the game would say goes into a polite live region,
// which the browser's own screen reader reads, whether or not the game's speech is on; while it is on, the
// line is also spoken with the Web Speech API. "?speak" in the page's address starts the game with speech on.
'use strict';
(function () {
  const region = document.createElement('div');
  region.id = 'spoken';
  region.setAttribute('aria-live', 'polite');
  region.setAttribute('role', 'log');
  // Out of sight, but in the accessibility tree.
  region.style.cssText = 'position:absolute;width:1px;height:1px;overflow:hidden;clip:rect(0 0 0 0);white-space:nowrap';
  const attach = () => document.body.appendChild(region);
  if (document.body) attach();
  else document.addEventListener('DOMContentLoaded', attach);

  const voice = globalThis.speechSynthesis;
  globalThis.brimmockSpeech = {
    show(text) {
      const line = document.createElement('p');
      line.textContent = text;
      // The log keeps the latest lines only; the screen reader has read the older ones.
      while (region.childElementCount >= 20) region.firstElementChild.remove();
      region.appendChild(line);
    },
    speak(text, interrupt) {
      if (!voice || typeof SpeechSynthesisUtterance !== 'function') return;
      if (interrupt) voice.cancel();
      voice.speak(new SpeechSynthesisUtterance(text));
    },
    stop() {
      if (voice) voice.cancel();
    },
    asked() {
      return new URLSearchParams(location.search).has('speak');
    },
  };
})();
