// The compact lists of the host's model: a loop's figure indexes and a body's
// faces read back exactly as they were added, whatever their pattern.

#include <gtest/gtest.h>

#include <random>
#include <utility>
#include <vector>

#include "TorvaneModel.h"

namespace torvane_test {
namespace {

using namespace TorvaneX;

std::vector<int> Values(const TLoopFigures& list) { return {list.begin(), list.end()}; }

TEST(ModelListsTest, LoopFiguresKeepTheirIndexesThroughGrowthCopiesAndMoves)
{
    std::mt19937 random(7);
    for (int length : {0, 1, 2, 3, 4, 17, 1000}) {
        TLoopFigures list;
        std::vector<int> want;
        for (int i = 0; i < length; ++i) {
            const int value = static_cast<int>(random() % 100000) - 50000;
            list.push_back(value);
            want.push_back(value);
        }
        ASSERT_EQ(list.size(), want.size());
        EXPECT_EQ(Values(list), want) << length;
        TLoopFigures copy(list);
        EXPECT_EQ(Values(copy), want);
        // a copy over lists in place and on the heap, the list itself included
        for (int other : {0, 2, 5}) {
            TLoopFigures target;
            for (int i = 0; i < other; ++i) target.push_back(-i);
            target = list;
            EXPECT_EQ(Values(target), want) << length << " over " << other;
        }
        const TLoopFigures& alias = copy;
        copy = alias;
        EXPECT_EQ(Values(copy), want);
        TLoopFigures moved(std::move(copy));
        EXPECT_EQ(Values(moved), want);
        EXPECT_TRUE(copy.empty());  // NOLINT(bugprone-use-after-move): a moved-from list is empty and usable
        copy.push_back(5);
        EXPECT_EQ(Values(copy), std::vector<int>{5});
        TLoopFigures assigned;
        assigned.push_back(1);
        assigned.push_back(2);
        assigned.push_back(3);
        assigned = std::move(moved);
        EXPECT_EQ(Values(assigned), want);
        if (length > 0) {
            assigned[0] = 42;
            EXPECT_EQ(assigned[0], 42);
            EXPECT_EQ(Values(list), want);  // copies share nothing
        }
    }
}

// Faces as the host adds them (caps kept whole, walls of circles one loop
// each, walls of a loop of lines, walls of another prism, reversed and
// read-back walls that break a run) come back face for face.
TEST(ModelListsTest, FaceListReadsBackEveryFaceAsAdded)
{
    std::mt19937 random(11);
    for (int round = 0; round < 50; ++round) {
        TFaceList list;
        std::vector<TFaceEntry> want;
        auto add = [&](const TFaceEntry& entry) {
            list.push_back(entry);
            want.push_back(entry);
        };
        int stored = 0;
        for (int step = 0; step < 40; ++step) {
            const int prism = static_cast<int>(random() % 3);
            const int loop = static_cast<int>(random() % 4);
            const int figure = static_cast<int>(random() % 5);
            const int count = static_cast<int>(random() % 6);
            switch (random() % 5) {
            case 0: add({.Kind = fcCap, .Feature = prism, .Prism = prism, .Loop = loop, .Stored = stored++}); break;
            case 1:  // holes: the one figure of each next loop
                for (int k = 0; k < count; ++k)
                    add({.Kind = fcSide, .Feature = prism, .Prism = prism, .Loop = loop + k, .Figure = figure + k});
                break;
            case 2:  // a loop of lines: the next figure of the same loop
                for (int k = 0; k < count; ++k)
                    add({.Kind = fcSide, .Feature = prism, .Prism = prism, .Loop = loop, .Figure = figure + k});
                break;
            case 3:  // figures out of order, or a wall facing the other way
                add({.Kind = fcSide,
                     .Feature = prism,
                     .Prism = prism,
                     .Loop = loop,
                     .Figure = figure,
                     .SenseReversed = random() % 2 == 0});
                break;
            default:  // a wall read back whole
                add({.Kind = fcSide,
                     .Feature = prism,
                     .Prism = prism,
                     .Loop = loop,
                     .Figure = figure,
                     .Stored = stored++});
                break;
            }
        }
        ASSERT_EQ(list.size(), want.size());
        for (std::size_t i = 0; i < want.size(); ++i) {
            const TFaceEntry got = list[i];
            const TFaceEntry& w = want[i];
            EXPECT_TRUE(got.Kind == w.Kind && got.Feature == w.Feature && got.Prism == w.Prism && got.Loop == w.Loop &&
                        got.Figure == w.Figure && got.Stored == w.Stored && got.SenseReversed == w.SenseReversed)
                << "round " << round << ", face " << i;
        }
    }
}

}  // namespace
}  // namespace torvane_test
