/*
 * Turns what the system reports about its keyboard into a stored layout name.
 * parse_xkb_rules_names fills in the X layouts and variants and leaves the locale to the caller.
 * layout_for_system then reduces both lists to their first item and asks for_xkb, turning to
 * for_locale only when that returns an empty string. The names returned must be spelled as in the
 * layout table, or a lookup there will miss them.
 */
#include "core/practice/system_layout.h"

#include <QList>
#include <QStringList>

namespace clavora {

namespace {

// Takes "fr" from "fr,us". For the variants ",bepo" it gives an empty string, meaning the first
// layout has no variant. Lower case lets for_xkb compare with plain literals.
QString first_item(const QString& list)
{
    return list.section(QLatin1Char(','), 0, 0).trimmed().toLower();
}

QString for_xkb(const QString& layout, const QString& variant)
{
    // Only the start has to match, so longer variants such as "dvorak-intl" are recognised too.
    const auto variant_is = [&](const char* prefix) { return variant.startsWith(QLatin1String(prefix)); };
    // Tested before the layout, because these variants exist under several countries: "us" with
    // "dvorak" must give DVORAK and not QWERTY.
    if (variant_is("dvorak"))
        return QStringLiteral("DVORAK");
    if (variant_is("colemak"))
        return QStringLiteral("COLEMAK");
    if (layout == u"fr")
        return variant_is("bepo") ? QStringLiteral("BÉPO") : QStringLiteral("AZERTY");
    if (layout == u"be")
        return QStringLiteral("AZERTY-BE");
    if (layout == u"ch")
        return variant_is("fr") ? QStringLiteral("QWERTZ-CH-FR") : QStringLiteral("QWERTZ-CH-DE");
    if (layout == u"lu")
        return QStringLiteral("QWERTZ-CH-FR");
    if (layout == u"de" || layout == u"at")
        return QStringLiteral("QWERTZ");
    if (layout == u"es" || layout == u"latam")
        return QStringLiteral("QWERTY-ES");
    if (layout == u"it")
        return QStringLiteral("QWERTY-IT");
    if (layout == u"pt" || layout == u"br")
        return QStringLiteral("QWERTY-PT");
    if (layout == u"gb" || layout == u"ie")
        return QStringLiteral("QWERTY-UK");
    // The Dutch type on US International.
    if (layout == u"nl")
        return QStringLiteral("QWERTY-US-INTL");
    if (layout == u"us")
        return variant.contains(QLatin1String("intl")) ? QStringLiteral("QWERTY-US-INTL") : QStringLiteral("QWERTY");
    // Empty tells layout_for_system to try the locale.
    return {};
}

QString for_locale(const QString& locale)
{
    // "de_CH.UTF-8@euro" or "fr-BE": language, then territory.
    const QString name = locale.section(QLatin1Char('.'), 0, 0).section(QLatin1Char('@'), 0, 0);
    // With one separator, "fr-BE" and "fr_BE" both give "fr" and "BE". When there is no territory,
    // value(1) is empty and the language's default below applies.
    const QStringList parts = QString(name).replace(QLatin1Char('-'), QLatin1Char('_')).split(QLatin1Char('_'));
    const QString language = parts.value(0).toLower();
    const QString territory = parts.value(1).toUpper();
    if (language == u"fr") {
        if (territory == u"BE")
            return QStringLiteral("AZERTY-BE");
        if (territory == u"CH" || territory == u"LU")
            return QStringLiteral("QWERTZ-CH-FR");
        // Canadian French matches nothing on purpose of this branch: an empty name is returned
        // instead of AZERTY.
        return territory == u"CA" ? QString() : QStringLiteral("AZERTY");
    }
    // Here "br" is the language code of Breton, not the X layout "br" tested in for_xkb.
    if (language == u"oc" || language == u"co" || language == u"br")
        return QStringLiteral("AZERTY");
    if (language == u"de") {
        if (territory == u"CH" || territory == u"LI")
            return QStringLiteral("QWERTZ-CH-DE");
        if (territory == u"LU")
            return QStringLiteral("QWERTZ-CH-FR");
        if (territory == u"BE")
            return QStringLiteral("AZERTY-BE");
        return QStringLiteral("QWERTZ");
    }
    if (language == u"lb")
        return QStringLiteral("QWERTZ-CH-FR");
    if (language == u"nl")
        return territory == u"BE" ? QStringLiteral("AZERTY-BE") : QStringLiteral("QWERTY-US-INTL");
    if (language == u"es" || language == u"ca" || language == u"gl" || language == u"eu")
        return QStringLiteral("QWERTY-ES");
    if (language == u"it")
        return territory == u"CH" ? QStringLiteral("QWERTZ-CH-DE") : QStringLiteral("QWERTY-IT");
    if (language == u"pt")
        return QStringLiteral("QWERTY-PT");
    if (language == u"en") {
        if (territory == u"GB" || territory == u"IE")
            return QStringLiteral("QWERTY-UK");
        return QStringLiteral("QWERTY");
    }
    // A locale such as "C" ends here, so the caller of layout_for_system must be ready for an
    // empty name.
    return {};
}

}  // namespace

SystemKeyboard parse_xkb_rules_names(const QByteArray& property)
{
    // split keeps empty fields, so an empty model does not shift the layouts from place 2 or the
    // variants from place 3. On a short or empty property, value() gives empty arrays and the
    // strings stay empty.
    const QList<QByteArray> fields = property.split('\0');
    SystemKeyboard system;
    system.xkb_layout = QString::fromLatin1(fields.value(2));
    system.xkb_variant = QString::fromLatin1(fields.value(3));
    return system;
}

QString layout_for_system(const SystemKeyboard& system)
{
    // "fr,us" with "bepo," becomes "fr" and "bepo", hence BÉPO. An X layout unknown to for_xkb,
    // say "ru", with the locale "fr_BE" gives AZERTY-BE.
    const QString from_xkb = for_xkb(first_item(system.xkb_layout), first_item(system.xkb_variant));
    return from_xkb.isEmpty() ? for_locale(system.locale) : from_xkb;
}

}  // namespace clavora
