#pragma once
// TorvaneHoleNesting: the holes of one through-cut laid out so that the host
// cuts each of them. In one sketch, a loop wholly inside another is an opening
// of it: a small hole drilled inside a larger one (a via in a mounting hole)
// would leave a pin of material standing in the larger hole. The holes of a
// list are therefore split by nesting level: the list keeps every hole that
// lies inside no other, and each deeper level is a list (and a cut) of its own,
// whose holes lie in no other hole of that level. Holes that overlap or touch
// stay together, as the host cuts their union.
//
// Holes inside others are found through a grid of the hole centres, its cells
// as wide as the holes' root-mean-square diameter: each hole looks only at the
// centres in the cells its box covers, so the work grows about linearly with
// the holes for any mix of sizes (and is not quadratic unless many holes share
// one place).

#include "PcbObjectList.h"

#include <vector>

namespace TorvaneHoleNesting {

// Whether the circle (x, y, r) lies wholly inside the circle (X, Y, R):
// strictly, so that equal circles and circles that touch inside are not.
bool CircleInsideCircle(double x, double y, double r, double X, double Y, double R);

// The nesting level of each element of the list, by index: 0 for a hole (or
// circle) inside no other, else one more than the deepest hole it lies in.
// Elements of other kinds, and circles without a positive finite radius, are 0
// and take no part.
std::vector<int> HoleNestingLevels(const TBoardOutlineObjectList& List);

// Moves the elements of level 1 and deeper out of List into new lists, one per
// level in level order, appended to Inner; List keeps the others in their
// order. Each new list has List's properties and is named after it with "_"
// and the number of its cut (2 for level 1). Nothing changes when no hole
// lies inside another.
void SplitNestedHoles(TBoardOutlineObjectList& List, TOutlineListList& Inner);

}  // namespace TorvaneHoleNesting
