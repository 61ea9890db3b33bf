#pragma once
// The event trace of a run (--trace FILE): one JSON object per line, so that a
// headless game can be read afterwards without a window. Every line carries
// the frame number, the game time in seconds and the event name, followed by
// the event's own fields, e.g.
//   {"frame":181,"t":3.017,"event":"dispatch","camp":"Enemy1","source":603,"target":306,"path":4}
//
// Game code reports events on the engine's channel (Events::Report in
// platform/Events.h); while a file or a capture is open the trace listens
// there and writes each event as one line.
//
// Events in use, their fields, and when they are written (cells are node
// ids, x * 100 + y):
//   level_start  level, slot: a fight begins (play button, replay, slide).
//   level_end    level, result ("win" or "lose"): the end check found the end.
//   button       name: an end-screen or pause handler ran (rePlayBtn, nextBtn, skinbtn,
//                pauseBtn, resumeBtn, restartBtn, levelsBtn).
//   level_pick   level: a level was picked in the level select.
//   share        share: the player chose the share of troops a drag sends (1, 2 or 4).
//   speed        double: the player switched the x2 speed on or off.
//   tap          name: the headless run or the player bot tapped an interface element.
//   dispatch     camp, source, target, path (cells): a building began a troop stream.
//   capture      cell, from, to: a building changed camp.
//   soldier      camp, skin, source: the level's first soldier of the player and the
//                soldier skin its model wears.
//   doll_clear   before, after: soldiers on the map when the boss doll's laser halted
//                them, and when its clearing was over.
//   ai_order     camp, source, target, troops, against, path, rage: an opponent camp
//                ordered one of its buildings to send.
//   script_step  track, step, source, target, path: a scripted opening step was given.
//   script_skip  track, step, source, target: a scripted step found nothing to order.
//   shell        camp, from, target: a fort's turret fired a shell at a ground cell.
//   doll_laser   step ("fire", "halt", "clear", "end"): the boss doll's laser sequence.
//   guide        step ("hand", "stop"): the tutorial hand showed, or stopped for good.
//   skin_open    level, soldier, decoration: the skin screen opened (skins in use).
//   skin_list    type, level, inuse: the skin screen built its list of one skin type.
//   skin_choose  type, skin, locked: a skin item was tapped (a locked one is only
//                previewed, not chosen).
//   skin_close   soldier, decoration: the skin screen closed (skins now in use).
//   sound        on: the player switched the sound off or on.

#include <string>
#include <vector>

namespace Trace {

/// Starts writing to a file, which replaces the file at the path when the
/// trace is closed (until then the lines go to a temporary file beside it).
/// False, with one error log line, when the path is not a regular file or
/// the folder cannot take one.
bool Open(const std::string& path);
/// Keeps every line in memory from now on (tests compare two runs).
void StartCapture();
/// Lines kept since StartCapture.
const std::vector<std::string>& Captured();
/// Writes out and closes the file (putting it in place) and stops the
/// capture. False, with one error log line, when any line could not be
/// written; the target is then left as it was.
bool Close();
/// True while a file or a capture takes the lines.
bool Enabled();

}  // namespace Trace
