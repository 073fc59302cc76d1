// The panel in a real browser: starts zelk-sim --serve on a free port, opens
// the page in headless Chromium (driven over the DevTools protocol through
// the browser's pipe, no library needed), types lines into the page's command
// line and checks what the panel shows; keeps a screenshot.
//
// Usage: node sim_panel_browser_test.js ZELK_SIM CHROMIUM SCENARIO SCREENSHOT
//
// Every wait polls the page's DOM for a condition, bounded; nothing sleeps.
'use strict';

const {spawn} = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');

const [zelkSim, chromium, scenario, screenshot] = process.argv.slice(2);
const WAIT_MS = 10000;

function fail(message) {
  console.error('FAIL: ' + message);
  process.exitCode = 1;
  throw new Error(message);
}

// zelk-sim on a free port; resolves with the panel's URL from its standard error.
function startSimulator() {
  const sim = spawn(zelkSim, ['--serve', '127.0.0.1:0', '-q', scenario], {stdio: ['ignore', 'pipe', 'pipe']});
  let errors = '';
  sim.stdout.resume();
  const url = new Promise((resolve, reject) => {
    sim.stderr.on('data', (chunk) => {
      errors += chunk;
      const found = /the panel is at (http:\/\/\S+)/.exec(errors);
      if (found) resolve(found[1]);
    });
    sim.on('exit', (code) => reject(new Error('zelk-sim ended with ' + code + ': ' + errors)));
  });
  return {sim, url, errors: () => errors};
}

// The DevTools protocol over --remote-debugging-pipe: JSON messages, each
// ended by a NUL byte, written to the browser's fd 3 and read from its fd 4.
class DevTools {
  constructor(browser) {
    this.out = browser.stdio[3];
    this.nextId = 1;
    this.waiting = new Map();
    let pending = '';
    browser.stdio[4].on('data', (chunk) => {
      pending += chunk;
      let end;
      while ((end = pending.indexOf('\0')) >= 0) {
        const message = JSON.parse(pending.slice(0, end));
        pending = pending.slice(end + 1);
        const waiter = this.waiting.get(message.id);
        if (!waiter) continue;
        this.waiting.delete(message.id);
        if (message.error) waiter.reject(new Error(JSON.stringify(message.error)));
        else waiter.resolve(message.result);
      }
    });
  }

  send(method, params = {}, sessionId = undefined) {
    const id = this.nextId++;
    this.out.write(JSON.stringify({id, method, params, sessionId}) + '\0');
    return new Promise((resolve, reject) => this.waiting.set(id, {resolve, reject}));
  }
}

class Page {
  constructor(devTools, sessionId) {
    this.devTools = devTools;
    this.sessionId = sessionId;
  }

  send(method, params) {
    return this.devTools.send(method, params, this.sessionId);
  }

  async evaluate(expression) {
    const answer = await this.send('Runtime.evaluate', {expression, returnByValue: true, awaitPromise: true});
    if (answer.exceptionDetails) fail('page script failed: ' + JSON.stringify(answer.exceptionDetails));
    return answer.result.value;
  }

  // Polls EXPRESSION until it is truthy, for at most WAIT_MS; while the page
  // is still loading it may not be able to run.
  async waitFor(expression, what) {
    const deadline = Date.now() + WAIT_MS;
    for (;;) {
      if (await this.evaluate(`(() => { try { return ${expression}; } catch (e) { return false; } })()`)) return;
      if (Date.now() > deadline) {
        const shown = await this.evaluate('document.body.innerText');
        fail('the page did not show ' + what + ' within ' + WAIT_MS + ' ms; it shows:\n' + shown);
      }
      await new Promise((resolve) => setImmediate(resolve));
    }
  }

  // Types LINE into the command line and presses Enter, as a person would.
  async type(line) {
    await this.evaluate('document.getElementById("command").focus(); document.getElementById("command").select()');
    await this.send('Input.insertText', {text: line});
    const enter = {key: 'Enter', code: 'Enter', windowsVirtualKeyCode: 13, text: '\r'};
    await this.send('Input.dispatchKeyEvent', {type: 'keyDown', ...enter});
    await this.send('Input.dispatchKeyEvent', {type: 'keyUp', ...enter});
  }
}

async function openPage(url) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'zelk-panel-'));
  // No sandbox and no /dev/shm: CI runs the test as root in a container.
  const browser = spawn(chromium, ['--headless=new', '--remote-debugging-pipe', '--no-sandbox', '--disable-gpu',
    '--disable-dev-shm-usage', '--no-first-run', '--disable-extensions', '--user-data-dir=' + profile,
    '--window-size=1280,1100', 'about:blank'], {stdio: ['ignore', 'ignore', 'pipe', 'pipe', 'pipe']});
  browser.stderr.resume();
  const devTools = new DevTools(browser);
  const {targetInfos} = await devTools.send('Target.getTargets');
  const target = targetInfos.find((t) => t.type === 'page');
  const {sessionId} = await devTools.send('Target.attachToTarget', {targetId: target.targetId, flatten: true});
  const page = new Page(devTools, sessionId);
  await page.send('Page.enable');
  await page.send('Page.navigate', {url});
  return {browser, devTools, page, profile};
}

const printerState = 'document.querySelector(\'[data-client="A"] [data-field="printer-state"]\')';

async function main() {
  const {sim, url, errors} = startSimulator();
  const ended = new Promise((resolve) => sim.on('exit', (code) => resolve(code)));
  const panelUrl = await url;
  const {browser, devTools, page, profile} = await openPage(panelUrl);
  try {
    await page.waitFor('document.getElementById("status").textContent === "live"', 'a live connection');
    await page.waitFor(`${printerState} && ${printerState}.textContent === "not reported"`, 'client A');

    await page.type('power 1 10');
    await page.waitFor(`${printerState}.textContent === "Ready (6)"`, 'the printer ready');

    // A misspelt line: the prompt's error with its suggestion, and nothing changes.
    await page.type('pwer 1 7');
    await page.waitFor('document.getElementById("error").textContent.includes("did you mean \\"power\\"")',
        'the error of a misspelt command');
    if (await page.evaluate(`${printerState}.textContent`) !== 'Ready (6)') fail('a bad line changed the panel');

    await page.evaluate('[...document.querySelectorAll("#events button")].find((b) => b.textContent === "Toner low").click()');
    await page.waitFor('(() => { const row = document.querySelector(\'[data-client="A"] [data-consumable="toner"]\');' +
        ' return row && row.innerText.replace(/\\s+/g, " ").trim() === "toner 3 2 printer"; })()', 'the toner row');

    const shot = await page.send('Page.captureScreenshot', {format: 'png', captureBeyondViewport: true});
    fs.writeFileSync(screenshot, Buffer.from(shot.data, 'base64'));
    const latency = await page.evaluate('[document.body.dataset.latencyMax, document.body.dataset.latencyCount]');
    console.log(`events shown: ${latency[1]}, slowest from record to page: ${latency[0]} ms`);
    console.log('screenshot: ' + screenshot);

    await page.type('quit');
    const code = await ended;
    if (code !== 0) fail('zelk-sim ended with ' + code + ': ' + errors());
  } finally {
    sim.kill();
    const closed = new Promise((resolve) => browser.on('exit', resolve));
    devTools.send('Browser.close').catch(() => browser.kill());
    await closed;
    fs.rmSync(profile, {recursive: true, force: true});
  }
}

main().then(() => console.log('PASS'), (e) => {
  console.error(e.stack || String(e));
  process.exitCode = 1;
});
