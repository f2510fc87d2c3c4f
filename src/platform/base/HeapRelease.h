#pragma once

// Hands the heap's free memory back to the system. A run that passed a
// million small messages between threads leaves tens of MB free but held by
// the heap of the thread that made them; without this the window keeps them.
void releaseFreeHeapMemory() noexcept;
