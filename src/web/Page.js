// The page's side of the web host (host/web/WebHost.cpp): the archive and
// the working directory, the queue of input, the canvas, the overlay line,
// downloads, and the one wait every blocking loop of the program ends in.
// Around the picture, what the page adds for a learner (told by web/Page.cpp
// what shows): the address of the entry, the keys of the screen as buttons,
// the entry's source as text, and the gallery.
'use strict';

window.vztRan = true;
Module.vztEvents = [];
Module.vztWake = null;
Module.vztOver = false;  // the program has ended: input goes nowhere

// The link the page was opened with: #NAME runs the entry, #NAME/N holds
// it at frame N.  Anything else after a # is a name that is no entry's.
Module.vztLink = (() => {
  let hash = location.hash.replace(/^#/, '');
  if (!hash) return null;
  try { hash = decodeURIComponent(hash); } catch (e) { /* shown as it is */ }
  const m = /^([A-Za-z0-9_]+)(?:\/([0-9]{1,10}))?$/.exec(hash);
  if (m && (m[2] === undefined || (+m[2] >= 1 && +m[2] <= 4294967295)))
    return {name: m[1], frame: m[2] === undefined ? 0 : +m[2]};
  return {name: hash.substring(0, 60), frame: 0};
})();

// The archive loads beside the program; the catalogue finds it in its
// working directory, as the desktop program does.
const vztArchive = fetch('ZYVATROV.DAT').then(r => (r.ok ? r.arrayBuffer() : null)).catch(() => null);

Module.preRun = [].concat(Module.preRun || [], [() => {
  FS.mkdir('/vzt');
  FS.chdir('/vzt');
  addRunDependency('ZYVATROV.DAT');
  vztArchive.then(data => {
    if (data) FS.writeFile('/vzt/ZYVATROV.DAT', new Uint8Array(data));
    removeRunDependency('ZYVATROV.DAT');
  });
  // F2 writes a temporary file and renames it to the entry's name: that
  // name, renamed into, is the saved source, handed on as a download of the
  // same bytes and taken away again, so that the next F2 saves anew.
  const rename = FS.rename;
  FS.rename = (from, to) => {
    rename(from, to);
    const path = to.startsWith('/') ? to : FS.cwd() + '/' + to;
    const name = path.substring(path.lastIndexOf('/') + 1);
    if (path === '/vzt/' + name && !name.startsWith('.')) {
      setTimeout(() => {
        Module.vztDownload(name, FS.readFile(path), 'application/octet-stream');
        FS.unlink(path);
      }, 0);
    }
  };
}]);

Module.onExit = code => Module.vztEnded(code);
// A run-time error (the program's RunError, a C++ exception, which this
// build does not catch) or an abort leaves the program where it stood: the
// page says so rather than showing a picture that no longer moves.
const vztStopped = () => {
  Module.vztOver = true;
  Module.vztEvents.length = 0;
  Module.vztOverlay('VZT stopped with an error: reload the page to start it again');
};
Module.onAbort = vztStopped;
window.addEventListener('error', vztStopped);

(() => {
  const $ = id => document.getElementById(id);
  const canvas = $('screen'), overlay = $('overlay'), text = $('text'), view = $('view');
  const context = canvas.getContext('2d', {alpha: false});
  const keysBar = $('keys'), message = $('message'), source = $('source');
  const touch = window.matchMedia('(pointer: coarse)').matches || navigator.maxTouchPoints > 0;
  let screen = '';        // what shows: notice, menu, group, source, question, effect, paused, ended
  let overlayText = 'VZT', said = '', saidTimer = 0;

  // The page's width, without a scroll bar; the source pane's, wide enough
  // for the sources' 78 columns where the screen allows.
  const width = () => document.documentElement.clientWidth;
  const sourceWidth = () => Math.round(Math.max(380, Math.min(660, width() * 0.46)));
  // The picture: the largest 4:3 that fits beside the source (wide) or
  // above the keys.  On a narrow portrait screen the text screen keeps
  // 8-pixel cells, wider than the screen, and scrolls sideways; an effect
  // is as wide as the screen.
  const layout = () => {
    const wide = window.innerWidth >= 1000;
    source.style.width = wide ? sourceWidth() + 'px' : '';
    const w = wide ? width() - sourceWidth() : width();
    const h = window.innerHeight - overlay.offsetHeight - keysBar.offsetHeight - message.offsetHeight - 4;
    let s = Math.max(1, Math.min(w / 4, h / 3));
    const portrait = window.innerWidth < 700 && window.innerHeight > window.innerWidth;
    const textScreen = canvas.width === 720;
    if (portrait) s = textScreen ? 160 : width() / 4;
    $('hint').hidden = !(portrait && textScreen && !canvas.hidden);
    canvas.style.width = Math.floor(4 * s) + 'px';
    canvas.style.height = Math.floor(3 * s) + 'px';
    aim();
  };
  // Sideways, the part of the text screen that matters: where its lines
  // start (the group menu, a group's list, the source), the middle for the
  // notice and the message boxes.
  const aim = () => {
    if (view.scrollWidth <= view.clientWidth) return;
    const middle = screen === 'notice' || screen === 'question';
    view.scrollLeft = middle ? (view.scrollWidth - view.clientWidth) / 2 : 0;
  };
  window.addEventListener('resize', layout);
  layout();

  const push = (kind, ints, key, code) => {
    if (Module.vztOver) return;
    Module.vztEvents.push({kind, ints, key, code});
    if (Module.vztWake) Module.vztWake();
  };
  const sendKey = (key, code, mods) => push(1, [mods || 0, 0], key, code);

  // One turn of the event loop, with no timer's clamping.
  const channel = new MessageChannel();
  let turn = null;
  channel.port1.onmessage = () => {
    const f = turn;
    turn = null;
    if (f) f();
  };
  Module.vztWait = ms => new Promise(resolve => {
    let timer = 0, done = false;
    const finish = () => {
      if (done) return;
      done = true;
      if (timer) clearTimeout(timer);
      if (Module.vztWake === finish) Module.vztWake = null;
      resolve();
    };
    if (ms === 0 || Module.vztEvents.length) {
      turn = finish;
      channel.port2.postMessage(0);
      return;
    }
    Module.vztWake = finish;
    if (ms > 0) timer = setTimeout(finish, ms);
  });

  Module.vztDraw = (ptr, w, h) => {
    if (canvas.width !== w || canvas.height !== h) {
      canvas.width = w;
      canvas.height = h;
      layout();
    }
    context.putImageData(new ImageData(new Uint8ClampedArray(HEAPU8.buffer, ptr, w * h * 4), w, h), 0, 0);
  };
  Module.vztText = t => {
    text.textContent = t;
    // When the first screen showed, for the page's own measure of its start.
    if (Module.vztFirstText === undefined) Module.vztFirstText = performance.now();
  };
  const showOverlay = () => {
    const t = said ? (overlayText === 'VZT' ? said : overlayText + ' - ' + said) : overlayText;
    overlay.textContent = t;
    overlay.title = t;
    document.title = t;
  };
  Module.vztOverlay = t => {
    overlayText = t;
    showOverlay();
  };
  // A note of the page's (web/Page.cpp) beside the overlay for a while.
  Module.vztSay = t => {
    said = t;
    clearTimeout(saidTimer);
    saidTimer = setTimeout(() => { said = ''; showOverlay(); }, 6000);
    showOverlay();
  };
  Module.vztDownload = (name, bytes, type) => {
    const url = URL.createObjectURL(new Blob([bytes], {type}));
    const a = document.createElement('a');
    a.href = url;
    a.download = name;
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(url), 60000);
  };
  Module.vztEnded = code => {
    Module.vztOver = true;
    Module.vztEvents.length = 0;
    Module.vztWait = () => new Promise(() => {});
    Module.vztOverlay(code === 0 ? 'VZT has ended' : 'VZT has ended with exit code ' + code);
    // The picture's place keeps the way back.
    canvas.hidden = true;
    $('again').hidden = false;
    $('again').focus();
    setScreen('ended', '', 0);
  };
  $('again').addEventListener('click', () => { location.href = location.pathname; });

  // --- The address: the entry on the screen, as a link that opens it again.
  let ownHash = location.hash;
  const linkOf = (entry, frame) => (entry ? '#' + entry + (frame ? '/' + frame : '') : '');
  const follow = hash => {
    if (hash === ownHash) return;
    ownHash = hash;
    // Replaced, not pushed: the history does not fill up with every frame.
    history.replaceState(null, '', location.pathname + location.search + hash);
  };
  // A link followed in the page (a thumbnail, an address typed) opens a
  // fresh program, so its frames are those of `vzt --render`.
  const open = hash => {
    history.replaceState(null, '', location.pathname + location.search + hash);
    location.reload();
  };
  window.addEventListener('hashchange', () => { if (location.hash !== ownHash) open(location.hash); });
  history.scrollRestoration = 'manual';

  // --- Keys you can see: the keys of the screen that shows, as buttons.
  const K = (label, key, code, mods) => ({label, key, code, mods: mods || 0});
  const arrows = [K('↑', 'ArrowUp', 'ArrowUp'), K('↓', 'ArrowDown', 'ArrowDown')];
  const sideways = [K('←', 'ArrowLeft', 'ArrowLeft'), K('→', 'ArrowRight', 'ArrowRight')];
  const effectKeys = [K('Pause', 'Pause', 'Pause'), K('F12 overlay', 'F12', 'F12'), K('Alt-S screenshot', 's', 'KeyS', 4),
                      K('F9 inspect', 'F9', 'F9')];
  const strips = {
    notice: [K('Enter start', 'Enter', 'Enter')],
    menu: [...arrows, K('Enter open the group', 'Enter', 'Enter'), K('Esc quit', 'Escape', 'Escape')],
    group: [...arrows, K('Enter run', 'Enter', 'Enter'), K('Tab next button', 'Tab', 'Tab'),
            K('Esc back', 'Escape', 'Escape')],
    source: [...arrows, K('PgUp', 'PageUp', 'PageUp'), K('PgDn', 'PageDown', 'PageDown'),
             K('F2 save (download)', 'F2', 'F2'), K('F7 find', 'F7', 'F7'), K('F5 line numbers', 'F5', 'F5'),
             K('Esc close', 'Escape', 'Escape')],
    question: [...sideways, K('Tab', 'Tab', 'Tab'), K('Enter', 'Enter', 'Enter'), K('Esc', 'Escape', 'Escape')],
    effect: [K('Esc back (any key)', 'Escape', 'Escape'), ...effectKeys],
    paused: [K('Pause resume', 'Pause', 'Pause'), K('. step', '.', 'Period'), K('F12 overlay', 'F12', 'F12'),
             K('Alt-S screenshot', 's', 'KeyS', 4), K('F9 inspect', 'F9', 'F9')],
    ended: [],
  };
  const drawKeys = () => {
    keysBar.textContent = '';
    for (const k of strips[screen] || []) {
      const b = document.createElement('button');
      b.tabIndex = -1;  // the keyboard stays the program's
      b.dataset.key = k.key;
      const space = k.label.indexOf(' ');
      const kbd = document.createElement('kbd');
      kbd.textContent = space < 0 ? k.label : k.label.substring(0, space);
      b.append(kbd, space < 0 ? '' : k.label.substring(space + 1));
      b.addEventListener('mousedown', e => e.preventDefault());
      b.addEventListener('click', () => sendKey(k.key, k.code, k.mods));
      keysBar.append(b);
    }
    layout();
  };

  // --- The source beside the picture, as the archive holds it.
  let sourceName = '', sourceBytes = null;
  Module.vztSource = (name, bytes, whole) => {
    sourceName = name;
    sourceBytes = whole ? bytes : null;
    const lines = new TextDecoder('ibm866').decode(bytes).replace(/\r\n/g, '\n').split('\n');
    if (lines.length && lines[lines.length - 1] === '') lines.pop();
    const pre = $('source-text');
    pre.textContent = '';
    for (const line of lines) {
      const span = document.createElement('span');
      span.textContent = line + '\n';
      pre.append(span);
    }
    if (!bytes.length) pre.textContent = 'The archive (ZYVATROV.DAT) holds no source of ' + name + '.';
    $('source-name').textContent = name;
    $('download').disabled = !whole;
    $('copy').disabled = !bytes.length;
    source.hidden = false;
  };
  $('download').addEventListener('click', () => {
    if (sourceBytes) Module.vztDownload(sourceName, sourceBytes, 'application/octet-stream');
  });
  // The clipboard's interface is there only on https (and localhost);
  // elsewhere the text is selected and copied as a user's Ctrl-C would.
  $('copy').addEventListener('click', () => {
    const pre = $('source-text');
    const done = () => Module.vztSay(sourceName + ': the source is copied');
    const select = () => {
      const range = document.createRange();
      range.selectNodeContents(pre);
      getSelection().removeAllRanges();
      getSelection().addRange(range);
      if (document.execCommand('copy')) done();
    };
    if (navigator.clipboard && window.isSecureContext) navigator.clipboard.writeText(pre.textContent).then(done, select);
    else select();
  });
  // The entry's Try items, a button each beside its text: a click is the
  // item's digit, which runs the variant from the entry's group dialog or
  // source window, as on the desktop.  Elsewhere (an effect runs, a
  // question waits) the buttons wait.
  let triesOf = '';
  const tryButtons = () => {
    const ready = (screen === 'group' || screen === 'source') && Module.vztScreen &&
                  Module.vztScreen.entry === triesOf;
    for (const b of $('source-actions').querySelectorAll('button')) b.disabled = !ready;
  };
  Module.vztTries = (name, text) => {
    triesOf = name;
    const bar = $('source-actions');
    bar.textContent = '';
    for (const line of text.split('\n')) {
      const tab = line.indexOf('\t');
      if (tab < 0) continue;
      const n = line.substring(0, tab), label = line.substring(tab + 1);
      const b = document.createElement('button');
      b.tabIndex = -1;  // the keyboard stays the program's
      b.dataset.try = n;
      b.title = name + ', try ' + n + ': ' + label + ' (the key ' + n + ' in the catalogue)';
      const kbd = document.createElement('kbd');
      kbd.textContent = 'Try ' + n;
      b.append(kbd, ' ' + label);
      b.addEventListener('mousedown', e => e.preventDefault());
      b.addEventListener('click', () => sendKey(n, 'Digit' + n));
      bar.append(b);
    }
    tryButtons();
  };
  // On a narrow screen the source is below, and folds away.
  if (window.innerWidth < 1000 && touch) source.open = false;

  // --- What shows, from the program (web/Page.cpp).
  const setScreen = (s, entry, frame) => {
    const changed = s !== screen;
    screen = s;
    if (changed) {
      drawKeys();
      aim();
    }
    if (s !== 'notice') message.hidden = true;
    if (s !== 'question' && s !== 'ended') follow(s === 'menu' || s === 'notice' ? '' : linkOf(entry, frame));
    Module.vztScreen = {screen: s, entry, frame};
    tryButtons();
  };
  Module.vztState = setScreen;
  Module.vztLinkError = t => {
    message.textContent = t;
    message.hidden = false;
    layout();
  };

  // --- The gallery: every entry at one frame, each a link to it.
  const gallery = typeof vztGallery === 'undefined' ? null : vztGallery;
  if (gallery) {
    const section = $('gallery');
    const h = document.createElement('h2');
    h.textContent = 'Gallery: frame ' + gallery.frame + ' of every entry (a click runs it)';
    const list = document.createElement('ul');
    list.id = 'thumbs';
    for (const e of gallery.entries) {
      const li = document.createElement('li');
      const a = document.createElement('a');
      a.href = '#' + e.name;
      a.addEventListener('click', ev => {
        ev.preventDefault();
        open('#' + e.name);
      });
      const img = document.createElement('img');
      img.src = 'gallery/' + e.name + '.png';
      img.alt = e.name + ', frame ' + gallery.frame;
      img.loading = 'lazy';
      const name = document.createElement('b');
      name.textContent = e.name;
      const en = document.createElement('div');
      en.textContent = e.en;
      const ru = document.createElement('div');
      ru.className = 'ru';
      ru.lang = 'ru';
      ru.textContent = e.ru;
      a.append(img, name, ' (group ' + e.group + ')', en, ru);
      li.append(a);
      list.append(li);
    }
    section.append(h, list);
  }

  // --- Input.
  window.addEventListener('keydown', e => {
    // Fullscreen is the browser's, and needs the key's own event.
    if ((e.key === 'F11' && !e.ctrlKey && !e.altKey && !e.shiftKey) || (e.key === 'Enter' && e.altKey)) {
      e.preventDefault();
      if (document.fullscreenElement) document.exitFullscreen();
      else document.documentElement.requestFullscreen();
      return;
    }
    if (screen === 'ended') return;
    // The browser keeps its own few: reload, close, new window, the address
    // bar, find; and copy while the page's text is selected.
    const browsers = e.metaKey || (e.ctrlKey && !e.altKey && /^[rwtnlqf]$/i.test(e.key)) ||
        (e.ctrlKey && /^c$/i.test(e.key) && String(window.getSelection()) !== '');
    if (browsers) return;
    e.preventDefault();
    push(1, [(e.shiftKey ? 1 : 0) | (e.ctrlKey ? 2 : 0) | (e.altKey ? 4 : 0), e.repeat ? 1 : 0], e.key, e.code);
  });

  const mouse = (kind, e, last) => {
    const r = canvas.getBoundingClientRect();
    push(kind, [Math.floor(e.clientX - r.left), Math.floor(e.clientY - r.top), Math.floor(r.width),
                Math.floor(r.height), last], '', '');
  };
  // A tap on a running effect is a key, as on a machine without one; the
  // mouse events a touch would also make are not sent after it.
  canvas.addEventListener('pointerdown', e => {
    if (e.pointerType === 'touch' && (screen === 'effect' || screen === 'paused')) {
      e.preventDefault();
      sendKey(' ', 'Space');
    }
  });
  canvas.addEventListener('mousedown', e => { e.preventDefault(); mouse(2, e, e.buttons); });
  window.addEventListener('mousemove', e => mouse(2, e, e.buttons));
  window.addEventListener('mouseup', e => mouse(2, e, e.buttons));
  canvas.addEventListener('contextmenu', e => e.preventDefault());
  // A notch is 100 pixels of scrolling in the common browsers, or 3 lines.
  let wheel = 0;
  canvas.addEventListener('wheel', e => {
    e.preventDefault();
    wheel += e.deltaMode === 0 ? e.deltaY / 100 : e.deltaMode === 1 ? e.deltaY / 3 : e.deltaY * 3;
    const notches = Math.trunc(wheel);
    if (notches === 0) return;
    wheel -= notches;
    mouse(3, e, notches);
  }, {passive: false});
  window.addEventListener('focus', () => push(4, [], '', ''));
})();
