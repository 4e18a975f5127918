#pragma once

namespace tavo {

// The engine's settings for the whole program, from the registry of the current user (key
// ProgramRegKey()):
//   "Lock_Wait"     the longest wait for a lock another workplace holds, in seconds (default
//                   10); a value that is not a whole number of seconds of at least 0 counts as
//                   absent;
//   "Sync_Journal"  1 (default): every change is put on the disk before it counts as done, so
//                   that even a power cut leaves it whole or undone; 0: only a crash of the
//                   program is survived (faster on slow disks).
// Absent values keep the engine's defaults. Called once at start-up.
void ApplyEngineSettings();

}  // namespace tavo
