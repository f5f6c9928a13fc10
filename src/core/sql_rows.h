#pragma once

#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/VariadicBind.h>

namespace clavora {

// Runs a prepared INSERT once: the values go to its parameters in order, and
// the statement is left ready for the next row.
template <class... Values>
void insert_row(SQLite::Statement& statement, const Values&... values)
{
    SQLite::bind(statement, values...);
    statement.exec();
    statement.reset();
}

}  // namespace clavora
