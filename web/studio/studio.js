// The level studio: a table of levels drawn on a board, checked as it changes by the
// game's own rules (rules.wasm, in a worker), played in the game's page, saved as the game
// reads it. The work stays in this browser's storage between visits.
const $ = (id) => document.getElementById(id);
const STORE = 'tessora-studio';
const PLAY_KEY = 'tessora-studio-table';  // what the game's page plays (page.js)
const SHOW_BUSY_AFTER_MS = 100;

// One worker's calls, answered in order. A restart drops a search nobody waits for any
// more: its calls answer {cancelled: true}.
class Rules {
  constructor() {
    this.calls = new Map();
    this.next = 1;
    this.start();
  }
  start() {
    this.worker = new Worker('studio/worker.js');
    this.worker.onmessage = (e) => {
      const done = this.calls.get(e.data.id);
      this.calls.delete(e.data.id);
      if (done) done(e.data.out);
    };
    this.worker.onerror = (e) => {
      showError(`the rules did not load: ${e.message || 'worker error'}`);
      e.preventDefault();
    };
  }
  restart() {
    this.worker.terminate();
    for (const done of this.calls.values()) done({ cancelled: true });
    this.calls.clear();
    this.start();
  }
  call(fn, arg) {
    const id = this.next++;
    return new Promise((resolve) => {
      this.calls.set(id, resolve);
      this.worker.postMessage({ id, fn, text: JSON.stringify(arg) });
    });
  }
}
const checker = new Rules();
// Reading and writing tables share the checker's worker; a restart asks them again.
async function ask(fn, arg) {
  for (;;) {
    const out = await checker.call(fn, arg);
    if (!out.cancelled) return out;
  }
}
let generator = null;  // its own worker: a long generation never holds up the answers

function newLevel(number) {
  return { level: number, cols: 3, rows: 3, goal: 3, hand: [1, 1, 2], tiles: [[0, 0, 0], [0, -1, 0], [0, 0, 0]] };
}

// --- the work and its history ---------------------------------------------------------
let state = { name: 'LevelDesign.csv', current: 0, table: [newLevel(1)] };
let past = [];
let future = [];
const HISTORY = 200;

function restore() {
  try {
    const saved = JSON.parse(localStorage.getItem(STORE) || 'null');
    if (saved && Array.isArray(saved.table) && saved.table.length) state = saved;
  } catch (e) {
    console.warn(`studio: the saved work could not be read (${e.message}); starting anew`);
  }
  state.current = Math.min(Math.max(0, state.current | 0), state.table.length - 1);
}
function keep() {
  try { localStorage.setItem(STORE, JSON.stringify(state)); } catch (e) { showError(`the work cannot be kept in this browser: ${e.message}`); }
}
const level = () => state.table[state.current];

// Every edit goes through here: one step of undo each.
function edit(change) {
  past.push(JSON.stringify(state));
  if (past.length > HISTORY) past.shift();
  future = [];
  change();
  changed();
}
function undo() {
  if (!past.length) return;
  future.push(JSON.stringify(state));
  state = JSON.parse(past.pop());
  changed();
}
function redo() {
  if (!future.length) return;
  past.push(JSON.stringify(state));
  state = JSON.parse(future.pop());
  changed();
}
function changed() {
  lineView = null;
  const l = level();
  cursor = { x: Math.min(cursor.x, l.cols - 1), y: Math.min(cursor.y, l.rows - 1) };
  chosenCard = Math.min(chosenCard, l.hand.length - 1);
  keep();
  render();
  requestChecks();
}

// --- drawing ---------------------------------------------------------------------------
const TOOLS = ['free', 'hole', 1, 2, 3, 4, 5, 6, 7, 8, 9];
let tool = 1;
let cursor = { x: 0, y: 0 };
let chosenCard = -1;
let lineView = null;  // {steps, at, closest} while a line is shown

const toolValue = (t) => (t === 'free' ? 0 : t === 'hole' ? -1 : t);

function setCell(x, y, value) {
  const l = level();
  if (l.tiles[y][x] === value) return false;
  l.tiles[y][x] = value;
  return true;
}

