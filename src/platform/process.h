// Process helpers for the tools that fork copies of the game (the level checker's search, its
// parallel workers). Where there are no processes (the web build), fork() fails and the tools go on
// in one process; these calls then do nothing.
#pragma once

namespace engine {

// Asks the system to kill this (forked) process when its parent goes, so that a search stopped from
// outside leaves no workers behind.
void EndWithParent();

}  // namespace engine
