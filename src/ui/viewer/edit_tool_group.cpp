/*
 * Builds one button for each entry of kTools and forwards clicks to the model as commands. The
 * position in kTools is also the position in m_buttons, which the constructor, button() and
 * refresh() all rely on. Nothing here listens to the model: after the constructor's first
 * refresh(), the owner has to call it whenever the model's state changes. Pointer entry and exit
 * go out as hoveredChanged.
 */
#include "ui/viewer/edit_tool_group.h"

#include "model/shortcut.h"

#include <QHBoxLayout>

#include <algorithm>

#include "model/viewer_model.h"
#include "ui/shared/bar_button.h"
#include "ui/shared/bar_icon.h"
#include "ui/shared/shortcut_tooltip.h"

namespace glimra {

namespace {

struct ToolFace {
    QString symbol;
    QString title;
    // The command's row of the shortcut table.
    Shortcut keys;
};

ToolFace faceOf(HoverTool tool) {
    switch (tool) {
        case HoverTool::rotateLeft:
            return {QStringLiteral("arrow.counterclockwise"), QStringLiteral("Rotate Left"), Shortcut::rotateLeft};
        case HoverTool::rotateRight:
            return {QStringLiteral("arrow.clockwise"), QStringLiteral("Rotate Right"), Shortcut::rotateRight};
        case HoverTool::flip:
            return {QStringLiteral("arrow.left.and.right.righttriangle.left.righttriangle.right"), QStringLiteral("Flip"),
                    Shortcut::flip};
        case HoverTool::crop:
            return {QStringLiteral("crop"), QStringLiteral("Crop"), Shortcut::crop};
        // Every tool without a case above gets Markup's face, so a tool added to kTools needs its
        // own case.
        default:
            return {QStringLiteral("pencil.tip.crop.circle"), QStringLiteral("Markup"), Shortcut::markup};
    }
}

GlassStyle capsuleStyle() { return GlassStyle{SurfaceKind::bar, SurfaceShape::capsule(), true, Material::thin}; }

}  // namespace

EditToolGroup::EditToolGroup(ViewerModel* model, Appearance* appearance, QWidget* parent)
    : GlassSurface(capsuleStyle(), parent), m_model(model) {
    setAppearance(appearance);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    row->setSpacing(kSpacing);
    // Keeps the capsule at its layout's size hint, so it shrinks when buttons hide. Padding and
    // gaps take 2 * 6 + 4 * 4 = 28 px with five buttons, and 12 px with Markup alone.
    row->setSizeConstraint(QLayout::SetFixedSize);
    for (size_t i = 0; i < kTools.size(); ++i) {
        const HoverTool tool = kTools[i];
        const ToolFace face = faceOf(tool);
        auto* icon = new BarIcon(face.symbol);
        icon->setAppearance(appearance);
        auto* button = new BarButton(icon, this);
        button->setAppearance(appearance);
        button->setAccessibleName(face.title);
        connect(button, &QAbstractButton::clicked, this, [this, tool] { run(tool); });
        row->addWidget(button);
        m_buttons[i] = button;
    }
    setAttribute(Qt::WA_Hover);
    refresh();
}

// Looks up the tool's index in kTools: crop is at 3, so it yields m_buttons[3]. A tool outside
// kTools gives null.
BarButton* EditToolGroup::button(HoverTool tool) const {
    const auto* at = std::find(kTools.begin(), kTools.end(), tool);
    return at == kTools.end() ? nullptr : m_buttons[size_t(at - kTools.begin())];
}

// The result of commandOf is dereferenced untested, here and in refresh(), so each tool in kTools
// must have a command.
void EditToolGroup::run(HoverTool tool) { m_model->run(*commandOf(tool)); }

void EditToolGroup::refresh() {
    const ViewerModel& model = *m_model;
    const bool photo = model.isEditablePhoto();
    for (size_t i = 0; i < kTools.size(); ++i) {
        const HoverTool tool = kTools[i];
        BarButton* button = m_buttons[i];
        const ToolFace face = faceOf(tool);
        const Command command = *commandOf(tool);
        // A disabled Markup button says why.
        const QString help = model.commandUnavailableReason(command).value_or(shortcutTooltip(face.title, face.keys));
        // Without an editable photo, Markup alone stays. Visibility and enabling are separate: a
        // button that shows can still be disabled by canRun.
        button->setVisible(tool == HoverTool::markup || photo);
        button->setEnabled(model.canRun(command));
        button->setToolTip(help);
        button->setFocused(model.focusedTool() == tool);
    }
    adjustSize();
}

// Moving onto a button inside the capsule sends the capsule no leave event, so enter and leave
// bracket the whole stay.
void EditToolGroup::enterEvent(QEnterEvent* event) {
    GlassSurface::enterEvent(event);
    emit hoveredChanged(true);
}

void EditToolGroup::leaveEvent(QEvent* event) {
    GlassSurface::leaveEvent(event);
    emit hoveredChanged(false);
}

}  // namespace glimra