function resize(cols, rows) {
  const l = level();
  cols = Math.min(5, Math.max(1, cols | 0));
  rows = Math.min(5, Math.max(1, rows | 0));
  if (cols === l.cols && rows === l.rows) return;
  edit(() => {
    const t = [];
    for (let y = 0; y < rows; y++) {
      t.push([]);
      for (let x = 0; x < cols; x++) t[y].push(y < l.rows && x < l.cols ? l.tiles[y][x] : 0);
    }
    Object.assign(l, { cols, rows, tiles: t });
    cursor = { x: Math.min(cursor.x, cols - 1), y: Math.min(cursor.y, rows - 1) };
  });
}

function handEdit(change) {
  edit(() => {
    change(level().hand);
    chosenCard = Math.min(chosenCard, level().hand.length - 1);
  });
}
function moveCard(by) {
  const h = level().hand;
  const to = chosenCard + by;
  if (chosenCard < 0 || to < 0 || to >= h.length) return;
  handEdit((hand) => { [hand[chosenCard], hand[to]] = [hand[to], hand[chosenCard]]; });
  chosenCard = to;
  render();
}
function addCard() {
  const n = typeof tool === 'number' ? tool : 1;
  handEdit((hand) => hand.push(n));
  chosenCard = level().hand.length - 1;
  render();
}
function removeCard() {
  if (chosenCard < 0) return;
  handEdit((hand) => hand.splice(chosenCard, 1));
}

// A stroke paints every cell it passes over with the tool: one undo step.
let stroke = null;
function cellAt(e) {
  const el = document.elementFromPoint(e.clientX, e.clientY);
  return el && el.classList.contains('cell') && el.parentElement === $('board') ? { x: +el.dataset.x, y: +el.dataset.y } : null;
}
function paint(c) {
  if (!c || (stroke.last && stroke.last.x === c.x && stroke.last.y === c.y)) return;
  stroke.last = c;
  cursor = c;
  const v = toolValue(tool);
  if (level().tiles[c.y][c.x] === v) { render(); return; }
  if (!stroke.recorded) {
    past.push(JSON.stringify(state));
    future = [];
    stroke.recorded = true;
  }
  setCell(c.x, c.y, v);
  lineView = null;
  render();
  keep();
  requestChecks();
}
$('board').addEventListener('pointerdown', (e) => {
  if (lineView) return;
  const c = cellAt(e);
  if (!c) return;
  e.preventDefault();
  $('board').focus();
  $('board').setPointerCapture(e.pointerId);
  stroke = { id: e.pointerId, last: null, recorded: false };
  paint(c);
});
$('board').addEventListener('pointermove', (e) => { if (stroke && stroke.id === e.pointerId) paint(cellAt(e)); });
for (const end of ['pointerup', 'pointercancel']) $('board').addEventListener(end, () => { stroke = null; });

$('board').addEventListener('keydown', (e) => {
  if (e.ctrlKey || e.metaKey || e.altKey) return;
  const l = level();
  const moves = { ArrowLeft: [-1, 0], ArrowRight: [1, 0], ArrowUp: [0, -1], ArrowDown: [0, 1] };
  let value = null;
  if (moves[e.key]) {
    const [dx, dy] = moves[e.key];
    cursor = { x: Math.min(l.cols - 1, Math.max(0, cursor.x + dx)), y: Math.min(l.rows - 1, Math.max(0, cursor.y + dy)) };
    render();
  } else if (/^[1-9]$/.test(e.key)) value = Number(e.key);
  else if (['0', '.', 'Delete', 'Backspace'].includes(e.key)) value = 0;
  else if (['x', 'X', '#', 'h'].includes(e.key)) value = -1;
  else if (e.key === 'Enter' || e.key === ' ') value = toolValue(tool);
  else return;
  e.preventDefault();
  if (value !== null && !lineView && l.tiles[cursor.y][cursor.x] !== value) edit(() => setCell(cursor.x, cursor.y, value));
});

