#pragma once
// The floating capsule of edit buttons above the bottom bar: Rotate Left,
// Rotate Right, Flip and Crop for a still photo, and Markup always. The
// pointer's way to the model's edit commands; the viewer decides when the
// capsule shows (viewer_view_overlays.cpp).

#include <array>

#include "model/hover_tool.h"
#include "ui/shared/glass_surface.h"

namespace glimra {

class BarButton;
class ViewerModel;

class EditToolGroup : public GlassSurface {
    Q_OBJECT
public:
    static constexpr int kSpacing = 4;
    static constexpr int kPadding = 6;
    // Floats this far above the bottom bar.
    static constexpr int kBottomBarGap = 16;
    static constexpr std::array kTools{HoverTool::rotateLeft, HoverTool::rotateRight, HoverTool::flip,
                                       HoverTool::crop, HoverTool::markup};

    EditToolGroup(ViewerModel* model, Appearance* appearance, QWidget* parent = nullptr);

    // The button of one of kTools.
    BarButton* button(HoverTool tool) const;
    // Reads the model again: which buttons show, which are enabled, their help
    // texts and focus rings.
    void refresh();

signals:
    // The pointer entered (true) or left the capsule: the bars stay while it rests there.
    void hoveredChanged(bool inside);

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void run(HoverTool tool);

    ViewerModel* m_model;
    std::array<BarButton*, kTools.size()> m_buttons{};
};

}  // namespace glimra
