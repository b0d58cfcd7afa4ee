#pragma once
// Preferences over a store of the test's own in a temporary folder, so a test
// that changes a setting leaves no trace for the next one.

#include "platform/defaults_store.h"
#include "platform/preferences.h"
#include "support/temp_dir.h"

namespace glimra::test {

class TestPreferences {
public:
    DefaultsStore& store() { return m_store; }
    Preferences& preferences() { return m_preferences; }
    Preferences* operator->() { return &m_preferences; }
    operator Preferences&() { return m_preferences; }

private:
    TempDir m_dir;
    DefaultsStore m_store{m_dir.file(QStringLiteral("settings.json"))};
    Preferences m_preferences{m_store};
};

}  // namespace glimra::test
