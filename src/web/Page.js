// The page's side of the web host (host/web/WebHost.cpp): the archive and
// the working directory, the queue of input, the canvas, the overlay line,
// downloads, and the one wait every blocking loop of the program ends in.
'use strict';

Module.vztEvents = [];
Module.vztWake = null;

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
const vztStopped = () => Module.vztOverlay('VZT stopped with an error: reload the page to start it again');
Module.onAbort = vztStopped;
window.addEventListener('error', vztStopped);

(() => {
  const canvas = document.getElementById('screen');
  const context = canvas.getContext('2d', {alpha: false});
  const overlay = document.getElementById('overlay');
  const text = document.getElementById('text');

  // The largest 4:3 picture that fits above the overlay line, sharp pixels.
  const layout = () => {
    const w = window.innerWidth, h = window.innerHeight - overlay.offsetHeight;
    const s = Math.max(1, Math.min(w / 4, h / 3));
    canvas.style.width = Math.floor(4 * s) + 'px';
    canvas.style.height = Math.floor(3 * s) + 'px';
  };
  window.addEventListener('resize', layout);
  layout();

  const push = (kind, ints, key, code) => {
    Module.vztEvents.push({kind, ints, key, code});
    if (Module.vztWake) Module.vztWake();
  };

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
    }
    context.putImageData(new ImageData(new Uint8ClampedArray(HEAPU8.buffer, ptr, w * h * 4), w, h), 0, 0);
  };
  Module.vztText = t => {
    text.textContent = t;
    // When the first screen showed, for the page's own measure of its start.
    if (Module.vztFirstText === undefined) Module.vztFirstText = performance.now();
  };
  Module.vztOverlay = t => {
    overlay.textContent = t;
    document.title = t;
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
    Module.vztWait = () => new Promise(() => {});
    Module.vztOverlay(code === 0 ? 'VZT has ended: reload the page to start it again'
                                 : 'VZT has ended with exit code ' + code + ': reload the page to start it again');
  };

  window.addEventListener('keydown', e => {
    // Fullscreen is the browser's, and needs the key's own event.
    if ((e.key === 'F11' && !e.ctrlKey && !e.altKey && !e.shiftKey) || (e.key === 'Enter' && e.altKey)) {
      e.preventDefault();
      if (document.fullscreenElement) document.exitFullscreen();
      else document.documentElement.requestFullscreen();
      return;
    }
    // The browser keeps its own few: reload, close, new window, the address bar.
    const browsers = e.metaKey || (e.ctrlKey && !e.altKey && /^[rwtnlq]$/i.test(e.key));
    if (browsers) return;
    e.preventDefault();
    push(1, [(e.shiftKey ? 1 : 0) | (e.ctrlKey ? 2 : 0) | (e.altKey ? 4 : 0), e.repeat ? 1 : 0], e.key, e.code);
  });

  const mouse = (kind, e, last) => {
    const r = canvas.getBoundingClientRect();
    push(kind, [Math.floor(e.clientX - r.left), Math.floor(e.clientY - r.top), Math.floor(r.width),
                Math.floor(r.height), last], '', '');
  };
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
