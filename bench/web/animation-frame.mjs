// animation-frame.mjs: the animation frame (bench/animation) in headless
// Chromium against the native Linux build, in one run: the native
// benchmark under its own Xvfb, then the same frames in the page, and the
// ratio of their median frame times. Figures, not a test.
//   node bench/web/animation-frame.mjs WEB_DIR LINUX_BUILD
import {execFileSync} from "node:child_process";
import path from "node:path";
import * as driver from "../../tests/web/driver.mjs";

const [webDir, linuxBuild] = process.argv.slice(2);
if (!webDir || !linuxBuild) {
  console.error("usage: node animation-frame.mjs WEB_DIR LINUX_BUILD");
  process.exit(2);
}

function nativeFigures() {
  const output = execFileSync(path.join(driver.sourceDir, "tests/support/with-xvfb"),
                              [path.join(linuxBuild, "bench/animation/animation_bench"), "--benchmark_format=json"],
                              {encoding: "utf8", stdio: ["ignore", "pipe", "inherit"]});
  const run = JSON.parse(output).benchmarks[0];
  return {median_ms: run.median_ms, p95_ms: run.p95_ms, max_ms: run.max_ms, dropped: run.dropped, doubled: run.doubled};
}

async function pageFigures() {
  const server = await driver.startServer(webDir);
  const browser = await driver.launchBrowser();
  try {
    const page = await driver.openProgram(browser, server.url, "animation-frame-probe");
    await driver.waitForOutput(page, "doubled ", 120000);
    const line = (await page.evaluate(() => Vello.transcript.stdout)).split("\n").find((l) => l.startsWith("frames "));
    const words = line.trim().split(" ");
    const figures = {};
    for (let i = 0; i + 1 < words.length; i += 2) figures[words[i]] = Number(words[i + 1]);
    return figures;
  } finally {
    await browser.close();
    server.stop();
  }
}

const native = nativeFigures();
const web = await pageFigures();
const f = (v) => v.toFixed(2).padStart(8);
console.log("# animation frame: clear, 10 000 lines, repaint; 600 ticks of a 16 ms timer");
console.log("side        median-ms  p95-ms    max-ms  dropped  doubled");
for (const [name, r] of [["linux", native], ["chromium", web]]) {
  console.log(`${name.padEnd(10)} ${f(r.median_ms)} ${f(r.p95_ms)} ${f(r.max_ms)} ${String(r.dropped).padStart(8)} ${String(r.doubled).padStart(8)}`);
}
console.log(`# chromium / linux median frame time: ${(web.median_ms / native.median_ms).toFixed(2)}x`);
