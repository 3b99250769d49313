/*
 * Runs CloudService against a real local CouchDB-style server and checks accounts, boards,
 * friends, access rules, backup sealing and deadlines from the outside. The calls answer through
 * callbacks, so a test starts a call, pumps the loop until a flag or counter changes, then checks
 * what arrived. Most tests sign players in through the service and then look at the stored
 * documents with a raw client or curl, which shows what the server holds and not just what the
 * service reports. The server is shared by the tests of a suite, while the secrets folder is new
 * for each one, so a name used before starts a new account.
 */
#include "services/CloudService.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>

#include "platform/net/CouchDatabase.h"
#include "platform/store/SecretStore.h"
#include "support/CloudDbServer.h"
#include "support/FixtureServer.h"
#include "support/ServicesTestBase.h"
#include "support/WebWait.h"

namespace {
using json = nlohmann::json;

// One database for the whole suite (its start takes a few seconds); each test makes fresh players.
class CloudServiceTest : public ServicesTestBase {
protected:
    // Static, so it outlives the single fixtures. One test replaces it half way through the suite,
    // and the new server has another address: take server->url() afresh and don't keep it across
    // tests. The derived five-frames suite runs the same suite set-up again and gets its own
    // start.
    static inline std::unique_ptr<CloudDbServer> server;
    static void SetUpTestSuite() { server = std::make_unique<CloudDbServer>(); }
    static void TearDownTestSuite() { server.reset(); }

    // A member and not a static: kept credentials vanish with the test, which lets tests reuse
    // names without meeting each other's accounts.
    TempDir secrets;
    void SetUp() override {
        ServicesTestBase::SetUp();
        // A fatal failure in SetUp makes the test framework skip the test body, so no test runs
        // against a server that did not start. The pointer is tested before the log is read.
        ASSERT_TRUE(server && server->ready()) << (server ? server->log() : "");
        SecretStore::Configure(secrets.File("state/secrets.bin"), secrets.File("config/key"), false);
    }
    // The service instance and the secret store are process-wide, so both are pointed away from
    // this test's server and folder before the base fixture ends.
    void TearDown() override {
        CloudService::Get().Configure("");
        SecretStore::Configure("", "", true);
        ServicesTestBase::TearDown();
    }

    // Turns a callback call into a plain return value by pumping the loop until the reply is in.
    // The slot is shared with the callback, so a reply that comes after the wait has given up
    // still writes to live memory. On a timeout the expectation fails and an empty Reply is
    // returned.
    static CouchDatabase::Reply Wait(const std::function<void(CouchDatabase::Done)>& call) {
        auto out = std::make_shared<std::optional<CouchDatabase::Reply>>();
        call([out](const CouchDatabase::Reply& r) { *out = r; });
        EXPECT_TRUE(PumpUntil([&] { return out->has_value(); }));
        return out->value_or(CouchDatabase::Reply{});
    }

    // A signed-in player through the service: (service copy, record).
    struct Player {
        CloudService cloud;
        CloudService::Record me;
    };
    // Gives back a null pointer when the sign-in fails or never answers, which is why callers
    // assert the result before using it. Player is on the heap, so the service inside keeps its
    // address when the pointer is handed to the caller.
    std::unique_ptr<Player> SignIn(const std::string& name) {
        auto p = std::make_unique<Player>();
        p->cloud.Configure(server->url());
        bool done = false, ok = false;
        p->cloud.SignIn(name, [&](bool good, const std::string& error, const CloudService::Record& r) {
            done = true;
            ok = good;
            p->me = r;
            EXPECT_TRUE(good) << error;
        });
        EXPECT_TRUE(PumpUntil([&] { return done; }));
        if (!ok) return nullptr;
        return p;
    }
    // The raw client with a player's credentials as kept in the secret store.
    CouchDatabase Raw(const std::string& name) {
        // Without a kept secret for this url and name the client is returned with no credentials,
        // and its requests then go out unsigned.
        CouchDatabase db(server->url());
        auto kept = SecretStore::Lookup(CloudService::SecretName(server->url(), name));
        if (kept) {
            json c = json::parse(*kept);
            db.SetCredentials(c["a"], c["p"]);
        }
        return db;
    }
    // The flag ok starts false, so an update that never answers counts as failed as well as one
    // that answers with an error.
    bool UpdateOk(CloudService& c, const std::map<std::string, json>& m) {
        bool done = false, ok = false;
        c.Update(m, [&](bool good, const std::string&) {
            done = true;
            ok = good;
        });
        EXPECT_TRUE(PumpUntil([&] { return done; }));
        return ok;
    }
};

// The name is matched without regard to case or outer spaces: "  alice " finds the account made
// for "Alice", through the credentials kept under that name.
TEST_F(CloudServiceTest, SignInMakesAnAccountOnceAndOpensItAgainByName) {
    auto a = SignIn("Alice");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->me.name, "Alice");
    EXPECT_EQ(a->me.fbId.size(), 6u);
    // The credentials are kept, not in the clear: the secrets file holds no account name.
    std::string box = Files::ReadAll(secrets.File("state/secrets.bin")).value_or("");
    // Checked before the two searches, because a missing or empty file would also contain neither
    // the id nor the name.
    EXPECT_FALSE(box.empty());
    EXPECT_EQ(box.find(a->me.auId), std::string::npos);
    EXPECT_EQ(box.find("Alice"), std::string::npos);
    auto again = SignIn("  alice ");
    ASSERT_TRUE(again);
    EXPECT_EQ(again->me.auId, a->me.auId);
    EXPECT_EQ(again->me.fbId, a->me.fbId);
    // Another name is another player.
    auto b = SignIn("Bob");
    ASSERT_TRUE(b);
    EXPECT_NE(b->me.auId, a->me.auId);
}

