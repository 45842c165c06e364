// The page's side of the game's speech: every line the game would say goes into a polite live region,
// which the browser's own screen reader reads, whether or not the game's speech is on; while it is on, the
// line is also spoken with the Web Speech API, and the game waits for each utterance's end. The year, the
// lives and the score stand as text beside it. "?speak" in the page's address starts the game with speech on.
'use strict';
(function () {
  const region = document.createElement('div');
  region.id = 'spoken';
  region.setAttribute('aria-live', 'polite');
  region.setAttribute('role', 'log');
  // Out of sight, but in the accessibility tree.
  region.style.cssText = 'position:absolute;width:1px;height:1px;overflow:hidden;clip:rect(0 0 0 0);white-space:nowrap';
  // The state of the fight (year, lives, score) as text the screen reader reads when the player asks, out
  // of sight as the log is; not live, since the bars change at every blow.
  const state = document.createElement('p');
  state.id = 'fight-state';
  state.style.cssText = region.style.cssText;
  const attach = () => {
    document.body.appendChild(region);
    document.body.appendChild(state);
  };
  if (document.body) attach();
  else document.addEventListener('DOMContentLoaded', attach);

  const voice = globalThis.speechSynthesis;
  // The lines given to the voice and the lines over (ended, failed or cancelled), counted from the start,
  // so that the game waits for the voice while speech is on.
  let given = 0;
  let over = 0;
  let rate = 1;
  const finish = (number) => {
    if (number > over) over = number;
  };
  globalThis.brimmockSpeech = {
    show(text) {
      const line = document.createElement('p');
      line.textContent = text;
      // The log keeps the latest lines only; the screen reader has read the older ones.
      while (region.childElementCount >= 20) region.firstElementChild.remove();
      region.appendChild(line);
    },
    speak(text, interrupt) {
      const number = ++given;
      if (!voice || typeof SpeechSynthesisUtterance !== 'function') {
        finish(number);
        return;
      }
      if (interrupt) {
        voice.cancel();
        finish(number - 1);
      }
      const utterance = new SpeechSynthesisUtterance(text);
      utterance.rate = rate;
      utterance.onend = () => finish(number);
      utterance.onerror = () => finish(number);
      voice.speak(utterance);
    },
    stop() {
      if (voice) voice.cancel();
      finish(given);
    },
    over() {
      return over;
    },
    status(text) {
      if (state.textContent !== text) state.textContent = text;
    },
    changeRate(steps) {
      rate = Math.min(3, Math.max(0.5, rate * Math.pow(1.15, steps)));
    },
    asked() {
      return new URLSearchParams(location.search).has('speak');
    },
  };
})();
