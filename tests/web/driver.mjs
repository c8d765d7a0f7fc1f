// driver.mjs: runs VelloLib's pages in Debian's headless Chromium, served
// by tools/web/serve.py, and types into their console panel with real key
// events. Shared by the page tests and the page figures (bench/web/).
import {spawn} from "node:child_process";
import path from "node:path";
import {fileURLToPath} from "node:url";
import puppeteer from "puppeteer-core";

const here = path.dirname(fileURLToPath(import.meta.url));
export const sourceDir = path.resolve(here, "../..");

// Serves `folder` on a free port of 127.0.0.1; resolves to {url, stop}.
// A plain server sends no isolation headers.
export function startServer(folder, {plain = false} = {}) {
  const server = spawn("python3", [path.join(sourceDir, "tools/web/serve.py"), folder, "--port", "0",
                                   ...(plain ? ["--plain"] : [])],
                       {stdio: ["ignore", "pipe", "inherit"]});
  // A run that dies on the way leaves no server behind.
  process.on("exit", () => server.kill());
  return new Promise((resolve, reject) => {
    let seen = "";
    server.stdout.on("data", (data) => {
      seen += data;
      const found = seen.match(/http:\/\/127\.0\.0\.1:\d+\//);
      if (found) resolve({url: found[0], stop: () => server.kill()});
    });
    server.on("exit", (code) => reject(new Error(`serve.py ended (${code}) before serving`)));
  });
}

// Debian's Chromium, headless; its sandbox cannot start as root.
export function launchBrowser() {
  const args = process.getuid && process.getuid() === 0 ? ["--no-sandbox"] : [];
  return puppeteer.launch({executablePath: process.env.VELLO_CHROMIUM || "/usr/bin/chromium", headless: true, args});
}

// A program's page, started; the page's errors are kept for the report.
export async function openProgram(browser, url, name) {
  const page = await browser.newPage();
  page.velloErrors = [];
  page.velloDebug = [];
  page.on("pageerror", (error) => page.velloErrors.push(error.message));
  page.on("console", (message) => {
    if (message.type() === "debug") page.velloDebug.push(message.text());
    if (message.type() === "error") page.velloErrors.push(message.text());
  });
  await page.goto(`${url}${name}/index.html`);
  await page.waitForFunction(() => typeof Vello !== "undefined" && Vello.transcript.startMs > 0);
  await page.focus("#vello-input");
  return page;
}

export async function typeLine(page, text) {
  await page.keyboard.type(text);
  await page.keyboard.press("Enter");
}

// Ctrl+KEY, as a terminal's user presses it.
export async function pressControl(page, key) {
  await page.keyboard.down("Control");
  await page.keyboard.press(key);
  await page.keyboard.up("Control");
}

export function waitForTitle(page, title, timeout = 30000) {
  return page.waitForFunction((t) => document.title === t, {timeout}, title);
}

export function waitForOutput(page, text, timeout = 30000) {
  return page.waitForFunction((t) => Vello.transcript.stdout.includes(t), {timeout}, text);
}

export async function waitForExit(page, timeout = 30000) {
  await page.waitForFunction(() => Vello.transcript.exitStatus !== null, {timeout});
}

// What the program wrote, as bytes, and how it ended.
export async function transcriptOf(page) {
  const t = await page.evaluate(() => Vello.transcript);
  return {stdout: Buffer.from(t.stdout, "latin1"), stderr: Buffer.from(t.stderr, "latin1"), status: t.exitStatus,
          title: await page.title(), firstOutputMs: t.firstOutputMs};
}
