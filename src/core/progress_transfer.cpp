/*
 * Turns a refused file, an SQLite error or a failed write into a TransferError whose text is a
 * translated sentence naming the path with the platform's own separators, and opens a progress
 * database with the shared lock timeout.
 */
#include "core/progress_transfer.h"

#include "core/database.h"
#include "core/i18n.h"
#include "core/transfer_files.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <QDir>

namespace clavora {

void refuse_file(const QString& path, const QString& reason)
{
    throw TransferError((_("Le fichier {path} n'a pas été importé : {reason}")
                             .replace(QStringLiteral("{path}"), QDir::toNativeSeparators(path))
                             .replace(QStringLiteral("{reason}"), reason))
                            .toStdString());
}

// SQLite reports its message as UTF-8, so it is decoded as such before it joins the translated
// text.
void engine_failed(const QString& db_path, const SQLite::Exception& e)
{
    throw TransferError(_("Base de progression {path} : {reason}")
                            .replace(QStringLiteral("{path}"), QDir::toNativeSeparators(db_path))
                            .replace(QStringLiteral("{reason}"), QString::fromUtf8(e.what()))
                            .toStdString());
}

void write_failed(const QString& path, const QString& reason)
{
    throw TransferError(_("Impossible d'écrire {path} : {reason}")
                            .replace(QStringLiteral("{path}"), QDir::toNativeSeparators(path))
                            .replace(QStringLiteral("{reason}"), reason)
                            .toStdString());
}

// SQLite takes file names as UTF-8. A lock held by another connection is waited for up to
// BUSY_TIMEOUT_MS before a statement fails.
SQLite::Database open_progress_db(const QString& db_path, int flags)
{
    return SQLite::Database(db_path.toUtf8().toStdString(), flags, Database::BUSY_TIMEOUT_MS);
}

}  // namespace clavora