// A card dragged along the hand moves there, one undo step for the whole drag.
let handDrag = null;
$('hand').addEventListener('pointerdown', (e) => {
  const b = e.target.closest('#hand button');
  if (!b || lineView) return;
  handDrag = { id: e.pointerId, at: [...$('hand').children].indexOf(b), recorded: false };
  chosenCard = handDrag.at;
  $('hand').focus();
  render();
  $('hand').setPointerCapture(e.pointerId);
});
$('hand').addEventListener('pointermove', (e) => {
  if (!handDrag || handDrag.id !== e.pointerId) return;
  const over = document.elementFromPoint(e.clientX, e.clientY);
  const b = over && over.closest('#hand button');
  const to = b ? [...$('hand').children].indexOf(b) : -1;
  if (to < 0 || to === handDrag.at) return;
  if (!handDrag.recorded) {
    past.push(JSON.stringify(state));
    future = [];
    handDrag.recorded = true;
  }
  const h = level().hand;
  h.splice(to, 0, h.splice(handDrag.at, 1)[0]);
  handDrag.at = to;
  chosenCard = to;
  changed();
});
for (const end of ['pointerup', 'pointercancel']) $('hand').addEventListener(end, () => { handDrag = null; });

$('hand').addEventListener('keydown', (e) => {
  const h = level().hand;
  if (e.ctrlKey || e.metaKey || e.altKey) return;
  if (e.key === 'ArrowLeft' || e.key === 'ArrowRight') {
    const by = e.key === 'ArrowLeft' ? -1 : 1;
    if (e.shiftKey) moveCard(by);
    else { chosenCard = Math.min(h.length - 1, Math.max(0, chosenCard + by)); render(); }
  } else if (/^[1-9]$/.test(e.key) && chosenCard >= 0) {
    const n = Number(e.key);
    if (h[chosenCard] !== n) handEdit((hand) => { hand[chosenCard] = n; });
  } else if (e.key === 'Delete' || e.key === 'Backspace') removeCard();
  else if (e.key === '+' || e.key === 'Insert') addCard();
  else return;
  e.preventDefault();
});

document.addEventListener('keydown', (e) => {
  if (e.target.matches('input, select, textarea')) return;
  const k = e.key.toLowerCase();
  if ((e.ctrlKey || e.metaKey) && k === 'z') { e.preventDefault(); if (e.shiftKey) redo(); else undo(); }
  else if ((e.ctrlKey || e.metaKey) && k === 'y') { e.preventDefault(); redo(); }
  else if (e.key === 'Escape' && lineView) { lineView = null; render(); }
});

function numberInput(id, apply) {
  $(id).addEventListener('change', () => {
    const v = parseInt($(id).value, 10);
    if (Number.isFinite(v)) apply(v);
    else render();
  });
}
numberInput('cols', (v) => resize(v, level().rows));
numberInput('rows', (v) => resize(level().cols, v));
numberInput('goal', (v) => { if (v !== level().goal && v >= 0) edit(() => { level().goal = v; }); else render(); });
numberInput('level-number', (v) => { if (v !== level().level && v >= 0) edit(() => { level().level = v; }); else render(); });
$('undo').addEventListener('click', undo);
$('redo').addEventListener('click', redo);
$('hand-add').addEventListener('click', addCard);
$('hand-remove').addEventListener('click', removeCard);
$('hand-left').addEventListener('click', () => moveCard(-1));
$('hand-right').addEventListener('click', () => moveCard(1));

// --- the table -------------------------------------------------------------------------
function choose(i) {
  state.current = i;
  chosenCard = -1;
  cursor = { x: 0, y: 0 };
  lineView = null;
  keep();
  render();
  requestChecks();
}
$('insert').addEventListener('click', () => edit(() => {
  state.table.splice(state.current + 1, 0, newLevel(Math.max(...state.table.map((l) => l.level)) + 1));
  state.current++;
  cursor = { x: 0, y: 0 };
  chosenCard = -1;
}));
$('duplicate').addEventListener('click', () => edit(() => {
  state.table.splice(state.current + 1, 0, JSON.parse(JSON.stringify(level())));
  state.current++;
  chosenCard = -1;
}));
$('delete').addEventListener('click', () => {
  if (state.table.length > 1) edit(() => { state.table.splice(state.current, 1); state.current = Math.min(state.current, state.table.length - 1); });
});
for (const [id, by] of [['up', -1], ['down', 1]])
  $(id).addEventListener('click', () => {
    const to = state.current + by;
    if (to < 0 || to >= state.table.length) return;
    edit(() => {
      const t = state.table;
      [t[state.current], t[to]] = [t[to], t[state.current]];
      state.current = to;
    });
  });

