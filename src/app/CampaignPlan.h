#pragma once
// The campaign's plan: what each level from 11 on brings, its layout
// template and motif, and how big it is, in blocks that each open with a
// level showing its new thing alone. A table in CampaignPlan.cpp holds one
// line a level, so that neighbours never share a layout.
//
//   11        three computer camps, nothing else
//   12 - 20   two and three camps with forts
//   21        obstacles alone (one camp)
//   22 - 26   obstacles and lanes with two and three camps
//   27        a maze alone (one camp)
//   28 - 35   mazes, rivers and boards joined by bridges
//   36        a big board alone (one camp)
//   37 - 50   big boards of every layout
//   51        neutral forts guarding the centre, alone (one camp)
//   52 - 64   forts in the middle with the rest
//   65 - 94   everything, up to 12 x 20
// The boss doll stands on every level whose number ends in 0 or 5, except
// where a block opens. Levels 91 and 95 to 99 are the scripted openings,
// made by hand, and 1 to 10 the first levels; they have no plan here.

#include <cstdint>

#include "app/LevelGenerator.h"

/// The plan of a level number (11 to 94 but 91), before tuning; the seed
/// picks among the variations of its layout. Another number gets the plan
/// of a level of the table.
LevelPlan PlanForLevel(int level, uint64_t seed);

/// The casual bot's win rate the campaign aims at on a level: a straight
/// fall from 95 % on level 1 to 50 % on level 99.
double TargetCasualWinRate(int level);
