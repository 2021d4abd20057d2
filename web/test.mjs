// Plays the page in headless Chromium through the DevTools protocol: a first lesson by touch,
// then a level by the bot, then a reload and another level: the console must show the touch
// pressing a button, the level satisfied, no error line, and progress kept across the reload. Writes a screenshot of mid-level play and the timings it measured.
//   node web/test.mjs URL CHROMIUM OUT_DIR
// The protocol runs over a pipe (file descriptors 3 and 4 of the browser), so any node will do.
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

const [url, chromium, outDir] = process.argv.slice(2);
const levelSeconds = 240;
const profile = mkdtempSync(join(tmpdir(), 'axel-chromium-'));
const browser = spawn(chromium, [
  '--headless=new', '--no-sandbox', '--no-first-run', '--no-default-browser-check',
  '--remote-debugging-pipe', `--user-data-dir=${profile}`,
  '--window-size=360,640', '--force-device-scale-factor=3',
  '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist',
  '--autoplay-policy=no-user-gesture-required', 'about:blank',
], { stdio: ['ignore', 'ignore', 'pipe', 'pipe', 'pipe'] });
let browserLog = '';
browser.stderr.on('data', (chunk) => { browserLog += chunk; });

const failures = [];
const fail = (why) => { failures.push(why); console.log(`test: FAIL ${why}`); };
const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

let nextId = 1;
const waiting = new Map();
let onEvent = () => {};
let session = null;
let pending = '';
browser.stdio[4].on('data', (chunk) => {
  pending += chunk.toString('utf8');
  let end;
  while ((end = pending.indexOf('\0')) >= 0) {
    const data = JSON.parse(pending.slice(0, end));
    pending = pending.slice(end + 1);
    if (data.id && waiting.has(data.id)) {
      const { done, broken } = waiting.get(data.id);
      waiting.delete(data.id);
      if (data.error) broken(new Error(JSON.stringify(data.error)));
      else done(data.result);
    } else if (data.method && data.sessionId === session) {
      onEvent(data.method, data.params);
    }
  }
});
const sendTo = (sessionId, method, params = {}) => new Promise((done, broken) => {
  const id = nextId++;
  waiting.set(id, { done, broken });
  browser.stdio[3].write(JSON.stringify({ id, method, params, ...(sessionId ? { sessionId } : {}) }) + '\0');
});
const send = (method, params = {}) => sendTo(session, method, params);

async function attachToPage() {
  for (let i = 0; i < 100; ++i) {
    const { targetInfos } = await sendTo(null, 'Target.getTargets');
    const page = targetInfos.find((t) => t.type === 'page');
    if (page) {
      session = (await sendTo(null, 'Target.attachToTarget', { targetId: page.targetId, flatten: true })).sessionId;
      return;
    }
    await sleep(100);
  }
  throw new Error('Chromium opened no page');
}

// One page load: its console lines as they come, the trace records among them.
function watch(run) {
  run.lines = [];
  run.records = [];
  run.errors = [];
  onEvent = (method, params) => {
    let text = null;
    if (method === 'Runtime.consoleAPICalled') {
      text = params.args.map((a) => (a.value !== undefined ? String(a.value) : a.description || '')).join(' ');
      if (params.type === 'error') run.errors.push(text);
    } else if (method === 'Runtime.exceptionThrown') {
      text = `uncaught: ${params.exceptionDetails.exception?.description || params.exceptionDetails.text}`;
      run.errors.push(text);
    } else if (method === 'Log.entryAdded' && params.entry.level === 'error') {
      // The browser's own complaints (a failed download, a refused context).
      text = `browser: ${params.entry.text}`;
      if (!/favicon/.test(params.entry.url || '')) run.errors.push(text);
    }
    if (text === null) return;
    if (process.env.AXEL_WEB_VERBOSE) console.log(`page: ${text.slice(0, 300)}`);
    run.lines.push({ at: performance.now(), text });
    if (text.startsWith('[error]')) run.errors.push(text);
    if (text.startsWith('{"type":')) {
      try { run.records.push({ at: performance.now(), ...JSON.parse(text) }); } catch { /* a log line */ }
    }
  };
}
const until = async (predicate, seconds) => {
  const end = performance.now() + seconds * 1000;
  while (performance.now() < end) {
    if (predicate()) return true;
    await sleep(100);
  }
  return false;
};
const has = (run, type) => run.records.some((r) => r.type === type);
const balances = (run) => run.records.filter((r) => r.type === 'GameEvents.UpdatedWallet').map((r) => r.fields.Balance);

