/*
 * Turns document reads, edits and queries into HTTP requests with JSON answers; each request goes
 * through Call, which translates the outcome into a Reply. Get and Update first pass through a
 * static table of lines, keyed by document address and account and shared by the client objects.
 * Readers of one line share one GET, while its updates run in batches: UpdateTry reads, edits and
 * writes, then UpdateNext starts the next batch or frees the line. Whichever of the read and the
 * write ends last erases the line.
 */
#include "platform/net/CouchDatabase.h"

#include "platform/net/UrlEscape.h"
#include <map>

#include "platform/net/WebRequest.h"

namespace {
// One document's reads and updates in flight, by address and account; main thread only.
struct DocLine {
    bool reading = false;
    std::vector<CouchDatabase::Done> readers;
    bool writing = false;
    // Updates that arrived while a batch is in flight; they leave together as the next batch.
    std::vector<CouchDatabase::Pending> waiting;
};
std::map<std::string, DocLine>& Lines() {
    static std::map<std::string, DocLine> lines;
    return lines;
}
long g_sent = 0, g_conflicts = 0;

// Trailing slashes must go, or the constructor would take the last one for the slash before the
// database name.
std::string StripSlash(std::string s) {
    while (!s.empty() && s.back() == '/') s.pop_back();
    return s;
}
}  // namespace

CouchDatabase::CouchDatabase(std::string databaseUrl) : url_(StripSlash(std::move(databaseUrl))) {
    auto slash = url_.rfind('/');
    auto scheme = url_.find("://");
    if (scheme != std::string::npos && slash != std::string::npos && slash > scheme + 2)
        server_ = url_.substr(0, slash);
    else
        url_.clear();  // not a database address: no cloud
}

void CouchDatabase::SetCredentials(std::string account, std::string password) {
    account_ = std::move(account);
    password_ = std::move(password);
}

void CouchDatabase::ClearCredentials() {
    account_.clear();
    password_.clear();
}

// Nothing is kept unescaped, so an id stays one path segment: "a/b" becomes "a%2Fb".
std::string CouchDatabase::DocUrl(const std::string& docId) const { return url_ + "/" + UrlEscape(docId); }

void CouchDatabase::Call(const std::string& method, const std::string& url, const std::string& body, bool auth,
                         Done done) const {
    // Without an address, done runs before Call returns, and nothing is counted as sent.
    if (!enabled()) {
        Reply r;
        r.error = "no cloud database";
        if (done) done(r);
        return;
    }
    WebRequest::Options o;
    o.method = method;
    o.body = body;
    o.headers = {"Accept: application/json"};
    if (!body.empty()) o.headers.push_back("Content-Type: application/json");
    if (auth && !account_.empty()) {
        o.username = account_;
        o.password = password_;
    }
    o.deadline = deadline_;
    o.bodyCap = kBodyCap;
    // A sign-up carries the new password in its body: no answer may send it anywhere else.
    o.followRedirects = false;
    auto req = WebRequest::Get(url, o);
    ++g_sent;
    // Captures done but not this, so the client may be gone when the answer comes.
    req->OnComplete([done](WebRequest& w) {
        Reply r;
        r.status = w.responseCode();
        if (r.status == 409) ++g_conflicts;
        if (!w.text().empty()) {
            // Parsing without exceptions: text that is not JSON, such as an HTML error page,
            // leaves a null body.
            r.body = nlohmann::json::parse(w.text(), nullptr, false);
            if (r.body.is_discarded()) r.body = nullptr;
        }
        // A 2xx answer holding a bare number or string is still a failure, "not a JSON answer".
        if (w.ok() && (r.body.is_object() || r.body.is_array())) {
            r.ok = true;
        } else if (r.body.is_object() && r.body.contains("reason") && r.body["reason"].is_string()) {
            r.error = w.error() + ": " + r.body["reason"].get<std::string>();
        } else if (w.ok()) {
            r.error = "not a JSON answer";
        } else {
            r.error = w.error();
        }
        if (done) done(r);
    });
}

// The account is part of the key, so an answer read for one account never reaches another's
// readers.
std::string CouchDatabase::LineKey(const std::string& docId) const { return DocUrl(docId) + "\n" + account_; }

void CouchDatabase::Get(const std::string& docId, Done done) const {
    if (!enabled()) return Call("GET", DocUrl(docId), "", true, std::move(done));
    const std::string key = LineKey(docId);
    DocLine& line = Lines()[key];
    // Queued before the check, so the reader that starts the request is answered from the same
    // list.
    line.readers.push_back(std::move(done));
    if (line.reading) return;  // the read in flight answers this one too
    line.reading = true;
    Call("GET", DocUrl(docId), "", true, [key](const Reply& r) {
        // Looked up again because Reset may have removed the line meanwhile.
        auto it = Lines().find(key);
        if (it == Lines().end()) return;
        // The readers are moved out and the line settled before any of them runs: one may call Get
        // for this document again, which then starts a fresh read.
        auto readers = std::move(it->second.readers);
        it->second.readers.clear();
        it->second.reading = false;
        if (!it->second.writing) Lines().erase(it);
        for (auto& d : readers)
            if (d) d(r);
    });
}

