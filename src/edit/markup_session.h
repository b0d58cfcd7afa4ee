#pragma once
// The marks drawn on the shown photo, owned by the window's model while markup
// runs. The model reads only whether there is anything to lose or to save.

#include <QObject>

namespace glimra {

class MarkupSession : public QObject {
    Q_OBJECT
public:
    explicit MarkupSession(QObject* parent = nullptr);

    bool hasMarks() const { return m_markCount > 0; }

private:
    int m_markCount = 0;
};

}  // namespace glimra
