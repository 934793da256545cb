// The operators' console: every figure comes from /console/api/ with the operator key, which is
// kept only in this tab (sessionStorage). Texts from players are always set as text, never as
// markup.
'use strict';

const state = { key: '', board: '', posts: 'waiting' };

function $(id) {
  return document.getElementById(id);
}

function setStatus(text, isError) {
  const status = $('status');
  status.textContent = text;
  status.className = isError ? 'error' : '';
}

// Counts finished actions, so that a test driving the page can wait for each one.
function markDone() {
  document.body.dataset.done = String(Number(document.body.dataset.done) + 1);
}

async function api(method, path, body) {
  const response = await fetch('/console/api' + path, {
    method,
    headers: { Authorization: 'Bearer ' + state.key, 'Content-Type': 'application/json' },
    body: body === undefined ? undefined : JSON.stringify(body),
  });
  const data = await response.json().catch(() => null);
  if (!response.ok) {
    const message = data && data.error ? data.error.message : 'HTTP ' + response.status;
    throw new Error(message);
  }
  return data;
}

function dateNumber(daysBack) {
  const d = new Date();
  d.setDate(d.getDate() - daysBack);
  const pad = (n) => String(n).padStart(2, '0');
  return String(d.getFullYear()) + pad(d.getMonth() + 1) + pad(d.getDate());
}

function cell(row, text, className) {
  const td = document.createElement('td');
  td.textContent = text;
  if (className) {
    td.className = className;
  }
  row.appendChild(td);
  return td;
}

function button(parent, label, action, player) {
  const b = document.createElement('button');
  b.type = 'button';
  b.textContent = label;
  b.dataset.action = action;
  b.dataset.player = player;
  parent.appendChild(b);
  return b;
}

async function run(task) {
  try {
    await task();
  } catch (error) {
    setStatus('エラー / Error: ' + error.message, true);
  } finally {
    markDone();
  }
}

async function loadSummary() {
  const s = await api('GET', '/summary');
  $('count-players').textContent = s.players;
  $('count-logins').textContent = s.logins_last_hour;
  $('count-posts').textContent = s.posts_last_hour;
  const rows = $('board-sizes');
  rows.replaceChildren();
  for (const b of s.boards) {
    const tr = document.createElement('tr');
    cell(tr, b.board);
    cell(tr, b.entries, 'number');
    rows.appendChild(tr);
  }
}

async function loadBoard(board) {
  state.board = board;
  $('board-name').textContent = board;
  const page = await api('GET', '/boards/' + encodeURIComponent(board));
  const rows = $('board-rows');
  rows.replaceChildren();
  for (const e of page.entries) {
    const tr = document.createElement('tr');
    tr.dataset.player = e.player_id;
    cell(tr, e.position + 1, 'number');
    cell(tr, e.name);
    cell(tr, e.player_id);
    cell(tr, e.value, 'number');
    const actions = cell(tr, '');
    button(actions, '不正 / Flag', 'flag', e.player_id);
    button(actions, '削除 / Remove', 'remove', e.player_id);
    rows.appendChild(tr);
  }
  setStatus(board + ': ' + page.entries.length + ' 件 / entries', false);
}

async function loadPosts(status) {
  state.posts = status;
  $('posts-status').textContent = status;
  const found = await api('GET', '/posts?status=' + encodeURIComponent(status));
  const rows = $('post-rows');
  rows.replaceChildren();
  for (const p of found.posts) {
    const tr = document.createElement('tr');
    tr.dataset.post = p.post_id;
    cell(tr, p.post_id, 'number');
    cell(tr, p.board);
    cell(tr, p.name);
    cell(tr, p.player_id);
    cell(tr, p.value, 'number');
    cell(tr, p.floor >= 0 ? p.floor : '–', 'number');
    cell(tr, p.reason);
    const actions = cell(tr, '');
    if (p.replay > 0) {
      if (p.status !== 'waiting') {
        button(actions, '再検証 / Play again', 'verify', String(p.post_id));
      }
      button(actions, 'リプレイ / Replay (' + p.replay_bytes + ' B)', 'download', String(p.replay));
    } else {
      cell(tr, '削除済み / dropped');
    }
    rows.appendChild(tr);
  }
  setStatus(status + ': ' + found.posts.length + ' 件 / posts', false);
}

/// Saves a kept replay: fetched with the key, handed to the browser as a file.
async function downloadReplay(id) {
  const response = await fetch('/console/api/replays/' + encodeURIComponent(id), {
    headers: { Authorization: 'Bearer ' + state.key },
  });
  if (!response.ok) {
    throw new Error('HTTP ' + response.status);
  }
  const link = document.createElement('a');
  link.href = URL.createObjectURL(await response.blob());
  link.download = 'post-' + id + '.replay';
  link.click();
  URL.revokeObjectURL(link.href);
}

