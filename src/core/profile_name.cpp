#include "core/profile_name.h"

#include "core/database.h"
#include "core/i18n.h"

namespace clavora {

QString profile_name_trimmed(const QString& typed)
{
    return typed.trimmed();
}

namespace {

// Marks that turn the direction of the text around them, and characters that
// show nothing at all: a name holding one could pass for another profile's
// ("Bob" and "Bob" followed by a zero-width space) or reverse the text it is
// shown in.
bool invisible_or_bidi(char32_t c)
{
    return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069)
           || c == 0x200B || (c >= 0x2060 && c <= 0x2064) || c == 0xFEFF || c == 0x00AD || c == 0x180E
           || c == 0x034F || (c >= 0x115F && c <= 0x1160) || c == 0x3164 || c == 0xFFA0;
}

// Joiners and variation selectors shape emoji and some scripts but draw
// nothing themselves: two names that differ only in them look the same.
bool shapes_only(char32_t c)
{
    return c == 0x200C || c == 0x200D || (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0xE0100 && c <= 0xE01EF);
}

}  // namespace

QString profile_name_key(const QString& name)
{
    const QString folded = name.trimmed().normalized(QString::NormalizationForm_C).toCaseFolded();
    QString key;
    key.reserve(folded.size());
    for (const char32_t c : folded.toUcs4())
        if (!shapes_only(c))
            key += QString::fromUcs4(&c, 1);
    return key;
}

ProfileNameIndex::ProfileNameIndex(const std::vector<UserRow>& existing)
{
    for (const UserRow& user : existing)
        add(user.name, user.id);
}

int ProfileNameIndex::find(const QString& name) const
{
    const auto found = ids_.find(profile_name_key(name));
    return found == ids_.end() ? 0 : found->second;
}

void ProfileNameIndex::add(const QString& name, int id)
{
    ids_.insert_or_assign(profile_name_key(name), id);
}

const UserRow* find_profile_name(const QString& name, const std::vector<UserRow>& existing)
{
    const QString key = profile_name_key(name);
    for (const UserRow& user : existing)
        if (profile_name_key(user.name) == key)
            return &user;
    return nullptr;
}

std::optional<NameProblem> profile_name_problem(const QString& trimmed_name)
{
    if (trimmed_name.isEmpty())
        return NameProblem{_("Nom requis"), _("Entrez un nom.")};
    if (trimmed_name.toUcs4().size() > PROFILE_NAME_MAX)
        return NameProblem{_("Nom trop long"),
                           _("Un nom de profil compte au plus {max} caractères.")
                               .replace(QStringLiteral("{max}"), QString::number(PROFILE_NAME_MAX))};
    // Line breaks, tabs, NUL and the other invisible controls (Cc, and the
    // separators of lines and paragraphs).
    for (const char32_t c : trimmed_name.toUcs4()) {
        if (QChar::category(c) == QChar::Other_Control || c == 0x2028 || c == 0x2029)
            return NameProblem{_("Nom invalide"),
                               _("Un nom de profil ne peut pas contenir de caractère de contrôle.")};
        if (invisible_or_bidi(c))
            return NameProblem{_("Nom invalide"),
                               _("Un nom de profil ne peut pas contenir de caractère invisible ni de marque de sens "
                                 "d'écriture.")};
    }
    return std::nullopt;
}

std::optional<NameProblem> check_new_profile_name(const QString& trimmed_name, const std::vector<UserRow>& existing,
                                                  const QString& taken_text)
{
    if (auto problem = profile_name_problem(trimmed_name))
        return problem;
    if (find_profile_name(trimmed_name, existing))
        return NameProblem{_("Nom existant"), taken_text};
    return std::nullopt;
}

}  // namespace clavora
