// The panel's script: draws the panel from the server's "state" event and the
// "change" events after it, adds
// each "line" event to the live transcript, and sends command lines.
'use strict';

const PRINTER_STATES = ['Off', 'Unknown', 'Sleeping', 'Warming up', 'Not ready', 'Error', 'Ready'];
const SCANNER_STATES = ['Sleeping', 'Not ready', 'Error', 'Off', 'Ready'];
const KEPT_LINES = 2000;

const typed = [];  // the lines that ran, for the scenario download
const transcript = [];  // the line events kept, for filtering
let helloSeq = Infinity;  // events after it are measured
let latestState = null;
let counterValue = null;

function el(tag, attributes, ...children) {
  const node = document.createElement(tag);
  for (const [name, value] of Object.entries(attributes || {})) node.setAttribute(name, value);
  for (const child of children) node.append(child instanceof Node ? child : String(child));
  return node;
}

function show(value) {
  if (value === null || value === undefined) return '—';
  return typeof value === 'object' ? JSON.stringify(value) : String(value);
}

function stateName(names, state) {
  return (names[state] || 'state') + ' (' + state + ')';
}

function stateClass(name) {
  if (name.startsWith('Ready')) return 'state good';
  if (name.startsWith('Error') || name.startsWith('Off')) return 'state bad';
  return 'state warn';
}

function table(headings, rows, rowAttributes) {
  if (rows.length === 0) return el('div', {class: 'none'}, 'none');
  const head = el('tr', {}, ...headings.map((h) => el('th', {}, h)));
  const body = rows.map((cells, i) => el('tr', rowAttributes ? rowAttributes(i) : {},
      ...cells.map((c) => (c instanceof Node ? el('td', {}, c) : el('td', {class: 'value'}, show(c))))));
  return el('table', {}, head, ...body);
}

function keyValues(object) {
  return table(['name', 'value'], Object.entries(object).map(([k, v]) => [k, v]));
}

function countersTable(list) {
  const rows = (list || []).map((c) => [c.id, c.value, c.billableMeterName || '', c.userVisible ? 'yes' : '']);
  return table(['id', 'value', 'Kestro', 'visible'], rows);
}

function drawClient(handle, view) {
  const card = el('div', {class: 'client-card', 'data-client': handle});
  card.append(el('h2', {}, 'Client ' + handle));
  const printer = view.printer ? stateName(PRINTER_STATES, view.printer.state) : 'not reported';
  const scanner = view.scanner ? stateName(SCANNER_STATES, view.scanner.state) : 'not reported';
  card.append(table(['', ''], [
    ['printer', el('span', {class: stateClass(printer), 'data-field': 'printer-state'}, printer)],
    ['warm-up time', view.printer ? view.printer.warmUpTime + ' s' : '—'],
    ['scanner', el('span', {class: stateClass(scanner), 'data-field': 'scanner-state'}, scanner)],
    ['session', el('span', {class: 'value', 'data-field': 'session'}, show(view.session))],
  ]));
  const modules = Object.entries(view.modules);
  card.append(el('h3', {}, 'Modules'), table(['module', 'status'], modules.map(([name, offline]) =>
      [name, el('span', {class: offline ? 'offline' : ''}, offline ? 'offline' : 'online')]),
  (i) => ({'data-module': modules[i][0]})));
  const consumables = Object.entries(view.consumables);
  card.append(el('h3', {}, 'Consumables'), table(['name', 'value', 'state', 'from'],
      consumables.map(([name, c]) => [name, c.value, c.state, c.from]),
      (i) => ({'data-consumable': consumables[i][0]})));
  card.append(el('h3', {}, 'Finishing'), keyValues(view.finishing));
  card.append(el('h3', {}, 'Cleaning'), keyValues(view.cleaning));
  for (const [role, counters] of Object.entries(view.counters)) {
    card.append(el('h3', {}, role + ': billing'), countersTable(counters.billing));
    card.append(el('h3', {}, role + ': day'), countersTable(counters.day));
    if ((counters.kestroMappings || []).length) {
      card.append(el('h3', {}, role + ': Kestro mappings'), keyValues(Object.fromEntries(
          counters.kestroMappings.map((m) => [m.kestroId, m.counterId]))));
    }
  }
  card.append(el('h3', {}, 'Servers held'), keyValues(view.servers));
  card.append(el('h3', {}, 'Other callbacks (last value)'), keyValues(view.other));
  return card;
}

function drawPanel(state) {
  latestState = state;
  const lifecycle = document.getElementById('lifecycle');
  lifecycle.replaceChildren(...(state.lifecycle.confirmed.length ? state.lifecycle.confirmed.map((step) =>
      el('span', {class: step === state.lifecycle.last ? 'chip last' : 'chip', 'data-step': step}, step)) :
      [el('span', {class: 'none'}, 'no step confirmed')]));
  const handles = Object.keys(state.clients);
  document.getElementById('clients').replaceChildren(...(handles.length ?
      handles.map((h) => drawClient(h, state.clients[h])) : [el('span', {class: 'none'}, 'no client handle yet')]));
  const settings = Object.entries(state.settings);
  document.getElementById('settings').replaceChildren(settings.length ? keyValues(state.settings) :
      el('span', {class: 'none'}, 'none yet'));
}

