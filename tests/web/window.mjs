// window.mjs: the graphics programs' windows in the page, driven with real
// pointer and key events in headless Chromium: the trees clicked through
// their orders with every picture pixel for pixel the Linux reference, the
// partial trees drawing only branches of the full ones, zellika solving and
// drawing its boards, and File > Save's download holding exactly what the
// canvas shows; picture files drawn alike by the page and the Linux build.
//   node window.mjs WEB_DIR LINUX_BUILD
import {execFileSync} from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import * as driver from "./driver.mjs";

const [webDir, linuxBuild, only] = process.argv.slice(2);
if (!webDir || !linuxBuild) {
  console.error("usage: node window.mjs WEB_DIR LINUX_BUILD [PART OF A CASE'S NAME]");
  process.exit(2);
}
const checks = (folder, name) => path.join(driver.sourceDir, "tests", folder, "checks", name);
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// The canvas's pixels as 0xRRGGBB numbers.
async function canvasPixels(page) {
  const {width, height, data} = await page.$eval("#vello-canvas", (canvas) => {
    const d = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height).data;
    let bytes = "";
    for (let i = 0; i < d.length; i++) bytes += String.fromCharCode(d[i]);
    return {width: canvas.width, height: canvas.height, data: btoa(bytes)};
  });
  const rgba = Buffer.from(data, "base64");
  const pixels = new Uint32Array(width * height);
  for (let i = 0; i < pixels.length; i++) pixels[i] = (rgba[4 * i] << 16) | (rgba[4 * i + 1] << 8) | rgba[4 * i + 2];
  return {width, height, pixels};
}

// A reference PNG, decoded by the browser without colour conversion.
async function pngPixels(page, file) {
  const {width, height, data} = await page.evaluate(async (base64) => {
    const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
    const bitmap = await createImageBitmap(new Blob([bytes], {type: "image/png"}),
                                           {colorSpaceConversion: "none", premultiplyAlpha: "none"});
    const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
    const c = canvas.getContext("2d");
    c.drawImage(bitmap, 0, 0);
    const d = c.getImageData(0, 0, bitmap.width, bitmap.height).data;
    let out = "";
    for (let i = 0; i < d.length; i++) out += String.fromCharCode(d[i]);
    return {width: bitmap.width, height: bitmap.height, data: btoa(out)};
  }, fs.readFileSync(file).toString("base64"));
  const rgba = Buffer.from(data, "base64");
  const pixels = new Uint32Array(width * height);
  for (let i = 0; i < pixels.length; i++) pixels[i] = (rgba[4 * i] << 16) | (rgba[4 * i + 1] << 8) | rgba[4 * i + 2];
  return {width, height, pixels};
}

// The pixels of a BMP file we wrote: 24 or 32 bits, bottom-up or top-down.
function bmpPixels(bytes) {
  if (bytes.toString("latin1", 0, 2) !== "BM") throw new Error("not a BMP file");
  const offset = bytes.readUInt32LE(10), width = bytes.readInt32LE(18), rawHeight = bytes.readInt32LE(22);
  const bits = bytes.readUInt16LE(28), height = Math.abs(rawHeight);
  const rowBytes = Math.ceil((width * bits) / 32) * 4, step = bits / 8;
  const pixels = new Uint32Array(width * height);
  for (let y = 0; y < height; y++) {
    const row = offset + (rawHeight > 0 ? height - 1 - y : y) * rowBytes;
    for (let x = 0; x < width; x++) {
      const at = row + x * step;
      pixels[y * width + x] = (bytes[at + 2] << 16) | (bytes[at + 1] << 8) | bytes[at];
    }
  }
  return {width, height, pixels};
}

function differences(a, b) {
  if (a.width !== b.width || a.height !== b.height) return `size ${a.width}x${a.height}, expected ${b.width}x${b.height}`;
  let count = 0, first = -1;
  for (let i = 0; i < a.pixels.length; i++) {
    if (a.pixels[i] !== b.pixels[i]) {
      count++;
      if (first < 0) first = i;
    }
  }
  if (count === 0) return "";
  const x = first % a.width, y = Math.floor(first / a.width);
  return `${count} pixels differ, the first at (${x}, ${y}): ${a.pixels[first].toString(16)} ` +
         `instead of ${b.pixels[first].toString(16)}`;
}

