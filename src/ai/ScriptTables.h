#pragma once
// The fixed scripts of the scripted levels (91 and 95 to 99): per track, the
// orders in the order they are given, each as time on the script clock
// (seconds), source cell and target cell (node ids). A step at time 0 is
// inert and ends its track.

#include "ai/EnemyAI.h"

namespace ScriptTables {
/// A fresh copy of the table of a level; empty for a level without a script.
/// The copy may be changed freely: the constants stay as they are.
EnemyAI::ScriptTable Load(int level);
/// Whether the level has a script table.
bool Has(int level);
}  // namespace ScriptTables