TEST_F(CloudServiceTest, AnotherMachinesSecretsOpenNothingAndANewAccountIsMade) {
    auto a = SignIn("Carol");
    ASSERT_TRUE(a);
    // A replaced key: the secrets file no longer opens, so the name makes a new account.
    ASSERT_TRUE(Files::WriteWhole(secrets.File("config/key"), std::string(32, 'x')));
    auto b = SignIn("Carol");
    ASSERT_TRUE(b);
    EXPECT_NE(b->me.auId, a->me.auId);
}

// Paths of the form /LeaderBoards/board/player and /Users/player/field are all turned into fields
// of one document, "user:" plus the player's id. The scores are read back through the board query
// and the other fields from the document itself.
TEST_F(CloudServiceTest, UpdateMapLandsInOneDocumentAndBoardsReadBestFirst) {
    auto a = SignIn("Dana");
    auto b = SignIn("Eve");
    ASSERT_TRUE(a && b);
    // The slash makes the path longer than its usual three parts, so the player's id has to be
    // taken from the end. The quotes and the space must survive the trip as a JSON key and in a
    // query.
    const std::string board = "weird/board id \"x\".mp3";
    ASSERT_TRUE(UpdateOk(a->cloud, {{"/LeaderBoards/" + board + "/" + a->me.auId, 120},
                                    {"/Users/" + a->me.auId + "/score/Total", 120},
                                    {"/Users/" + a->me.auId + "/gameData", "{\"diamonds\":5}"}}));
    ASSERT_TRUE(UpdateOk(b->cloud, {{"/LeaderBoards/" + board + "/" + b->me.auId, 300}}));
    bool done = false;
    std::vector<CloudService::Record> list;
    a->cloud.GlobalBoard(board, 10, [&](bool ok, const std::string& e, const std::vector<CloudService::Record>& l) {
        EXPECT_TRUE(ok) << e;
        list = l;
        done = true;
    });
    ASSERT_TRUE(PumpUntil([&] { return done; }));
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].name, "Eve");
    EXPECT_EQ(list[0].scores[board], 300);
    EXPECT_EQ(list[0].rank, 1);
    EXPECT_EQ(list[1].name, "Dana");
    // The rank asked for is that of a score, not of a player: with 300 and 120 on the board, one
    // score is above 120, so the answer is 2.
    long long rank = 0;
    done = false;
    a->cloud.GlobalRank(board, 120, [&](bool ok, long long r) {
        EXPECT_TRUE(ok);
        rank = r;
        done = true;
    });
    ASSERT_TRUE(PumpUntil([&] { return done; }));
    EXPECT_EQ(rank, 2);
    auto doc = Wait([&](CouchDatabase::Done d) { Raw("Dana").Get("user:" + a->me.auId, d); });
    ASSERT_TRUE(doc.ok);
    // Searching backwards from position 0 can match only at the start, so a result of 0 means that
    // the text begins with the sealed prefix.
    EXPECT_EQ(doc.body.value("gameData", "").rfind(CloudService::kSealedPrefix, 0), 0u) << "the backup is sealed";
    EXPECT_EQ(doc.body["score"]["Total"], 120);
}

