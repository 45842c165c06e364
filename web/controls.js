// The game's controls for the browser's screen reader: a real button or check box over each control the
// canvas draws, invisible but in the accessibility tree, in the game's focus order. Moving to one moves the
// game's focus there, pressing one presses what the canvas would, and the page's focus follows the game's.
'use strict';
(function () {
  let layer = null;
  let canvas = null;
  let game = null;
  let shown = [];
  let elements = [];
  // Set while the page moves its own focus after the game's, which needs no request back.
  let following = false;

  const inGame = (element) => element && layer && (element === canvas || layer.contains(element));

  function request(index, press) {
    if (game && !following) game._brimmock_control_request(index, press ? 1 : 0);
  }

  function make(control, index) {
    let element;
    if (control.role === 'checkbox') {
      element = document.createElement('input');
      element.type = 'checkbox';
    } else if (control.role === 'link') {
      // The game opens what the link names; the page's own address stays as it is.
      element = document.createElement('a');
      element.href = '#';
    } else {
      element = document.createElement('button');
      element.type = 'button';
    }
    element.tabIndex = -1;
    element.addEventListener('focus', () => request(index, false));
    element.addEventListener('click', (e) => {
      // The game decides what a press does; the check box shows the game's own state once it has.
      e.preventDefault();
      request(index, true);
    });
    // Enter and Space press the control here, once: the game's keys are not asked as well.
    element.addEventListener('keydown', (e) => {
      if ((e.key === 'Enter' || e.key === ' ') && !e.repeat) {
        e.preventDefault();
        e.stopPropagation();
        request(index, true);
      }
    });
    element.addEventListener('keyup', (e) => {
      if (e.key === 'Enter' || e.key === ' ') {
        e.preventDefault();
        e.stopPropagation();
      }
    });
    return element;
  }

  function update(element, control) {
    element.setAttribute('aria-label', control.label);
    element.setAttribute('aria-disabled', control.enabled ? 'false' : 'true');
    if (control.key) element.setAttribute('aria-keyshortcuts', control.key);
    else element.removeAttribute('aria-keyshortcuts');
    if (control.role === 'checkbox') element.checked = control.checked;
    else element.textContent = control.label;
  }

  // Each control over its place on the canvas, which is shown one canvas pixel to a device pixel.
  function place() {
    if (!layer || !canvas) return;
    const ratio = window.devicePixelRatio || 1;
    layer.style.left = canvas.offsetLeft + 'px';
    layer.style.top = canvas.offsetTop + 'px';
    shown.forEach((control, i) => {
      const style = elements[i].style;
      style.left = control.x / ratio + 'px';
      style.top = control.y / ratio + 'px';
      style.width = control.width / ratio + 'px';
      style.height = control.height / ratio + 'px';
    });
  }

  function show(controls) {
    if (!layer) return;
    const focusWasHere = inGame(document.activeElement);
    const same =
      controls.length === shown.length &&
      controls.every((c, i) => c.name === shown[i].name && c.role === shown[i].role);
    if (!same) {
      elements = controls.map(make);
      layer.replaceChildren(...elements);
    }
    shown = controls;
    controls.forEach((control, i) => update(elements[i], control));
    place();
    if (focusWasHere) follow();
  }

  // The page's focus goes where the game's is; with the game's focus on none of its controls it stays on a
  // control the screen reader chose, or else on the canvas, so that the game's keys still reach it.
  function follow() {
    const focused = shown.findIndex((c) => c.focused);
    following = true;
    if (focused >= 0) elements[focused].focus({ preventScroll: true });
    else if (!layer.contains(document.activeElement)) canvas.focus({ preventScroll: true });
    following = false;
  }

  globalThis.brimmockControls = {
    // A new run of the game on this canvas, with the layer of controls that lies over it.
    attach(newGame, newCanvas, newLayer) {
      game = newGame;
      canvas = newCanvas;
      layer = newLayer;
      shown = [];
      elements = [];
      layer.replaceChildren();
    },
    detach() {
      game = null;
      if (layer) layer.replaceChildren();
      shown = [];
      elements = [];
    },
    show,
    place,
    follow,
    inGame,
  };
})();