function lineClass(json) {
  if (json.kind === 'expect-failed') return 'line failed';
  return 'line ' + json.kind;
}

function visible(entry) {
  const kind = document.getElementById('filter-kind').value;
  const client = document.getElementById('filter-client').value;
  return (!kind || entry.json.kind === kind) && (!client || entry.json.handle === client);
}

function addOption(select, value) {
  if (value === undefined || [...select.options].some((o) => o.value === value)) return;
  select.append(el('option', {value: value}, value));
}

function addLine(entry) {
  transcript.push(entry);
  if (transcript.length > KEPT_LINES) transcript.shift();
  addOption(document.getElementById('filter-kind'), entry.json.kind);
  addOption(document.getElementById('filter-client'), entry.json.handle);
  if (!visible(entry)) return;
  const box = document.getElementById('transcript');
  const atEnd = box.scrollTop + box.clientHeight >= box.scrollHeight - 4;
  box.append(el('div', {class: lineClass(entry.json)}, entry.text));
  while (box.childElementCount > KEPT_LINES) box.firstElementChild.remove();
  if (atEnd) box.scrollTop = box.scrollHeight;
}

function redrawTranscript() {
  const box = document.getElementById('transcript');
  box.replaceChildren(...transcript.filter(visible).map((e) => el('div', {class: lineClass(e.json)}, e.text)));
  box.scrollTop = box.scrollHeight;
}

// How long events took from their record to the page, kept on the body for
// whoever measures it (the browser test reports it).
function measure(data) {
  if (data.seq <= helloSeq) return;
  const took = Date.now() - data.at;
  const body = document.body.dataset;
  body.latencyMax = Math.max(Number(body.latencyMax || 0), took);
  body.latencyCount = Number(body.latencyCount || 0) + 1;
}

function setStatus(text, kind) {
  const status = document.getElementById('status');
  status.textContent = text;
  status.className = kind;
}

function connect() {
  const events = new EventSource('/events');
  events.addEventListener('hello', (e) => {
    helloSeq = JSON.parse(e.data).seq;
    transcript.length = 0;
    document.getElementById('transcript').replaceChildren();
    setStatus('live', 'live');
  });
  events.addEventListener('state', (e) => {
    const data = JSON.parse(e.data);
    drawPanel(data.state);
    measure(data);
  });
  events.addEventListener('change', (e) => {
    const data = JSON.parse(e.data);
    let holder = latestState;
    for (const key of data.part.slice(0, -1)) holder = holder[key];
    holder[data.part[data.part.length - 1]] = data.value;
    drawPanel(latestState);
    measure(data);
  });
  events.addEventListener('line', (e) => {
    const data = JSON.parse(e.data);
    addLine(data);
    measure(data);
  });
  events.onerror = () => setStatus('not connected: the simulator ended or cannot be reached', 'down');
}

let runs = 0;  // the lines sent; only the answer of the last one is shown

async function run(line) {
  const error = document.getElementById('error');
  const output = document.getElementById('output');
  const mine = ++runs;
  error.textContent = '';
  output.textContent = '';
  let answer;
  try {
    const response = await fetch('/command', {method: 'POST', headers: {'Content-Type': 'text/plain'}, body: line});
    answer = response.headers.get('Content-Type') === 'application/json' ? await response.json() :
        {ok: false, error: await response.text(), output: ''};
  } catch (e) {
    answer = {ok: false, error: 'the simulator cannot be reached: ' + e.message, output: ''};
  }
  if (mine === runs) {
    error.textContent = answer.error;
    output.textContent = answer.output;
  }
  // The prompt's own commands are no scenario lines.
  const first = line.trim().split(/\s+/)[0];
  if (answer.ok && first && !['help', 'quit', 'exit'].includes(first)) typed.push(line);
  return answer.ok;
}

function nextCounterValue() {
  if (counterValue === null) {
    counterValue = 100;
    for (const view of Object.values(latestState ? latestState.clients : {})) {
      for (const counters of Object.values(view.counters)) {
        for (const c of counters.billing || []) if (c.id === 4) counterValue = Math.max(counterValue, c.value);
      }
    }
  }
  return ++counterValue;
}

function download() {
  const text = '# Typed at the zelk-sim panel\n' + typed.map((l) => l + '\n').join('');
  const link = el('a', {href: URL.createObjectURL(new Blob([text], {type: 'text/plain'})), download: 'panel.zsc'});
  link.click();
  URL.revokeObjectURL(link.href);
}

document.getElementById('command-form').addEventListener('submit', async (e) => {
  e.preventDefault();
  const input = document.getElementById('command');
  const line = input.value;
  // Cleared once the line ran, unless another has been typed meanwhile.
  if (await run(line) && input.value === line) input.value = '';
});
document.getElementById('events').addEventListener('click', (e) => {
  const button = e.target.closest('button');
  if (!button) return;
  if (button.hasAttribute('data-counters')) {
    run('engine event countersChanged {billing=[{id=4,value=' + nextCounterValue() + '}],day=[]}');
  } else {
    run(button.dataset.line);
  }
});
document.getElementById('download').addEventListener('click', download);
document.getElementById('filter-kind').addEventListener('change', redrawTranscript);
document.getElementById('filter-client').addEventListener('change', redrawTranscript);
connect();
