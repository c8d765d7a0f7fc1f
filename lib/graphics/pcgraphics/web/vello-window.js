// vello-window.js: the page's side of the window backend (webwindow.cpp).
// The graphics thread calls VelloWindow's functions synchronously on the
// page's thread to open, paint and close the window and to run its dialogs;
// what the user does goes back as calls of the program's velloWeb*
// functions, which only queue it. Nothing here decides what input means.
"use strict";

const VelloWindow = (() => {
  const MOUSE = {Move: 0, LeftDown: 1, LeftUp: 2, MiddleDown: 3, MiddleUp: 4, RightDown: 5, RightUp: 6};
  const DOWN = [MOUSE.LeftDown, MOUSE.MiddleDown, MOUSE.RightDown];
  const UP = [MOUSE.LeftUp, MOUSE.MiddleUp, MOUSE.RightUp];
  const SHIFT = 1, CONTROL = 2, ALT = 4;
  // Keys that type no printable character, as the program's key codes;
  // true where the key still types (KEY_TYPED follows).
  const NAMED_KEYS = {
    Backspace: [8, true], Tab: [9, true], Enter: [10, true], Escape: [27, true], Delete: [127, true],
    ArrowLeft: [256, false], ArrowRight: [257, false], ArrowUp: [258, false], ArrowDown: [259, false],
    Home: [260, false], End: [261, false], PageUp: [262, false], PageDown: [263, false],
  };
  const ICONS = ["", "information", "warning", "error"];

  let canvas = null, context = null, openMenu = null, dialog = null, ended = false;
  const physicalKeys = new Map();  // KeyboardEvent.code to a number of its own
  const element = (id) => document.getElementById(id);
  const call = (name, ...args) => {
    if (!ended && Module["_" + name]) Module["_" + name](...args);
  };

  const style = document.createElement("style");
  style.textContent = `
.vello-window-bar { display: flex; align-items: center; background: #d8d8d8; }
.vello-window-title { flex: 1; padding: 2px 6px; font-size: 14px; white-space: nowrap; overflow: hidden; }
.vello-window-close { font: inherit; font-size: 15px; line-height: 1; background: none; border: 0; padding: 2px 8px; }
.vello-window-close:hover { background: #e81123; color: #fff; }
.vello-menubar { position: relative; user-select: none; }
.vello-menu > button, .vello-menu-items button { font: inherit; background: none; border: 0; padding: 3px 8px; cursor: default; text-align: left; }
.vello-menu > button:hover, .vello-menu > button[aria-expanded="true"], .vello-menu-items button:hover { background: #cfdff5; }
.vello-menu { position: relative; }
.vello-menu-items { position: absolute; top: 100%; left: 0; z-index: 2; display: flex; flex-direction: column; min-width: 16em; background: #f8f8f8; border: 1px solid #888; box-shadow: 2px 2px 4px #0004; padding: 2px 0; }
.vello-menu-items[hidden] { display: none; }
.vello-menu-items hr { width: 100%; margin: 2px 0; border: 0; border-top: 1px solid #bbb; }
.vello-canvas-host canvas { outline: none; }
.vello-dialog { min-width: 18em; max-width: 40em; font-size: 14px; }
.vello-dialog h2 { font-size: 15px; margin: 0 0 8px; }
.vello-dialog p { white-space: pre-wrap; margin: 0 0 12px; }
.vello-dialog.vello-icon-error h2::before { content: "\\26D4  "; }
.vello-dialog.vello-icon-warning h2::before { content: "\\26A0  "; }
.vello-dialog.vello-icon-information h2::before { content: "\\2139  "; }
.vello-dialog menu { display: flex; justify-content: flex-end; gap: 6px; margin: 0; padding: 0; }
`;
  document.head.append(style);

  // "&File" as "File" with its access letter underlined.
  function labelled(button, label) {
    const at = label.indexOf("&");
    if (at < 0 || at + 1 >= label.length) {
      button.textContent = label;
      return;
    }
    const u = document.createElement("u");
    u.textContent = label[at + 1];
    button.append(label.slice(0, at), u, label.slice(at + 2));
  }

  function closeMenu() {
    if (!openMenu) return;
    openMenu.items.hidden = true;
    openMenu.button.setAttribute("aria-expanded", "false");
    openMenu = null;
  }

  function buildMenuBar(description) {
    const bar = element("vello-menubar");
    bar.replaceChildren();
    let menu = null;
    for (const line of description.split("\n")) {
      if (line.startsWith("M ")) {
        const holder = document.createElement("div");
        holder.className = "vello-menu";
        const button = document.createElement("button");
        labelled(button, line.slice(2));
        button.setAttribute("aria-haspopup", "true");
        button.setAttribute("aria-expanded", "false");
        const items = document.createElement("div");
        items.className = "vello-menu-items";
        items.setAttribute("role", "menu");
        items.hidden = true;
        menu = {button, items};
        const self = menu;
        button.addEventListener("click", () => {
          const was = openMenu === self;
          closeMenu();
          if (was) return;
          self.items.hidden = false;
          self.button.setAttribute("aria-expanded", "true");
          openMenu = self;
        });
        holder.append(button, items);
        bar.append(holder);
      } else if (line === "-" && menu) {
        menu.items.append(document.createElement("hr"));
      } else if (line.startsWith("I ") && menu) {
        const rest = line.slice(2);
        const space = rest.indexOf(" ");
        const command = Number(rest.slice(0, space));
        const item = document.createElement("button");
        item.setAttribute("role", "menuitem");
        item.dataset.command = String(command);
        labelled(item, rest.slice(space + 1));
        item.addEventListener("click", () => {
          closeMenu();
          call("velloWebMenuCommand", command);
        });
        menu.items.append(item);
      }
    }
  }

  function modifiers(event) {
    return (event.shiftKey ? SHIFT : 0) | (event.ctrlKey ? CONTROL : 0) | (event.altKey ? ALT : 0);
  }

  function physicalKey(event) {
    const code = event.code || event.key;
    if (!physicalKeys.has(code)) physicalKeys.set(code, physicalKeys.size + 1);
    return physicalKeys.get(code);
  }

  // The program's key code for a key, and whether it types a character.
  function meaning(event) {
    if (NAMED_KEYS[event.key]) return NAMED_KEYS[event.key];
    const f = /^F([1-9]|1[0-2])$/.exec(event.key);
    if (f) return [265 + Number(f[1]) - 1, false];
    if ([...event.key].length === 1) {
      const c = event.key.codePointAt(0);
      // Printable Latin-1 only: nothing else is a char a program compares with.
      if ((c >= 0x20 && c <= 0x7e) || (c >= 0xa0 && c <= 0xff)) return [c, true];
    }
    return [0, false];
  }

  function point(event) {
    const box = canvas.getBoundingClientRect();
    return [Math.floor(event.clientX - box.left), Math.floor(event.clientY - box.top)];
  }

  function listen() {
    canvas.addEventListener("pointerdown", (event) => {
      closeMenu();
      canvas.focus();
      if (event.button > 2) return;
      canvas.setPointerCapture(event.pointerId);
      call("velloWebPointer", DOWN[event.button], ...point(event));
      event.preventDefault();
    });
    canvas.addEventListener("pointerup", (event) => {
      if (event.button > 2) return;
      call("velloWebPointer", UP[event.button], ...point(event));
    });
    canvas.addEventListener("pointermove", (event) => call("velloWebPointer", MOUSE.Move, ...point(event)));
    canvas.addEventListener("contextmenu", (event) => event.preventDefault());
    canvas.addEventListener("keydown", (event) => {
      const [code, types] = meaning(event);
      if (code === 0) return;
      call("velloWebKeyPress", physicalKey(event), code, types ? 1 : 0, modifiers(event));
      event.preventDefault();
    });
    canvas.addEventListener("keyup", (event) => call("velloWebKeyRelease", physicalKey(event), modifiers(event)));
    canvas.addEventListener("blur", () => call("velloWebKeyboardLost"));
  }

  function showDialog(build, icon) {
    if (dialog) dialog.remove();
    dialog = document.createElement("dialog");
    dialog.className = "vello-dialog" + (ICONS[icon] ? " vello-icon-" + ICONS[icon] : "");
    const form = document.createElement("form");
    form.method = "dialog";
    build(form);
    dialog.append(form);
    const shown = dialog;
    dialog.addEventListener("close", () => {
      VelloWindow.answer = shown.returnValue === "ok" ? VelloWindow.pendingAnswer() : "";
      shown.remove();
      if (dialog === shown) dialog = null;
      call("velloWebDialogClosed");
    });
    document.body.append(dialog);
    dialog.showModal();
  }

  function buttons(form, ...labels) {
    const row = document.createElement("menu");
    for (const [label, value] of labels) {
      const b = document.createElement("button");
      b.value = value;
      b.textContent = label;
      row.append(b);
    }
    form.append(row);
    return row;
  }

  function imageData(at, w, h) {
    const bytes = new Uint8ClampedArray(w * h * 4);
    bytes.set(Module.HEAPU8.subarray(at, at + w * h * 4));
    return new ImageData(bytes, w, h);
  }

  document.addEventListener("pointerdown", (event) => {
    if (openMenu && !element("vello-menubar").contains(event.target)) closeMenu();
  });
  // Leaving the page is the window's close button.
  window.addEventListener("pagehide", () => { if (canvas) call("velloWebCloseRequest"); });
  Vello.onExit(() => { ended = true; });

  return {
    answer: "",
    pendingAnswer: () => "",
    open(width, height, title, menu) {
      const host = element("vello-canvas-host");
      let heading = element("vello-window-title");
      if (!heading) {
        // The window's title bar, with its close button (which only asks).
        const bar = document.createElement("div");
        bar.className = "vello-window-bar";
        heading = document.createElement("span");
        heading.id = "vello-window-title";
        heading.className = "vello-window-title";
        const close = document.createElement("button");
        close.id = "vello-window-close";
        close.className = "vello-window-close";
        close.title = "Close";
        close.setAttribute("aria-label", "Close");
        close.textContent = "\u00d7";
        close.addEventListener("click", () => call("velloWebCloseRequest"));
        bar.append(heading, close);
        element("vello-window").prepend(bar);
      }
      heading.textContent = title;
      buildMenuBar(menu);
      canvas = document.createElement("canvas");
      canvas.id = "vello-canvas";
      canvas.width = width;
      canvas.height = height;
      canvas.style.width = width + "px";
      canvas.style.height = height + "px";
      canvas.tabIndex = 0;
      context = canvas.getContext("2d", {alpha: false});
      host.replaceChildren(canvas);
      listen();
      element("vello-window").hidden = false;
    },
    close() {
      closeMenu();
      if (dialog) dialog.close();
      element("vello-window").hidden = true;
      element("vello-canvas-host").replaceChildren();
      element("vello-menubar").replaceChildren();
      canvas = null;
      context = null;
    },
    paint(at, x, y, w, h) {
      if (context) context.putImageData(imageData(at, w, h), x, y);
    },
    setVisible(flag) {
      if (canvas) element("vello-window").hidden = !flag;
    },
    setTitle(title) {
      const heading = element("vello-window-title");
      if (heading) heading.textContent = title;
    },
    messageBox(caption, text, icon) {
      VelloWindow.pendingAnswer = () => "";
      showDialog((form) => {
        const h = document.createElement("h2");
        h.textContent = caption;
        const p = document.createElement("p");
        p.textContent = text;
        form.append(h, p);
        buttons(form, ["OK", "ok"]).firstChild.autofocus = true;
      }, icon);
    },
    askSaveFile() {
      let input = null;
      showDialog((form) => {
        const h = document.createElement("h2");
        h.textContent = "Save picture";
        const label = document.createElement("label");
        label.textContent = "File name: ";
        input = document.createElement("input");
        input.name = "file";
        input.value = "picture.bmp";
        input.size = 30;
        label.append(input);
        const p = document.createElement("p");
        p.append(label);
        form.append(h, p);
        buttons(form, ["Save", "ok"], ["Cancel", "cancel"]);
      }, 0);
      VelloWindow.pendingAnswer = () => input.value.trim();
      input.select();
    },
    // Hands a file the program wrote to the browser, then removes it.
    download(path, name) {
      let bytes;
      try {
        bytes = FS.readFile(path);
        FS.unlink(path);
      } catch (e) {
        return;
      }
      const url = URL.createObjectURL(new Blob([bytes], {type: "image/bmp"}));
      VelloWindow.lastDownload = {name, bytes};
      const a = document.createElement("a");
      a.href = url;
      a.download = name;
      document.body.append(a);
      a.click();
      a.remove();
      setTimeout(() => URL.revokeObjectURL(url), 60000);
    },
    copy(at, w, h) {
      const copyCanvas = document.createElement("canvas");
      copyCanvas.width = w;
      copyCanvas.height = h;
      copyCanvas.getContext("2d").putImageData(imageData(at, w, h), 0, 0);
      // The clipboard takes a promise, so the menu click's permission holds.
      const png = new Promise((resolve) => copyCanvas.toBlob(resolve, "image/png"));
      VelloWindow.lastCopy = png;
      if (navigator.clipboard && window.ClipboardItem) {
        navigator.clipboard.write([new ClipboardItem({"image/png": png})])
          .catch((e) => console.warn("VelloLib: the picture could not be put on the clipboard: " + e.message));
      }
    },
  };
})();
