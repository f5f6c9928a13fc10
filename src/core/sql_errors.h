#pragma once

#include "core/i18n.h"

#include <SQLiteCpp/Exception.h>
#include <sqlite3.h>

#include <QDir>
#include <QString>

#include <stdexcept>

namespace clavora {

// The file is held by another writer (a long import, another program) for
// longer than the connection's busy wait: the same work may succeed later.
class DatabaseBusy : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Runs `work` and turns an engine error into one that names the file. The
// connection and any open transaction live inside `work`, so by the time the
// error leaves here the transaction is rolled back and the connection closed.
template <class Work>
auto guarded(const QString& path, Work&& work) -> decltype(work())
{
    try {
        return work();
    } catch (const SQLite::Exception& e) {
        // SQLite's own text is the reason, after a sentence the learner can read.
        const QString text = _("Base de progression {path} : {reason}")
                                 .replace(QStringLiteral("{path}"), QDir::toNativeSeparators(path))
                                 .replace(QStringLiteral("{reason}"), QString::fromUtf8(e.what()));
        const int code = e.getErrorCode();
        if (code == SQLITE_BUSY || code == SQLITE_LOCKED)
            throw DatabaseBusy(text.toStdString());
        throw std::runtime_error(text.toStdString());
    }
}

}  // namespace clavora
