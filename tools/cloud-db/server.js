// The development cloud database: the CouchDB protocol (express-pouchdb over LevelDB) behind a
// guard. Non-admins reach only the game's database and the account routes; creating databases,
// replication, the configuration, the database list and the access rules are the admin's; bodies
// are capped; sign-ups are rate limited; no request, however malformed, ends the process.
// Usage: node server.js --host H --port P --dir DBDIR --config CONFIG.json --admin-secret FILE
'use strict';
const fs = require('fs');
const path = require('path');
const crypto = require('crypto');
const express = require('express');

const args = {};
for (let i = 2; i + 1 < process.argv.length; i += 2) args[process.argv[i].replace(/^--/, '')] = process.argv[i + 1];
const DB = 'beatbounce';
const BODY_CAP = 4 * 1024 * 1024;
// Accounts one address may make a minute (a real server leaves this to its reverse proxy).
const SIGNUPS_PER_MINUTE = Number(process.env.CLOUD_DB_SIGNUPS_PER_MINUTE || 300);
const SIGNUP_WINDOW_MS = Number(process.env.CLOUD_DB_SIGNUP_WINDOW_MS || 60000);

// The admin's password is made here, before the server answers anybody, so there is no moment
// when the server is open to all (CouchDB's "admin party").
function adminSecret() {
  let secret = fs.existsSync(args['admin-secret']) ? fs.readFileSync(args['admin-secret'], 'utf8').trim() : '';
  if (!secret) {
    secret = crypto.randomBytes(24).toString('hex');
    fs.writeFileSync(args['admin-secret'], secret + '\n', { mode: 0o600 });
  }
  return secret;
}
const secret = adminSecret();
const adminAuth = 'Basic ' + Buffer.from('admin:' + secret).toString('base64');

const PouchDB = require('pouchdb-core')
  .plugin(require('pouchdb-adapter-http'))
  .plugin(require('pouchdb-replication'))
  .plugin(require('pouchdb-mapreduce'))
  .plugin(require('pouchdb-adapter-leveldb'));
fs.mkdirSync(args.dir, { recursive: true });
const pouchApp = require('express-pouchdb')(PouchDB.defaults({ prefix: path.resolve(args.dir) + path.sep }), {
  configPath: args.config,
  mode: 'fullCouchDB',
  overrideMode: { exclude: ['routes/fauxton'] }
});
if (!pouchApp.couchConfig.get('admins', 'admin')) pouchApp.couchConfig.set('admins', 'admin', secret, () => {});

function isAdmin(req) {
  const a = req.headers.authorization || '';
  return a.length === adminAuth.length && crypto.timingSafeEqual(Buffer.from(a), Buffer.from(adminAuth));
}

function refuse(res, status, error, reason) {
  if (res.headersSent) return;
  res.writeHead(status, { 'Content-Type': 'application/json', Connection: 'close' });
  res.end(JSON.stringify({ error, reason }) + '\n');
}

// What a player (or anybody) may ask for; everything else is the admin's.
const USER_DOC = /^\/_users\/org\.couchdb\.user(:|%3A)[^/]+$/i;
const DB_ROOT = new RegExp('^/' + DB + '/?$');
const DB_PATH = new RegExp('^/' + DB + '/(.+)$');
function allowed(req, p) {
  const m = req.method;
  if (p === '/' && (m === 'GET' || m === 'HEAD')) return true;
  if (p === '/_session') return m === 'GET' || m === 'POST' || m === 'DELETE';
  if (USER_DOC.test(p)) return m === 'GET' || m === 'PUT';
  if (DB_ROOT.test(p)) return m === 'GET' || m === 'HEAD';
  const d = p.match(DB_PATH);
  if (!d) return false;
  const rest = d[1];
  const read = m === 'GET' || m === 'HEAD';
  if (/^_design\/[^/]+\/_view\/[^/]+$/.test(rest)) return read || m === 'POST';
  if (rest.startsWith('_design/') || rest.startsWith('_design%2F') || rest.startsWith('_design%2f')) return read;
  if (rest === '_all_docs') return read || m === 'POST';
  if (rest === '_bulk_docs' || rest === '_bulk_get' || rest === '_find' || rest === '_revs_diff') return m === 'POST';
  if (rest === '_changes') return read;
  if (rest.startsWith('_local/')) return read || m === 'PUT' || m === 'DELETE';
  if (rest.startsWith('_')) return false;  // _security, _compact, _purge, _temp_view, ...
  return read || m === 'PUT' || m === 'DELETE' || m === 'POST';
}

// The sign-ups of the last minute (SIGNUP_WINDOW_MS) per address. A window that slides: with one fixed to the
// clock's minutes, a flood that straddled a minute's turn got twice the limit through.
const signups = new Map();  // address -> times (ms) of its recent sign-ups, oldest first
function signupAllowed(req) {
  const now = Date.now();
  const who = req.socket.remoteAddress || '';
  let seen = signups.get(who);
  if (!seen) {
    if (signups.size > 10000) signups.clear();
    seen = [];
    signups.set(who, seen);
  }
  while (seen.length && now - seen[0] >= SIGNUP_WINDOW_MS) seen.shift();
  if (seen.length >= SIGNUPS_PER_MINUTE) return false;
  seen.push(now);
  return true;
}

const app = express();
app.disable('x-powered-by');
app.use((req, res, next) => {
  const p = req.path;
  const length = Number(req.headers['content-length'] || 0);
  if (!(length >= 0) || length > BODY_CAP) return refuse(res, 413, 'too_large', 'the body is larger than 4 MB');
  if (!isAdmin(req)) {
    // The length is what the cap is checked on: a body without one is not taken from players.
    if (req.headers['transfer-encoding']) return refuse(res, 411, 'length_required', 'send the body with its length');
    if (!allowed(req, p)) return refuse(res, 403, 'forbidden', 'only the admin may do this');
    if (req.method === 'PUT' && USER_DOC.test(p) && !signupAllowed(req))
      return refuse(res, 429, 'too_many_requests', 'too many new accounts from this address');
  }
  next();
});
app.use(pouchApp);
// A route that throws answers 500 instead of ending the server.
app.use((err, req, res, next) => {
  void next;
  refuse(res, err && err.status >= 400 && err.status < 500 ? err.status : 500, 'error', 'the request failed');
});

process.on('uncaughtException', (e) => {
  // A request the library cannot take must not stop the database for everybody else.
  console.error('cloud-db: a request failed: ' + (e && e.stack ? e.stack.split('\n')[0] : e));
});
process.on('unhandledRejection', (e) => {
  console.error('cloud-db: a request failed: ' + (e && e.message ? e.message : e));
});
process.on('SIGTERM', () => process.exit(0));
process.on('SIGINT', () => process.exit(0));

const server = app.listen(Number(args.port), args.host, () => {
  console.log('cloud-db server on http://' + args.host + ':' + args.port + '/');
});
server.requestTimeout = 30000;
server.headersTimeout = 10000;
server.maxHeadersCount = 100;
