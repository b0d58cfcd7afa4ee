#pragma once
// The keyboard stops of a viewer window, in Tab order within their groups. The
// model keeps the focused one; the key router moves and activates it.

#include <array>

namespace glimra {

enum class HoverTool {
    tbZoomOut,
    tbZoomIn,
    tbBackground,
    tbSlideshow,
    tbCopy,
    tbShare,
    tbInfo,
    tbFinder,
    tbTrash,
    previous,
    next,
    rotateLeft,
    rotateRight,
    flip,
    crop,
    markup,
    statusSort,
    updateBarNotesLink,
    updateBarSkip,
    updateBarUpdate,
};

inline constexpr std::array<HoverTool, 20> kAllHoverTools{
    HoverTool::tbZoomOut,   HoverTool::tbZoomIn,          HoverTool::tbBackground,  HoverTool::tbSlideshow,
    HoverTool::tbCopy,      HoverTool::tbShare,           HoverTool::tbInfo,        HoverTool::tbFinder,
    HoverTool::tbTrash,     HoverTool::previous,          HoverTool::next,          HoverTool::rotateLeft,
    HoverTool::rotateRight, HoverTool::flip,              HoverTool::crop,          HoverTool::markup,
    HoverTool::statusSort,  HoverTool::updateBarNotesLink, HoverTool::updateBarSkip, HoverTool::updateBarUpdate,
};

inline constexpr bool isUpdateBarStop(HoverTool tool) {
    return tool == HoverTool::updateBarNotesLink || tool == HoverTool::updateBarSkip ||
           tool == HoverTool::updateBarUpdate;
}

}  // namespace glimra