// Polls the canvas until it equals `expected` (the tick shows a drawing
// within 50 ms; a deep tree takes the wasm a while to draw).
async function awaitPicture(page, expected, timeout = 20000) {
  const deadline = Date.now() + timeout;
  let problem = "";
  do {
    problem = differences(await canvasPixels(page), expected);
    if (!problem) return "";
    await sleep(100);
  } while (Date.now() < deadline);
  return problem;
}

// The canvas once it has not changed for a few ticks.
async function settledCanvas(page) {
  let last = await canvasPixels(page);
  for (let i = 0; i < 100; i++) {
    await sleep(200);
    const now = await canvasPixels(page);
    if (!differences(now, last)) return now;
    last = now;
  }
  return last;
}

// The program has ended and asks for Enter, as on a terminal.
async function answerExitPrompt(page) {
  await driver.waitForTitle(page, "Press [Enter] to exit");
  await page.focus("#vello-input");
  await page.keyboard.press("Enter");
  await driver.waitForExit(page);
}

async function clickCanvas(page, x, y) {
  const box = await (await page.$("#vello-canvas")).boundingBox();
  await page.mouse.click(box.x + x, box.y + y);
}

async function openWindow(browser, server, program, {env = {}} = {}) {
  const page = await browser.newPage();
  page.velloErrors = [];
  page.on("pageerror", (error) => page.velloErrors.push(error.message));
  // The environment a Linux run would be given, set before the program starts.
  // The page hands its module over as window.Module, before the program loads.
  await page.evaluateOnNewDocument((variables) => {
    Object.defineProperty(window, "Module", {
      configurable: true,
      set(module) {
        module.preRun = [() => Object.assign(ENV, variables)];
        Object.defineProperty(window, "Module", {value: module, writable: true, configurable: true});
      },
    });
  }, env);
  await page.goto(`${server.url}${program}/index.html`);
  await page.waitForSelector("#vello-canvas", {timeout: 30000});
  return page;
}

const ORDERS = [0, 1, 2, 3, 4, 5];

async function treesFull(browser, server, problems) {
  const page = await openWindow(browser, server, "trees-full-demo");
  // The program names its window just after the window opens.
  await page
    .waitForFunction(() => document.querySelector("#vello-window-title").textContent === "Recursive Trees", {
      timeout: 10000,
    })
    .catch(() => {});
  const title = await page.$eval("#vello-window-title", (e) => e.textContent);
  if (title !== "Recursive Trees") problems.push(`window title ${JSON.stringify(title)}`);
  let problem = await awaitPicture(page, await pngPixels(page, checks("trees", "blank.png")));
  if (problem) problems.push(`before the first click: ${problem}`);
  for (const order of ORDERS) {
    await clickCanvas(page, 50 + 10 * order, 50);
    problem = await awaitPicture(page, await pngPixels(page, checks("trees", `order${order}.png`)));
    if (problem) problems.push(`order ${order}: ${problem}`);
  }
  await clickCanvas(page, 300, 300);
  await answerExitPrompt(page);
  const t = await driver.transcriptOf(page);
  const expected = fs.readFileSync(checks("trees", "full.txt"));
  if (!t.stdout.equals(expected)) problems.push(`transcript ${JSON.stringify(t.stdout.toString())}`);
  if (t.status !== 0) problems.push(`exit status ${t.status}`);
  return page;
}