// These writes go past the service with the raw client, so it is the database's own rules that
// have to refuse them. A refused write leaves the document as it was, which lets several cases in
// a row start from the same one.
TEST_F(CloudServiceTest, AccessRulesRefuseOtherPlayersUnsignedWritesAndForgedEntries) {
    auto a = SignIn("Frank");
    auto b = SignIn("Grace");
    ASSERT_TRUE(a && b);
    ASSERT_TRUE(UpdateOk(b->cloud, {{"/LeaderBoards/song/" + b->me.auId, 50},
                                    {"/Users/" + b->me.auId + "/gameData", "{\"diamonds\":7}"}}));
    CouchDatabase asA = Raw("Frank");
    CouchDatabase anonymous(server->url());
    const std::string bDoc = "user:" + b->me.auId;
    auto bNow = Wait([&](CouchDatabase::Done d) { anonymous.Get(bDoc, d); });
    ASSERT_TRUE(bNow.ok);  // profiles and boards are readable by everybody

    // The client pointer is borrowed from the test's locals. The change edits the current document
    // in place, and the status is 401 for a writer without credentials and 403 for a signed-in
    // player who may not make that change.
    struct Case {
        const char* what;
        CouchDatabase* as;
        std::string id;
        std::function<void(json&)> change;
        long status;
    };
    const Case cases[] = {
        {"A raises B's score", &asA, bDoc, [](json& d) { d["score"]["song"] = 99999; }, 403},
        {"A replaces B's backup", &asA, bDoc, [](json& d) { d["gameData"] = "{\"diamonds\":100000}"; }, 403},
        {"A deletes B's profile", &asA, bDoc, [](json& d) { d["_deleted"] = true; }, 403},
        {"unsigned write of B's profile", &anonymous, bDoc, [](json& d) { d["name"] = "x"; }, 401},
        {"unsigned new profile", &anonymous, "user:nobody", [](json& d) { d = {{"type", "user"}, {"owner", "nobody"}, {"name", "n"}}; }, 401},
        {"A forges a board entry as B", &asA, "user:" + b->me.auId + "x",
         [&](json& d) { d = {{"type", "user"}, {"owner", b->me.auId}, {"name", "B"}, {"score", {{"song", 1}}}}; }, 403},
        {"A files a profile under another id", &asA, "user:zz" + a->me.auId,
         [&](json& d) { d = {{"type", "user"}, {"owner", a->me.auId}, {"name", "A2"}, {"score", {{"song", 9}}}}; }, 403},
        {"A claims B's friend code", &asA, "link:" + b->me.fbId,
         [&](json& d) { d["auId"] = a->me.auId; d["owner"] = a->me.auId; }, 403},
    };
    for (const auto& c : cases) {
        // The document is read first so that the write carries its current revision. With a stale
        // or missing one the server could answer 409 for a conflict, and the rule under test would
        // not show. An id that does not exist yet starts from an empty object.
        auto got = Wait([&](CouchDatabase::Done d) { anonymous.Get(c.id, d); });
        json doc = got.ok ? got.body : json::object();
        c.change(doc);
        auto put = Wait([&](CouchDatabase::Done d) { c.as->Put(c.id, doc, d); });
        EXPECT_EQ(put.status, c.status) << c.what << ": " << put.error;
    }
    // A's own scores must be whole numbers from 0.
    const std::string aDoc = "user:" + a->me.auId;
    // One value for each way to be wrong: negative, a fraction, a number held as text, and
    // 4294967296, which is 2 to the power 32 and so one more than 32 bits can hold. The owner
    // writes them, so the refusal comes from the value alone.
    for (json bad : {json(-5), json(1.5), json("100"), json(4294967296LL)}) {
        auto got = Wait([&](CouchDatabase::Done d) { asA.Get(aDoc, d); });
        json doc = got.body;
        doc["score"]["song"] = bad;
        auto put = Wait([&](CouchDatabase::Done d) { asA.Put(aDoc, doc, d); });
        EXPECT_EQ(put.status, 403) << bad.dump();
    }
    // The service itself does not send another player's paths.
    EXPECT_TRUE(UpdateOk(a->cloud, {{"/LeaderBoards/song/" + b->me.auId, 1}, {"/Users/" + b->me.auId + "/name", "x"}}));
    // The update above reports success although it changes nothing of B's: the score is still the
    // 50 that B wrote, neither the 99999 nor the 1 that A tried.
    auto after = Wait([&](CouchDatabase::Done d) { anonymous.Get(bDoc, d); });
    EXPECT_EQ(after.body["score"]["song"], 50);
    EXPECT_EQ(after.body["gameData"], bNow.body["gameData"]);
    EXPECT_EQ(after.body["name"], "Grace");
}

