#pragma once
// The rule for a profile's name, one for every door a name comes in by: the
// profile chooser, the profiles page and the progress import. A name is kept
// trimmed, holds no control character, no invisible character and no mark
// turning the writing direction, and at most PROFILE_NAME_MAX characters; two
// names that differ only in case, Unicode composition or joiners are one profile.

#include <QString>

#include <optional>
#include <unordered_map>
#include <vector>

namespace clavora {

struct UserRow;

// Longest profile name accepted, in characters (code points).
inline constexpr int PROFILE_NAME_MAX = 500;

// Why a name is refused: {title, text} of the warning.
struct NameProblem {
    QString title;
    QString text;
};

// The name as it is kept: without the spaces around it.
QString profile_name_trimmed(const QString& typed);
// What two names are compared by: trimmed, composed (NFC) and case-folded.
QString profile_name_key(const QString& name);
// The profiles by name key, built once: finding each of many names costs
// one look-up, not a pass over every profile.
class ProfileNameIndex {
public:
    explicit ProfileNameIndex(const std::vector<UserRow>& existing = {});
    // The id of the profile `name` stands for, or 0.
    int find(const QString& name) const;
    void add(const QString& name, int id);

private:
    std::unordered_map<QString, int> ids_;
};

// The profile of `existing` that `name` stands for under profile_name_key.
const UserRow* find_profile_name(const QString& name, const std::vector<UserRow>& existing);
// Why `trimmed_name` cannot name a profile at all (empty, too long, a control,
// invisible or direction character), or nothing.
std::optional<NameProblem> profile_name_problem(const QString& trimmed_name);
// The same, and a name already taken by one of `existing` (the profiles as now
// stored) gives {title, `taken_text`}.
std::optional<NameProblem> check_new_profile_name(const QString& trimmed_name, const std::vector<UserRow>& existing,
                                                  const QString& taken_text);

}  // namespace clavora
