// clavora-admin: see admin_commands.h and `clavora-admin --help`.
#include "admin/admin_commands.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    QStringList args = QCoreApplication::arguments();
    // The first argument is the program's own name, which run() does not take, so it goes before
    // the list is passed on.
    args.removeFirst();
    const int code = clavora::admin::run(args, out, err);
    out.flush();
    err.flush();
    return code;
}