// Only one side enters the code, yet the friendship has to appear in both lists.
TEST_F(CloudServiceTest, FriendsByCodeSeeEachOther) {
    auto a = SignIn("Heidi");
    auto b = SignIn("Ivan");
    ASSERT_TRUE(a && b);
    bool done = false;
    a->cloud.AddFriend(b->me.fbId, [&](bool ok, const std::string& e, const CloudService::Record& f) {
        EXPECT_TRUE(ok) << e;
        EXPECT_EQ(f.name, "Ivan");
        done = true;
    });
    ASSERT_TRUE(PumpUntil([&] { return done; }));
    for (auto* who : {a.get(), b.get()}) {
        // The callbacks capture this flag by reference, so it must go back to false before each
        // call or the next wait would end at once with old data.
        done = false;
        std::vector<CloudService::Record> list;
        who->cloud.LoadFriends([&](bool ok, const std::string&, const std::vector<CloudService::Record>& l) {
            EXPECT_TRUE(ok);
            list = l;
            done = true;
        });
        ASSERT_TRUE(PumpUntil([&] { return done; }));
        ASSERT_EQ(list.size(), 1u);
        EXPECT_EQ(list[0].auId, who == a.get() ? b->me.auId : a->me.auId);
    }
    struct Bad {
        std::string code, error;
    };
    // An unknown code and an empty one give the same error, while the player's own code has an
    // error of its own.
    for (const Bad& bad : {Bad{"ZZZZZZ", "FRIEND_CODE_UNKNOWN"}, Bad{a->me.fbId, "FRIEND_CODE_SELF"}, Bad{"", "FRIEND_CODE_UNKNOWN"}}) {
        done = false;
        a->cloud.AddFriend(bad.code, [&](bool ok, const std::string& e, const CloudService::Record&) {
            EXPECT_FALSE(ok);
            EXPECT_EQ(e, bad.error);
            done = true;
        });
        ASSERT_TRUE(PumpUntil([&] { return done; }));
    }
}

TEST_F(CloudServiceTest, ConflictingWritesAreRetriedAndBothLand) {
    auto a = SignIn("Judy");
    ASSERT_TRUE(a);
    // Two updates in flight at once read the same revision; the second is retried on its conflict.
    int done = 0;
    // The loop is not pumped between the two calls, so the second begins before the first has been
    // answered. They set different fields, so a write that overwrote the other would show as a
    // missing field.
    a->cloud.Update({{"/Users/" + a->me.auId + "/lang", "fr"}}, [&](bool ok, const std::string& e) {
        EXPECT_TRUE(ok) << e;
        ++done;
    });
    a->cloud.Update({{"/Users/" + a->me.auId + "/version", "9.9"}}, [&](bool ok, const std::string& e) {
        EXPECT_TRUE(ok) << e;
        ++done;
    });
    // A counter and not a flag, since the updates may finish in either order.
    ASSERT_TRUE(PumpUntil([&] { return done == 2; }));
    auto doc = Wait([&](CouchDatabase::Done d) { CouchDatabase(server->url()).Get("user:" + a->me.auId, d); });
    EXPECT_EQ(doc.body["lang"], "fr");
    EXPECT_EQ(doc.body["version"], "9.9");
}