// Each random tree may leave branches out, but it draws in the trees'
// colours only where the full tree of its order draws, and its trunk.
async function treesPartial(browser, server, problems) {
  const page = await openWindow(browser, server, "trees-partial-demo");
  for (const order of ORDERS) {
    await clickCanvas(page, 50 + 10 * order, 50);
    const full = await pngPixels(page, checks("trees", `order${order}.png`));
    await sleep(300);
    const shown = await settledCanvas(page);
    // A branch drawn over another in the full tree may be missing here, so
    // the colour below it shows: only where a pixel is drawn is compared.
    let strays = 0;
    for (let i = 0; i < shown.pixels.length; i++) {
      const p = shown.pixels[i];
      if (p !== 0xffffff && (full.pixels[i] === 0xffffff || (p !== 0x2e8b57 && p !== 0x8b7765))) strays++;
    }
    if (strays) problems.push(`order ${order}: ${strays} pixels that the full tree does not have`);
    if (shown.pixels[599 * 600 + 300] === 0xffffff) problems.push(`order ${order}: no trunk`);
  }
  await clickCanvas(page, 300, 300);
  await answerExitPrompt(page);
  const t = await driver.transcriptOf(page);
  if (!t.stdout.equals(fs.readFileSync(checks("trees", "full.txt")))) problems.push("transcript differs");
  return page;
}

// A board's frame, squares and colours are ours and equal Linux's; the
// digits are the browser's text, which may differ at its antialiased
// edges, so a differing pixel must lie next to dark ink in either picture.
function boardDifferences(shown, reference) {
  if (shown.width !== reference.width || shown.height !== reference.height) return "size differs";
  const dark = (p) => ((p >> 16) & 255) < 0x90 && ((p >> 8) & 255) < 0x90 && (p & 255) < 0x90;
  const nearInk = (x, y) => {
    for (let dy = -2; dy <= 2; dy++) {
      for (let dx = -2; dx <= 2; dx++) {
        const i = (y + dy) * shown.width + x + dx;
        if (x + dx >= 0 && x + dx < shown.width && y + dy >= 0 && y + dy < shown.height &&
            (dark(shown.pixels[i]) || dark(reference.pixels[i]))) return true;
      }
    }
    return false;
  };
  let away = 0, inked = 0;
  for (let y = 0; y < shown.height; y++) {
    for (let x = 0; x < shown.width; x++) {
      const i = y * shown.width + x;
      if (dark(shown.pixels[i])) inked++;
      if (shown.pixels[i] !== reference.pixels[i] && !nearInk(x, y)) away++;
    }
  }
  if (away) return `${away} pixels differ away from the digits`;
  if (inked === 0) return "no digits drawn";
  return "";
}

async function zellika(browser, server, problems) {
  const boards = [{seed: "1", columns: "9", picture: "nine-solved"}, {seed: "7", columns: "25", picture: "twenty-five-solved"}];
  let last = null;
  for (const board of boards) {
    const page = await openWindow(browser, server, "zellika-seeded-probe", {env: {ZELLIKA_TEST_SEED: board.seed}});
    await driver.waitForOutput(page, "How many columns? [0 to exit]: ");
    await page.focus("#vello-input");
    await driver.typeLine(page, board.columns);
    await driver.waitForOutput(page, "The board can be solved, and one such solution is drawn above.\n");
    await sleep(200);
    const problem = boardDifferences(await settledCanvas(page), await pngPixels(page, checks("zellika", `${board.picture}.png`)));
    if (problem) problems.push(`${board.columns} columns: ${problem}`);
    await driver.typeLine(page, "0");
    await driver.waitForOutput(page, "Click the mouse anywhere in the window to exit.\n");
    await clickCanvas(page, 480, 180);
    await answerExitPrompt(page);
    const t = await driver.transcriptOf(page);
    if (!t.stdout.equals(fs.readFileSync(checks("zellika", `${board.picture}.txt`)))) {
      problems.push(`${board.columns} columns: transcript ${JSON.stringify(t.stdout.toString())}`);
    }
    if (last) await last.close();
    last = page;
  }
  return last;
}

async function chooseMenu(page, menu, command) {
  await page.evaluate((label) => {
    for (const b of document.querySelectorAll(".vello-menu > button")) if (b.textContent === label) b.click();
  }, menu);
  await page.click(`.vello-menu-items button[data-command="${command}"]`);
}