async function openTable(file) {
  const text = await file.text();
  const out = await ask('parse', { csv: text });
  if (out.error) { showError(`${file.name}: ${out.error}`); return; }
  if (!out.levels.length) { showError(`${file.name}: no levels`); return; }
  showError('');
  edit(() => { state = { name: file.name, current: 0, table: out.levels }; });
}
$('open').addEventListener('change', (e) => { if (e.target.files[0]) openTable(e.target.files[0]); e.target.value = ''; });
document.addEventListener('dragover', (e) => e.preventDefault());
document.addEventListener('drop', (e) => {
  e.preventDefault();
  const f = e.dataTransfer && e.dataTransfer.files[0];
  if (f) openTable(f);
});

async function saveTable() {
  const out = await ask('write', { table: state.table });
  if (out.error) { showError(`the table cannot be written: ${out.error}`); return; }
  window.studio.saved = out.csv;
  const a = document.createElement('a');
  a.href = URL.createObjectURL(new Blob([out.csv], { type: 'text/csv' }));
  a.download = state.name || 'LevelDesign.csv';
  document.body.appendChild(a);
  a.click();
  a.remove();
  setTimeout(() => URL.revokeObjectURL(a.href), 1000);
}
$('save').addEventListener('click', saveTable);

// The level as drawn, alone in a table, in the game's page; its back control comes here.
$('play').addEventListener('click', async () => {
  const out = await ask('write', { table: [level()] });
  if (out.error) { showError(`the level cannot be played: ${out.error}`); return; }
  try { sessionStorage.setItem(PLAY_KEY, out.csv); } catch (e) { showError(`cannot hand the level to the game: ${e.message}`); return; }
  location.href = 'tessora.html?studio';
});

// A long generation is stopped by starting its worker again.
$('gen-stop').addEventListener('click', () => { if (generator) generator.restart(); });

// "LO..HI" as [lo, hi]; empty: no band.
function band(text, name) {
  if (!text.trim()) return undefined;
  const m = /^\s*(\d+(?:\.\d+)?)\s*\.\.\s*(\d+(?:\.\d+)?)\s*$/.exec(text);
  if (!m) throw new Error(`${name}: not a range LO..HI`);
  return [Number(m[1]), Number(m[2])];
}
$('gen-form').addEventListener('submit', async (e) => {
  e.preventDefault();
  const f = new FormData(e.target);
  let request;
  try {
    request = { method: f.get('method') };
    for (const k of ['cols', 'rows', 'hand', 'count', 'seed', 'spareTiles']) request[k] = parseInt(f.get(k), 10);
    for (const k of ['stateLimit', 'maxTries']) if (String(f.get(k)).trim()) request[k] = parseInt(f.get(k), 10);
    for (const k of ['difficulty', 'goal', 'boardCards', 'lookAhead']) {
      const b = band(String(f.get(k)), k);
      if (b) request[k] = b;
    }
  } catch (err) {
    $('gen-status').textContent = err.message;
    return;
  }
  generator = generator || new Rules();
  $('generate').disabled = true;
  $('gen-stop').hidden = false;
  $('gen-status').textContent = 'generating…';
  const out = await generator.call('generate', request);
  $('generate').disabled = false;
  $('gen-stop').hidden = true;
  if (out.cancelled) { $('gen-status').textContent = 'stopped'; return; }
  if (out.error) { $('gen-status').textContent = out.error; return; }
  $('gen-status').textContent = `${out.levels.length} found in ${out.tries} tries${out.outOfReach ? ' (looks out of reach)' : ''}`;
  const list = $('candidates');
  list.textContent = '';
  for (const c of out.levels) {
    const li = document.createElement('li');
    li.textContent = `${c.cols}×${c.rows} hand ${c.hand.join(' ')} → ${c.goal} `;
    const add = document.createElement('button');
    add.textContent = 'Add';
    add.addEventListener('click', () => edit(() => {
      const next = Math.max(...state.table.map((l) => l.level)) + 1;
      state.table.splice(state.current + 1, 0, { ...c, level: next });
      state.current++;
    }));
    li.appendChild(add);
    list.appendChild(li);
  }
});

