#pragma once
// Reader of compiled GNU gettext message catalogues (.mo files).
//
// Only plain singular lookups are served: entries with a context are skipped and
// a plural entry answers for its singular form. Either byte order is read; the
// file's own hash table is not used, the entries go into a QHash instead.

#include <QByteArray>
#include <QHash>
#include <QString>

namespace clavora {

class MoCatalog {
public:
    // Reads the catalogue in `path`. On any failure (missing, unreadable,
    // truncated or inconsistent file) returns false, leaves the catalogue empty
    // and puts the reason in `error` when given.
    bool load_file(const QString& path, QString* error = nullptr);
    // Same from bytes already in memory.
    bool load_data(const QByteArray& data, QString* error = nullptr);

    // The translation of a message id (UTF-8 bytes), or nullptr without an entry.
    const QString* find(const QByteArray& msgid) const;
    const QString* find(const char* msgid) const;

    qsizetype size() const { return entries_.size(); }
    bool empty() const { return entries_.isEmpty(); }

    // Files larger than this are refused rather than read into memory.
    static constexpr qint64 MAX_FILE_SIZE = 64 * 1024 * 1024;

private:
    QHash<QByteArray, QString> entries_;
};

}  // namespace clavora
