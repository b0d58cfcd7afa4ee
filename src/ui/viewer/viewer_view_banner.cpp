// Three small hosting duties: the banner hung from the top of the view (the
// application gives the bar), the Keyboard Shortcuts sheet sized to the window,
// and the "Copied" feedback of the info panel.

#include <QDialog>
#include <QMainWindow>
#include <QVBoxLayout>

#include "model/viewer_model.h"
#include "platform/announcer.h"
#include "ui/shared/shortcuts_sheet.h"
#include "ui/viewer/viewer_view.h"

namespace glimra {

namespace {

const QString kCopiedText = QStringLiteral("Copied");
const QString kCopiedSymbol = QStringLiteral("checkmark.circle.fill");

}  // namespace

void ViewerView::setBanner(QWidget* banner) {
    if (banner == m_banner) return;
    if (m_banner) m_banner->deleteLater();
    m_banner = banner;
    if (banner) {
        banner->setParent(this);
        banner->show();
        banner->raise();
    }
    // A crop's photo makes room for it, or takes the room back.
    layoutRegions();
    update();
}

void ViewerView::layoutBanner() {
    if (!m_banner) {
        m_bannerHeight = 0;
        return;
    }
    const int height = m_banner->sizeHint().height();
    m_banner->setGeometry(0, 0, width(), height);
    m_banner->raise();
    m_bannerHeight = height;
}

// The window's content: below its menu bar and top bar, which the sheet does not cover.
double ViewerView::shortcutsSheetMaxHeight() const {
    const QWidget* top = window();
    if (!top || top == this) return kShortcutsSheetFallbackHeight;
    const auto* main = qobject_cast<const QMainWindow*>(top);
    const QWidget* content = main && main->centralWidget() ? main->centralWidget() : top;
    return content->height() - kShortcutsSheetWindowMargin;
}

// A window-modal sheet while the model says so; closing it any way (Done,
// Escape, the window manager) turns the model's flag off.
void ViewerView::followShowShortcuts() {
    const bool show = m_model->showShortcuts();
    if (!show) {
        if (m_shortcutsDialog) m_shortcutsDialog->close();
        return;
    }
    if (m_shortcutsDialog) return;
    auto* dialog = new QDialog(window());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setWindowTitle(QStringLiteral("Keyboard Shortcuts"));
    dialog->setAccessibleName(QStringLiteral("Keyboard Shortcuts"));
    auto* layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(0, 0, 0, 0);
    QPointer<ViewerModel> model(m_model);
    layout->addWidget(new ShortcutsSheet(shortcutsSheetMaxHeight(), [dialog] { dialog->reject(); }, dialog));
    connect(dialog, &QDialog::finished, this, [model] {
        if (model) model->setShowShortcuts(false);
    });
    layout->setSizeConstraint(QLayout::SetFixedSize);
    m_shortcutsDialog = dialog;
    dialog->open();
}

void ViewerView::showCopiedToast() {
    announce(kCopiedText);
    // The one toast step drops it during a slideshow and in full screen, and
    // replaces any toast with its own two seconds.
    m_model->showToast(kCopiedText, kCopiedSymbol);
}

}  // namespace glimra
