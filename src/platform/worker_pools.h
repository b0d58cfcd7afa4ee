#pragma once
// Thread pools of our own besides Qt's global one. When the program ends, every
// pool, the global one included, is drained: queued work is dropped and running
// work is waited for, up to a bound, so that no worker still runs while the
// program's statics are torn down. Work that overruns the bound (a decode of a
// huge photo, a stuck drawing) is left running, and drainWorkerPools says so,
// so that the program can end without its static destructors: a quit never
// waits on a decode.

#include <chrono>

class QThreadPool;

namespace glimra {

// Long enough for a save under way to finish; short enough that a quit ends
// within a second whatever runs.
inline constexpr std::chrono::milliseconds kWorkerDrainLimit{600};

// A pool that lives as long as the process and is drained at the end.
QThreadPool* newWorkerPool(int maxThreads);

// Folder listings and sorts: slow on a large folder or a network share, so they
// never take the threads that decode the photo the user waits for.
inline constexpr int kScanThreads = 2;
QThreadPool& scanPool();
// Reads of file facts (pixel size, frames of an animation, a video's duration
// and sound): each one short, but many, and none of them a picture.
inline constexpr int kMetadataThreads = 2;
QThreadPool& metadataPool();

// Commands on the user's files (a copy, a move to the Bin, a rename): a large
// copy never waits behind a listing or holds up a decode, and never runs on
// the main thread.
inline constexpr int kFileThreads = 2;
QThreadPool& filePool();

// Drops the queued work of every pool (Qt's global one too) and waits, at most
// `limit` for all of them together, for the running work. True when nothing
// runs any more.
bool drainWorkerPools(std::chrono::milliseconds limit = kWorkerDrainLimit);

}  // namespace glimra
