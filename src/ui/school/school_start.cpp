#include "ui/school/school_start.h"

#include "core/school/class_overview.h"
#include "core/school/outbox.h"
#include "core/school/school_store.h"
#include "core/school/school_sync.h"
#include "ui/ask/ask.h"
#include "ui/school/sign_in_window.h"

#include <iostream>

namespace clavora {

std::optional<StoreSetup> open_school_store(const school::ServerConfig& server, const QString& data_dir,
                                            const Palette& colors, const QString& font_family)
{
    // The outbox is opened before anyone signs in: a file that cannot be
    // used stops the start-up with its name, like the home progress file.
    const school::Outbox outbox(data_dir);

    // The check and the pull run on the window's worker thread; the pull
    // follows only a yes, and a failed pull leaves the copy of the last time.
    SignInWindow window(colors, font_family, [&server, &outbox, &data_dir](const school::Credentials& who) {
        school::SignInResult answer = school::sign_in(server, who);
        if (answer.outcome == school::SignInOutcome::Ok) {
            const school::PullResult pulled =
                school::pull_history(server, who, outbox, school::copy_folder(data_dir, who.login), answer.name);
            if (!pulled.ok)
                std::cout << "[school] history not refreshed: " << pulled.error.toStdString() << std::endl;
        }
        return answer;
    });
    if (ask::exec(window) != QDialog::Accepted)
        return std::nullopt;

    const school::Credentials& who = window.credentials();
    StoreSetup setup;
    setup.sync = std::make_unique<school::SchoolSync>(server, who, data_dir);
    school::SchoolSync* sync = setup.sync.get();
    setup.store = std::make_unique<school::SchoolStore>(school::copy_folder(data_dir, who.login), data_dir, who.login,
                                                        window.result().name, [sync] { sync->wake(); });
    sync->start();
    if (window.result().teacher)
        setup.teacher = std::make_unique<school::TeacherAccess>(school::TeacherAccess{server, who});
    return setup;
}

}  // namespace clavora
