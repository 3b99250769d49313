#include "audio/HeardSync.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/core/Clock.h"
#include "platform/core/Time.h"

// The heard-clock loop against a fake sound card whose pace, latency, lost time and stalls the
// test sets. Frames are run by hand the way the engine runs them: the frame's real duration
// (a stall counts as one ordinary frame) times the loop's rate becomes game time; the loop steps
// at the frame's start. The error is the test's own: what the card plays at the frame's start
// minus what is due at the frame's game time.
namespace {
class FakeCard : public HeardSync::Output {
public:
    double wall = 0;            // real seconds
    double pace = 1;            // song seconds the card plays per real second
    double latency = 0.04;      // what the card reports
    double extraLatency = 0;    // what it does not report
    double jitter = 0;          // the heard position's error, from buffer to buffer (seconds)
    bool playing = true;
    int seeks = 0;

    bool Real() const override { return true; }
    bool Playing() const override { return playing; }
    double Heard() const override { return Played() + Noise(); }
    double Latency() const override { return latency; }
    void Seek(double position) override {
        ++seeks;
        song_ = position;
        from_ = wall + latency + extraLatency;  // what is mixed now is heard a latency later
    }
    // What it plays at this moment, exactly.
    double Played() const { return song_ + (wall - from_) * pace; }
    // The card plays on from a moment later (ahead > 0) or earlier in the song.
    void Skip(double ahead) { song_ += ahead; }
    // From now on it plays at another pace, on from where it is.
    void ChangePace(double p) {
        song_ = Played();
        from_ = wall;
        pace = p;
    }

private:
    double Noise() const {
        if (jitter == 0) return 0;
        // Steady within a buffer of 1024 frames, another value at the next.
        std::uint64_t k = static_cast<std::uint64_t>(wall * 44100 / 1024) * 2654435761u;
        k ^= k >> 13;
        return jitter * (static_cast<double>(k % 2001) / 1000.0 - 1.0);
    }
    double song_ = 0, from_ = 0;
};

class HeardSyncTest : public ::testing::Test {
protected:
    FakeCard card;
    static constexpr double kFrame = 1.0 / 60;

    void SetUp() override {
        card = FakeCard();
        Clock::UseVirtual(60);
        Time::Reset();
        HeardSync::Reset();
        HeardSync::SetOutput(&card);
        Frame();
        HeardSync::Started(1.0, Time::time);
    }
    void TearDown() override {
        HeardSync::Stopped();
        HeardSync::SetOutput(nullptr);
        HeardSync::Reset();
        Time::Reset();
    }

    // One frame of `real` seconds, as the engine runs it.
    void Frame(double real = kFrame) {
        card.wall += real;
        Time::frameStartClock += real;
        double dt = real > Time::kMaxDelta ? kFrame : real;
        dt *= Time::clockRate;
        Time::unscaledDeltaTime = static_cast<float>(dt);
        Time::deltaTime = Time::unscaledDeltaTime;
        Time::unscaledTime += dt;
        Time::frameTime = Time::time + dt;
        HeardSync::Step();
        Time::time = Time::frameTime;
    }
    double Error() const {
        auto due = HeardSync::Due(Time::frameTime);
        return due ? card.Played() - *due : 1e9;
    }
    // Runs `seconds` of frames; the largest |error| and |rate - 1| over the frames after `from`.
    struct Span {
        double worst = 0, rate = 0;
    };
    Span Run(double seconds, double from = 0) {
        Span s;
        const double start = card.wall;
        while (card.wall - start < seconds - 1e-9) {
            Frame();
            if (card.wall - start >= from) {
                s.worst = std::max(s.worst, std::fabs(Error()));
                s.rate = std::max(s.rate, std::fabs(Time::clockRate - 1));
            }
        }
        return s;
    }
};
}  // namespace

TEST_F(HeardSyncTest, AStartTenMillisecondsOffSettlesBelowOneWithinAFractionOfASecond) {
    for (double off : {0.010, -0.010}) {
        SCOPED_TRACE(off);
        SetUp();
        // The card hears the start `off` early or late (its reported latency is that much wrong).
        card.extraLatency = -off;
        HeardSync::Started(1.0, Time::time);
        Run(0.1);  // the start reaches the ear
        EXPECT_NEAR(Error(), off, 0.002);
        Span settled = Run(2.0, 0.3);
        EXPECT_LT(settled.worst, 0.001) << "still off a third of a second later (or overshooting)";
        EXPECT_LT(settled.rate, 0.01);
        EXPECT_EQ(HeardSync::Realigns(), 0) << "taken up by the rate, not by a jump";
        EXPECT_EQ(card.seeks, 2);  // the two starts
    }
}

