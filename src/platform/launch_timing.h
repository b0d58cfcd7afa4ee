#pragma once
// With GLIMRA_LAUNCH_TIMES set, each launch step writes to stderr when it ends:
// the time since the process started (the kernel's start, so loading and
// resolving the libraries before main() is in the first step), the time since
// the step before, the resident memory, the processor time the calling thread
// spent since its step before (what the step cost, however busy the machine),
// and the step's name. Without it a step costs one test of a flag. Any thread.
//
//   launch     63.1 ms   +12.4   31.2 MiB    9.8 cpu  window built

namespace glimra {

bool launchTimingEnabled();
void markLaunchStep(const char* step);

}  // namespace glimra
