// webconsole.js: the worker's side of the page's console panel, linked into
// every program built for the browser (--js-library). Emscripten runs every
// system call on the page's thread; descriptor 0 is read here instead, in
// the program's worker, waiting (Atomics.wait) until the page has stored a
// typed line in the shared input area (see webconsole.cpp for its layout).
// Every other descriptor is read and written on the page's thread as before.
mergeInto(LibraryManager.library, {
  // The input area's address once the page's panel took it; 0 without a
  // panel (node), where descriptor 0 stays Emscripten's own stdin.
  $velloConsole: {area: 0},

  // Emscripten's own read and write of a descriptor, on the page's thread.
  $velloFsTransfer__deps: ['$SYSCALLS', '$FS'],
  $velloFsTransfer__proxy: 'sync',
  $velloFsTransfer: function(writing, fd, iov, iovcnt, pnum) {
    try {
      var stream = SYSCALLS.getStreamFromFD(fd);
      HEAP32[pnum >> 2] = writing ? SYSCALLS.doWritev(stream, iov, iovcnt) : SYSCALLS.doReadv(stream, iov, iovcnt);
      return 0;
    } catch (e) {
      if (typeof FS == 'undefined' || !(e instanceof FS.ErrnoError)) throw e;
      return e.errno;
    }
  },

  // Tells the page where typed lines go; 1 when a panel took the area.
  $velloPageOpenConsole__proxy: 'sync',
  $velloPageOpenConsole: function(area, size) {
    return Module['velloConsoleOpened'] ? Module['velloConsoleOpened'](area, size) : 0;
  },

  $velloLock: function(word) {
    while (Atomics.compareExchange(HEAP32, word, 0, 1) !== 0) {
    }
  },
  $velloUnlock: function(word) {
    Atomics.store(HEAP32, word, 0);
  },

  // Ctrl+C from the panel ends the program at its next console read or write.
  $velloTakeInterrupt__deps: ['velloWebInterrupt'],
  $velloTakeInterrupt: function() {
    if (!velloConsole.area) return;
    var word = (velloConsole.area >> 2) + 3;
    if (Atomics.compareExchange(HEAP32, word, 1, 2) === 1) _velloWebInterrupt();
  },

  velloWebOpenConsole__deps: ['$velloConsole', '$velloPageOpenConsole'],
  velloWebOpenConsole: function(area, size) {
    if (velloPageOpenConsole(area, size)) velloConsole.area = area;
  },

  velloWebSetTitle__proxy: 'sync',
  velloWebSetTitle: function(title) {
    var text = UTF8ToString(title);
    if (Module['velloSetTitle']) {
      Module['velloSetTitle'](text);
    } else if (typeof document != 'undefined') {
      document.title = text;
    }
  },

  // The debugger's output: the developer tools' console, from any thread.
  velloWebDebugLog: function(text) {
    console.debug(UTF8ToString(text));
  },

  velloWebDiscardInput__deps: ['$velloConsole', '$velloLock', '$velloUnlock'],
  velloWebDiscardInput: function() {
    if (!velloConsole.area) return;
    var base = velloConsole.area >> 2;
    velloLock(base);
    HEAP32[base + 2] = 0;
    // The page drops what it still holds back, typed before this.
    Atomics.add(HEAP32, base + 4, 1);
    velloUnlock(base);
  },

  // One read gives at most one typed line, as a terminal does; a record of
  // length 0 (Ctrl+D on an empty line) is one end of input.
  fd_read__deps: ['$velloConsole', '$velloFsTransfer', '$velloLock', '$velloUnlock', '$velloTakeInterrupt'],
  fd_read__proxy: false,
  fd_read__sig: 'iiiii',
  fd_read: function(fd, iov, iovcnt, pnum) {
    if (fd !== 0 || !velloConsole.area) return velloFsTransfer(0, fd, iov, iovcnt, pnum);
    var base = velloConsole.area >> 2;
    var first = velloConsole.area + 32;
    var length = function(at) {
      return (HEAPU8[at] | (HEAPU8[at + 1] << 8) | (HEAPU8[at + 2] << 16) | (HEAPU8[at + 3] << 24)) >>> 0;
    };
    for (;;) {
      velloTakeInterrupt();
      velloLock(base);
      var used = HEAP32[base + 2];
      if (used > 0) {
        var end = first + used;
        var line = length(first);
        var taken = 0;
        for (var i = 0; i < iovcnt && taken < line; i++) {
          var into = HEAP32[(iov + i * 8) >> 2];
          var room = HEAP32[(iov + i * 8 + 4) >> 2];
          var count = Math.min(room, line - taken);
          HEAPU8.copyWithin(into, first + 4 + taken, first + 4 + taken + count);
          taken += count;
        }
        var removed;
        if (taken === line) {
          removed = 4 + line;
        } else {
          // The rest of the line stays first, under a header of its new length.
          var left = line - taken;
          var at = first + taken;
          HEAPU8[at] = left & 255;
          HEAPU8[at + 1] = (left >> 8) & 255;
          HEAPU8[at + 2] = (left >> 16) & 255;
          HEAPU8[at + 3] = (left >>> 24) & 255;
          removed = taken;
        }
        HEAPU8.copyWithin(first, first + removed, end);
        HEAP32[base + 2] = used - removed;
        velloUnlock(base);
        HEAP32[pnum >> 2] = taken;
        return 0;
      }
      var changes = HEAP32[base + 1];
      velloUnlock(base);
      Atomics.wait(HEAP32, base + 1, changes);
    }
  },

  // _exit in the program's worker: the page ends the run, and the worker
  // unwinds and waits to be stopped. Emscripten's own proc_exit let the
  // worker return into _Exit, which then trapped (unreachable).
  $velloEndOnPage__deps: ['$handleException'],
  $velloEndOnPage__proxy: 'async',
  $velloEndOnPage: function(code) {
    try {
      procExit(code);
    } catch (e) {
      handleException(e);
    }
  },
  proc_exit__deps: ['$velloEndOnPage'],
  proc_exit__proxy: false,
  proc_exit__sig: 'vi',
  proc_exit: function(code) {
    if (ENVIRONMENT_IS_PTHREAD) {
      velloEndOnPage(code);
      throw 'unwind';
    }
    procExit(code);
  },

  fd_write__deps: ['$velloFsTransfer', '$velloTakeInterrupt'],
  fd_write__proxy: false,
  fd_write__sig: 'iiiii',
  fd_write: function(fd, iov, iovcnt, pnum) {
    velloTakeInterrupt();
    return velloFsTransfer(1, fd, iov, iovcnt, pnum);
  },
});