// File > Save picture downloads our BMP of exactly the canvas; Cancel
// downloads nothing; Edit > Copy puts a PNG on the clipboard.
async function savePicture(browser, server, problems) {
  const page = await openWindow(browser, server, "trees-full-demo");
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), "vello-downloads-"));
  try {
    const session = await page.target().createCDPSession();
    await session.send("Browser.setDownloadBehavior", {behavior: "allow", downloadPath: folder});
    for (const order of [0, 1, 2, 3]) await clickCanvas(page, 50 + order, 50);
    const shown = await settledCanvas(page);

    await chooseMenu(page, "File", 320);
    await page.waitForSelector("dialog[open] button[value=cancel]");
    await page.click("dialog[open] button[value=cancel]");
    await chooseMenu(page, "File", 320);
    await page.waitForSelector("dialog[open] input");
    // A name without an extension gets ".bmp", as in the Linux dialog.
    await page.$eval("dialog[open] input", (input) => { input.value = "tree"; });
    await page.click("dialog[open] button[value=ok]");
    const file = path.join(folder, "tree.bmp");
    for (let i = 0; i < 100 && !fs.existsSync(file); i++) await sleep(100);
    await sleep(200);
    const files = fs.readdirSync(folder);
    if (files.length !== 1) problems.push(`downloads: ${files.join(", ") || "none"}`);
    if (fs.existsSync(file)) {
      const problem = differences(bmpPixels(fs.readFileSync(file)), shown);
      if (problem) problems.push(`the saved BMP: ${problem}`);
    }

    const context = browser.defaultBrowserContext();
    await context.overridePermissions(server.url, ["clipboard-read", "clipboard-write", "clipboard-sanitized-write"]);
    await chooseMenu(page, "Edit", 360);
    const types = await page.evaluate(async () => {
      let why = "";
      for (let i = 0; i < 50; i++) {
        try {
          const items = await navigator.clipboard.read();
          if (items.length && items[0].types.includes("image/png")) return items[0].types;
        } catch (e) {
          why = e.message;  // not written yet, or not readable
        }
        await new Promise((r) => setTimeout(r, 100));
      }
      return [why];
    });
    if (!types.includes("image/png")) problems.push(`the clipboard holds ${JSON.stringify(types)}`);
    if (await page.$("#vello-window[hidden]")) problems.push("the window went away");
  } finally {
    fs.rmSync(folder, {recursive: true, force: true});
  }
  return page;
}

// The window's own File > Exit ends the program at once with status 0.
async function menuExit(browser, server, problems) {
  const page = await openWindow(browser, server, "trees-full-demo");
  await clickCanvas(page, 50, 50);
  await chooseMenu(page, "File", 323);
  await driver.waitForExit(page);
  const t = await driver.transcriptOf(page);
  if (t.status !== 0) problems.push(`exit status ${t.status}`);
  return page;
}

// The backend contract suite's page: its web driver's requests come as
// console lines, each acted on with real input and answered by a line.
const DRIVER_REQUEST = "@@vello-driver ";

async function waitUntil(test, timeout) {
  const deadline = Date.now() + timeout;
  for (;;) {
    const value = await test();
    if (value || Date.now() >= deadline) return value;
    await sleep(50);
  }
}

async function clipboardTypes(page) {
  return page.evaluate(async () => {
    for (let i = 0; i < 40; i++) {
      try {
        const items = await navigator.clipboard.read();
        if (items.length && items[0].types.some((t) => t.startsWith("image/"))) return items[0].types;
      } catch (e) {
        // not written yet
      }
      await new Promise((r) => setTimeout(r, 50));
    }
    return [];
  });
}