// --- answers ---------------------------------------------------------------------------
// The current level is checked first, against the whole table; then each level of the
// list on its own (its table-wide problems come from one repeats call). Answers are
// kept by what they answer, so an edit checks again only what it changed.
const answers = new Map();
let repeats = { key: '', problems: [] };
let current = null;  // the current level's answer, when it answers the level as it stands
let running = false;
let busyTimer = 0;

const levelKey = (i) => `${i}:${JSON.stringify(state.table[i])}`;
const tableKey = () => JSON.stringify(state.table);

let askedAt = 0;  // when the call in flight was made; 0 when none is
function requestChecks() {
  if (!running) pump();
  // A long search for a drawing already changed: dropped, and the new one asked at once.
  else if (askedAt && performance.now() - askedAt > SHOW_BUSY_AFTER_MS) checker.restart();
}
async function pump() {
  running = true;
  for (;;) {
    const key = tableKey();
    const ck = `${state.current}|${key}`;
    let job = null;
    const forCurrent = !current || current.key !== ck;
    if (forCurrent) {
      const index = state.current;
      job = checker.call('check', { table: state.table, index: index + 1 }).then((out) => {
        if (out.cancelled) return;
        current = { key: ck, out };
        answers.set(levelKey(index), out);
      });
    } else if (repeats.key !== key) {
      job = checker.call('repeats', { table: state.table }).then((out) => {
        if (!out.cancelled) repeats = { key, problems: out.problems || [] };
      });
    } else {
      const i = state.table.findIndex((_, k) => !answers.has(levelKey(k)));
      if (i < 0) break;
      const lk = levelKey(i);
      job = checker.call('check', { table: state.table, index: i + 1, repeats: false }).then((out) => {
        if (!out.cancelled) answers.set(lk, out);
      });
    }
    // The mark shows only when the drawing waits for its answer longer than a glance.
    if (forCurrent) busyTimer = setTimeout(() => { $('busy').hidden = false; }, SHOW_BUSY_AFTER_MS);
    askedAt = performance.now();
    await job;
    askedAt = 0;
    clearTimeout(busyTimer);
    $('busy').hidden = true;
    // Only the current level's answer redraws the board and hand: nothing else moves
    // under a finger while the list fills in.
    if (forCurrent) render();
    else renderTable();
  }
  running = false;
}

function fact(list, key, label, value) {
  const dt = document.createElement('dt');
  dt.textContent = label;
  const dd = document.createElement('dd');
  dd.textContent = value;
  dd.dataset.fact = key;
  list.append(dt, dd);
}