TEST_F(HeardSyncTest, ACardThatPlaysFastOrSlowIsFollowed) {
    for (double pace : {1.004, 0.996}) {
        SCOPED_TRACE(pace);
        SetUp();
        card.pace = pace;
        EXPECT_LT(Run(10, 1).worst, 0.001);
        // The pace is learned: no steady difference is left for the proportional part to hold.
        Span later = Run(10);
        EXPECT_LT(later.worst, 0.0001);
        EXPECT_NEAR(Time::clockRate, pace, 0.0002) << "the card's pace learned";
        EXPECT_EQ(HeardSync::Realigns(), 0);
    }
}

// SDL's disk and dummy drivers play a buffer, then wait out its length: a callback that costs more
// (the music stretched) makes them play slower, 4.6 % at once at the switch into the stretch.
TEST_F(HeardSyncTest, APaceThatChangesAtOnceByFivePerCentIsLearnedWithinSeconds) {
    for (double pace : {0.95, 1.05}) {
        SCOPED_TRACE(pace);
        SetUp();
        Run(1);
        card.ChangePace(pace);
        // What the landings' mean over a two-minute run moves by: a fraction of a millisecond.
        double integral = 0;
        const double start = card.wall;
        while (card.wall - start < 20) {
            Frame();
            integral += std::fabs(Error()) * kFrame;
        }
        EXPECT_LT(integral / 120, 0.0003) << "the change held as a difference for seconds";
        Span later = Run(5);
        EXPECT_LT(later.worst, 0.0005) << "a steady difference held instead of the pace learned";
        EXPECT_NEAR(Time::clockRate, pace, 0.001);
        EXPECT_EQ(HeardSync::Realigns(), 0);
    }
}

TEST_F(HeardSyncTest, AJumpAheadAndAJumpBehindEachMoveTheMusicOnceAndSettle) {
    for (double jump : {0.4, -0.4}) {
        SCOPED_TRACE(jump);
        SetUp();
        Run(1);
        const int seeks = card.seeks;
        card.Skip(jump);
        Span after = Run(3, 0.4);
        EXPECT_EQ(HeardSync::Realigns(), 1);
        EXPECT_EQ(card.seeks, seeks + 1);
        EXPECT_LT(after.worst, 0.001);
    }
}

TEST_F(HeardSyncTest, TimeALoadedCardLostIsMadeUpByTheRateWithoutAJump) {
    for (double lost : {-0.08, -0.03, 0.05}) {
        SCOPED_TRACE(lost);
        SetUp();
        Run(1);
        const int seeks = card.seeks;
        card.Skip(lost);
        Span catching = Run(0.35);
        EXPECT_EQ(card.seeks, seeks) << "the music jumped: heard as a skip";
        EXPECT_LE(catching.rate, HeardSync::kMaxCatchUp + 1e-9);
        Span after = Run(2);
        EXPECT_LT(after.worst, 0.001) << "not made up within 0.35 s";
        EXPECT_LT(after.rate, 0.01) << "the catch-up left a pace behind";
    }
}

TEST_F(HeardSyncTest, AStallIsAbsorbedByOneRealignAndALongFrameByNone) {
    Run(1);
    Frame(0.2);  // long, but game time covers it
    Span longFrame = Run(1);
    EXPECT_EQ(HeardSync::Realigns(), 0);
    EXPECT_LT(longFrame.worst, 0.001);

    Frame(1.0);  // stalled: counted as one ordinary frame, the card played on
    EXPECT_EQ(HeardSync::Realigns(), 1);
    Span after = Run(3, 0.3);
    EXPECT_EQ(HeardSync::Realigns(), 1);
    EXPECT_LT(after.worst, 0.001);
}

TEST_F(HeardSyncTest, APositionThatWandersFromBufferToBufferBarelyMovesTheRate) {
    card.jitter = 0.002;
    Run(1);
    Span s = Run(20);
    EXPECT_LT(s.worst, 0.0025) << "the wander is followed into the landings";
    EXPECT_LT(s.rate, 0.02) << "game time wobbles with the card's wander";
    EXPECT_EQ(HeardSync::Realigns(), 0);
}

TEST_F(HeardSyncTest, APauseLetsGameTimeRunFreeAndTheResumeBringsTheMusicBackInStep) {
    Run(1);
    card.playing = false;
    Run(0.5);
    EXPECT_EQ(Time::clockRate, 1);
    EXPECT_FALSE(HeardSync::Due(Time::frameTime));
    const int seeks = card.seeks;
    card.playing = true;
    Frame();
    EXPECT_EQ(card.seeks, seeks + 1);
    EXPECT_LT(Run(2, 0.2).worst, 0.001);
}
