#pragma once
// How the canvas refuses a call it cannot carry out: an exception that names
// the canvas and what was wrong.

#include <QString>

#include <stdexcept>

namespace clavora {

[[noreturn]] inline void reject_canvas_call(const QString& what)
{
    throw std::invalid_argument(QStringLiteral("Canvas: %1").arg(what).toStdString());
}

}  // namespace clavora
