#include "core/profile_name.h"

#include "core/database.h"
#include "core/i18n.h"

namespace clavora {

QString profile_name_trimmed(const QString& typed)
{
    return typed.trimmed();
}

QString profile_name_key(const QString& name)
{
    return name.trimmed().normalized(QString::NormalizationForm_C).toCaseFolded();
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
    for (const char32_t c : trimmed_name.toUcs4())
        if (QChar::category(c) == QChar::Other_Control || c == 0x2028 || c == 0x2029)
            return NameProblem{_("Nom invalide"),
                               _("Un nom de profil ne peut pas contenir de caractère de contrôle.")};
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
