/*
 * Exercises web requests against loopback servers and local files, from plain downloads to
 * redirects, errors, size caps, timeouts, saving to disk and aborting. A request is started with
 * Get or Head and works in the background; its completion arrives through WebRequests::Pump, which
 * the tests reach with their wait helper, by hand or by running engine frames. Abort is expected
 * to finish a request without a pump. Limits set on WebRequests are shared, so tests set them
 * before starting requests, while WebRequest::Options go with a single request.
 */
#include "platform/net/WebRequest.h"

#include <gtest/gtest.h>

#include "platform/core/Clock.h"

#include <filesystem>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "platform/core/Files.h"
#include "platform/net/WebRequests.h"
#include "support/EngineTestBase.h"
#include "support/FixtureServer.h"
#include "support/TempDir.h"
#include "support/WebWait.h"

namespace {
// A loopback port with nobody listening: bound by the system, then released.
int DeadPort() {
    // The zeroed address leaves the port at 0, which lets the system choose a free one;
    // getsockname then reads back the choice. The socket never listens and is closed before the
    // number is returned, so a connection to that port is refused.
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    close(fd);
    return ntohs(addr.sin_port);
}

class WebRequestTest : public EngineTestBase {
protected:
    void SetUp() override {
        EngineTestBase::SetUp();
        WebRequests::Reset();
    }
    void TearDown() override {
        // Runs ahead of the base's teardown, mirroring SetUp, and while the server and the folder
        // still exist, as members are destroyed after TearDown. Tests that change the shared cap
        // or timeouts do not put them back themselves.
        WebRequests::Reset();
        EngineTestBase::TearDown();
    }
    FixtureServer server;
    TempDir dir;
};

TEST_F(WebRequestTest, GetsTextAndBytesWithHeaders) {
    server.Text("/hello", "hi there", 200, "text/plain; charset=utf-8");
    std::string binary;
    // Every byte value four times, zeros included, so a body cut at its first zero byte would
    // differ.
    for (int i = 0; i < 1024; ++i) binary.push_back(static_cast<char>(i % 256));
    server.Text("/blob", binary, 200, "application/octet-stream");

    auto text = WebRequest::Get(server.Url("/hello"));
    auto blob = WebRequest::Get(server.Url("/blob"));
    ASSERT_TRUE(PumpUntilDone(text));
    ASSERT_TRUE(PumpUntilDone(blob));
    EXPECT_TRUE(text->ok()) << text->error();
    EXPECT_EQ(text->responseCode(), 200);
    EXPECT_EQ(text->error(), "");
    EXPECT_EQ(text->text(), "hi there");
    EXPECT_EQ(text->headers().at("content-type"), "text/plain; charset=utf-8");
    EXPECT_FLOAT_EQ(text->downloadProgress(), 1.f);

    ASSERT_TRUE(blob->ok()) << blob->error();
    ASSERT_EQ(blob->bytes().size(), binary.size());
    EXPECT_EQ(blob->bytesReceived(), binary.size());
    for (std::size_t i = 0; i < binary.size(); ++i)
        ASSERT_EQ(blob->bytes()[i], static_cast<std::uint8_t>(binary[i])) << i;
}

TEST_F(WebRequestTest, FollowsRedirectsAndKeepsTheFinalHeaders) {
    // Both hops send X-Hop, so the value left at the end tells whether the last answer's headers
    // replaced those of the first.
    server.Route("/old", [](const httplib::Request&, httplib::Response& res) {
        res.set_redirect("/new", 302);
        res.set_header("X-Hop", "old");
    });
    server.Route("/new", [](const httplib::Request&, httplib::Response& res) {
        res.set_header("X-Hop", "new");
        res.set_content("arrived", "text/plain");
    });
    auto r = WebRequest::Get(server.Url("/old"));
    ASSERT_TRUE(PumpUntilDone(r));
    EXPECT_TRUE(r->ok()) << r->error();
    EXPECT_EQ(r->text(), "arrived");
    EXPECT_EQ(r->headers().at("x-hop"), "new");
}

TEST_F(WebRequestTest, FailuresCompleteWithAnErrorText) {
    server.Text("/missing", "no such file", 404);
    server.Text("/broken", "oops", 500);
    server.Route("/loop", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/loop"); });
    // Declares 2^40 bytes but has just a few to send, so the announced length alone breaks the
    // cap; /endless has 1 MiB and is caught by counting what arrives.
    server.HugeLength("/huge", 1ull << 40, "a few bytes");
    server.Unsized("/endless", 1 << 20);
    WebRequests::SetBodyCap(100 * 1024);

    FixtureServer silent, garbage;
    silent.SetRawReply(std::nullopt);
    garbage.SetRawReply(std::string("\x01\x02 this is not HTTP\r\n\r\n", 23));

    struct Case {
        const char* name;
        std::string url;
        // The last HTTP status received, or 0 when no HTTP answer came. The capped downloads keep
        // their 200 although they fail, and the redirect loop ends on its 302, so the code alone
        // does not tell success.
        long code;
        const char* errorHas;
    };
    const Case cases[] = {
        {"404", server.Url("/missing"), 404, "HTTP 404"},
        {"500", server.Url("/broken"), 500, "HTTP 500"},
        {"redirect loop", server.Url("/loop"), 302, "redirect"},
        {"declared length above the cap", server.Url("/huge"), 200, "body larger than the limit of 102400 bytes"},
        {"running count above the cap", server.Url("/endless"), 200, "body larger than the limit of 102400 bytes"},
        {"connection refused", "http://127.0.0.1:" + std::to_string(DeadPort()) + "/x", 0, "connect"},
        {"closed without an answer", silent.RawUrl("/x"), 0, "Empty reply"},
        {"garbage answer", garbage.RawUrl("/x"), 0, ""},
        {"unsupported scheme", "ftp://127.0.0.1/x", 0, "not supported"},
        {"empty address", "", 0, ""},
    };
    std::vector<std::shared_ptr<WebRequest>> reqs;
    // All requests are started before the first is waited for, and reqs keeps the order of cases:
    // index i means the same case in both, and reqs[0] is the 404.
    for (const Case& c : cases) reqs.push_back(WebRequest::Get(c.url));
    for (std::size_t i = 0; i < reqs.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        ASSERT_TRUE(PumpUntilDone(reqs[i]));
        EXPECT_FALSE(reqs[i]->ok());
        EXPECT_FALSE(reqs[i]->error().empty());
        EXPECT_NE(reqs[i]->error().find(cases[i].errorHas), std::string::npos) << reqs[i]->error();
        EXPECT_EQ(reqs[i]->responseCode(), cases[i].code);
        EXPECT_LE(reqs[i]->bytesReceived(), 100u * 1024);
    }
    EXPECT_EQ(reqs[0]->text(), "no such file");  // an error page is still readable
    EXPECT_EQ(WebRequests::ActiveCount(), 0u);
}

TEST_F(WebRequestTest, StalledTransfersTimeOut) {
    WebRequests::SetStallTimeout(1);
    server.StallMidBody("/stall", std::string(10000, 's'), 1000);
    // Two ways to fall silent: /stall stops after 1000 of its 10000 bytes, while /slow holds back
    // its whole answer beyond the timeout.
    server.Delayed("/slow", "late", 30);
    auto stalled = WebRequest::Get(server.Url("/stall"));
    auto silent = WebRequest::Get(server.Url("/slow"));
    ASSERT_TRUE(PumpUntilDone(stalled));
    ASSERT_TRUE(PumpUntilDone(silent));
    for (auto& r : {stalled, silent}) {
        EXPECT_FALSE(r->ok());
        EXPECT_NE(r->error().find("Timeout"), std::string::npos) << r->error();
    }
    EXPECT_EQ(stalled->bytesReceived(), 1000u);
    // A tolerance of 0 asks for exactly 1, although 1000 of 10000 bytes is a tenth. Progress of 1
    // means that the request has ended, not that the body is complete, so ok() must be asked too.
    EXPECT_NEAR(stalled->downloadProgress(), 1.f, 0);  // done
}

// A server dripping bytes never stalls; the deadline ends the transfer anyway.
TEST_F(WebRequestTest, EveryTransferEndsByItsDeadline) {
    server.Drip("/drip", std::string(50, 'd'), 50, 0.1);  // 5 s in all
    server.Drip("/drip2", std::string(50, 'd'), 50, 0.1);
    WebRequest::Options own;
    own.deadline = 1;
    WebRequests::SetDeadline(1);
    auto given = WebRequest::Get(server.Url("/drip"), own);
    auto byDefault = WebRequest::Get(server.Url("/drip2"));
    auto start = std::chrono::steady_clock::now();
    for (auto& r : {given, byDefault}) {
        ASSERT_TRUE(PumpUntilDone(r));
        EXPECT_FALSE(r->ok());
        EXPECT_NE(r->error().find("Timeout: the transfer took longer than 1 s"), std::string::npos) << r->error();
        // At one byte every 0.1 s roughly ten arrive within 1 s; all 50 would mean that the
        // deadline did nothing.
        EXPECT_LT(r->bytesReceived(), 50u);
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(4));
}

// Each caller's cap holds while the body arrives, whatever the server declares; a body saved to a
// file never sits in memory, and its file is whole and taken only on success.
TEST_F(WebRequestTest, CapsHoldWhileReceivingAndSavedBodiesGoToDisk) {
    server.Unsized("/endless", 8u << 20);
    server.Text("/song", std::string(300000, 's'));
    server.Text("/missing", "not here", 404);
    WebRequest::Options small;
    small.bodyCap = 64 * 1024;
    WebRequest::Options toDisk;
    toDisk.saveToFolder = dir.File("songs");
    auto capped = WebRequest::Get(server.Url("/endless"), small);
    auto saved = WebRequest::Get(server.Url("/song"), toDisk);
    auto failed = WebRequest::Get(server.Url("/missing"), toDisk);
    for (auto& r : {capped, saved, failed}) ASSERT_TRUE(PumpUntilDone(r));

    EXPECT_NE(capped->error().find("body larger than the limit of 65536 bytes"), std::string::npos) << capped->error();
    EXPECT_LE(capped->bytesReceived(), 64u * 1024);
    EXPECT_TRUE(capped->text().empty());

    ASSERT_TRUE(saved->ok()) << saved->error();
    EXPECT_TRUE(saved->text().empty());
    EXPECT_EQ(saved->bytesReceived(), 300000u);
    EXPECT_FLOAT_EQ(saved->downloadProgress(), 1.f);
    ASSERT_FALSE(saved->savedFile().empty());
    EXPECT_EQ(Files::ReadAll(saved->savedFile()).value_or(""), std::string(300000, 's'));
    EXPECT_FALSE(failed->ok());
    EXPECT_TRUE(failed->savedFile().empty());
    // Copied first, because after the reset the request can no longer be asked for its path.
    std::string kept = saved->savedFile();
    saved.reset();  // not taken: removed with the request
    EXPECT_FALSE(Files::Exists(kept));
    int left = 0;
    // Counts whatever remains in the folder, so it also covers the failed 404, whose body must
    // leave no partial file behind.
    for (const auto& e : std::filesystem::directory_iterator(dir.File("songs"))) left += e.exists();
    EXPECT_EQ(left, 0);
}

// Addresses from outside input may not reach local files.
TEST_F(WebRequestTest, RemoteOnlyRequestsRefuseFileAddresses) {
    std::string path = dir.File("secret.txt");
    // The file exists, so the refusal must come from remoteOnly; without that option the same kind
    // of address is read, as ReadsFileAddresses shows.
    Files::WriteWhole(path, "local");
    WebRequest::Options remote;
    remote.remoteOnly = true;
    auto r = WebRequest::Get("file://" + path, remote);
    ASSERT_TRUE(PumpUntilDone(r));
    EXPECT_FALSE(r->ok());
    EXPECT_TRUE(r->text().empty());
}

TEST_F(WebRequestTest, HeadReturnsHeadersWithoutBody) {
    server.Route("/song.mp3", [](const httplib::Request&, httplib::Response& res) {
        res.set_header("Last-Modified", "Wed, 23 Dec 2026 08:00:00 GMT");
        res.set_content(std::string(5000, 'm'), "audio/mpeg");
    });
    auto r = WebRequest::Head(server.Url("/song.mp3"));
    ASSERT_TRUE(PumpUntilDone(r));
    EXPECT_TRUE(r->ok()) << r->error();
    EXPECT_EQ(r->text(), "");
    EXPECT_EQ(r->headers().at("content-length"), "5000");
    EXPECT_EQ(r->headers().at("content-type"), "audio/mpeg");
    EXPECT_EQ(r->headers().at("last-modified"), "Wed, 23 Dec 2026 08:00:00 GMT");
}

TEST_F(WebRequestTest, ReadsFileAddresses) {
    std::string path = dir.File("songconfig.json");
    Files::WriteWhole(path, "[1,2,3]");
    auto found = WebRequest::Get("file://" + path);
    auto missing = WebRequest::Get("file://" + dir.File("absent.json"));
    ASSERT_TRUE(PumpUntilDone(found));
    ASSERT_TRUE(PumpUntilDone(missing));
    EXPECT_TRUE(found->ok()) << found->error();
    EXPECT_EQ(found->text(), "[1,2,3]");
    // A local file has no HTTP status, so here 0 goes with success, while for an http address it
    // goes with a failure to get an answer. Only ok() tells the two apart.
    EXPECT_EQ(found->responseCode(), 0);
    EXPECT_FALSE(missing->ok());
    EXPECT_NE(missing->error().find("absent.json"), std::string::npos) << missing->error();
}

TEST_F(WebRequestTest, ProgressRisesWhileTheBodyArrives) {
    // Four parts of 10000 bytes, 0.15 s apart, leave the loop time to see values such as 0.25 or
    // 0.5 before the end.
    server.Drip("/drip", std::string(40000, 'd'), 4, 0.15);
    auto r = WebRequest::Get(server.Url("/drip"));
    std::vector<float> seen;
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Pumps by hand so that the progress can be sampled after each pump. The wait keeps the loop
    // from spinning, and the end time keeps a stuck transfer from hanging the test.
    while (!r->isDone() && std::chrono::steady_clock::now() < end) {
        WebRequests::Pump();
        seen.push_back(r->downloadProgress());
        WebRequests::WaitForActivity(50);
    }
    ASSERT_TRUE(r->ok()) << r->error();
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_TRUE(std::any_of(seen.begin(), seen.end(), [](float p) { return p > 0.f && p < 1.f; }));
    EXPECT_FLOAT_EQ(r->downloadProgress(), 1.f);
}

TEST_F(WebRequestTest, CompletionArrivesOnlyThroughThePump) {
    std::string path = dir.File("a.txt");
    Files::WriteWhole(path, "x");
    bool inPump = false;
    int calls = 0, callsInPump = 0;
    auto onDone = [&](WebRequest& r) {
        ++calls;
        // Adds 1 only when the call comes from one of the pumps below, which are wrapped in
        // inPump; at the end it must have reached the same 2 as calls.
        callsInPump += inPump;
        EXPECT_TRUE(r.isDone());
    };
    {
        // The caller drops its pointer: the transfer keeps itself alive.
        WebRequest::Get("file://" + path)->OnComplete(onDone);
    }
    auto kept = WebRequest::Get("file://" + path);
    EXPECT_FALSE(kept->isDone());
    EXPECT_EQ(calls, 0);
    // The transfers end on their own thread; only a pump finishes them and runs the callbacks.
    // Until both have come (the dropped one's callback may come a pump before `kept` ends).
    for (int i = 0; i < 200 && (calls < 1 || !kept->isDone()); ++i) {
        WebRequests::WaitForActivity(50);
        EXPECT_FALSE(kept->isDone() && calls == 0 && !inPump) << "done outside the pump";
        inPump = true;
        WebRequests::Pump();
        inPump = false;
    }
    ASSERT_TRUE(kept->isDone());
    EXPECT_EQ(calls, 1);

    // Asking after completion still answers from the pump, not from inside OnComplete.
    kept->OnComplete(onDone);
    EXPECT_EQ(calls, 1);
    inPump = true;
    // Two pumps but one new call: the late callback is delivered once, not again by each pump.
    WebRequests::Pump();
    WebRequests::Pump();
    inPump = false;
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(callsInPump, 2);
}

TEST_F(WebRequestTest, EngineFrameRunsThePump) {
    std::string path = dir.File("a.txt");
    Files::WriteWhole(path, "x");
    std::int64_t frame = -1;
    auto r = WebRequest::Get("file://" + path);
    r->OnComplete([&](WebRequest&) { frame = Time::frameCount; });
    EXPECT_TRUE(Engine::RunUntil([&] { return frame >= 0; }, 5));
    // The test never pumps by itself here, so the first frame must have done it.
    EXPECT_EQ(frame, 1);
}

// Headless, a local file takes the frame that asked for it even when reading it outlasts the
// frame (a loaded machine): the course of a run does not depend on the machine's speed.
TEST_F(WebRequestTest, OnTheVirtualClockALocalFileArrivesInTheFrameThatAskedForIt) {
    Clock::UseVirtual(1000);  // frames of 1 ms, shorter than the read below
    std::string path = dir.File("big.bin");
    Files::WriteWhole(path, std::string(12u << 20, 'b'));
    // Read between frames, so the next frame to run is asked + 1. The file must arrive in that
    // one, however many steps of 1 ms the read of 12 MiB would span.
    std::int64_t asked = Time::frameCount, frame = -1;
    auto r = WebRequest::Get("file://" + path);
    r->OnComplete([&](WebRequest&) { frame = Time::frameCount; });
    EXPECT_TRUE(Engine::RunUntil([&] { return frame >= 0; }, 5000));
    EXPECT_EQ(frame, asked + 1);
    EXPECT_TRUE(r->ok()) << r->error();
}

TEST_F(WebRequestTest, AbortEndsTheTransferWithoutCallback) {
    server.StallMidBody("/stall", std::string(10000, 's'), 10);
    auto r = WebRequest::Get(server.Url("/stall"));
    bool called = false;
    r->OnComplete([&](WebRequest&) { called = true; });
    // A few rounds let the transfer get under way before the abort; with 10 of its 10000 bytes
    // sent, it cannot complete by itself in the meantime.
    for (int i = 0; i < 5; ++i) {
        WebRequests::Pump();
        WebRequests::WaitForActivity(20);
    }
    r->Abort();
    // Checked with no pump in between: aborting finishes the request at once and takes it off the
    // active list.
    EXPECT_TRUE(r->isDone());
    EXPECT_EQ(r->error(), "aborted");
    EXPECT_EQ(WebRequests::ActiveCount(), 0u);
    // One more pump would deliver a callback that was merely postponed, so called staying false
    // means it was dropped.
    WebRequests::Pump();
    EXPECT_FALSE(called);
}
}  // namespace
