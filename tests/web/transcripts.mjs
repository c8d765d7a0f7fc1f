// transcripts.mjs: the console programs' dialogues in the browser, byte for
// byte against the same program built for Linux given the same input
// through a pipe (where output is plain text too), with the same exit
// status. The typing goes through the panel's real key events: Enter,
// Ctrl+D (end of input) and Ctrl+C (interrupt).
//   node transcripts.mjs WEB_DIR LINUX_BUILD
import {spawn} from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import * as driver from "./driver.mjs";

const [webDir, linuxBuild] = process.argv.slice(2);
if (!webDir || !linuxBuild) {
  console.error("usage: node transcripts.mjs WEB_DIR LINUX_BUILD");
  process.exit(2);
}
const linuxPrograms = Object.fromEntries(fs.readFileSync(path.join(linuxBuild, "vello-programs.txt"), "utf8")
  .trim().split("\n").map((l) => l.split(" ")));
// The tests' own program, which the Linux build makes after its list.
linuxPrograms["web-probe"] = path.join(linuxBuild, "tests/web/probe/web-probe");

const FANGS_PROMPT = "Enter a positive integer [or 0 to quit]: ";
const line = (text) => ({line: text});
const partial = (text) => ({partial: text});  // typed, then Ctrl+D: handed over without a line break
const END = {end: true};                       // Ctrl+D on an empty line: end of input
const EXIT = {exitPrompt: true};               // Enter once the title asks for it

// Each case: the program, the keys, and for Linux the same input as bytes.
const cases = [
  {name: "fangs-demo examples", program: "fangs-demo", steps: [
    ...["1260", "1435", "1827", "1000", "7", "100", "12345", "10", "11", "12", "21", "125460", "102510",
        "126000", "1426519237", "1234567890", "0"].map(line), EXIT],
   // The panel echoes what was typed, as a terminal does; the program never sees the echo.
   panelShows: ["1426519237\n", "Press [Enter] to exit"]},
  {name: "fangs-demo unusable answers", program: "fangs-demo", steps: [
    ...["x", "12 34", "  1260  ", "-5", "99999999999", "1e3", "", "0"].map(line), EXIT]},
  // Far more than the page's input area holds at once, in one line.
  {name: "fangs-demo a very long line", program: "fangs-demo", steps: [
    {filled: "1".repeat(200000)}, line("1260"), line("0"), EXIT]},
  // Typed ahead, more than the area holds: the exit prompt throws it all
  // away, as a terminal's flush does, and still waits for Enter.
  {name: "fangs-demo a long line typed ahead of the exit prompt", program: "fangs-demo", steps: [
    {typedAhead: ["0", "9".repeat(200000)]}, {...EXIT, stillWaits: true}]},
  // Pasted lines are typed lines; the last one stays in the input until Enter.
  {name: "fangs-demo pasted lines", program: "fangs-demo", steps: [
    {pasted: "1260\r\n1435\n0"}, line(""), EXIT]},
  {name: "fangs-demo no input", program: "fangs-demo", steps: [END]},
  {name: "fangs-demo end of input after a number", program: "fangs-demo", steps: [line("1260"), END]},
  // The panel's button for keyboards without Ctrl.
  {name: "fangs-demo end of input by the panel's button", program: "fangs-demo", steps: [
    line("1260"), {click: "#vello-end-input"}]},
  {name: "fangs-demo end of input after bad text", program: "fangs-demo", steps: [partial("x"), END]},
  {name: "fangs-demo last line unterminated", program: "fangs-demo", steps: [line("1260"), partial("0"), END]},
  {name: "fangs-demo interrupted at the prompt", program: "fangs-demo", interruptAfter: FANGS_PROMPT,
   steps: [partial("12")]},
  // A server without the isolation headers: the page's service worker adds
  // them, and after one reload the program runs as from vello web --serve.
  {name: "fangs-demo from a plain server", program: "fangs-demo", plain: true,
   steps: [line("1260"), line("0"), EXIT]},
  // The word game: its console beside the window (a window backend for the
  // page must be there; the Linux program runs under its own Xvfb).
  {name: "quarble-demo forced board", program: "quarble-demo", window: true, steps: [
    ...["n", "n", "y", "RATEAQDQTEQQQQQQ", "rate", "tear", "rate", "xyzzy", "te", "", "n"].map(line), EXIT]},
  {name: "quarble-demo big board and unclear answers", program: "quarble-demo", window: true, steps: [
    ...["maybe", "yes", "", "Yellow", "y", "RATEAQDQTEQQQQQQQQQQQQQQQ and more", "", "nope", "n"].map(line), EXIT]},
  // Ctrl+C while the program computes without reading or writing.
  {name: "web-probe interrupted while busy", program: "web-probe", interruptAfter: "(empty ends): ",
   steps: [line("busy:1000000000000000")], stoppedByPage: true},
  // The dictionary and the other files packed into the page are found as on Linux.
  {name: "web-probe finds its files", program: "web-probe", steps: [
    ...["apple", "zzzq", "prefix:appl", "prefix:qqx", "file:notes.txt", "file:images/caption.txt",
        "file:missing.txt", "file:images", ""].map(line), EXIT]},
];

