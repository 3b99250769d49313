#include "platform/net/CouchDatabase.h"

#include "platform/net/UrlEscape.h"
#include "platform/net/WebRequest.h"

namespace {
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

std::string CouchDatabase::DocUrl(const std::string& docId) const { return url_ + "/" + UrlEscape(docId); }

void CouchDatabase::Call(const std::string& method, const std::string& url, const std::string& body, bool auth,
                         Done done) const {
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
    req->OnComplete([done](WebRequest& w) {
        Reply r;
        r.status = w.responseCode();
        if (!w.text().empty()) {
            r.body = nlohmann::json::parse(w.text(), nullptr, false);
            if (r.body.is_discarded()) r.body = nullptr;
        }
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

void CouchDatabase::Get(const std::string& docId, Done done) const {
    Call("GET", DocUrl(docId), "", true, std::move(done));
}

void CouchDatabase::Put(const std::string& docId, const nlohmann::json& doc, Done done) const {
    Call("PUT", DocUrl(docId), doc.dump(), true, std::move(done));
}

void CouchDatabase::Update(const std::string& docId, Edit edit, Done done) const {
    UpdateTry(docId, std::make_shared<Edit>(std::move(edit)), std::move(done), kConflictRetries);
}

void CouchDatabase::UpdateTry(const std::string& docId, std::shared_ptr<Edit> edit, Done done, int left) const {
    // The client object may be replaced while a request is in flight: the chain keeps a copy.
    auto self = std::make_shared<CouchDatabase>(*this);
    Get(docId, [self, docId, edit, done, left](const Reply& got) {
        nlohmann::json doc = nlohmann::json::object();
        if (got.ok && got.body.is_object()) {
            doc = got.body;
        } else if (got.status != 404) {
            if (done) done(got);
            return;
        }
        if (!(*edit)(doc)) {
            Reply same = got;
            same.ok = true;
            if (done) done(same);
            return;
        }
        doc["_id"] = docId;
        self->Put(docId, doc, [self, docId, edit, done, left](const Reply& put) {
            if (put.status == 409 && left > 0) {
                self->UpdateTry(docId, edit, done, left - 1);
                return;
            }
            if (done) done(put);
        });
    });
}

void CouchDatabase::GetMany(const std::vector<std::string>& docIds, Done done) const {
    nlohmann::json body = {{"keys", docIds}};
    Call("POST", url_ + "/_all_docs?include_docs=true", body.dump(), true, std::move(done));
}

void CouchDatabase::View(const std::string& design, const std::string& view,
                         const std::map<std::string, std::string>& params, Done done) const {
    std::string q = url_ + "/_design/" + UrlEscape(design) + "/_view/" + UrlEscape(view);
    char sep = '?';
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
    nlohmann::json body = {{"_id", "org.couchdb.user:" + account},
                           {"name", account},
                           {"password", password},
                           {"roles", nlohmann::json::array()},
                           {"type", "user"}};
    Call("PUT", server_ + "/_users/" + UrlEscape("org.couchdb.user:" + account), body.dump(), false, std::move(done));
}

void CouchDatabase::Session(Done done) const { Call("GET", server_ + "/_session", "", true, std::move(done)); }
