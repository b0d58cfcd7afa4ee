#pragma once
// The model's running jobs of an open, shared by its source files.

#include <functional>
#include <memory>
#include <vector>

#include "model/viewer_model.h"
#include "platform/cancel_flag.h"

namespace glimra {

// The running listing of an open (and, for a single file, its later stages).
struct ViewerModel::OpenTask {
    bool cancelled = false;
    // Handed to the scan, which stops once it is raised.
    CancelFlag scanCancel;
    // A single file's listing waits for its first image, at most 1.5 s.
    TimerHandle graceTimer;
    std::function<void()> afterFirstImage;

    void cancel() {
        cancelled = true;
        scanCancel.cancel();
        graceTimer.cancel();
        afterFirstImage = nullptr;
    }
};

// The first strip of thumbnails: one request per file, done when all answered.
struct ViewerModel::StripTask {
    bool cancelled = false;
    int remaining = 0;
    // Dropping a hold gives its request up.
    std::vector<std::shared_ptr<void>> requests;

    void cancel() {
        cancelled = true;
        requests.clear();
    }
};

}  // namespace glimra
