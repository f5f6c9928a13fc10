#pragma once
// Shared by the keyboard and accessibility tests: the real main window with a
// few stored sessions (so the statistics page shows its charts), shown and
// active, and the focusable controls of a page.

#include "core/database.h"
#include "ui/shell/clavora_app.h"
#include "ui/shell/page.h"
#include "../shell/shell_test_support.h"

#include <QApplication>
#include <QDate>
#include <QDateTime>
#include <QTest>
#include <QWidget>

#include <memory>

namespace clavora::testing {

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        app_ = std::make_unique<ClavoraApp>();
        for (int i = 0; i < 3; ++i) {
            const QDateTime when(QDate(2026, 3, 1 + i), QTime(8, 0));
            app_->db().set_clock([when] { return when; });
            app_->db().save_session(QStringLiteral("Leçon %1").arg(i), QStringLiteral("l%1.txt").arg(i),
                                    100 + 40 * i, 20 + 8 * i, 90.0 + i, 2, 60, 100 + 40 * i,
                                    QStringLiteral("AZERTY"));
        }
        app_->resize(1366, 768);
        app_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(app_.get()));
        QApplication::setActiveWindow(app_.get());
        // The profile question (several profiles only) and the logo come 0-100 ms after the build.
        QTest::qWait(150);
    }
    void TearDown() override { app_.reset(); }

    ClavoraApp& app() { return *app_; }

    // The page of `key` on show, settled (pages give the focus after 50 ms).
    Page* show(const char* key)
    {
        app().show_page(QString::fromLatin1(key));
        QTest::qWait(80);
        return app().page_on_show();
    }

    ScopedHome home_;
    std::unique_ptr<ClavoraApp> app_;
};

// The controls of `page` that Tab can reach: shown, enabled, taking the focus by Tab.
inline QList<QWidget*> focusable_controls(QWidget* page)
{
    QList<QWidget*> found;
    for (QWidget* w : page->findChildren<QWidget*>()) {
        if (!w->isVisible() || !w->isEnabled() || !(w->focusPolicy() & Qt::TabFocus) || w->focusProxy())
            continue;
        found << w;
    }
    return found;
}

// "FlatButton nav_home" — how a control is named in a failure message.
inline QString describe(const QWidget* w)
{
    QString text = QString::fromLatin1(w->metaObject()->className()) + u' ' + w->objectName();
    for (const QWidget* p = w->parentWidget(); p && text.size() < 160; p = p->parentWidget())
        if (!p->objectName().isEmpty()) {
            text += QStringLiteral(" in ") + p->objectName();
            break;
        }
    return text;
}

}  // namespace clavora::testing