void CouchDatabase::Put(const std::string& docId, const nlohmann::json& doc, Done done) const {
    Call("PUT", DocUrl(docId), doc.dump(), true, std::move(done));
}

void CouchDatabase::Update(const std::string& docId, Edit edit, Done done) const {
    // Shared because each conflict applies the same edit again, to a newly read document. With 5
    // retries an edit can run 6 times, so it must not count on running once.
    Pending p{std::make_shared<Edit>(std::move(edit)), std::move(done)};
    if (!enabled()) return UpdateTry(docId, std::make_shared<std::vector<Pending>>(1, std::move(p)), 0);
    DocLine& line = Lines()[LineKey(docId)];
    if (line.writing) {
        line.waiting.push_back(std::move(p));
        return;
    }
    line.writing = true;
    UpdateTry(docId, std::make_shared<std::vector<Pending>>(1, std::move(p)), kConflictRetries);
}

// The next group of updates waiting for this document, or the line is free.
void CouchDatabase::UpdateNext(const std::string& docId) const {
    // The chain's copy of the client keeps its account, so this key matches the line even after a
    // sign-out.
    auto it = Lines().find(LineKey(docId));
    if (it == Lines().end()) return;
    if (it->second.waiting.empty()) {
        it->second.writing = false;
        if (!it->second.reading) Lines().erase(it);
        return;
    }
    // writing stays true, so updates arriving from now on queue for the batch after this one.
    auto batch = std::make_shared<std::vector<Pending>>(std::move(it->second.waiting));
    it->second.waiting.clear();
    UpdateTry(docId, batch, kConflictRetries);
}

void CouchDatabase::UpdateTry(const std::string& docId, std::shared_ptr<std::vector<Pending>> batch, int left) const {
    // The client object may be replaced while a request is in flight: the chain keeps a copy.
    auto self = std::make_shared<CouchDatabase>(*this);
    // The done callbacks run before UpdateNext, while the line is still marked as writing; an
    // Update made inside one is queued and picked up right after.
    auto finish = [self, docId, batch](const Reply& r) {
        for (auto& p : *batch)
            if (p.done) p.done(r);
        if (self->enabled()) self->UpdateNext(docId);
    };
    // Its own read, not one shared with reads begun before an earlier write ended.
    Call("GET", DocUrl(docId), "", true, [self, docId, batch, left, finish](const Reply& got) {
        // Only a 404 starts from an empty object. Another failed read ends the batch with that
        // reply, before an edit has run.
        nlohmann::json doc = nlohmann::json::object();
        if (got.ok && got.body.is_object()) {
            doc = got.body;
        } else if (got.status != 404) {
            return finish(got);
        }
        bool changed = false;
        // The edit stands left of the ||, so an earlier change never skips a later edit.
        for (auto& p : *batch) changed = (*p.edit)(doc) || changed;
        if (!changed) {
            Reply same = got;
            // Nothing to write counts as success, even where the read was a 404.
            same.ok = true;
            return finish(same);
        }
        // The "_rev" read stays in doc unless an edit removes it; the server compares it and
        // answers 409 when the document has moved on.
        doc["_id"] = docId;
        self->Put(docId, doc, [self, docId, batch, left, finish](const Reply& put) {
            if (put.status == 409 && left > 0) return self->UpdateTry(docId, batch, left - 1);
            finish(put);
        });
    });
}

long CouchDatabase::requestsSent() { return g_sent; }
long CouchDatabase::conflictsSeen() { return g_conflicts; }
// Readers and queued updates are dropped without their done being called; both counters keep their
// values.
void CouchDatabase::Reset() { Lines().clear(); }

void CouchDatabase::GetMany(const std::vector<std::string>& docIds, Done done) const {
    nlohmann::json body = {{"keys", docIds}};
    Call("POST", url_ + "/_all_docs?include_docs=true", body.dump(), true, std::move(done));
}

void CouchDatabase::View(const std::string& design, const std::string& view,
                         const std::map<std::string, std::string>& params, Done done) const {
    std::string q = url_ + "/_design/" + UrlEscape(design) + "/_view/" + UrlEscape(view);
    char sep = '?';
    // The map gives the parameters in key order: limit 5 and key "a" in quotes become
    // "?key=%22a%22&limit=5".
    for (const auto& [k, v] : params) {
        q += sep + UrlEscape(k) + "=" + UrlEscape(v);
        sep = '&';
    }
    Call("GET", q, "", true, std::move(done));
}

void CouchDatabase::Post(const std::string& endpoint, const nlohmann::json& body, Done done) const {
    Call("POST", url_ + "/" + endpoint, body.dump(), true, std::move(done));
}

void CouchDatabase::SignUp(const std::string& account, const std::string& password, Done done) const {
    // The "_id" must name the same document as the address, where the colon is escaped as %3A. The
    // request goes without credentials, since the account does not exist yet.
    nlohmann::json body = {{"_id", "org.couchdb.user:" + account},
                           {"name", account},
                           {"password", password},
                           {"roles", nlohmann::json::array()},
                           {"type", "user"}};
    Call("PUT", server_ + "/_users/" + UrlEscape("org.couchdb.user:" + account), body.dump(), false, std::move(done));
}

void CouchDatabase::Session(Done done) const { Call("GET", server_ + "/_session", "", true, std::move(done)); }
