#pragma once
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

// A client of one database on a CouchDB-protocol server (Apache CouchDB, or pouchdb-server in
// development), over WebRequest: every call is asynchronous, has a deadline and a body cap, and
// completes on the main thread in a later frame's pump. The address is the database's
// ("http://host:port/beatbounce"); the server's own endpoints (accounts) are one level up.
// An empty address is the null form: every call completes with "no cloud database".
class CouchDatabase {
public:
    struct Reply {
        long status = 0;  // HTTP status; 0 when no answer came
        bool ok = false;  // 2xx with a JSON body
        nlohmann::json body;
        std::string error;  // why it failed, never holding credentials
    };
    using Done = std::function<void(const Reply&)>;
    // Edits a document in place (an empty object when it does not exist yet); false leaves it.
    using Edit = std::function<bool(nlohmann::json& doc)>;

    static constexpr long kDeadline = 10;  // seconds for a whole request
    static constexpr std::size_t kBodyCap = 4u << 20;
    static constexpr int kConflictRetries = 5;

    explicit CouchDatabase(std::string databaseUrl = "");

    bool enabled() const { return !url_.empty(); }
    const std::string& url() const { return url_; }
    void SetDeadline(long seconds) { deadline_ = seconds; }
    void SetCredentials(std::string account, std::string password);
    void ClearCredentials();
    bool signedIn() const { return !account_.empty(); }
    const std::string& account() const { return account_; }

    void Get(const std::string& docId, Done done) const;
    // Writes a whole document (with its "_rev" when it replaces one).
    void Put(const std::string& docId, const nlohmann::json& doc, Done done) const;
    // Reads of a document already being read (same address and account) share that read's answer.
    // Read, edit, write with the revision read; a conflict (someone wrote in between) reads again
    // and re-applies the edit, up to kConflictRetries times. One write per call: atomic. One
    // writer per document: updates of a document while one is in flight wait for it and then go
    // together (one read, every edit in order, one write), so the game's own writes never meet
    // in a conflict.
    void Update(const std::string& docId, Edit edit, Done done) const;
    // Several documents in one request (missing ones are left out of "rows"' docs).
    void GetMany(const std::vector<std::string>& docIds, Done done) const;
    // A view of a design document; params are query parameters whose values are JSON texts
    // (keys, limits) or plain words ("true").
    void View(const std::string& design, const std::string& view, const std::map<std::string, std::string>& params,
              Done done) const;
    // A POST to an endpoint of the database ("_bulk_docs", "_find"...).
    void Post(const std::string& endpoint, const nlohmann::json& body, Done done) const;
    // Creates an account on the server (anybody may; the server refuses names taken).
    void SignUp(const std::string& account, const std::string& password, Done done) const;
    // Who the server takes the current credentials for ("userCtx").
    void Session(Done done) const;

    // Requests sent and conflicts (409) answered since the start (tests, benchmarks).
    static long requestsSent();
    static long conflictsSeen();
    // Forgets the reads and updates in flight (their transfers were aborted; tests).
    static void Reset();

    // An update waiting for its document's writer.
    struct Pending {
        std::shared_ptr<Edit> edit;
        Done done;
    };

private:
    void Call(const std::string& method, const std::string& url, const std::string& body, bool auth, Done done) const;
    void UpdateTry(const std::string& docId, std::shared_ptr<std::vector<Pending>> batch, int left) const;
    void UpdateNext(const std::string& docId) const;
    std::string LineKey(const std::string& docId) const;
    std::string DocUrl(const std::string& docId) const;

    std::string url_, server_;
    std::string account_, password_;
    long deadline_ = kDeadline;
};
