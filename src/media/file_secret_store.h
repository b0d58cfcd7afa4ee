#pragma once
// A small store of string values by key in one JSON file readable only by the
// user. Read afresh for every operation: nothing is cached.

#include <QMap>
#include <QString>

#include <optional>

namespace glimra {

class SecretStore {
public:
    virtual ~SecretStore() = default;
    virtual std::optional<QString> read(const QString& key) const = 0;
    virtual bool write(const QString& key, const QString& value) = 0;
    virtual void remove(const QString& key) = 0;
};

class FileSecretStore final : public SecretStore {
public:
    explicit FileSecretStore(QString url) : m_url(std::move(url)) {}

    const QString& url() const { return m_url; }

    // The whole map; a missing or undecodable file reads as empty.
    QMap<QString, QString> readMap() const;
    // Writes the whole map atomically. The file is created 0600 inside a 0700
    // folder before any byte is written, so the secret never sits readable.
    bool save(const QMap<QString, QString>& map) const;

    std::optional<QString> read(const QString& key) const override;
    bool write(const QString& key, const QString& value) override;
    // Removing the last entry deletes the file: an empty map is never left on disk.
    void remove(const QString& key) override;

private:
    QString m_url;
};

}  // namespace glimra
