// learner.mjs: the installed `vello web FILE.cpp` against `vello run
// FILE.cpp` of the same SDK: the same dialogue, byte for byte, and how
// long the page's one-file build took (a figure, not a limit).
//   node learner.mjs PREFIX FOLDER      (FOLDER holds greet.cpp)
import {execFileSync, spawnSync} from "node:child_process";
import path from "node:path";
import * as driver from "./driver.mjs";

const [prefix, folder] = process.argv.slice(2);
const vello = path.join(prefix, "bin/vello");
const source = path.join(folder, "greet.cpp");
const answers = ["Ada", "two", "2"];

const started = Date.now();
execFileSync(vello, ["web", source], {stdio: ["ignore", "ignore", "inherit"]});
const buildSeconds = (Date.now() - started) / 1000;
// A second build, as after a learner's edit: the library is not built again.
const again = Date.now();
execFileSync(vello, ["web", source], {stdio: ["ignore", "ignore", "inherit"]});
const rebuildSeconds = (Date.now() - again) / 1000;

const linux = spawnSync(vello, ["run", source], {input: answers.join("\n") + "\n\n"});

const server = await driver.startServer(path.join(folder, "greet-web"));
const browser = await driver.launchBrowser();
let web;
try {
  const page = await driver.openProgram(browser, server.url.replace(/\/$/, ""), "");
  for (const answer of answers) await driver.typeLine(page, answer);
  await driver.waitForTitle(page, "Press [Enter] to exit");
  await page.keyboard.press("Enter");
  await driver.waitForExit(page);
  web = await driver.transcriptOf(page);
} finally {
  await browser.close();
  server.stop();
}
const same = web.stdout.equals(linux.stdout) && web.status === linux.status;
console.log(`${same ? "ok" : "not ok"} - vello web greet.cpp answers as vello run greet.cpp does`);
if (!same) {
  console.log(`  # linux (${linux.status}) ${JSON.stringify(linux.stdout.toString("latin1"))} ${linux.stderr}`);
  console.log(`  # web   (${web.status}) ${JSON.stringify(web.stdout.toString("latin1"))}`);
}
console.log(`# vello web greet.cpp: ${buildSeconds.toFixed(1)} s, again ${rebuildSeconds.toFixed(1)} s`);
process.exit(same ? 0 : 1);