function pipeInput(steps) {
  let bytes = "";
  for (const step of steps) {
    if (step.line !== undefined) bytes += step.line + "\n";
    if (step.partial !== undefined) bytes += step.partial;
    if (step.filled !== undefined) bytes += step.filled + "\n";
    if (step.typedAhead !== undefined) bytes += step.typedAhead.map((text) => text + "\n").join("");
    if (step.pasted !== undefined) bytes += step.pasted.replace(/\r\n/g, "\n");
    if (step.exitPrompt) bytes += "\n";
  }
  return Buffer.from(bytes, "utf8");
}

// The Linux program with the same input; Ctrl+C is SIGINT once it prompted.
function runLinux(testCase) {
  const program = path.resolve(linuxPrograms[testCase.program]);
  const command = testCase.window ? [path.join(driver.sourceDir, "tests/support/with-xvfb"), program] : [program];
  const child = spawn(command[0], command.slice(1), {cwd: path.dirname(program), stdio: ["pipe", "pipe", "pipe"]});
  const out = [], err = [];
  let seen = "";
  child.stdout.on("data", (data) => {
    out.push(data);
    seen += data;
    if (testCase.interruptAfter && seen.includes(testCase.interruptAfter) && !child.interrupted) {
      child.interrupted = true;
      child.stdin.write(pipeInput(testCase.steps), () => setTimeout(() => child.kill("SIGINT"), 100));
    }
  });
  child.stderr.on("data", (data) => err.push(data));
  // A program that ends before reading all its input is compared as it is.
  child.stdin.on("error", () => {});
  if (!testCase.interruptAfter) child.stdin.end(pipeInput(testCase.steps));
  return new Promise((resolve) => child.on("error", (error) => resolve({
    stdout: Buffer.alloc(0), stderr: Buffer.from(`cannot start ${program}: ${error.message}`), status: null}))
    .on("close", (code, signal) => resolve({
    stdout: Buffer.concat(out), stderr: Buffer.concat(err), status: signal ? 128 + {SIGINT: 2}[signal] : code})));
}

async function runPage(browser, servers, testCase) {
  const page = await driver.openProgram(browser, (testCase.plain ? servers.plain : servers.isolating).url,
                                        testCase.program);
  const titles = [];
  try {
    // The console's title is set before the program's first output.
    await page.waitForFunction(() => Vello.transcript.firstOutputMs !== null, {timeout: 30000});
    titles.push(await page.title());
    if (testCase.interruptAfter) await driver.waitForOutput(page, testCase.interruptAfter);
    for (const step of testCase.steps) {
      if (step.line !== undefined) await driver.typeLine(page, step.line);
      if (step.typedAhead !== undefined) {
        // Both lines in one turn of the page, so both are typed before the
        // program can answer the first: keys would race it.
        await page.evaluate((lines) => lines.forEach((text) => Vello.typeLine(text)), step.typedAhead);
      }
      if (step.pasted !== undefined) {
        await page.$eval("#vello-input", (input, text) => {
          const data = new DataTransfer();
          data.setData("text/plain", text);
          input.dispatchEvent(new ClipboardEvent("paste", {clipboardData: data, bubbles: true, cancelable: true}));
        }, step.pasted);
      }
      if (step.filled !== undefined) {
        // Typing it key by key would take minutes; Enter is a real key.
        await page.$eval("#vello-input", (input, text) => { input.value = text; }, step.filled);
        await page.keyboard.press("Enter");
      }
      if (step.partial !== undefined) {
        await page.keyboard.type(step.partial);
        if (!testCase.interruptAfter) await driver.pressControl(page, "d");
      }
      if (step.end) await driver.pressControl(page, "d");
      if (step.click !== undefined) await page.click(step.click);
      if (step.exitPrompt) {
        await driver.waitForTitle(page, "Press [Enter] to exit");
        titles.push(await page.title());
        if (step.stillWaits) {
          // Long enough for the page to hand over anything it held back.
          await new Promise((resolve) => setTimeout(resolve, 300));
          if (await page.evaluate(() => Vello.transcript.exitStatus !== null)) throw new Error("the exit prompt did not wait");
        }
        await page.keyboard.press("Enter");
      }
    }
    if (testCase.interruptAfter) {
      // A whole line typed is read (and the program busy with it) before Ctrl+C.
      if (testCase.steps.some((step) => step.line !== undefined)) {
        await page.waitForFunction(() => Vello.unread() === 0, {timeout: 30000});
      }
      await driver.pressControl(page, "c");
    }
    await driver.waitForExit(page);
    const result = await driver.transcriptOf(page);
    result.stoppedByPage = await page.evaluate(() => Vello.transcript.stoppedByPage);
    result.byServiceWorker = await page.evaluate(() => navigator.serviceWorker.controller !== null);
    result.panel = await page.evaluate(() => document.getElementById("vello-console").innerText);
    result.titles = titles;
    result.errors = page.velloErrors;
    result.debug = page.velloDebug;
    return result;
  } finally {
    await page.close();
  }
}

