// The maker's logo: composed on the sidebar's colour, and where it is looked for.
#include "ui/shell/maker_logo.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace clavora;

// The source is 280 x 90 and comes out at half that, 140 x 45, so the proportions are kept exactly
// here. The next test covers heights that do not divide evenly.
TEST(MakerLogo, ScaledTo140PixelsOnTheSidebarColour)
{
    const QString path = QStringLiteral(CLAVORA_SOURCE_DIR "/data/quarnel_logo.png");
    QImage source(path);
    ASSERT_EQ(source.size(), QSize(280, 90));
    // The last check rests on this: if the corner were opaque, its colour in the result would say
    // nothing about the surface showing through.
    ASSERT_EQ(qAlpha(source.pixel(0, 0)), 0);
    const QColor surface(QStringLiteral("#16213e"));
    QString error;
    const QImage logo = compose_logo(path, surface, &error);
    ASSERT_FALSE(logo.isNull()) << qPrintable(error);
    EXPECT_EQ(logo.size(), QSize(140, 45));
    EXPECT_FALSE(logo.hasAlphaChannel());
    EXPECT_EQ(QColor(logo.pixel(0, 0)), surface);  // transparent corner shows the sidebar
}

TEST(MakerLogo, HeightRoundsDownButNeverBelowOnePixel)
{
    QTemporaryDir dir;
    // The height is source height * 140 / source width, cut to a whole number: 100 * 140 / 300 =
    // 46.67 gives 46. For 1000 x 3 it is 0.42, raised to 1. A source narrower than 140 is
    // enlarged, 70 x 35 to 140 x 70.
    const struct {
        QSize source;
        QSize shown;
    } cases[] = {{{1000, 3}, {140, 1}}, {{300, 100}, {140, 46}}, {{70, 35}, {140, 70}}};
    for (const auto& c : cases) {
        QImage img(c.source, QImage::Format_ARGB32);
        img.fill(Qt::red);
        const QString path = dir.filePath(QStringLiteral("l.png"));
        ASSERT_TRUE(img.save(path));
        EXPECT_EQ(compose_logo(path, Qt::black, nullptr).size(), c.shown) << c.source.width();
    }
}

TEST(MakerLogo, UnreadableFileGivesANullImageAndTheReason)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("quarnel_logo.png"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a picture");
    // Closing writes out the buffered bytes, so compose_logo meets the bad content and not an
    // empty file.
    f.close();
    QString error;
    EXPECT_TRUE(compose_logo(path, Qt::black, &error).isNull());
    EXPECT_TRUE(error.startsWith(path)) << qPrintable(error);
}

TEST(MakerLogo, SearchTakesTheFirstFolderWithARegularFile)
{
    QTemporaryDir root;
    QDir r(root.path());
    for (const char* d : {"a", "b", "c"})
        ASSERT_TRUE(r.mkpath(QString::fromLatin1(d)));
    // A folder of that name is not a logo.
    ASSERT_TRUE(r.mkpath(QStringLiteral("a/quarnel_logo.png")));
    for (const char* d : {"b", "c"}) {
        // Opening for writing is enough to create the file. It stays empty, so the search goes by
        // the file's presence and not by its content.
        QFile f(r.filePath(QString::fromLatin1(d) + QStringLiteral("/quarnel_logo.png")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const QStringList dirs{r.filePath(QStringLiteral("a")), r.filePath(QStringLiteral("b")),
                           r.filePath(QStringLiteral("c"))};
    // Both b and c hold the file, so the order of the list decides.
    EXPECT_EQ(find_logo_file(dirs), r.filePath(QStringLiteral("b/quarnel_logo.png")));
    EXPECT_TRUE(find_logo_file({r.filePath(QStringLiteral("a"))}).isEmpty());

    const QStringList order = logo_search_dirs(QStringLiteral("/opt/clavora/bin"), QStringLiteral("/home/u"));
    EXPECT_EQ(order,
              (QStringList{QStringLiteral("/opt/clavora/share/clavora/data"), QStringLiteral("/opt/clavora/bin/data"),
                           QStringLiteral("/opt/clavora/bin"), QStringLiteral("/home/u")}));
}
