// The page's replays: every game is recorded into its own file system as it is played, "Save replay"
// downloads that recording (nothing goes to a server), and "Open replay" ends the game and plays a chosen
// replay file in its place, at its own pace ("?fast" in the page's address plays it at once, each message
// line and the final state going to the browser's console).
'use strict';
(function () {
  const recorded = '/brimmock.replay';
  const opened = '/opened.replay';
  // Whether a game runs is the page's to tell from its start and its end: a replay played at once ends
  // before the game's factory has even returned.
  const state = { module: null, chosen: null, playing: null, refusal: '', running: false };

  window.brimmockReplays = {
    // Readies a game's module before it starts: a replay waiting to be played, or else a recording.
    prepare(game) {
      const chosen = state.chosen;
      state.chosen = null;
      state.module = game;
      state.playing = chosen;
      state.refusal = '';
      state.running = true;
      const fast = new URLSearchParams(location.search).has('fast');
      game.arguments = chosen ? ['--replay', opened].concat(fast ? ['--fast'] : []) : ['--record', recorded];
      game.preRun.push((m) => {
        if (chosen) m.FS.writeFile(opened, chosen.bytes);
      });
      const printErr = game.printErr;
      // A replay that cannot be played is refused in one line, which the page then shows.
      game.printErr = (text) => {
        if (state.playing && text.startsWith('brimmock: ')) state.refusal = text.slice(10).replace(opened, chosen.name);
        if (printErr) printErr(text);
      };
    },
    // The game has ended: the replay waiting starts now (true), else the page says why it ended (false).
    ended(start, say) {
      state.running = false;
      if (state.chosen) {
        start();
        return true;
      }
      if (state.playing && state.refusal) {
        say('The replay could not be played: ' + state.refusal);
        return true;
      }
      return false;
    },
  };

  function download() {
    const game = state.module;
    if (!game || !game.FS) return;
    let bytes;
    try {
      bytes = game.FS.readFile(state.playing ? opened : recorded);
    } catch {
      // Nothing recorded yet: the game has not started.
      return;
    }
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
    link.download = state.playing
      ? state.playing.name
      : 'brimmock-' + new Date().toISOString().slice(0, 19).replace(/[:T]/g, '-') + '.replay';
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 60000);
  }

  async function open(file, page) {
    state.chosen = { name: file.name, bytes: new Uint8Array(await file.arrayBuffer()) };
    // The game running ends first; its end starts the replay. With none running it starts at once.
    if (state.running) state.module._brimmock_end_program();
    else page.start();
  }

  window.addEventListener('DOMContentLoaded', () => {
    const save = document.getElementById('save-replay');
    const choose = document.getElementById('open-replay');
    const chooser = document.getElementById('replay-file');
    save.addEventListener('click', download);
    choose.addEventListener('click', () => chooser.click());
    chooser.addEventListener('change', () => {
      const file = chooser.files[0];
      chooser.value = '';
      if (file) open(file, window.brimmockPage);
    });
  });
})();
