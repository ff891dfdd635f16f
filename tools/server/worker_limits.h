// What no recording or pack sent to the board may take of the machine: the
// limits a worker sets on itself before it reads what it was sent.
#pragma once
#include <sys/resource.h>

// Seconds of CPU time, the address space, no file written, no core dump,
// few files open. False when a limit cannot be set.
bool limitWorker(rlim_t cpuSeconds);