async function act(page, request) {
  const [verb, ...rest] = request.split(" ");
  const [x, y] = rest.map(Number);
  const box = async () => (await page.$("#vello-canvas")).boundingBox();
  switch (verb) {
  case "opened":
    return (await waitUntil(() => page.$("#vello-window:not([hidden]) #vello-canvas"), 5000)) ? "1" : "0";
  case "shows": {
    const expected = rest[0] === "1", title = rest.slice(1).join(" ");
    const shows = () => page.evaluate((t) => !document.getElementById("vello-window").hidden &&
      document.getElementById("vello-window-title")?.textContent === t, title);
    await waitUntil(async () => (await shows()) === expected, 2000);
    return (await shows()) ? "1" : "0";
  }
  case "pixel":
    return String(await page.$eval("#vello-canvas", (c, px, py) => {
      const d = c.getContext("2d").getImageData(px, py, 1, 1).data;
      return (d[0] << 16) | (d[1] << 8) | d[2];
    }, x, y));
  case "click": {
    const b = await box();
    await page.mouse.click(b.x + x + 0.5, b.y + y + 0.5);
    return "ok";
  }
  case "drag": {
    const b = await box();
    await page.mouse.move(b.x + x + 0.5, b.y + y + 0.5);
    await page.mouse.down();
    await page.mouse.move(b.x + x + 1.5, b.y + y + 0.5);
    await page.mouse.up();
    return "ok";
  }
  case "type-a":
    await page.focus("#vello-canvas");
    await page.keyboard.press("a");
    return "ok";
  case "close":
    await page.click("#vello-window-close");
    return "ok";
  case "dialog": {
    const title = rest.join(" ");
    const seen = await waitUntil(() => page.evaluate((t) => {
      const d = document.querySelector("dialog[open]");
      return d !== null && d.querySelector("h2")?.textContent === t;
    }, title), 10000);
    if (seen) await page.click("dialog[open] button[value=ok]");
    return seen ? "1" : "0";
  }
  case "save-cancel": {
    await chooseMenu(page, "File", 320);
    const seen = await waitUntil(() => page.$("dialog[open] button[value=cancel]"), 2000);
    if (!seen) return "0";
    await page.click("dialog[open] button[value=cancel]");
    return (await waitUntil(async () => (await page.$("dialog[open]")) === null, 2000)) ? "1" : "0";
  }
  case "copy":
    await chooseMenu(page, "Edit", 360);
    return (await clipboardTypes(page)).length ? "image" : "";
  default:
    throw new Error(`unknown request ${request}`);
  }
}

async function contract(browser, server, problems) {
  await browser.defaultBrowserContext().overridePermissions(server.url, ["clipboard-read", "clipboard-write",
                                                                          "clipboard-sanitized-write"]);
  const page = await browser.newPage();
  page.velloErrors = [];
  page.on("pageerror", (error) => page.velloErrors.push(error.message));
  await page.goto(`${server.url}backend-contract-probe/index.html`);
  await page.waitForFunction(() => typeof Vello !== "undefined" && Vello.transcript.startMs > 0);
  let seen = 0;
  const deadline = Date.now() + 120000;
  for (;;) {
    const {stdout, ended} = await page.evaluate(() => ({stdout: Vello.transcript.stdout,
                                                        ended: Vello.transcript.exitStatus !== null}));
    const at = stdout.indexOf(DRIVER_REQUEST, seen);
    const end = at < 0 ? -1 : stdout.indexOf("\n", at);
    if (end >= 0) {
      const answer = await act(page, stdout.slice(at + DRIVER_REQUEST.length, end));
      seen = end + 1;
      await page.evaluate((text) => Vello.typeLine(text), answer);
      continue;
    }
    if (ended || Date.now() > deadline) break;
    await sleep(20);
  }
  const t = await driver.transcriptOf(page);
  const output = t.stdout.toString();
  if (process.env.VELLO_WEB_VERBOSE) console.log(output);
  for (const failure of output.matchAll(/^\[  FAILED  \] .*$/gm)) problems.push(failure[0]);
  if (!/^\[  PASSED  \] /m.test(output)) problems.push("the suite did not pass:\n" + output.slice(-3000));
  if (t.status !== 0) problems.push(`exit status ${t.status}`);
  return page;
}

