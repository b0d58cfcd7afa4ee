#pragma once
// A one-shot order from the model to the canvas. The canvas acts on each new id
// once; a move to another file sends a fit (target 1.0 at the centre, no
// animation).

namespace glimra {

enum class ZoomAnchor { pointerOverPhoto, centre };

struct ZoomRequest {
    int id = 0;
    double target = 1.0;
    ZoomAnchor anchor = ZoomAnchor::centre;
    bool animated = false;
    bool actualSize = false;

    static ZoomRequest fit(int id) { return {id, 1.0, ZoomAnchor::centre, false, false}; }

    friend bool operator==(const ZoomRequest&, const ZoomRequest&) = default;
};

}  // namespace glimra