function describe(buffer) {
  return JSON.stringify(buffer.toString("latin1"));
}

const started = Date.now();
const servers = {isolating: await driver.startServer(webDir), plain: await driver.startServer(webDir, {plain: true})};
const browser = await driver.launchBrowser();
let failed = 0, skipped = 0;
try {
  for (const [index, testCase] of cases.entries()) {
    if (!fs.existsSync(path.join(webDir, testCase.program, "index.html"))) {
      // A build without a window backend for the page makes only the console programs.
      console.log(`ok ${index + 1} - ${testCase.name} # SKIP no ${testCase.program} page in this build`);
      skipped++;
      continue;
    }
    const problems = [];
    // A page that fails on the way is this case's failure, not the run's end.
    const [linux, web] = await Promise.all([runLinux(testCase), runPage(browser, servers, testCase).catch((error) => {
      problems.push(error.message);
      return null;
    })]);
    if (web === null) {
      console.log(`not ok ${index + 1} - ${testCase.name}\n  # ${problems[0]}`);
      failed++;
      continue;
    }
    if (!web.stdout.equals(linux.stdout)) problems.push(`stdout differs:\n  linux ${describe(linux.stdout)}\n  web   ${describe(web.stdout)}`);
    if (!web.stderr.equals(linux.stderr)) problems.push(`stderr differs:\n  linux ${describe(linux.stderr)}\n  web   ${describe(web.stderr)}`);
    if (web.status !== linux.status) problems.push(`exit status: linux ${linux.status}, web ${web.status}`);
    if (web.titles[0] !== "Korrin Vello Program") problems.push(`title while running: ${web.titles[0]}`);
    // The start-up note goes to the debugger's output (the developer tools), never the panel.
    if (!web.debug.some((text) => text.startsWith("VelloLib: the \"no matching symbolic information\"messages"))) {
      problems.push("no start-up note in the developer tools' console");
    }
    if (web.panel.includes("symbolic information")) problems.push("the start-up note is in the panel");
    if (Boolean(testCase.stoppedByPage) !== web.stoppedByPage) {
      problems.push(web.stoppedByPage ? "the page stopped the program" : "the page did not stop the program");
    }
    if (testCase.plain && !web.byServiceWorker) problems.push("the service worker did not take the page");
    for (const text of testCase.panelShows || []) {
      if (!web.panel.includes(text)) problems.push(`the panel does not show ${JSON.stringify(text)}`);
    }
    if (web.errors.length > 0) problems.push(`page errors: ${web.errors.join("; ")}`);
    console.log(`${problems.length ? "not ok" : "ok"} ${index + 1} - ${testCase.name}`);
    for (const problem of problems) console.log(`  # ${problem}`);
    if (problems.length) failed++;
  }
  // A page opened as a file cannot run threads: it says what to do instead.
  {
    const page = await browser.newPage();
    await page.goto("file://" + path.resolve(webDir, "fangs-demo/index.html"));
    await page.waitForFunction(() => document.getElementById("vello-status").textContent !== "", {timeout: 30000});
    const status = await page.$eval("#vello-status", (element) => element.textContent);
    const wrote = await page.evaluate(() => Vello.transcript.stdout);
    const ok = status.includes("vello web --serve") && wrote === "";
    console.log(`${ok ? "ok" : "not ok"} ${cases.length + 1} - fangs-demo opened as a file says to serve it`);
    if (!ok) {
      console.log(`  # status ${JSON.stringify(status)}, output ${JSON.stringify(wrote)}`);
      failed++;
    }
    await page.close();
  }
} finally {
  await browser.close();
  servers.isolating.stop();
  servers.plain.stop();
}
console.log(`# ${cases.length + 1 - failed - skipped} of ${cases.length + 1} passed, ${skipped} skipped, in ${((Date.now() - started) / 1000).toFixed(1)} s`);
process.exit(failed ? 1 : 0);