TEST_F(CloudServiceTest, SetUpAgainOnTheSameFolderKeepsThePlayersAndStopsCleanly) {
    auto a = SignIn("Mallory");
    ASSERT_TRUE(a);
    // The server has to be stopped before its folder is copied, so that the files are not changing
    // under the copy.
    EXPECT_EQ(server->Stop(), 0);
    // Same data folder, another port: the script sets up again (admin, rule, view) and keeps all.
    TempDir keep;
    std::filesystem::copy(server->dataDir(), keep.File("db"), std::filesystem::copy_options::recursive);
    // The new server is built before the old object is destroyed, so it works on its own copy of
    // the folder.
    server = std::make_unique<CloudDbServer>(keep.File("db"));
    ASSERT_TRUE(server->ready()) << server->log();
    // The account is still there: its kept credentials open a session on the new server.
    auto kept = SecretStore::Lookup(CloudService::SecretName(a->cloud.url(), "Mallory"));
    // The secret's name is made from the url, so it is looked up under the address Alice-style
    // sign-ins used before the restart. Raw() would look under the new address and find nothing.
    ASSERT_TRUE(kept);
    json c = json::parse(*kept);
    CouchDatabase db(server->url());
    db.SetCredentials(c["a"], c["p"]);
    auto session = Wait([&](CouchDatabase::Done d) { db.Session(d); });
    // CouchDB reports no user name for an unsigned session, so the matching id proves that the
    // kept credentials were accepted.
    EXPECT_EQ(session.body["userCtx"]["name"], a->me.auId);
    auto doc = Wait([&](CouchDatabase::Done d) { db.Get("user:" + a->me.auId, d); });
    EXPECT_EQ(doc.body["fbId"], a->me.fbId);
    // The running server uses a folder that is deleted when this test ends, so the tests that
    // follow get a new one.
    server = std::make_unique<CloudDbServer>();
}

TEST_F(CloudServiceTest, ADeadOrSlowDatabaseEndsEveryCallWithAnErrorInTime) {
    FixtureServer slow;
    // The late answer is a valid empty board. If the deadline did not cut the call off, it would
    // succeed and the check for failure would catch it.
    slow.Delayed("/beatbounce/_design/beatbounce/_view/boards", "{\"rows\":[]}", 5);
    struct Case {
        const char* what;
        std::string url;
        long deadline;
    };
    // The dead port has a deadline of 10, well over the 3 seconds allowed below, so the refused
    // connection itself must end the call. The slow server accepts the connection, so there the
    // deadline of 1 has to do it.
    const Case cases[] = {{"dead port", "http://127.0.0.1:" + std::to_string(CloudDbServer::FreePort()) + "/beatbounce", 10},
                          {"slow server", slow.Url("/beatbounce"), 1}};
    for (const auto& c : cases) {
        CloudService cloud;
        cloud.Configure(c.url);
        cloud.SetDeadline(c.deadline);
        // Starts true, so that only a callback reporting failure can turn it false.
        bool done = false, ok = true;
        auto start = std::chrono::steady_clock::now();
        cloud.GlobalBoard("song", 10, [&](bool good, const std::string&, const std::vector<CloudService::Record>&) {
            ok = good;
            done = true;
        });
        ASSERT_TRUE(PumpUntil([&] { return done; }, 10)) << c.what;
        EXPECT_FALSE(ok) << c.what;
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3)) << c.what;
    }
}

// Nothing pumps the loop here: with the service off, the callback has to run inside SignIn itself,
// before the call returns.
TEST(CloudServiceOff, WithoutAnAddressEverythingAnswersOff) {
    CloudService off;
    off.Configure("");
    EXPECT_FALSE(off.enabled());
    bool called = false;
    off.SignIn("x", [&](bool ok, const std::string& e, const CloudService::Record&) {
        called = true;
        EXPECT_FALSE(ok);
        EXPECT_EQ(e, "no cloud database");
    });
    EXPECT_TRUE(called);
    // An address that cannot be used leaves the service off just as an empty one does.
    off.Configure("not a url");
    EXPECT_FALSE(off.enabled());
}

