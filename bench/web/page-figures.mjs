// page-figures.mjs: what a learner waits for and downloads: each page's
// time from navigation to the program's first output (the first prompt),
// the median of several loads in one browser, and the page's size, plain
// and gzip-compressed as a server would send it. Figures, not a test.
//   node bench/web/page-figures.mjs WEB_DIR [LOADS]
import fs from "node:fs";
import path from "node:path";
import zlib from "node:zlib";
import * as driver from "../../tests/web/driver.mjs";

const [webDir, loadsText] = process.argv.slice(2);
if (!webDir) {
  console.error("usage: node page-figures.mjs WEB_DIR [LOADS]");
  process.exit(2);
}
const loads = Number(loadsText || 7);
const programs = fs.readdirSync(webDir).filter((name) => fs.existsSync(path.join(webDir, name, "index.html"))).sort();

function sizeOf(folder) {
  let plain = 0, compressed = 0;
  for (const file of fs.readdirSync(folder)) {
    if (!/\.(html|js|wasm|data|css)$/.test(file)) continue;
    const bytes = fs.readFileSync(path.join(folder, file));
    plain += bytes.length;
    compressed += zlib.gzipSync(bytes, {level: 6}).length;
  }
  return {plain, compressed};
}

const median = (values) => values.slice().sort((a, b) => a - b)[Math.floor(values.length / 2)];
const kib = (bytes) => `${(bytes / 1024).toFixed(0)} KiB`;

const server = await driver.startServer(webDir);
const browser = await driver.launchBrowser();
try {
  console.log(`# ${loads} loads each; first output in ms from navigation; sizes of index.html, .js, .wasm, .data, .css`);
  console.log("program               first-output-ms  min-ms  page-size  gzip-size");
  for (const name of programs) {
    const times = [];
    for (let i = 0; i < loads; i++) {
      const page = await browser.newPage();
      await page.goto(`${server.url}${name}/index.html`);
      await page.waitForFunction(() => typeof Vello !== "undefined" && Vello.transcript.firstOutputMs !== null,
                                 {timeout: 30000});
      times.push(await page.evaluate(() => Vello.transcript.startMs + Vello.transcript.firstOutputMs));
      await page.close();
    }
    const size = sizeOf(path.join(webDir, name));
    console.log(`${name.padEnd(22)}${median(times).toFixed(0).padStart(15)}${Math.min(...times).toFixed(0).padStart(8)}` +
                `${kib(size.plain).padStart(11)}${kib(size.compressed).padStart(11)}`);
  }
} finally {
  await browser.close();
  server.stop();
}
