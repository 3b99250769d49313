// Sets up the game's database on a running CouchDB-protocol server; safe to run again.
// Usage: node setup.js URL ADMIN_SECRET_FILE
'use strict';
const fs = require('fs');
const crypto = require('crypto');
const design = require('./design.js');

const [, , base, secretFile] = process.argv;
const DB = 'beatbounce';

function designText() {
  const out = {};
  for (const [k, v] of Object.entries(design)) {
    if (typeof v === 'function') out[k] = v.toString();
    else if (k === 'views') {
      out.views = {};
      for (const [name, view] of Object.entries(v))
        out.views[name] = view.reduce ? { map: view.map.toString(), reduce: view.reduce } : { map: view.map.toString() };
    } else out[k] = v;
  }
  return out;
}

async function call(method, path, body, auth) {
  const headers = { 'Content-Type': 'application/json', Accept: 'application/json' };
  if (auth) headers.Authorization = 'Basic ' + Buffer.from(auth).toString('base64');
  const res = await fetch(base + path, { method, headers, body: body === undefined ? undefined : JSON.stringify(body) });
  const text = await res.text();
  let json = null;
  try { json = JSON.parse(text); } catch (e) { json = text; }
  return { status: res.status, json };
}

async function waitUp() {
  for (let i = 0; i < 300; i++) {
    try { const r = await call('GET', '/'); if (r.status === 200) return; } catch (e) { /* not up yet */ }
    await new Promise((ok) => setTimeout(ok, 100));
  }
  throw new Error('the server did not answer at ' + base);
}

function fail(what, r) {
  throw new Error(what + ': HTTP ' + r.status + ' ' + JSON.stringify(r.json));
}

async function main() {
  await waitUp();
  let secret = fs.existsSync(secretFile) ? fs.readFileSync(secretFile, 'utf8').trim() : '';
  if (!secret) {
    // First start: the server is open to everybody until an admin exists.
    secret = crypto.randomBytes(24).toString('hex');
    fs.writeFileSync(secretFile, secret + '\n', { mode: 0o600 });
    const r = await call('PUT', '/_config/admins/admin', secret);
    if (r.status !== 200) fail('creating the admin account', r);
  }
  const admin = 'admin:' + secret;
  let r = await call('GET', '/_session', undefined, admin);
  if (r.status !== 200 || !r.json.userCtx || r.json.userCtx.roles.indexOf('_admin') === -1)
    fail('signing in as admin (is ' + secretFile + ' from this data folder?)', r);
  r = await call('PUT', '/' + DB, undefined, admin);
  if (r.status !== 201 && r.status !== 412) fail('creating the database', r);
  // Everybody reads boards and profiles; the design's rule decides writes.
  r = await call('PUT', '/' + DB + '/_security', { admins: { names: [], roles: [] }, members: { names: [], roles: [] } }, admin);
  if (r.status !== 200 && r.status !== 201) fail('setting the database access', r);
  const want = designText();
  r = await call('GET', '/' + DB + '/' + want._id, undefined, admin);
  if (r.status === 200) {
    const have = Object.assign({}, r.json);
    delete have._rev;
    if (JSON.stringify(have) === JSON.stringify(want)) return;
    want._rev = r.json._rev;
  }
  r = await call('PUT', '/' + DB + '/' + want._id, want, admin);
  if (r.status !== 201 && r.status !== 200) fail('writing the design document', r);
}

main().catch((e) => { console.error('cloud-db setup: ' + e.message); process.exit(1); });
