#pragma once
// The program's one typed key-value store (what other desktops call user defaults).
// Values keep their type on disk, so a Bool never reads back as a string and
// "a stored value of the wrong type counts as absent" holds for every reader.

#include <QMutex>
#include <QObject>
#include <QString>
#include <QVariant>

#include <optional>

namespace glimra {

class DefaultsStore : public QObject {
    Q_OBJECT
public:
    // Loads the file at once; a corrupt or unreadable file is renamed aside and the
    // store starts empty. The directory is created on the first save.
    explicit DefaultsStore(QString filePath, QObject* parent = nullptr);
    ~DefaultsStore() override;

    QString filePath() const { return m_filePath; }

    // Typed reads: none when absent or stored with another type. Integer and double
    // read each other (a stored 4.0 is 4): a numeric setting may have been written either way.
    std::optional<bool> boolValue(const QString& key) const;
    std::optional<qint64> intValue(const QString& key) const;
    std::optional<double> doubleValue(const QString& key) const;
    std::optional<QString> stringValue(const QString& key) const;
    std::optional<QByteArray> dataValue(const QString& key) const;
    std::optional<QVariantList> arrayValue(const QString& key) const;
    std::optional<QVariantMap> dictionaryValue(const QString& key) const;

    // The platform's "missing reads as 0, false" calls.
    bool boolean(const QString& key) const { return boolValue(key).value_or(false); }
    qint64 integer(const QString& key) const { return intValue(key).value_or(0); }

    // Any stored object; invalid QVariant when absent.
    QVariant object(const QString& key) const;
    bool contains(const QString& key) const;
    QStringList keys() const;
    QVariantMap dictionaryRepresentation() const;

    // Supported types: bool, integers, double, QString, QByteArray, QVariantList and
    // QVariantMap of those. Anything else (or an invalid variant) removes the key.
    void setValue(const QString& key, const QVariant& value);
    void setBool(const QString& key, bool v) { setValue(key, v); }
    void setInt(const QString& key, qint64 v) { setValue(key, v); }
    void setDouble(const QString& key, double v) { setValue(key, v); }
    void setString(const QString& key, const QString& v) { setValue(key, v); }
    void setData(const QString& key, const QByteArray& v) { setValue(key, v); }
    void remove(const QString& key);

    // Writes pending changes now; gives false when the file could not be written.
    bool synchronize();

signals:
    // Emitted on the store's thread, once per changed key.
    void valueChanged(const QString& key);

private:
    void load();
    void changed(const QString& key);
    void scheduleSave();

    const QString m_filePath;
    mutable QMutex m_mutex;
    QVariantMap m_values;
    bool m_dirty = false;
    bool m_saveScheduled = false;
};

// The stored form of a whole store: {"format": 1, "values": {key: [type, value]}}.
QByteArray encodeDefaultsFile(const QVariantMap& values);
// The values of a stored file; none when it is not of that form (damaged, or of
// another format). A value that does not decode is left out, the others kept.
std::optional<QVariantMap> decodeDefaultsFile(const QByteArray& bytes);

// The store under $XDG_CONFIG_HOME/Glimra/, made once on first use and kept for the
// life of the process. Safe to call from any thread.
DefaultsStore& sharedDefaults();

// A second store of the same kind, used for the old defaults domain of the
// migration: $XDG_CONFIG_HOME/Glimra/<domain>.json. None when no file exists.
std::unique_ptr<DefaultsStore> openDefaultsSuite(const QString& domain);

// Where the files live; tests redirect it through XDG_CONFIG_HOME.
QString defaultsDirectory();

}  // namespace glimra
