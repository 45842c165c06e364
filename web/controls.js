// The game's controls for the browser's screen reader: a real button or check box over each control the
// canvas draws, invisible but in the accessibility tree, in the game's focus order. Moving to one moves the
// game's focus there, pressing one presses what the canvas would, and the page's focus follows the game's.
// On a touch screen the same controls are shown as a row of finger-sized buttons beside the game.
'use strict';
(function () {
  let layer = null;
  let canvas = null;
  let game = null;
  let shown = [];
  let elements = [];
  // What is placed for each control: the control itself, or the label that holds a check box and its
  // caption (which a touch screen shows, and which a tap on toggles the box).
  let boxes = [];
  // Set while the page moves its own focus after the game's, which needs no request back.
  let following = false;

  const inGame = (element) => element && layer && (element === canvas || layer.contains(element));

  function request(index, press) {
    if (game && !following) game._brimmock_control_request(index, press ? 1 : 0);
  }

  function make(control, index) {
    let element;
    let box;
    if (control.role === 'checkbox') {
      element = document.createElement('input');
      element.type = 'checkbox';
      box = document.createElement('label');
      const caption = document.createElement('span');
      caption.className = 'caption';
      caption.setAttribute('aria-hidden', 'true');
      box.append(element, caption);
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
    boxes[index] = box || element;
    return element;
  }

  function update(element, control, box) {
    element.setAttribute('aria-label', control.label);
    element.setAttribute('aria-disabled', control.enabled ? 'false' : 'true');
    if (control.key) element.setAttribute('aria-keyshortcuts', control.key);
    else element.removeAttribute('aria-keyshortcuts');
    if (control.role === 'checkbox') {
      element.checked = control.checked;
      element.nextElementSibling.textContent = control.label;
    } else {
      element.textContent = control.label;
    }
    box.style.setProperty('--color', control.color || '#000');
    box.style.setProperty('--background', control.background || '#d4d0c8');
    box.classList.toggle('underlined', Boolean(control.underlined));
  }

  // As a touch row, the page has placed the layer and the grid sets the controls in it, in as many even
  // rows as its width allows. Otherwise each control lies over its place on the canvas, which is shown at
  // the canvas's displayed size.
  function place() {
    if (!layer || !canvas) return;
    if (layer.classList.contains('touch')) {
      const columns = window.brimmockLayout ? window.brimmockLayout.columns(layer.clientWidth, shown.length) : 2;
      layer.style.setProperty('--columns', String(columns));
      for (const box of boxes) box.style.left = box.style.top = box.style.width = box.style.height = '';
      return;
    }
    const scale = (parseFloat(canvas.style.width) || canvas.width) / canvas.width;
    layer.style.left = canvas.offsetLeft + 'px';
    layer.style.top = canvas.offsetTop + 'px';
    shown.forEach((control, i) => {
      const style = boxes[i].style;
      style.left = control.x * scale + 'px';
      style.top = control.y * scale + 'px';
      style.width = control.width * scale + 'px';
      style.height = control.height * scale + 'px';
    });
  }

  function show(controls) {
    if (!layer) return;
    const focusWasHere = inGame(document.activeElement);
    const same =
      controls.length === shown.length &&
      controls.every((c, i) => c.name === shown[i].name && c.role === shown[i].role);
    if (!same) {
      boxes = [];
      elements = controls.map(make);
      layer.replaceChildren(...boxes);
    }
    shown = controls;
    controls.forEach((control, i) => update(elements[i], control, boxes[i]));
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
      boxes = [];
      layer.replaceChildren();
    },
    detach() {
      game = null;
      if (layer) layer.replaceChildren();
      shown = [];
      elements = [];
      boxes = [];
    },
    show,
    place,
    follow,
    inGame,
  };
})();