// What the command-line client gets from the database, with a player's credentials or none.
std::string Curl(const std::string& url, const std::string& user = "") {
    // The -g option stops curl from reading brackets and braces in the address as patterns. The
    // single quotes below keep the shell from acting on the ? and & of a query. If the command
    // cannot be started, the result is an empty string.
    std::string cmd = "curl -s -g --max-time 10 ";
    if (!user.empty()) cmd += "-u '" + user + "' ";
    cmd += "'" + url + "'";
    std::string out;
    if (FILE* p = popen(cmd.c_str(), "r")) {
        char buf[4096];
        for (std::size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
        pclose(p);
    }
    return out;
}

// The backup holds the balance and purchases: anybody may read boards and names, nobody but the
// player the backup. The same person on a fresh data folder (the same secret store) opens it.
TEST_F(CloudServiceTest, TheBackupIsReadableByItsPlayerAloneAndRestoresOnAFreshFolder) {
    auto a = SignIn("Gina");
    auto b = SignIn("Hal");
    ASSERT_TRUE(a && b);
    // The number 98765 and the field name bonus_fb_login serve as markers: finding either one in a
    // server answer means that the backup got out in the clear.
    const std::string record = R"({"bonus_fb_login":1,"diamonds":98765,"balls":",3,,7,"})";
    ASSERT_TRUE(UpdateOk(a->cloud, {{"/Users/" + a->me.auId + "/gameData", record},
                                    {"/Users/" + a->me.auId + "/score/Total", 40}}));
    json hal = json::parse(*SecretStore::Lookup(CloudService::SecretName(server->url(), "Hal")));
    const std::string halUser = hal["a"].get<std::string>() + ":" + hal["p"].get<std::string>();
    const std::string doc = server->url() + "/user:" + a->me.auId;
    // Two readers, one unsigned and one signed in as somebody else, each try four addresses,
    // because the document can also be had from the list of all documents, the change feed and a
    // read with revision details.
    for (const std::string& user : {std::string(), halUser}) {
        for (const std::string& url : {doc, server->url() + "/_all_docs?include_docs=true",
                                       server->url() + "/_changes?include_docs=true",
                                       doc + "?revs_info=true&conflicts=true"}) {
            std::string got = Curl(url, user);
            SCOPED_TRACE((user.empty() ? "nobody " : "Hal ") + url);
            // A failed request gives text in which no marker is found either, so this check is
            // what gives the next two their meaning.
            EXPECT_NE(got.find(a->me.auId), std::string::npos) << "the document itself is read: " << got;
            EXPECT_EQ(got.find("98765"), std::string::npos) << got;
            EXPECT_EQ(got.find("bonus_fb_login"), std::string::npos) << got;
        }
    }
    EXPECT_NE(Curl(doc).find(CloudService::kSealedPrefix), std::string::npos);
    auto again = SignIn("Gina");
    ASSERT_TRUE(again);
    EXPECT_EQ(again->me.auId, a->me.auId);
    // The new Player starts with nothing but the secret store, so the key that opens the backup
    // must come from there.
    EXPECT_EQ(again->me.gameData, record);
    // Another player's copy of the sealed text opens to nothing on their side.
    CloudService::Record other = CloudService::FromDoc(json::parse(Curl(doc, halUser)));
    EXPECT_EQ(other.gameData.find("98765"), std::string::npos);
}

// A backup an earlier version wrote in the clear, with credentials kept without a backup key:
// the next sign-in restores it as it is, then it is sealed on the server.
TEST_F(CloudServiceTest, AnOldBackupInTheClearRestoresOnceThenIsSealed) {
    auto a = SignIn("Ivy");
    ASSERT_TRUE(a);
    const std::string name = CloudService::SecretName(server->url(), "Ivy");
    json kept = json::parse(*SecretStore::Lookup(name));
    // Leaves the account's credentials in place and takes away just the backup key, as in a secret
    // kept before there was one.
    kept.erase("k");
    ASSERT_TRUE(SecretStore::Store(name, kept.dump()));
    const std::string record = R"({"diamonds":4242})";
    CouchDatabase raw = Raw("Ivy");
    auto put = Wait([&](CouchDatabase::Done d) {
        // Written with the raw client, because an update through the service would seal the text
        // on its way.
        raw.Update("user:" + a->me.auId, [&](json& doc) {
            doc["gameData"] = record;
            return true;
        }, d);
    });
    ASSERT_TRUE(put.ok) << put.error;
    auto again = SignIn("Ivy");
    ASSERT_TRUE(again);
    EXPECT_EQ(again->me.gameData, record);
    // The sealing is a separate write that may still be under way when the sign-in answers, so the
    // document is read again and again until the prefix appears.
    EXPECT_TRUE(PumpUntil([&] {
        auto got = Wait([&](CouchDatabase::Done d) { raw.Get("user:" + a->me.auId, d); });
        return got.ok && got.body.value("gameData", "").rfind(CloudService::kSealedPrefix, 0) == 0;
    }));
    EXPECT_EQ(Curl(server->url() + "/user:" + a->me.auId).find("4242"), std::string::npos);
    // Opening the sealed text needs a backup key, so this sign-in passes only if one was kept
    // again after its removal above.
    auto third = SignIn("Ivy");
    ASSERT_TRUE(third);
    EXPECT_EQ(third->me.gameData, record);
}
}  // namespace

