#include "core/lessons/builtin_lessons.h"

namespace clavora {

// Each file: the title line, the suggested order, the description, an empty
// line, then the body. The texts are typed as they are and never translated.
const std::array<BuiltinLesson, 10> BUILTIN_LESSONS{{
    {"01_rangee_base_index.txt",
     "# Leçon 1 - Rangée de base : index\n"
     "# Ordre suggéré : 1\n"
     "# Description : Les touches f g h j avec les index\n"
     "\n"
     "fj fj fj fj fj\n"
     "ff jj fj jf ff jj\n"
     "fjf jfj ffj jff\n"
     "ffjj jjff fjfj jfjf\n"
     "f j f j f j f j f j\n"
     "jjj fff jfj fjf\n"
     "fj fj fj fj fj fj fj\n"},
    {"02_rangee_base_complete.txt",
     "# Leçon 2 - Rangée de base complète\n"
     "# Ordre suggéré : 2\n"
     "# Description : asdf et jkl; - les 8 doigts\n"
     "\n"
     "asdf jkl; asdf jkl;\n"
     "aa ss dd ff jj kk ll ;;\n"
     "asdfjkl; ;lkjfdsa\n"
     "asdf jkl; asdf jkl;\n"
     "fds a jkl ; fds a jkl ;\n"
     "ask a sad lass\n"
     "all falls dad adds\n"},
    {"03_rangee_haute.txt",
     "# Leçon 3 - Rangée haute\n"
     "# Ordre suggéré : 3\n"
     "# Description : qwerty et yuiop\n"
     "\n"
     "qwer tyui op\n"
     "qq ww ee rr tt yy uu ii oo pp\n"
     "quit rope type\n"
     "your power quite\n"
     "we type words here\n"
     "power type quite wore\n"},
    {"04_rangee_basse.txt",
     "# Leçon 4 - Rangée basse\n"
     "# Ordre suggéré : 4\n"
     "# Description : zxcv et bnm\n"
     "\n"
     "zxcv bnm,\n"
     "zz xx cc vv bb nn mm\n"
     "zinc bench cave\n"
     "move box can zinc\n"
     "van box mix can\n"},
    {"05_mots_courants.txt",
     "# Leçon 5 - Mots courants\n"
     "# Ordre suggéré : 5\n"
     "# Description : Les 100 mots les plus fréquents\n"
     "\n"
     "le la les un une des\n"
     "est sont fait avec dans\n"
     "pour sur par plus tout\n"
     "mais ou et donc or ni car\n"
     "je tu il elle nous vous ils\n"
     "ce qui que quoi dont\n"
     "avoir être faire aller venir\n"
     "voir savoir pouvoir vouloir\n"},
    {"06_phrases_simples.txt",
     "# Leçon 6 - Phrases simples\n"
     "# Ordre suggéré : 6\n"
     "# Description : Premières phrases complètes\n"
     "\n"
     "Le chat dort sur le tapis.\n"
     "La maison est grande et belle.\n"
     "Il fait beau aujourd'hui.\n"
     "Nous allons au marché ce matin.\n"
     "Les enfants jouent dans le jardin.\n"
     "Mon ami habite dans cette rue.\n"
     "Le livre est posé sur la table.\n"},
    {"07_chiffres_ponctuation.txt",
     "# Leçon 7 - Chiffres et ponctuation\n"
     "# Ordre suggéré : 7\n"
     "# Description : Les chiffres et la ponctuation courante\n"
     "\n"
     "123 456 789 0\n"
     "1234567890\n"
     "Il est 14h30.\n"
     "Le prix est 12,50 euros.\n"
     "Appelez le 01 23 45 67 89.\n"
     "Bonjour ! Comment allez-vous ?\n"
     "Oui, bien sûr : c'est possible.\n"},
    {"08_texte_suivi.txt",
     "# Leçon 8 - Texte suivi\n"
     "# Ordre suggéré : 8\n"
     "# Description : Un texte réel à vitesse normale\n"
     "\n"
     "La dactylographie est l'art de taper rapidement et avec précision sur un clavier. Cette compétence, autrefois "
     "réservée aux secrétaires, est aujourd'hui indispensable pour tout utilisateur d'ordinateur. En pratiquant "
     "régulièrement, on peut atteindre des vitesses impressionnantes tout en conservant une excellente précision.\n"},
    {"09_vitesse_avance.txt",
     "# Leçon 9 - Vitesse avancée\n"
     "# Ordre suggéré : 9\n"
     "# Description : Texte dense pour progresser en vitesse\n"
     "\n"
     "Le développement informatique requiert une maîtrise solide du clavier. Les programmeurs qui tapent vite gagnent "
     "un temps précieux. La pratique quotidienne améliore considérablement la vitesse et réduit les erreurs. Visez la "
     "régularité avant la vitesse pure : un rythme constant est plus efficace que des rafales irrégulières.\n"},
    {"10_programmation.txt",
     "# Leçon 10 - Symboles de programmation\n"
     "# Ordre suggéré : 10\n"
     "# Description : Caractères spéciaux utilisés en code\n"
     "\n"
     "int main() {\n"
     "    printf(\"Hello, World!\\n\");\n"
     "    return 0;\n"
     "}\n"
     "\n"
     "def calculate(x, y):\n"
     "    result = x + y * 2\n"
     "    return result\n"
     "\n"
     "SELECT * FROM users WHERE id = 42;\n"
     "git commit -m \"fix: corrected bug #123\"\n"},
}};

}  // namespace clavora
