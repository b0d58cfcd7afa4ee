// The strip as assistive technology sees it: a list whose children are the
// tiles on screen, each a button named "beach.jpg, 3 of 12" (", selected" for
// the current one) that selects its file when pressed.

#include <QAccessibleWidget>

#include <map>

#include "ui/viewer/filmstrip.h"

namespace glimra {

namespace {

// Stands for one position in the strip, not for one file: label, rectangle and state are read from
// the strip at each call, so after a re-sort the same object describes whichever file now sits
// there. FilmstripAccessible makes these on demand and keeps their ids. The strip is held through
// a QPointer because assistive technology may still hold the interface once the widget is gone.
class TileAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    TileAccessible(Filmstrip* strip, int position) : m_strip(strip), m_position(position) {}

    // Turns false once the tile scrolls out of view or the strip is destroyed; state() reports the
    // tile as invisible by the same test.
    bool isValid() const override { return m_strip && m_strip->visibleRange().contains(m_position); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return m_strip ? m_strip->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(m_strip); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text t) const override {
        return t == QAccessible::Name && m_strip ? m_strip->spokenLabel(m_position) : QString();
    }
    void setText(QAccessible::Text, const QString&) override {}
    // Tile positions are fractional while the strip glides, so the rectangle grows outwards to
    // whole pixels: edges at 10.4 and 20.2 become 10 and 21.
    QRect rect() const override {
        if (!m_strip) return {};
        const QRect local = m_strip->tileRect(m_position).toAlignedRect();
        return QRect(m_strip->mapToGlobal(local.topLeft()), local.size());
    }
    QAccessible::Role role() const override { return QAccessible::Button; }
    QAccessible::State state() const override {
        QAccessible::State s;
        s.selectable = true;
        s.selected = m_strip && m_strip->inputs().index == m_position;
        s.invisible = !isValid();
        s.disabled = m_strip && !m_strip->takesClicks();
        return s;
    }
    // The cast matters: the action interface is a second base at its own address, and the caller
    // uses the returned void pointer as that type.
    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    // Takes the same path as a mouse click, so clickTile() still refuses while clicks are off and
    // settles a pending rename first.
    void doAction(const QString& name) override {
        if (name == pressAction() && m_strip) m_strip->clickTile(m_position);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QPointer<Filmstrip> m_strip;
    int m_position;
};

class FilmstripAccessible : public QAccessibleWidget {
public:
    explicit FilmstripAccessible(Filmstrip* strip) : QAccessibleWidget(strip, QAccessible::List) {}
    ~FilmstripAccessible() override {
        for (const auto& [position, id] : m_children) QAccessible::deleteAccessibleInterface(id);
    }

    int childCount() const override { return strip()->visibleRange().size(); }
    // Indexes count from the first visible tile: with positions 40 to 49 on screen, index 3 is
    // position 43. A tile asked for again gets the interface it already has, which keeps its id
    // stable.
    QAccessibleInterface* child(int index) const override {
        const filmstrip::Range visible = strip()->visibleRange();
        if (index < 0 || index >= visible.size()) return nullptr;
        const int position = visible.first + index;
        const auto found = m_children.find(position);
        if (found != m_children.end()) return QAccessible::accessibleInterface(found->second);
        // Tiles that scrolled away are forgotten, so a long scroll leaves no trail.
        for (auto it = m_children.begin(); it != m_children.end();) {
            if (visible.contains(it->first)) {
                ++it;
            } else {
                QAccessible::deleteAccessibleInterface(it->second);
                it = m_children.erase(it);
            }
        }
        auto* tile = new TileAccessible(strip(), position);
        // Registering hands the interface to Qt's cache, which owns it from then on; it is freed
        // through its id, here on eviction or in the destructor.
        m_children.emplace(position, QAccessible::registerAccessibleInterface(tile));
        return tile;
    }
    // The map may still hold tiles that scrolled away, since they are dropped only when a new
    // child is made; those give -1.
    int indexOfChild(const QAccessibleInterface* child) const override {
        for (const auto& [position, id] : m_children) {
            if (QAccessible::accessibleInterface(id) == child) {
                const filmstrip::Range visible = strip()->visibleRange();
                return visible.contains(position) ? position - visible.first : -1;
            }
        }
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        const std::optional<int> position = strip()->positionAt(QPointF(strip()->mapFromGlobal(QPoint(x, y))));
        if (!position) return nullptr;
        return child(*position - strip()->visibleRange().first);
    }

private:
    Filmstrip* strip() const { return static_cast<Filmstrip*>(widget()); }
    // Child interfaces of the tiles on screen, by position, made on demand.
    mutable std::map<int, QAccessible::Id> m_children;
};

// Must match the class name with its namespace as the meta-object reports it. Null leaves other
// objects to the remaining factories.
QAccessibleInterface* filmstripAccessible(const QString& className, QObject* object) {
    if (className == QLatin1String("glimra::Filmstrip"))
        if (auto* strip = qobject_cast<Filmstrip*>(object)) return new FilmstripAccessible(strip);
    return nullptr;
}

}  // namespace

void Filmstrip::installAccessibility() {
    // A static local runs its initialiser once, so further strips don't install the factory again.
    static const bool installed = [] {
        QAccessible::installFactory(filmstripAccessible);
        return true;
    }();
    Q_UNUSED(installed);
}

}  // namespace glimra
