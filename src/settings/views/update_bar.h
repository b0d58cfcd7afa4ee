#pragma once
// The program's own offer of a new version, hanging from the top of a viewer
// window: "A new version of Glimra is available.", the link "See what's new"
// when the offer has release notes, "Skip" and "Update" (the default button).
//
// The viewer window shows it while Updates::shared().bar() has a version (in
// place of the default-app offer bar) and wires:
//   setState(Updates::bar()) on every barChanged;
//   setFocusedTool(model's focusedTool) whenever it changes, so the keyboard
//   walk over the window's stops draws its ring here;
//   openNotesRequested -> Updates::openNotes, skipRequested -> Updates::skip,
//   updateRequested -> Updates::update.
// Qt's own keyboard focus inside the bar (Tab from the bar's controls) is the
// bar's own; the two never show at once: a stop set by the walk takes the
// focus away from the bar's controls.

#include <QPointer>

#include <optional>

#include "model/hover_tool.h"
#include "settings/update_bar_state.h"
#include "settings/views/hanging_bar.h"

namespace glimra {

class Announcer;
class Updates;
class BarHeading;
class BarLinkButton;
class BarPushButton;

class UpdateBar : public HangingBar {
    Q_OBJECT
public:
    static constexpr int kLinkFontSize = 13;
    static constexpr int kTextSpacing = 6;

    // The announcer hears the message when the bar appears (none: the program's).
    UpdateBar(Appearance* appearance, Announcer* announcer = nullptr, QWidget* parent = nullptr);

    static QString message();

    void setState(const UpdateBarState& state);
    void setShowsNotesLink(bool shows);
    bool showsNotesLink() const { return m_showsNotesLink; }

    // The viewer's keyboard stop (the model's focusedTool).
    void setFocusedTool(std::optional<HoverTool> tool);
    std::optional<HoverTool> focusedTool() const { return m_focused; }
    // The bar control holding Qt's keyboard focus, as its stop.
    std::optional<HoverTool> keyFocus() const;

    BarHeading* messageLabel() const { return m_message; }
    BarLinkButton* notesLink() const { return m_notes; }
    BarPushButton* skipButton() const { return m_skip; }
    BarPushButton* updateButton() const { return m_update; }
    BarControl* defaultButton() const override;
    bool showsRing(const BarControl* control) const override;

signals:
    void openNotesRequested();
    void skipRequested();
    void updateRequested();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::optional<HoverTool> stopOf(const BarControl* control) const;
    void updateSelection();

    Announcer* m_announcer;
    bool m_showsNotesLink = false;
    std::optional<HoverTool> m_focused;
    BarHeading* m_message;
    BarLinkButton* m_notes;
    BarPushButton* m_skip;
    BarPushButton* m_update;
};

// Shows the shared update object's bar state on the bar and carries out the
// bar's buttons with it ("See what's new" opens only web addresses, Skip
// remembers the version, Update asks the updater). The viewer calls this once
// for the bar it places; the connections go with the bar.
void bindUpdateBar(UpdateBar& bar, Updates& updates);

}  // namespace glimra