// The same program on Linux (under its own Xvfb, the exit prompt answered
// by the end of the input) and in the page must print the same lines.
async function pictures(browser, server, problems) {
  const program = path.resolve(linuxBuild, "tests/web/pictures/pictures-probe");
  const linux = execFileSync(path.join(driver.sourceDir, "tests/support/with-xvfb"), [program],
                             {cwd: path.dirname(program), input: "", stdio: ["pipe", "pipe", "inherit"]});
  const page = await openWindow(browser, server, "pictures-probe");
  await answerExitPrompt(page);
  const web = (await driver.transcriptOf(page)).stdout;
  if (!web.equals(linux)) problems.push(`output differs:\n  linux ${JSON.stringify(linux.toString())}\n  web   ${JSON.stringify(web.toString())}`);
  return page;
}

// The browser's keys as the program's codes: named keys, function keys,
// a shifted letter (Shift alone reports nothing), each press paired with
// its release and a character's KEY_TYPED between them.
async function keys(browser, server, problems) {
  const page = await openWindow(browser, server, "keys-probe");
  await driver.waitForOutput(page, "ready\n");
  await clickCanvas(page, 10, 10);
  for (const key of ["ArrowLeft", "Enter", "F5", "Escape"]) await page.keyboard.press(key);
  await page.keyboard.down("Shift");
  await page.keyboard.press("B");
  await page.keyboard.up("Shift");
  await page.keyboard.press("q");
  await answerExitPrompt(page);
  const lines = (await driver.transcriptOf(page)).stdout.toString().split("\n").filter((l) => l !== "").slice(1);
  const expected = ["0 256 0", "1 256 0", "0 10 0", "2 10 0", "1 10 0", "0 269 0", "1 269 0",
                    "0 27 0", "2 27 0", "1 27 0", "0 66 1", "2 66 1", "1 66 1", "0 113 0", "2 113 0", "1 113 0"];
  if (lines.join("|") !== expected.join("|")) problems.push(`key events ${JSON.stringify(lines)}`);
  return page;
}

const cases = [
  {name: "the backend contract suite on the page's backend", program: "backend-contract-probe", run: contract},
  {name: "trees-full-demo clicked through its orders", program: "trees-full-demo", run: treesFull},
  {name: "trees-partial-demo draws only branches of the full trees", program: "trees-partial-demo", run: treesPartial},
  {name: "zellika-demo solves and draws its boards", program: "zellika-seeded-probe", run: zellika},
  {name: "File > Save picture downloads the canvas as our BMP", program: "trees-full-demo", run: savePicture},
  {name: "File > Exit ends the program", program: "trees-full-demo", run: menuExit},
  {name: "picture files are drawn as on Linux", program: "pictures-probe", run: pictures},
  {name: "keys reach the program with its codes", program: "keys-probe", run: keys},
];

const started = Date.now();
const server = await driver.startServer(webDir);
const browser = await driver.launchBrowser();
let failed = 0, skipped = 0, passed = 0;
try {
  for (const [index, testCase] of cases.entries()) {
    if (only && !testCase.name.includes(only)) continue;
    if (!fs.existsSync(path.join(webDir, testCase.program, "index.html"))) {
      console.log(`ok ${index + 1} - ${testCase.name} # SKIP no ${testCase.program} page in this build`);
      skipped++;
      continue;
    }
    const problems = [];
    let page = null;
    try {
      page = await testCase.run(browser, server, problems);
      if (page.velloErrors.length) problems.push(`page errors: ${page.velloErrors.join("; ")}`);
    } catch (error) {
      problems.push(String(error && error.stack || error));
    } finally {
      if (page) await page.close();
    }
    console.log(`${problems.length ? "not ok" : "ok"} ${index + 1} - ${testCase.name}`);
    for (const problem of problems) console.log(`  # ${problem}`);
    if (problems.length) failed++; else passed++;
  }
} finally {
  await browser.close();
  server.stop();
}
console.log(`# ${passed} of ${cases.length} passed, ${skipped} skipped, in ${((Date.now() - started) / 1000).toFixed(1)} s`);
process.exit(failed ? 1 : 0);
