// vello-console.js: the page's side of a VelloLib program: starts it, and
// plays its console as a terminal does. Output of descriptors 1 and 2 is
// shown as it comes (no line buffering, so prompts show before a read);
// a typed line is echoed, and handed to the program's read through the
// shared input area on Enter; Ctrl+D ends the input as on a terminal (an
// empty line gives one end of input, a partial line is handed over as it
// is), and Ctrl+C interrupts the program. The console's title is the
// page's title and shown above the panel.
//
// A window backend finds here: Vello.module (Emscripten's Module, to add
// its own hooks to before Vello.start runs the program), Vello.onExit(fn)
// and Vello.onStart(fn), and the page's elements #vello-window,
// #vello-menubar and #vello-canvas-host.
"use strict";

const Vello = (() => {
  // Words of the area's header: lock, change count, bytes used, interrupt
  // state, and how often the program threw typed-ahead input away.
  const HEADER_BYTES = 32;
  const LOCK = 0, CHANGES = 1, USED = 2, INTERRUPT = 3, DISCARDS = 4;
  const encoder = new TextEncoder();
  const decoders = {1: new TextDecoder("utf-8"), 2: new TextDecoder("utf-8")};

  let area = 0, areaSize = 0;
  // Lines typed before the program reads, or beyond the area's room, each
  // with the discard count when it was typed.
  let pending = [];
  let shown = "";    // output not yet on the page
  let ended = false;
  const exitHooks = [], startHooks = [];
  // What the program wrote, byte for byte (one char per byte), for tests.
  const transcript = {stdout: "", stderr: "", exitStatus: null, firstOutputMs: null, startMs: 0, stoppedByPage: false};

  const element = (id) => document.getElementById(id);

  function heap32() { return new Int32Array(Module.HEAP8 ? Module.HEAP8.buffer : Module.wasmMemory.buffer); }
  function heap8() { return new Uint8Array(Module.HEAP8 ? Module.HEAP8.buffer : Module.wasmMemory.buffer); }

  function show(text) {
    if (shown === "") queueMicrotask(flushShown);
    shown += text;
  }
  function flushShown() {
    const text = element("vello-console-text");
    const atEnd = text.scrollTop + text.clientHeight >= text.scrollHeight - 4;
    element("vello-output").append(shown);
    shown = "";
    if (atEnd) text.scrollTop = text.scrollHeight;
  }

  function output(fd, byte) {
    if (transcript.firstOutputMs === null) transcript.firstOutputMs = performance.now() - transcript.startMs;
    const c = String.fromCharCode(byte);
    if (fd === 1) transcript.stdout += c; else transcript.stderr += c;
    show(decoders[fd].decode(new Uint8Array([byte]), {stream: true}));
  }

  // Stores the lines that fit into the input area and wakes the program's read.
  function pump() {
    if (!area || pending.length === 0) return;
    const words = heap32(), bytes = heap8();
    const base = area >> 2, first = area + HEADER_BYTES;
    while (Atomics.compareExchange(words, base + LOCK, 0, 1) !== 0) {
    }
    // What was typed before the program's last discard (its exit prompt)
    // goes with what the area held, as a terminal's flush takes it all.
    const discards = words[base + DISCARDS];
    pending = pending.filter((entry) => entry.discards === null || entry.discards >= discards);
    let used = words[base + USED];
    while (pending.length > 0) {
      const line = pending[0].bytes;
      if (used + 4 + line.length > areaSize - HEADER_BYTES) break;
      const at = first + used;
      bytes[at] = line.length & 255;
      bytes[at + 1] = (line.length >> 8) & 255;
      bytes[at + 2] = (line.length >> 16) & 255;
      bytes[at + 3] = (line.length >>> 24) & 255;
      bytes.set(line, at + 4);
      used += 4 + line.length;
      pending.shift();
    }
    words[base + USED] = used;
    Atomics.store(words, base + LOCK, 0);
    Atomics.add(words, base + CHANGES, 1);
    Atomics.notify(words, base + CHANGES);
    if (pending.length > 0) setTimeout(pump, 20);
  }

  // A line longer than the area holds goes in pieces, which the program's
  // reads join again as they join a pipe's.
  const PIECE_BYTES = 16 * 1024;

  function give(bytes) {
    if (ended) return;
    // Before the program opened its console nothing can have been discarded.
    const discards = area ? Atomics.load(heap32(), (area >> 2) + DISCARDS) : null;
    if (bytes.length === 0) pending.push({bytes, discards});
    for (let at = 0; at < bytes.length; at += PIECE_BYTES) {
      pending.push({bytes: bytes.subarray(at, at + PIECE_BYTES), discards});
    }
    pump();
  }

  function enter(text) {
    show(text + "\n");
    give(encoder.encode(text + "\n"));
  }

  // Pasted lines are typed lines: each complete one is handed over, the
  // rest stays in the input to be edited.
  function onPaste(event) {
    const text = event.clipboardData ? event.clipboardData.getData("text") : "";
    if (!/[\r\n]/.test(text)) return;
    event.preventDefault();
    const input = event.target;
    const lines = (input.value.slice(0, input.selectionStart) + text + input.value.slice(input.selectionEnd))
      .split(/\r?\n|\r/);
    input.value = lines.pop();
    fitInput(input);
    for (const line of lines) enter(line);
  }

  // The program takes Ctrl+C at its next console read or write. One that
  // computes without either is stopped by the page, which then writes the
  // console's closing line break in its place, as Linux's signal handler does.
  const INTERRUPT_LIMIT_MS = 250;
  const INTERRUPTED_STATUS = 130;

  function interrupt() {
    if (ended || !area) return;
    const words = heap32(), base = area >> 2;
    if (Atomics.compareExchange(words, base + INTERRUPT, 0, 1) !== 0) return;
    Atomics.add(words, base + CHANGES, 1);
    Atomics.notify(words, base + CHANGES);
    setTimeout(() => {
      if (ended || Atomics.load(heap32(), base + INTERRUPT) !== 1) return;
      Module.PThread.terminateAllThreads();
      transcript.stoppedByPage = true;
      output(1, 10);
      finish(INTERRUPTED_STATUS, "The program has ended (status " + INTERRUPTED_STATUS + ").");
    }, INTERRUPT_LIMIT_MS);
  }

  // As wide as what is typed, so it stays on the prompt's line while it fits.
  function fitInput(input) {
    input.style.width = (input.value.length + 1) + "ch";
  }

  function onKey(event) {
    const input = event.target;
    if (event.key === "Enter") {
      event.preventDefault();
      enter(input.value);
      input.value = "";
      fitInput(input);
    } else if (event.ctrlKey && !event.altKey && (event.key === "d" || event.key === "D")) {
      event.preventDefault();
      endLine(input);
    } else if (event.ctrlKey && !event.altKey && (event.key === "c" || event.key === "C")) {
      // Ctrl+C copies a selection, as in any page; without one it interrupts.
      if (input.selectionStart !== input.selectionEnd || String(window.getSelection()) !== "") return;
      event.preventDefault();
      interruptLine(input);
    }
  }

  // Ctrl+D: the line so far, without a line break; an empty line reads as end of input.
  function endLine(input) {
    show(input.value);
    give(encoder.encode(input.value));
    input.value = "";
    fitInput(input);
  }

  function interruptLine(input) {
    if (ended) return;
    show(input.value + "^C");
    input.value = "";
    fitInput(input);
    interrupt();
  }

  function setTitle(title) {
    document.title = title;
    element("vello-console-title").textContent = title;
  }

  function setStatus(text) {
    element("vello-status").textContent = text;
  }

  function finish(status, why) {
    if (ended) return;
    ended = true;
    transcript.exitStatus = status;
    flushShown();
    for (const id of ["vello-input", "vello-end-input", "vello-interrupt"]) element(id).disabled = true;
    setStatus(why);
    for (const hook of exitHooks) hook(status);
  }

  const module = {
    arguments: [],
    noExitRuntime: false,
    // Descriptor 0 is read in the program's worker (webconsole.js); these
    // make 1 and 2 plain devices that pass every byte at once.
    stdin: () => null,
    stdout: (byte) => output(1, byte),
    stderr: (byte) => output(2, byte),
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
    velloConsoleOpened: (at, size) => {
      area = at;
      areaSize = size;
      pump();
      return 1;
    },
    velloSetTitle: setTitle,
    onExit: (status) => finish(status, status === 0 ? "The program has ended." : "The program has ended (status " + status + ")."),
    onAbort: (what) => finish(-1, "The program stopped: " + what),
  };

  function start(program) {
    const input = element("vello-input");
    input.addEventListener("keydown", onKey);
    input.addEventListener("paste", onPaste);
    input.addEventListener("input", () => fitInput(input));
    element("vello-end-input").addEventListener("click", () => { endLine(input); input.focus(); });
    element("vello-interrupt").addEventListener("click", () => interruptLine(input));
    element("vello-console-text").addEventListener("click", () => {
      if (String(window.getSelection()) === "") input.focus();
    });
    if (!window.crossOriginIsolated) {
      // The service worker (vello-isolate.js) can help on https:// and localhost, never from a file.
      const helped = location.protocol !== "file:" && window.isSecureContext && "serviceWorker" in navigator;
      const how = helped
        ? "It is being made so; if it does not start, reload it."
        : "Open it from a server that sends the headers (vello web --serve), or from localhost or https:// where a service worker adds them.";
      setStatus("This page needs to be cross-origin isolated for the program's threads. " + how);
      if (typeof SharedArrayBuffer === "undefined") return;
    }
    window.Module = module;
    for (const hook of startHooks) hook(module);
    transcript.startMs = performance.now();
    input.focus();
    const script = document.createElement("script");
    script.src = program + ".js";
    script.onerror = () => finish(-1, "The program " + program + ".js could not be loaded.");
    document.body.append(script);
  }

  return {
    start,
    module,
    transcript,
    onExit: (hook) => exitHooks.push(hook),
    onStart: (hook) => startHooks.push(hook),
    // For tests and a window backend: type a line, end the input, interrupt.
    typeLine: enter,
    endInput: () => give(new Uint8Array(0)),
    interrupt,
    // Bytes typed that the program has not read yet.
    unread: () => pending.reduce((sum, entry) => sum + entry.bytes.length, 0) +
      (area ? Atomics.load(heap32(), (area >> 2) + USED) : 0),
  };
})();