async function findPlayers(query) {
  const found = await api('GET', '/players?q=' + encodeURIComponent(query));
  const rows = $('find-rows');
  rows.replaceChildren();
  for (const p of found.players) {
    const tr = document.createElement('tr');
    tr.dataset.player = p.player_id;
    if (p.cheat) {
      tr.className = 'flagged';
    }
    cell(tr, p.player_id);
    cell(tr, p.name);
    cell(tr, p.cheat ? 'あり / set' : 'なし / clear');
    cell(tr, p.last_login_ms ? new Date(p.last_login_ms).toLocaleString() : '–');
    const actions = cell(tr, '');
    if (p.cheat) {
      button(actions, '解除 / Clear', 'clear', p.player_id);
    } else {
      button(actions, '不正 / Flag', 'flag', p.player_id);
    }
    button(actions, 'サインアウト / End sessions', 'revoke', p.player_id);
    button(actions, '復旧 / Recovery', 'recover', p.player_id);
    rows.appendChild(tr);
  }
  setStatus(found.players.length + ' 人 / players found', false);
}

async function refreshAll() {
  await loadSummary();
  if (state.board) {
    await loadBoard(state.board);
  }
  await loadPosts(state.posts);
  const query = $('find-query').value.trim();
  if (query) {
    await findPlayers(query);
  }
}

async function act(action, player) {
  if (action === 'download') {
    await downloadReplay(player);
    setStatus('リプレイを保存しました / replay saved: ' + player, false);
    return;
  }
  if (action === 'verify') {
    await api('POST', '/posts/' + encodeURIComponent(player) + '/verify');
    await loadPosts(state.posts);
    setStatus('再検証を待っています / waiting to be played again: ' + player, false);
    return;
  }
  if (action === 'flag' || action === 'clear') {
    await api('PUT', '/players/' + encodeURIComponent(player) + '/cheat', { cheat: action === 'flag' });
  } else if (action === 'revoke') {
    const ended = await api('POST', '/players/' + encodeURIComponent(player) + '/sessions/revoke');
    await refreshAll();
    setStatus(ended.revoked + ' 件のセッションを終了しました / sessions ended: ' + player, false);
    return;
  } else if (action === 'recover') {
    // Shown this once: the player types the transfer ID and this password into the game.
    const recovery = await api('POST', '/players/' + encodeURIComponent(player) + '/recovery');
    await refreshAll();
    setStatus('復旧用パスワード / recovery password for ' + player + ': ' + recovery.password, false);
    return;
  } else if (action === 'remove') {
    await api('DELETE', '/boards/' + encodeURIComponent(state.board) + '/entries/' + encodeURIComponent(player));
  }
  await refreshAll();
  setStatus((action === 'clear' ? '解除しました / cleared: ' : '完了 / done: ') + player, false);
}

async function connect() {
  state.key = $('key').value;
  await loadSummary();
  $('main').hidden = false;
  await loadBoard('Ranking_' + dateNumber(0));
  await loadPosts(state.posts);
  setStatus('接続しました / Connected', false);
}

function init() {
  // A key handed over in the address's fragment (never sent to the server) is taken once and
  // removed from the address bar.
  const match = /(?:^#|&)key=([^&]+)/.exec(window.location.hash);
  if (match) {
    $('key').value = decodeURIComponent(match[1]);
    history.replaceState(null, '', window.location.pathname);
  } else if (sessionStorage.getItem('operator_key')) {
    $('key').value = sessionStorage.getItem('operator_key');
  }
  $('key-form').addEventListener('submit', (event) => {
    event.preventDefault();
    sessionStorage.setItem('operator_key', $('key').value);
    run(connect);
  });
  $('refresh').addEventListener('click', () => run(refreshAll));
  $('board-today').addEventListener('click', () => run(() => loadBoard('Ranking_' + dateNumber(0))));
  $('board-yesterday').addEventListener('click', () => run(() => loadBoard('Ranking_' + dateNumber(1))));
  $('board-total').addEventListener('click', () => run(() => loadBoard('Ranking_0')));
  for (const status of ['waiting', 'verified', 'refused']) {
    $('posts-' + status).addEventListener('click', () => run(() => loadPosts(status)));
  }
  $('board-show').addEventListener('click', () => {
    const date = $('board-date').value.trim();
    if (!/^[1-9][0-9]{7}$/.test(date)) {
      setStatus('日付は yyyyMMdd の8桁です / A date is eight digits, yyyyMMdd', true);
      markDone();
      return;
    }
    run(() => loadBoard('Ranking_' + date));
  });
  $('find-form').addEventListener('submit', (event) => {
    event.preventDefault();
    const query = $('find-query').value.trim();
    if (query) {
      run(() => findPlayers(query));
    }
  });
  document.body.addEventListener('click', (event) => {
    const target = event.target.closest('button[data-action]');
    if (target) {
      run(() => act(target.dataset.action, target.dataset.player));
    }
  });
  if ($('key').value) {
    run(connect);
  }
}

document.addEventListener('DOMContentLoaded', init);
