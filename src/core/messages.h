// The game's message queue: the window's messages, and the quit that the
// game posts itself, which comes after every message queued before it.
#pragma once

struct PlatformMessage;

// Queues the quit behind every message the window has sent so far.
void postQuitMessage();
// The next message for the main loop's drain, the quit among them (*quit
// set); false when none is left.
bool nextMessage(PlatformMessage* msg, bool* quit);
// Forgets queued messages and a posted quit, for a fresh start.
void resetMessages();