function renderAnswers() {
  const facts = $('facts');
  facts.textContent = '';
  $('problems').textContent = '';
  $('notes').textContent = '';
  const fresh = current && current.key === `${state.current}|${tableKey()}`;
  $('answers').classList.toggle('stale', !fresh);
  $('show-line').hidden = true;
  if (!current) return;
  const a = current.out;
  window.studio.answer = fresh ? a : null;
  if (a.error) {
    $('problems').append(Object.assign(document.createElement('li'), { textContent: a.error }));
    return;
  }
  const cell = (t) => `(${t[0]}, ${t[1]})`;
  fact(facts, 'clears', 'Clears', a.solvable ? 'yes' : a.problems.some((p) => p.startsWith('search stopped')) ? 'search stopped' : 'no');
  fact(facts, 'solutions', 'Clearing lines', String(a.solutions));
  if (a.solvable) {
    const others = a.finalNumbers.filter((f) => f !== a.goalNumber);
    fact(facts, 'goal', 'Goal', others.length ? `${a.goalNumber}, but lines also end on ${others.join(', ')}` : `${a.goalNumber} binds every clearing line`);
  } else fact(facts, 'goal', 'Goal', String(a.goalNumber));
  fact(facts, 'maxNumber', 'Largest number on any line', String(a.maxNumber));
  if (a.solvable) {
    fact(facts, 'clearingMaxNumber', 'Largest on a clearing line', String(a.clearingMaxNumber));
    fact(facts, 'usedTiles', 'Free tiles used', `${a.usedTiles.length} of ${a.freeTiles}`);
    fact(facts, 'deadTiles', 'Dead tiles', a.deadTiles.length ? a.deadTiles.map(cell).join(' ') : 'none');
    fact(facts, 'lookAhead', 'Look-ahead', String(a.lookAhead));
    fact(facts, 'humanMeasure', 'Human measure', String(a.humanMeasure));
    fact(facts, 'parts', 'Its parts', `losing first moves ${a.losingFirstMoves}, trap depth ${a.trapDepth}, commit depth ${a.commitDepth}, ` +
      `double merges ${a.doubleMerges}${a.doubleMergeAt.length ? ` (at ${a.doubleMergeAt.join(', ')})` : ''}, plan bits ${a.planBits}`);
    fact(facts, 'boardNeeded', 'Board parts that matter', `${a.boardNeeded} of ${a.boardParts} (cards ${a.boardCardsNeeded} of ${a.boardCards})`);
    fact(facts, 'difficulty', 'Difficulty', String(a.difficulty));
    fact(facts, 'firstMoves', 'First moves that can clear', `${a.firstMovesClearable} of ${a.firstMoves}`);
  } else if (a.closest) {
    fact(facts, 'closest', 'Closest line', `leaves ${a.closest.cardsLeft} cards`);
  }
  fact(facts, 'states', 'States searched', String(a.states));
  if (a.steps && a.steps.length > 1) {
    $('show-line').hidden = false;
    $('show-line').textContent = a.solvable ? 'Show a clearing line' : 'Show the closest line';
  }
  for (const p of a.problems) $('problems').append(Object.assign(document.createElement('li'), { textContent: p }));
  if (!a.problems.length) $('problems').append(Object.assign(document.createElement('li'), { textContent: 'none', className: 'none' }));
  for (const n of a.notes) $('notes').append(Object.assign(document.createElement('li'), { textContent: `note: ${n}` }));
}

$('show-line').addEventListener('click', () => {
  if (!current || !current.out.steps) return;
  lineView = { steps: current.out.steps, at: 0, closest: !current.out.solvable };
  render();
});
$('line-back').addEventListener('click', () => { if (lineView && lineView.at > 0) { lineView.at--; render(); } });
$('line-next').addEventListener('click', () => { if (lineView && lineView.at < lineView.steps.length - 1) { lineView.at++; render(); } });
$('line-close').addEventListener('click', () => { lineView = null; render(); });

// --- the picture -----------------------------------------------------------------------
function renderPalette() {
  const p = $('palette');
  if (!p.childElementCount)
    for (const t of TOOLS) {
      const b = document.createElement('button');
      b.setAttribute('role', 'radio');
      b.dataset.tool = String(t);
      b.textContent = t === 'free' ? 'free' : t === 'hole' ? 'hole' : String(t);
      b.addEventListener('click', () => { tool = t; render(); });
      p.appendChild(b);
    }
  for (const b of p.children) b.setAttribute('aria-checked', String(b.dataset.tool === String(tool)));
}

function renderBoard() {
  const l = level();
  const board = $('board');
  const step = lineView ? lineView.steps[lineView.at] : null;
  const tiles = step ? step.tiles : l.tiles;
  const a = current && current.key === `${state.current}|${tableKey()}` ? current.out : null;
  const dead = new Set(a && a.deadTiles && !step ? a.deadTiles.map((t) => `${t[0]},${t[1]}`) : []);
  board.style.gridTemplateColumns = `repeat(${l.cols}, 56px)`;
  board.classList.toggle('line', !!step);
  // Cells are kept and changed in place: an answer arriving mid-tap moves nothing.
  while (board.children.length > l.cols * l.rows) board.lastChild.remove();
  while (board.children.length < l.cols * l.rows) {
    const c = document.createElement('div');
    c.setAttribute('role', 'gridcell');
    board.appendChild(c);
  }
  for (let y = 0; y < l.rows; y++)
    for (let x = 0; x < l.cols; x++) {
      const v = tiles[y][x];
      const c = board.children[y * l.cols + x];
      c.className = `cell ${v < 0 ? 'hole' : v > 0 ? 'card' : 'free'}`;
      c.dataset.x = x;
      c.dataset.y = y;
      c.textContent = v > 0 ? String(v) : '';
      if (dead.has(`${x},${y}`)) c.classList.add('dead');
      if (step && step.cell && step.cell[0] === x && step.cell[1] === y) c.classList.add('placed');
      if (!step && cursor.x === x && cursor.y === y && document.activeElement === board) c.classList.add('cursor');
    }
  $('line-bar').hidden = !step;
  if (step) {
    const n = lineView.steps.length - 1;
    $('line-text').textContent = lineView.at === 0 ? `start (${n} moves${lineView.closest ? `, closest line` : ''})`
      : `move ${lineView.at} of ${n}: ${step.number} → (${step.cell[0]}, ${step.cell[1]}), ${step.merges} merge${step.merges === 1 ? '' : 's'}`;
  }
}