async function playLevel(name, screenshot) {
  const run = { name };
  watch(run);
  const start = performance.now();
  await send('Page.navigate', { url });
  // The first frame a player can act on: the home screen shown with its play button.
  if (!(await until(() => has(run, 'GameEvents.ShowHome') || has(run, 'GameEvents.ActivityStart'), Number(process.env.AXEL_WEB_START_SECONDS || 120)))) {
    fail(`${name}: the game never showed its first screen`);
    const shot = await send('Page.captureScreenshot', { format: 'png' });
    writeFileSync(join(outDir, 'web-test-stuck.png'), Buffer.from(shot.data, 'base64'));
    return run;
  }
  run.firstPlayable = (run.records.find((r) => r.type === 'GameEvents.ShowHome' || r.type === 'GameEvents.ActivityStart').at - start) / 1000;
  if (screenshot) {
    // Mid-level: a few obstacles into the level.
    await until(() => run.records.filter((r) => r.type === 'GameEvents.ShowReaction').length >= 3, levelSeconds);
    const shot = await send('Page.captureScreenshot', { format: 'png' });
    writeFileSync(join(outDir, 'web-test-level.png'), Buffer.from(shot.data, 'base64'));
    const frames = await send('Runtime.evaluate', {
      expression: 'new Promise(r => { const t = []; let last = performance.now(); const step = (now) => { t.push(now - last); last = now; if (t.length < 120) requestAnimationFrame(step); else r(JSON.stringify(t)); }; requestAnimationFrame(step); })',
      awaitPromise: true, returnByValue: true,
    });
    const times = JSON.parse(frames.result.value).slice(1).sort((a, b) => a - b);
    run.frameMs = { median: times[Math.floor(times.length / 2)], p90: times[Math.floor(times.length * 0.9)] };
  }
  if (!(await until(() => has(run, 'GameEvents.ActivitySatisfied'), levelSeconds))) {
    fail(`${name}: no ActivitySatisfied within ${levelSeconds} s`);
  }
  if (!(await until(() => run.lines.some((l) => l.text.includes('the run ended with status')), 60))) {
    fail(`${name}: the bot's run did not end`);
  } else if (!run.lines.some((l) => l.text.includes('the run ended with status 0'))) {
    fail(`${name}: ${run.lines.find((l) => l.text.includes('the run ended')).text}`);
  }
  // What the page copies to the browser's storage is done once no copy is running.
  await until(() => false, 2);
  for (const error of run.errors) fail(`${name}: error line: ${error}`);
  return run;
}

// A finger, as the browser delivers it: on a fresh profile the consent dialog is answered and
// the spin button the first lesson points at is pressed, both by touch (CSS pixels of the
// 360x640 page: Accept in the dialog's middle, SPIN at the bottom left).
async function playByTouch() {
  const run = { name: 'touch' };
  watch(run);
  await send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
  await send('Page.navigate', { url: url.replace(/\?.*$/, '?trace=1') });
  if (!(await until(() => has(run, 'GameEvents.OBTriggerReached'), 120))) {
    fail('touch: the first lesson never asked for a move');
    return;
  }
  await sleep(1500);
  for (const [x, y] of [[180, 389], [66, 488]]) {
    await send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x, y }] });
    await sleep(120);
    await send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    await sleep(1500);
  }
  if (!(await until(() => has(run, 'GameEvents.ButtonPressed'), 10))) {
    fail('touch: tapping Accept and then SPIN pressed no button');
  }
  for (const error of run.errors) fail(`touch: error line: ${error}`);
  await send('Emulation.setTouchEmulationEnabled', { enabled: false });
}

try {
  await attachToPage();
  await send('Runtime.enable');
  await send('Log.enable');
  await send('Page.enable');
  // A phone: 360x640 CSS pixels at a density of 3 is a 1080x1920 canvas (the window-size flag
  // alone leaves a headless page at the browser's own size).
  await send('Emulation.setDeviceMetricsOverride', {
    width: 360, height: 640, deviceScaleFactor: 3, mobile: true,
    screenOrientation: { type: 'portraitPrimary', angle: 0 },
  });
  await playByTouch();
  const first = await playLevel('first load', true);
  const second = await playLevel('after a reload', false);
  const before = balances(first);
  const after = balances(second);
  const earned = before.length ? before[before.length - 1] : 0;
  if (earned <= 0) fail('the first level paid nothing into the wallet, so a reload cannot be checked');
  else if (!after.length || after[0] < earned) {
    fail(`the wallet did not survive the reload: ${earned} gems before, ${after[0] ?? 'none'} after`);
  }
  const report = {
    firstPlayableSeconds: first.firstPlayable, firstPlayableAfterReloadSeconds: second.firstPlayable,
    frameMs: first.frameMs, walletBefore: earned, walletAfterReload: after[0],
  };
  writeFileSync(join(outDir, 'web-test.json'), JSON.stringify(report, null, 2) + '\n');
  console.log(`test: ${JSON.stringify(report)}`);
} catch (error) {
  fail(String(error.stack || error));
  console.log(browserLog.split('\n').slice(-20).join('\n'));
} finally {
  browser.kill();
  await sleep(300);
  rmSync(profile, { recursive: true, force: true });
}
console.log(failures.length ? `test: ${failures.length} failure(s)` : 'test: passed');
process.exit(failures.length ? 1 : 0);
