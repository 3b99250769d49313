/*
 * Keeps each player's profile in a CouchDB document "user:" + account and each friend code in a
 * "link:" document that points to an account. SignIn finds or creates the credentials and sets the
 * backup key, OpenAccount proves the credentials and loads the profile, and CreateProfile makes a
 * missing one. Update, LoadFriends and AddFriend need that sign-in; the global board and rank need
 * only a configured database. Answers arrive through callbacks that capture this, and the steps of
 * one operation are chained inside them. The backup text is sealed on its way out and opened on
 * its way in with backupKey_.
 */
#include "services/CloudService.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <set>

#include "common/Base64.h"
#include "platform/core/DeploySettings.h"
#include "platform/core/Log.h"
#include "platform/store/SecretStore.h"

namespace {
using json = nlohmann::json;
constexpr const char* kDesign = "beatbounce";
// One cap used in three places: the stored friend list, the view query for players who added this
// one, and the number of profiles fetched.
constexpr std::size_t kMaxFriends = 500;

std::string UserDoc(const std::string& auId) { return "user:" + auId; }

// A missing key, a value of another type and a doc that is no object all give an empty string, so
// damaged documents do not throw here.
std::string Text(const json& doc, const char* key) {
    auto it = doc.find(key);
    return it != doc.end() && it->is_string() ? it->get<std::string>() : std::string();
}

std::string Trim(const std::string& s) {
    auto b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return "";
    auto e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

// One change to the player's document: a top-level field, or one board of the score map.
struct FieldEdit {
    // oneBoard, not an empty board name, tells a single score from a whole-map replacement; board
    // is read only when it is set.
    std::string field, board;
    bool oneBoard = false;
    json value;
};

// Returns whether the edits changed anything. type and owner are filled in before the snapshot, so
// they do not count as a change: setting lang to the value it already has returns false even if
// owner was just added.
bool ApplyEdits(json& doc, const std::string& auId, const std::vector<FieldEdit>& edits) {
    if (!doc.contains("type")) doc["type"] = "user";
    doc["owner"] = auId;
    json before = doc;
    for (const auto& e : edits) {
        if (e.field == "score") {
            // operator[] creates a null for a missing key, so this one test covers both an absent
            // score and one of the wrong type.
            if (!doc["score"].is_object()) doc["score"] = json::object();
            if (e.oneBoard)
                doc["score"][e.board] = e.value;
            else if (e.value.is_object())
                doc["score"] = e.value;
        } else {
            doc[e.field] = e.value;
        }
    }
    return doc != before;
}
}  // namespace

CloudService& CloudService::Get() {
    static CloudService s;
    return s;
}

void CloudService::ConfigureFromDeploy() {
    SecretStore::Configure(DeploySettings::GetString("CloudSecretFile", ""), DeploySettings::GetString("CloudKeyFile", ""),
                           DeploySettings::GetBool("CloudUseKeyring", true));
    Get().Configure(DeploySettings::GetString("CloudDatabaseUrl", ""));
}

void CloudService::Configure(const std::string& databaseUrl) {
    db_ = CouchDatabase(databaseUrl);
    // The key belongs to an account of the previous database and must not seal backups for
    // another.
    backupKey_.clear();
}

// An empty result means there is no key, and callers must then not write it. The prefix is what
// lets OpenBackup tell sealed text from plain.
std::string CloudService::SealBackup(const std::string& plain) const {
    if (backupKey_.empty()) return "";
    return kSealedPrefix + Base64::Encode(SecretStore::Seal(plain, backupKey_));
}

// Text without the prefix comes back unchanged, sealed text comes back opened, and sealed text
// that fails to decode or unseal gives "". SignIn's load step relies on this: only plain text
// comes back equal to what was stored.
std::string CloudService::OpenBackup(const std::string& stored) const {
    if (stored.rfind(kSealedPrefix, 0) != 0) return stored;
    auto box = Base64::Decode(std::string_view(stored).substr(std::string_view(kSealedPrefix).size()));
    auto plain = box ? SecretStore::Unseal(*box, backupKey_) : std::nullopt;
    if (!plain) Log::Line("CloudService.OpenBackup ex:the backup does not open with this account's key");
    return plain.value_or("");
}

// The database address is part of the name, so one player name on two databases means two
// accounts. Trimming and lower-casing make " Ball " and "ball" the same entry; changing this
// format would lose the stored credentials.
std::string CloudService::SecretName(const std::string& databaseUrl, const std::string& displayName) {
    std::string lower;
    for (unsigned char c : Trim(displayName)) lower += static_cast<char>(std::tolower(c));
    return "cloud " + databaseUrl + " " + lower;
}

CloudService::Record CloudService::FromDoc(const json& doc) {
    Record r;
    if (!doc.is_object()) return r;
    std::string id = Text(doc, "_id");
    // The document id wins over the owner field: "user:u1" gives "u1", and owner serves only when
    // the id has no such prefix.
    r.auId = id.rfind("user:", 0) == 0 ? id.substr(5) : Text(doc, "owner");
    r.fbId = Text(doc, "fbId");
    r.name = Text(doc, "name");
    r.photoUrl = Text(doc, "photoUrl");
    r.gameData = Text(doc, "gameData");
    r.createdDate = Text(doc, "createdDate");
    r.lastDate = Text(doc, "lastDate");
    r.lang = Text(doc, "lang");
    r.version = Text(doc, "version");
    if (auto s = doc.find("score"); s != doc.end() && s->is_object())
        for (auto& [board, v] : s->items())
            if (v.is_number_integer() && v.get<long long>() >= 0 && v.get<long long>() <= 0x7FFFFFFF)
                r.scores[board] = v.get<int>();
    if (auto f = doc.find("friends"); f != doc.end() && f->is_array())
        for (auto& v : *f)
            if (v.is_string()) r.friends.push_back(v.get<std::string>());
    return r;
}

void CloudService::SignOut() {
    db_.ClearCredentials();
    // Dropping the key with the credentials stops a later backup from being sealed with the
    // previous account's key.
    backupKey_.clear();
}

// The name selects an account kept on this device; it is not looked up on the server. With stored
// credentials the account is reopened, otherwise a random account and password are made and signed
// up. A name is limited to 40 bytes, so letters outside ASCII use up more than one each.
void CloudService::SignIn(const std::string& displayName, RecordDone done) {
    const std::string name = Trim(displayName);
    if (!enabled()) return done(false, "no cloud database", {});
    if (name.empty() || name.size() > 40) return done(false, "NAME_INVALID", {});
    const std::string secret = SecretName(db_.url(), name);
    if (auto kept = SecretStore::Lookup(secret)) {
        // Parsing without exceptions turns unreadable text into a value that is no object, and
        // control then falls through to a new sign-up.
        json c = json::parse(*kept, nullptr, false);
        if (c.is_object() && c.contains("a") && c.contains("p") && c["a"].is_string() && c["p"].is_string()) {
            std::optional<std::string> key;
            if (c.contains("k") && c["k"].is_string()) key = Base64::Decode(c["k"].get<std::string>());
            // The extra NewKey() call only supplies the expected length. A key that is absent, not
            // decodable or of another length is replaced.
            if (!key || key->size() != SecretStore::NewKey().size()) {
                // Kept by an earlier version: the backup gets its key now, beside the credentials.
                key = SecretStore::NewKey();
                c["k"] = Base64::Encode(*key);
                if (!SecretStore::Store(secret, c.dump()))
                    Log::Line("CloudService.SignIn ex:the backup's key could not be kept and lasts for this session only");
            }
            // Must be set before OpenAccount, whose profile step opens the backup with it.
            backupKey_ = *key;
            OpenAccount(c["a"].get<std::string>(), c["p"].get<std::string>(), name, false, std::move(done));
            return;
        }
    }
    const std::string account = "u" + RandomToken(20);
    const std::string password = RandomToken(40);
    const std::string key = SecretStore::NewKey();
    db_.SignUp(account, password, [this, account, password, key, name, secret, done](const CouchDatabase::Reply& r) {
        if (!r.ok) {
            return done(false, r.error, {});
        }
        // Stored only after the server has accepted the sign-up, so a refused one leaves no dead
        // credentials behind. A failed store is logged and the session goes on.
        if (!SecretStore::Store(secret, json{{"a", account}, {"p", password}, {"k", Base64::Encode(key)}}.dump()))
            Log::Line("CloudService.SignIn ex:the account could not be kept and lasts for this session only");
        backupKey_ = key;
        OpenAccount(account, password, name, true, done);
    });
}

// fresh says the account was signed up a moment ago. It ends the recursion: an unknown kept
// account is forgotten and SignIn runs again, but if the new account is refused too, the error
// goes to done.
void CloudService::OpenAccount(const std::string& account, const std::string& password, const std::string& name,
                               bool fresh, RecordDone done) {
    db_.SetCredentials(account, password);
    // The session check proves the credentials: profiles are readable by everybody.
    db_.Session([this, account, name, fresh, done](const CouchDatabase::Reply& s) {
        // CouchDB also answers a session request with success for an anonymous user, with a null
        // name, so the name must be compared with the account.
        bool known = s.ok && s.body.contains("userCtx") && s.body["userCtx"].is_object() &&
                     s.body["userCtx"].value("name", json()) == json(account);
        if (!known) {
            db_.ClearCredentials();
            // Only a clear refusal removes the stored credentials. Other failures, such as an
            // unreachable server, keep them for the next attempt.
            if (s.status == 401 || (s.ok && !known)) {
                // The server no longer knows the account (a new database): start a new one.
                SecretStore::Remove(SecretName(db_.url(), name));
                if (!fresh) return SignIn(name, done);
            }
            return done(false, s.error.empty() ? "sign-in refused" : s.error, {});
        }
        db_.Get(UserDoc(account), [this, account, name, done](const CouchDatabase::Reply& r) {
            if (r.ok) {
                Record me = FromDoc(r.body);
                const std::string stored = me.gameData;
                me.gameData = OpenBackup(stored);
                if (!stored.empty() && stored == me.gameData) {
                    // In the clear from an earlier version: restored this once, sealed from now on.
                    const std::string sealed = SealBackup(stored);
                    db_.Update(
                        UserDoc(account),
                        [stored, sealed](json& doc) {
                            // The document may have changed since it was read, so it is sealed
                            // only if it still holds the same text; a newer backup is left alone.
                            if (doc.value("gameData", json()) != json(stored) || sealed.empty()) return false;
                            doc["gameData"] = sealed;
                            return true;
                        },
                        [](const CouchDatabase::Reply& w) {
                            if (!w.ok) Log::Line("CloudService.SignIn ex:the backup could not be sealed: " + w.error);
                        });
                }
                // Does not wait for the sealing write above, whose failure is only logged.
                return done(true, "", me);
            }
            // The account exists but has no profile: either it is new or an earlier creation
            // stopped halfway. The 5 counts retries, so up to six codes are tried.
            if (r.status == 404) return CreateProfile(name, 5, done);
            db_.ClearCredentials();
            done(false, r.error, {});
        });
    });
}

// Claims a friend code first and writes the profile second, so the profile never names a code that
// was not obtained. The alphabet has 32 characters, so six of them give 32^6, about 1.07 billion
// codes, and clashes are rare but possible.
void CloudService::CreateProfile(const std::string& name, int attempts, RecordDone done) {
    const std::string me = auId();
    // Friend codes without look-alike letters and digits.
    const std::string code = RandomToken(6, "ABCDEFGHJKLMNPQRSTUVWXYZ23456789");
    json link = {{"type", "link"}, {"owner", me}, {"auId", me}};
    db_.Put("link:" + code, link, [this, me, name, code, attempts, done](const CouchDatabase::Reply& r) {
        // 409 is CouchDB's conflict answer: the code is already taken, so another one is drawn.
        if (r.status == 409 && attempts > 0) return CreateProfile(name, attempts - 1, done);
        if (!r.ok) {
            return done(false, r.error, {});
        }
        db_.Update(
            UserDoc(me),
            [me, name, code](json& doc) {
                doc["type"] = "user";
                doc["owner"] = me;
                doc["name"] = name;
                doc["fbId"] = code;
                // Existing scores and friends are kept if the document is already there; only
                // missing or wrongly typed ones are created empty.
                if (!doc["score"].is_object()) doc["score"] = json::object();
                if (!doc["friends"].is_array()) doc["friends"] = json::array();
                return true;
            },
            [me, name, code, done](const CouchDatabase::Reply& w) {
                if (!w.ok) {
                    return done(false, w.error, {});
                }
                Record rec;
                rec.auId = me;
                rec.name = name;
                rec.fbId = code;
                done(true, "", rec);
            });
    });
}

// Translates path-style keys into edits of the player's own document plus link documents. Accepted
// are a field under the own profile, one score under it, a board entry ending in the own id, and a
// link whose value is the own id. Other paths are logged and skipped while the rest is still sent,
// and done is not told about them.
void CloudService::Update(const std::map<std::string, json>& paths, Status done) {
    if (!signedIn()) return done(false, "not signed in");
    const std::string me = auId();
    const std::string profile = ProfileKey(me) + "/";
    const std::string boards = "/LeaderBoards/";
    const std::string links = "/Links/";
    std::vector<FieldEdit> edits;
    std::vector<std::string> codes;
    for (const auto& [path, value] : paths) {
        if (path.rfind(profile, 0) == 0) {
            std::string rest = path.substr(profile.size());
            FieldEdit e;
            if (rest.rfind("score/", 0) == 0) {
                e.field = "score";
                e.board = rest.substr(6);  // a board id may hold anything, slashes included
                e.oneBoard = true;
            } else if (!rest.empty() && rest.find('/') == std::string::npos) {
                e.field = rest;
            } else {
                Log::Line("CloudService.Update ex:unknown path " + path);
                continue;
            }
            e.value = value;
            // Only text is sealed; a value of another type, such as null, passes through
            // unchanged.
            if (e.field == "gameData" && value.is_string()) {
                e.value = SealBackup(value.get<std::string>());
                if (e.value == "") {
                    Log::Line("CloudService.Update ex:no key to seal the backup with; not sent");
                    continue;
                }
            }
            edits.push_back(std::move(e));
        } else if (path.rfind(boards, 0) == 0) {
            std::string rest = path.substr(boards.size());
            // Split at the last slash because a board id may contain slashes: "a/b/u1" means board
            // "a/b" of player "u1".
            auto slash = rest.rfind('/');
            if (slash == std::string::npos || rest.substr(slash + 1) != me) {
                Log::Line("CloudService.Update ex:a board entry of another player refused");
                continue;
            }
            edits.push_back({"score", rest.substr(0, slash), true, value});
        } else if (path.rfind(links, 0) == 0 && value == json(me)) {
            codes.push_back(path.substr(links.size()));
        } else {
            Log::Line("CloudService.Update ex:path refused " + path);
        }
    }
    // One for the player's document and one per link: two codes give 3, and done runs on the third
    // reply with the first error seen. The counters are shared because finish is copied into each
    // request. This relies on every Update calling back exactly once, also when its edit returns
    // false.
    auto left = std::make_shared<int>(1 + static_cast<int>(codes.size()));
    auto failed = std::make_shared<std::string>();
    auto finish = [left, failed, done](const CouchDatabase::Reply& r) {
        if (!r.ok && failed->empty()) *failed = r.error.empty() ? "update failed" : r.error;
        if (--*left == 0) done(failed->empty(), *failed);
    };
    // Sent even when edits is empty, because the count above includes it.
    db_.Update(UserDoc(me), [me, edits](json& doc) { return ApplyEdits(doc, me, edits); }, finish);
    for (const auto& code : codes)
        db_.Update(
            "link:" + code,
            [me](json& doc) {
                // The link already points here, so there is nothing to write.
                if (doc.value("auId", json()) == json(me)) return false;
                doc["type"] = "link";
                doc["owner"] = me;
                doc["auId"] = me;
                return true;
            },
            finish);
}

// Three chained requests: the own profile for its friend list, the view for players who list this
// one, then the profiles of both groups together.
void CloudService::LoadFriends(ListDone done) {
    if (!signedIn()) return done(false, "not signed in", {});
    const std::string me = auId();
    db_.Get(UserDoc(me), [this, me, done](const CouchDatabase::Reply& mine) {
        if (!mine.ok) return done(false, mine.error, {});
        auto ids = std::make_shared<std::vector<std::string>>(FromDoc(mine.body).friends);
        // Friendship goes both ways: players who added this one are friends too.
        db_.View(kDesign, "friends", {{"key", json(me).dump()}, {"limit", std::to_string(kMaxFriends)}},
                 [this, me, ids, done](const CouchDatabase::Reply& v) {
                     // A failed view is not an error for the caller; the player's own list is
                     // still loaded.
                     if (v.ok && v.body.contains("rows") && v.body["rows"].is_array())
                         for (auto& row : v.body["rows"]) {
                             std::string id = Text(row, "id");
                             if (id.rfind("user:", 0) == 0) ids->push_back(id.substr(5));
                         }
                     // Starting with the own id keeps the player out of the list, and the set
                     // drops mutual friends who appear twice. Own entries come first, so they win
                     // when the cap is reached.
                     std::set<std::string> seen{me};
                     std::vector<std::string> docs;
                     for (auto& id : *ids)
                         if (seen.insert(id).second && docs.size() < kMaxFriends) docs.push_back(UserDoc(id));
                     // No friends is a success with an empty list, answered without another
                     // request.
                     if (docs.empty()) return done(true, "", {});
                     db_.GetMany(docs, [done](const CouchDatabase::Reply& r) {
                         if (!r.ok) return done(false, r.error, {});
                         std::vector<Record> list;
                         if (r.body.contains("rows") && r.body["rows"].is_array())
                             for (auto& row : r.body["rows"])
                                 if (row.contains("doc") && row["doc"].is_object()) list.push_back(FromDoc(row["doc"]));
                         done(true, "", list);
                     });
                 });
    });
}

void CloudService::AddFriend(const std::string& codeText, RecordDone done) {
    if (!signedIn()) return done(false, "not signed in", {});
    std::string code;
    // Codes are made of capitals and digits, so lower-case input matches as well. The unsigned
    // char matters: toupper is undefined for negative values.
    for (unsigned char c : Trim(codeText)) code += static_cast<char>(std::toupper(c));
    if (code.empty() || code.size() > 16) return done(false, "FRIEND_CODE_UNKNOWN", {});
    const std::string me = auId();
    db_.Get("link:" + code, [this, me, done](const CouchDatabase::Reply& link) {
        if (link.status == 404) return done(false, "FRIEND_CODE_UNKNOWN", {});
        if (!link.ok) return done(false, link.error, {});
        std::string friendId = Text(link.body, "auId");
        // A link counts only if the account it names is also its owner; otherwise it is treated as
        // an unknown code.
        if (friendId.empty() || friendId != Text(link.body, "owner")) return done(false, "FRIEND_CODE_UNKNOWN", {});
        if (friendId == me) return done(false, "FRIEND_CODE_SELF", {});
        db_.Update(
            UserDoc(me),
            [me, friendId](json& doc) {
                if (!doc["friends"].is_array()) doc["friends"] = json::array();
                auto& f = doc["friends"];
                // Adding someone already in the list leaves the document untouched.
                if (std::find(f.begin(), f.end(), json(friendId)) != f.end() || f.size() >= kMaxFriends) return false;
                f.push_back(friendId);
                doc["owner"] = me;
                if (!doc.contains("type")) doc["type"] = "user";
                return true;
            },
            [this, friendId, done](const CouchDatabase::Reply& w) {
                if (!w.ok) return done(false, w.error, {});
                // The link holds only an id, so the friend's profile is read to give the caller a
                // full record.
                db_.Get(UserDoc(friendId), [done](const CouchDatabase::Reply& r) {
                    if (!r.ok) return done(false, r.error, {});
                    done(true, "", FromDoc(r.body));
                });
            });
    });
}

void CloudService::GlobalBoard(const std::string& boardId, int limit, ListDone done) {
    if (!enabled()) return done(false, "no cloud database", {});
    // Descending order swaps the ends of the range, so startkey is the upper one. In CouchDB's
    // ordering an object sorts after every number and a shorter array before a longer one, so
    // [board, {}] down to [board] covers all scores of this board and no other.
    db_.View(kDesign, "boards",
             {{"reduce", "false"},
              {"descending", "true"},
              {"startkey", json::array({boardId, json::object()}).dump()},
              {"endkey", json::array({boardId}).dump()},
              {"limit", std::to_string(std::max(1, limit))}},
             [boardId, done](const CouchDatabase::Reply& r) {
                 std::vector<Record> list;
                 if (!r.ok || !BoardRows(r.body, boardId, list)) return done(false, r.error.empty() ? "no rows" : r.error, {});
                 done(true, "", list);
             });
}

// Appends to list and returns false only if the answer has no rows array; malformed rows are
// skipped.
bool CloudService::BoardRows(const json& body, const std::string& boardId, std::vector<Record>& list) {
    if (!body.is_object() || !body.contains("rows") || !body["rows"].is_array()) return false;
    for (auto& row : body["rows"]) {
        if (!row.is_object() || !row.contains("key") || !row["key"].is_array() || row["key"].size() != 2 ||
            !row["key"][1].is_number_integer())
            continue;
        const auto score = row["key"][1].get<long long>();
        if (score < 0 || score > 0x7FFFFFFF) continue;
        Record rec;
        std::string id = Text(row, "id");
        rec.auId = id.rfind("user:", 0) == 0 ? id.substr(5) : id;
        if (row.contains("value") && row["value"].is_object()) {
            rec.name = Text(row["value"], "name");
            rec.photoUrl = Text(row["value"], "photoUrl");
        }
        rec.scores[boardId] = static_cast<int>(score);
        // Ranks count accepted rows, so a skipped one leaves no gap: 900, a bad row, 700 give
        // ranks 1 and 2. Equal scores get different ranks here.
        rec.rank = static_cast<long long>(list.size()) + 1;
        list.push_back(std::move(rec));
    }
    return true;
}

// Asks for the reduced count of scores strictly above the given one; inclusive_end false leaves
// the score itself out. With 900, 700, 700 and 500 on the board, 700 has one above it and gets
// rank 2, so ties share a rank.
void CloudService::GlobalRank(const std::string& boardId, int score, RankDone done) {
    if (!enabled()) return done(false, 0);
    db_.View(kDesign, "boards",
             {{"reduce", "true"},
              {"descending", "true"},
              {"startkey", json::array({boardId, json::object()}).dump()},
              {"endkey", json::array({boardId, score}).dump()},
              {"inclusive_end", "false"}},
             [done](const CouchDatabase::Reply& r) {
                 long long above = 0;
                 if (!r.ok || !RankRows(r.body, above)) return done(false, 0);
                 done(true, above + 1);
             });
}

// An empty rows array is valid and leaves above at 0, which the caller turns into rank 1. Rows of
// the wrong shape are skipped, but a count out of range rejects the whole answer.
bool CloudService::RankRows(const json& body, long long& above) {
    above = 0;
    if (!body.is_object() || !body.contains("rows") || !body["rows"].is_array()) return false;
    for (auto& row : body["rows"]) {
        if (!row.is_object() || !row.contains("value") || !row["value"].is_number_integer()) continue;
        // Counts only: a negative or absurd one is a broken answer, not a rank.
        const auto n = row["value"].get<long long>();
        if (n < 0 || n > (1ll << 40)) return false;
        above += n;
    }
    return true;
}