function renderHand() {
  const hand = $('hand');
  const h = level().hand;
  const step = lineView ? lineView.steps[lineView.at] : null;
  while (hand.children.length > h.length) hand.lastChild.remove();
  while (hand.children.length < h.length) {
    const b = document.createElement('button');
    b.tabIndex = -1;
    hand.appendChild(b);
  }
  h.forEach((n, i) => {
    const b = hand.children[i];
    b.textContent = String(n);
    b.className = i === chosenCard ? 'chosen' : '';
  });
  if (step) {
    // The cards the line has played so far, greyed: the hand left is step.hand.
    const left = [...step.hand];
    for (const b of hand.children) {
      const at = left.indexOf(Number(b.textContent));
      if (at >= 0) left.splice(at, 1);
      else b.classList.add('used');
    }
  }
  for (const id of ['hand-left', 'hand-remove', 'hand-right']) $(id).disabled = chosenCard < 0;
}

// Rows are kept and changed only when what they show changes: the background checks
// answer many times a second, and a row made anew under a finger loses its click.
function renderTable() {
  const list = $('levels');
  $('table-name').textContent = `${state.name} · ${state.table.length} levels`;
  while (list.children.length > state.table.length) list.lastChild.remove();
  state.table.forEach((l, i) => {
    let li = list.children[i];
    if (!li) {
      li = document.createElement('li');
      li.dataset.i = String(i);
      list.appendChild(li);
    }
    li.classList.toggle('current', i === state.current);
    const a = answers.get(levelKey(i));
    const table = repeats.key === tableKey() ? repeats.problems[i] || [] : [];
    const all = a ? [...(a.problems || [a.error]), ...table] : [];
    const summary = !a ? '…' : a.solvable ? `measure ${a.humanMeasure}, look-ahead ${a.lookAhead}` : 'does not clear';
    const head = `${i + 1}. level ${l.level} · ${l.cols}×${l.rows} · ${l.hand.join(' ')} → ${l.goal} `;
    const shown = JSON.stringify([head, summary, all]);
    if (li.dataset.shown === shown) return;
    li.dataset.shown = shown;
    li.textContent = head;
    const small = document.createElement('small');
    small.textContent = summary;
    li.append(small);
    if (all.length) {
      const bad = document.createElement('span');
      bad.className = 'bad';
      bad.textContent = ` · ${all.length} problem${all.length > 1 ? 's' : ''}`;
      bad.title = all.join('\n');
      li.append(bad);
    }
  });
}
$('levels').addEventListener('click', (e) => {
  const li = e.target.closest('li');
  if (li) choose(Number(li.dataset.i));
});

function render() {
  const l = level();
  for (const [id, v] of [['cols', l.cols], ['rows', l.rows], ['goal', l.goal], ['level-number', l.level]])
    if (document.activeElement !== $(id)) $(id).value = v;
  $('undo').disabled = !past.length;
  $('redo').disabled = !future.length;
  renderPalette();
  renderBoard();
  renderHand();
  renderAnswers();
  renderTable();
}

function showError(text) {
  $('error').textContent = text;
  $('error').hidden = !text;
}

$('board').tabIndex = 0;
$('hand').tabIndex = 0;
$('board').addEventListener('focus', () => render());
$('board').addEventListener('blur', () => render());

// What tests and tools driving the page read.
window.studio = { answer: null, saved: null, state: () => state, answers: () => answers.size };
restore();
render();
requestChecks();
if ('serviceWorker' in navigator)
  window.addEventListener('load', () => {
    navigator.serviceWorker.register('sw.js').catch((e) => console.warn(`studio: no offline copy: ${e.message}`));
  });
