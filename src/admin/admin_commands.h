#pragma once
// clavora-admin: the school server's administration from the command line
// (schema, classes, learners, teachers). Messages are plain English, on
// standard error; what is meant for keeping (generated passwords) goes to
// standard output, once.

#include <QStringList>
#include <QTextStream>

namespace clavora::admin {

// Exit codes, the same in --help.
enum Exit : int {
    OK = 0,
    USAGE = 1,          // wrong arguments
    BAD_INPUT = 2,      // unreadable or invalid roster file, invalid login or name
    UNREACHABLE = 3,    // no server answered (or Qt's PostgreSQL driver is missing)
    NOT_ALLOWED = 4,    // the server refused: wrong credentials, not a superuser
    NOT_FOUND = 5,      // unknown class, learner or teacher
    EXISTS = 6,         // login taken, class already there
    SCHEMA = 7,         // schema missing (run init), older (run init) or newer than this program
    UNCONFIRMED = 8,    // a removal without --yes
    SERVER_ERROR = 9,   // any other refusal of the server
};

// Runs one command line (without the program name).
int run(const QStringList& args, QTextStream& out, QTextStream& err);

}  // namespace clavora::admin
