/*
 * Checks the track-placement rules as plain function calls, without scene objects. Positions fills
 * a table of sideways distances for a section, and Place turns that table into one tile per call,
 * with the Run argument carrying the tile count, best score and endless label state from call to
 * call. The order of calls therefore decides which tile comes out. DiamondFor and DecoysFor then
 * work from a Tile that is already filled in. Tuning values are globals in RemoteVariables, so a
 * test that changes one does so before the calls it should affect.
 */
#include "gameplay/TrackLayout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "content/RemoteVariables.h"
#include "support/ServicesTestBase.h"

namespace {

// The layout alone: no scene, only the tuning values it reads and the seeded generator.
class TrackLayoutTest : public ServicesTestBase {
protected:
    // The base set-up runs first so that these values have the last word; a test may overwrite
    // them, because the next SetUp writes them again.
    void SetUp() override {
        ServicesTestBase::SetUp();
        RemoteVariables::Block_Span = 9;
        RemoteVariables::Block_MaxSize = 6;
        RemoteVariables::Distance_Interval = 20;
        RemoteVariables::Distance_MinMax1 = {1, 3};
        RemoteVariables::Distance_MinMax2 = {2, 4};
        RemoteVariables::Distance_MinMax3 = {2, 5};
        RemoteVariables::Distance_MinMax4 = {3, 6};
        RemoteVariables::UpSpeedScore = 30;
        RemoteVariables::Block_EndlessMovingOnly = 1;
        RemoteVariables::DiamondsRate = 2;
    }
    // Positions fills the vector passed to it; this wrapper returns it so that a table can be
    // compared in one expression.
    std::vector<float> Table(int section, int endless = 0, GAME_PLAY g = GAME_PLAY::NORMAL) {
        std::vector<float> t;
        TrackLayout::Positions(section, endless, g, t);
        return t;
    }
};

TEST_F(TrackLayoutTest, PositionsWidenBySectionAndChallengeLayoutsHaveThreeLanes) {
    // A section is the tile number divided by Distance_Interval, rounded down: 19 / 20 gives 0 and
    // 45 / 20 gives 2.
    EXPECT_EQ(TrackLayout::Section(19), 0);
    EXPECT_EQ(TrackLayout::Section(45), 2);
    // With the pair {1, 3} the table holds the centre, then steps of 0.4 from 1 up to 3, and
    // repeats 3 until eight of the fourteen entries are the maximum.
    EXPECT_EQ(Table(0), (std::vector<float>{0, 1, 1.4f, 1.8f, 2.2f, 2.6f, 3, 3, 3, 3, 3, 3, 3, 3}));
    EXPECT_EQ(Table(1).back(), 4);
    EXPECT_EQ(Table(2).back(), 5);
    // There are four distance pairs, so a section beyond them stays on the fourth, whose maximum
    // is 6.
    EXPECT_EQ(Table(7).back(), 6);
    EXPECT_EQ(Table(0, 1).back(), 6) << "endless mode takes the widest table";
    EXPECT_EQ(Table(0, 0, GAME_PLAY::GRID3), (std::vector<float>{-6.1f, 0, 6.1f})) << "lanes clear of the widest tile";
    // Lanes sit at the larger of the section's maximum and a little over Block_MaxSize: 8 wins
    // over 6.1 here, while the 3 above lost to it.
    RemoteVariables::Distance_MinMax4 = {3, 8};
    EXPECT_EQ(Table(3, 0, GAME_PLAY::GRID2), (std::vector<float>{-8, 0, 8}));
    // An interval of 0 has to give section 0 and not a division by zero.
    RemoteVariables::Distance_Interval = 0;
    EXPECT_EQ(TrackLayout::Section(500), 0);
}

TEST_F(TrackLayoutTest, TilesFollowOneSpanPerBeatStartInTheMiddleAndTakeTablePositions) {
    TrackLayout::Run run;
    TrackLayout::Where where;
    where.poolSize = 5;
    const auto table = Table(0);
    for (int k = 0; k < 200; ++k) {
        TrackLayout::Tile t = TrackLayout::Place(run, table, where);
        ASSERT_EQ(t.number, k);
        // Block_Span is 9, so tile 3 lies at z = 27.
        EXPECT_FLOAT_EQ(t.z, 9.0f * k);
        if (k <= 2) {
            EXPECT_EQ(t.x, 0) << k;
        }
        // The table holds no negative distances in this layout, so a tile on the left is a table
        // value with its sign turned.
        const bool fromTable = std::any_of(table.begin(), table.end(), [&](float p) { return p == t.x || -p == t.x; });
        EXPECT_TRUE(fromTable) << k << " " << t.x;
        if (k == 3) {
            EXPECT_EQ(std::fabs(t.x), 3) << "the fourth tile takes one of the widest places";
        }
        EXPECT_FALSE(t.moving) << "tiles sweep only in endless mode with Block_EndlessMovingOnly";
        EXPECT_EQ(t.label, TrackLayout::Label::None);
    }
}

TEST_F(TrackLayoutTest, SweepingTilesComeAfterTheSpeedUpScoreAndNeverOnAFreeSong) {
    for (bool openSong : {false, true}) {
        TrackLayout::Run run;
        TrackLayout::Where where;
        where.poolSize = 5;
        where.endlessCount = 1;
        where.openSong = openSong;
        const auto table = Table(0, 1);
        int moving = 0, early = 0;
        for (int k = 0; k < 400; ++k) {
            TrackLayout::Tile t = TrackLayout::Place(run, table, where);
            moving += t.moving;
            // The score itself still counts as early: tile 30 must stand still and 31 is the first
            // that may sweep.
            early += t.moving && t.number <= 30;
        }
        EXPECT_EQ(early, 0);
        if (openSong)
            EXPECT_EQ(moving, 0);
        else
            EXPECT_GT(moving, 10);  // one in ten after the score
    }
}

TEST_F(TrackLayoutTest, LabelsAnnounceEndlessModeOnceAndANewHighScoreOnAStillMiddleTile) {
    TrackLayout::Run run;
    // Tile 8 lies beyond the first pool of 5, which a best score must do to be labelled.
    run.bestScore = 8;
    TrackLayout::Where where;
    where.poolSize = 5;
    where.endlessCount = 1;
    RemoteVariables::UpSpeedScore = 0;  // every tile may sweep
    const auto table = Table(0, 1);
    where.canLabel = true;
    std::vector<int> highScore;
    for (int k = 0; k < 10; ++k) {
        TrackLayout::Tile t = TrackLayout::Place(run, table, where);
        if (t.label == TrackLayout::Label::NewHighScore) highScore.push_back(t.number);
        if (t.label != TrackLayout::Label::None) {
            EXPECT_EQ(t.x, 0);
            EXPECT_FALSE(t.moving);
        }
    }
    EXPECT_EQ(highScore, (std::vector<int>{8}));

    run.endlessMode = true;
    run.bestScore = 10;  // the endless label takes the best-score tile, which moves on by one
    std::vector<TrackLayout::Label> labels;
    // Ten tiles are already placed, so these are numbers 10 to 13: the endless label takes 10 and
    // pushes the high score to 11.
    for (int k = 10; k < 14; ++k) labels.push_back(TrackLayout::Place(run, table, where).label);
    using L = TrackLayout::Label;
    EXPECT_EQ(labels, (std::vector<L>{L::EndlessMode, L::NewHighScore, L::None, L::None}));
    EXPECT_TRUE(run.showedEndlessModeText);
    EXPECT_EQ(run.bestScore, 11);

    TrackLayout::Run first;  // in the first round no tile is labelled
    first.bestScore = 3;
    for (int k = 0; k < 6; ++k) EXPECT_EQ(TrackLayout::Place(first, table, where).label, L::None);
}

TEST_F(TrackLayoutTest, DiamondsAndDecoys) {
    TrackLayout::Tile t;
    t.number = 4;
    // Tile 4 is still within the first pool of 5, so the diamond is hidden before any draw is
    // made.
    EXPECT_EQ(TrackLayout::DiamondFor(t, 5, true, 1), TrackLayout::Diamond::Hide);
    t.number = 9;
    EXPECT_EQ(TrackLayout::DiamondFor(t, 5, false, 1), TrackLayout::Diamond::Leave);
    int placed = 0;
    // With a rate of 2 and a time scale of 1, about 100 of the 200 draws should place it; the
    // bounds are wide enough for chance.
    for (int i = 0; i < 200; ++i) placed += TrackLayout::DiamondFor(t, 5, true, 1) == TrackLayout::Diamond::Place;
    EXPECT_GT(placed, 60);  // one in DiamondsRate × time scale
    EXPECT_LT(placed, 140);
    t.label = TrackLayout::Label::NewHighScore;
    EXPECT_EQ(TrackLayout::DiamondFor(t, 5, true, 1), TrackLayout::Diamond::Leave);

    const auto lanes = Table(0, 0, GAME_PLAY::GRID3);
    // The array is reused between calls and the return value says how many decoys were chosen, so
    // entries from that count on are not read.
    TrackLayout::Decoys d{};
    EXPECT_EQ(TrackLayout::DecoysFor(t, GAME_PLAY::GRID3, lanes, d), 0) << "a label tile stands alone";
    t.label = TrackLayout::Label::None;
    EXPECT_EQ(TrackLayout::DecoysFor(t, GAME_PLAY::NORMAL, Table(0), d), 0);
    t.x = lanes[2];
    ASSERT_EQ(TrackLayout::DecoysFor(t, GAME_PLAY::GRID3, lanes, d), 2);
    EXPECT_EQ(d[0], lanes[0]);
    EXPECT_EQ(d[1], lanes[1]);
    ASSERT_EQ(TrackLayout::DecoysFor(t, GAME_PLAY::GRID2, lanes, d), 1);
    EXPECT_EQ(d[0], lanes[1]) << "beside a side lane the decoy takes the middle";
    t.x = lanes[1];
    // From the middle either side lane is allowed, so the draw is repeated to give both a chance
    // to appear.
    for (int i = 0; i < 20; ++i) {
        ASSERT_EQ(TrackLayout::DecoysFor(t, GAME_PLAY::GRID2, lanes, d), 1);
        EXPECT_TRUE(d[0] == lanes[0] || d[0] == lanes[2]);
    }
}

}  // namespace
