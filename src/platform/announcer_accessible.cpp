// The real announcement sink. Qt has no "announcement" event, so the sentence
// becomes the name of a hidden status object, which then raises an alert and a
// name change; screen readers speak alerts of that kind at once.

#include <QAccessible>
#include <QAccessibleObject>
#include <QGuiApplication>
#include <QPointer>
#include <QWindow>

#include "platform/announcer.h"

namespace glimra {

namespace {

class AnnouncementStatus : public QObject {
public:
    QString text;
    // The window the sentence is spoken from, else the application.
    QPointer<QWindow> window;
};

class AnnouncementStatusAccessible final : public QAccessibleObject {
public:
    explicit AnnouncementStatusAccessible(AnnouncementStatus* status) : QAccessibleObject(status) {}

    QAccessibleInterface* parent() const override {
        auto* status = static_cast<AnnouncementStatus*>(object());
        if (status->window) return QAccessible::queryAccessibleInterface(status->window.data());
        return QAccessible::queryAccessibleInterface(qApp);
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text t) const override {
        if (t != QAccessible::Name && t != QAccessible::Description) return {};
        return static_cast<AnnouncementStatus*>(object())->text;
    }
    QAccessible::Role role() const override { return QAccessible::Notification; }
    QAccessible::State state() const override {
        QAccessible::State s;
        s.invisible = true;
        s.readOnly = true;
        return s;
    }
};

class AccessibleAnnouncementSink final : public AnnouncementSink {
public:
    // Without an assistive technology listening, Qt drops the events itself.
    void post(const QString& text) override {
        AnnouncementStatus* status = statusObject();
        status->text = text;
        status->window = QGuiApplication::focusWindow();
        QAccessibleEvent alert(status, QAccessible::Alert);
        QAccessible::updateAccessibility(&alert);
        QAccessibleEvent nameChanged(status, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&nameChanged);
    }

private:
    static AnnouncementStatus* statusObject() {
        static AnnouncementStatus* status = [] {
            QAccessible::installFactory([](const QString&, QObject* object) -> QAccessibleInterface* {
                if (auto* s = dynamic_cast<AnnouncementStatus*>(object)) return new AnnouncementStatusAccessible(s);
                return nullptr;
            });
            // Owned by the application so it goes before the accessibility bridge.
            auto* s = new AnnouncementStatus;
            s->setObjectName(QStringLiteral("glimra-announcement"));
            s->setParent(qApp);
            return s;
        }();
        return status;
    }
};

}  // namespace

std::unique_ptr<AnnouncementSink> makeAccessibleAnnouncementSink() {
    return std::make_unique<AccessibleAnnouncementSink>();
}

}  // namespace glimra
