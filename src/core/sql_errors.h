#pragma once

#include "core/i18n.h"

#include <SQLiteCpp/Exception.h>

#include <QDir>
#include <QString>

#include <stdexcept>

namespace clavora {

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
        throw std::runtime_error(_("Base de progression {path} : {reason}")
                                     .replace(QStringLiteral("{path}"), QDir::toNativeSeparators(path))
                                     .replace(QStringLiteral("{reason}"), QString::fromUtf8(e.what()))
                                     .toStdString());
    }
}

}  // namespace clavora