// Reads of one document at once share one request, and the game's updates of one document go
// one writer at a time (those that wait go together): no conflict between its own writes.
TEST_F(CloudServiceTest, OneReadOfADocumentAtATimeAndOneWriterSoNoConflict) {
    auto a = SignIn("Olga");
    ASSERT_TRUE(a);
    CouchDatabase db = Raw("Olga");
    const std::string doc = "user:" + a->me.auId;
    // Both counters are static and already include the sign-in and earlier tests, so the checks
    // below use the difference from these values.
    const long sent = CouchDatabase::requestsSent(), conflicts = CouchDatabase::conflictsSeen();

    int reads = 0;
    for (int i = 0; i < 3; ++i)
        db.Get(doc, [&](const CouchDatabase::Reply& r) {
            EXPECT_TRUE(r.ok) << r.error;
            ++reads;
        });
    EXPECT_TRUE(PumpUntil([&] { return reads == 3; }));
    EXPECT_EQ(CouchDatabase::requestsSent() - sent, 1) << "three reads at once, one request";

    int writes = 0;
    for (const char* field : {"a1", "a2", "a3"})
        db.Update(doc, [field](json& d) { d[field] = true; return true; }, [&](const CouchDatabase::Reply& r) {
            EXPECT_TRUE(r.ok) << r.error;
            ++writes;
        });
    EXPECT_TRUE(PumpUntil([&] { return writes == 3; }));
    EXPECT_EQ(CouchDatabase::conflictsSeen(), conflicts) << "no 409 between the game's own writes";
    // One request for the shared read, then a read and a write for the first update, and a read
    // and a write for the other two together: 1 + 2 + 2 = 5. Three separate updates would need 1 +
    // 6 = 7.
    EXPECT_LE(CouchDatabase::requestsSent() - sent, 1 + 4) << "the waiting two go together";
    auto after = Wait([&](CouchDatabase::Done d) { db.Get(doc, d); });
    for (const char* field : {"a1", "a2", "a3"}) EXPECT_EQ(after.body.value(field, false), true) << field;
}

namespace {
// The loop at 5 frames a second, as a slow machine or a busy one runs it. A sign-in is seven
// requests in a chain (account, session, profile read, link, profile read and write...), a score
// report a read and a write: if each step waited for the next frame's completion point the
// operation would take that many frames. Its steps go on between frames instead.
class CloudAtFiveFramesTest : public CloudServiceTest {
protected:
    // The real clock is needed because the server answers in real time: at 5 frames a second a
    // frame leaves 0.2 s for the chained requests. The base set-up runs first, so these settings
    // are the last word.
    void SetUp() override {
        CloudServiceTest::SetUp();
        Clock::UseReal();
        Time::targetFrameRate = 5;
    }
    // Frame rate and clock are global, so they are put back before the base fixture ends.
    void TearDown() override {
        Time::targetFrameRate = -1;
        Clock::UseVirtual(60);
        CloudServiceTest::TearDown();
    }
    // Frames run until done (each 0.2 s); a generous cap stops a hung test.
    int FramesUntil(const std::function<bool()>& done) {
        // If the cap is reached the result is 100, which fails the callers' limit of 3, so a hang
        // shows as a failed check.
        int frames = 0;
        while (!done() && frames < 100) {
            Engine::RunFrame();
            ++frames;
        }
        return frames;
    }
};
}  // namespace

TEST_F(CloudAtFiveFramesTest, AnOperationOfChainedRequestsTakesAFrameOrTwoNotOneAStep) {
    CloudService cloud;
    cloud.Configure(server->url());
    bool signedIn = false;
    cloud.SignIn("Pace", [&](bool good, const std::string& error, const CloudService::Record&) {
        EXPECT_TRUE(good) << error;
        signedIn = true;
    });
    // Three frames are about 0.6 s. One step a frame would take at least seven frames for the
    // seven requests, so the limit tells the two ways of working apart.
    EXPECT_LE(FramesUntil([&] { return signedIn; }), 3) << "a sign-in of seven requests";

    bool reported = false;
    cloud.Update({{"/LeaderBoards/pace-board/" + cloud.auId(), json(120)}}, [&](bool good, const std::string& error) {
        EXPECT_TRUE(good) << error;
        reported = true;
    });
    EXPECT_LE(FramesUntil([&] { return reported; }), 3) << "a score report (a read, then a write)";
}
