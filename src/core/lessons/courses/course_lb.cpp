#include "core/lessons/builtin_courses.h"

namespace clavora {

// The Luxembourgish course, written for the QWERTZ-CH-FR keyboard.
const std::array<BuiltinLesson, 10> COURSE_LB{{
    {"lb_01_grondrei_zeigefanger.txt",
     "# Leçon 1 - Grondrei: Zeigefanger\n"
     "# Ordre suggéré : 1\n"
     "# Description : D'Tasten f g h j mat den Zeigefanger\n"
     "\n"
     "fj fj fj fj fj\n"
     "fg hj fg hj fg hj\n"
     "jh gf jh gf jh gf\n"
     "fgf jhj fgf jhj\n"
     "ff gg hh jj gg ff\n"
     "fjg hgj jfh gfj\n"
     "gh fj gh fj gh fj\n"},
    {"lb_02_grondrei_komplett.txt",
     "# Leçon 2 - Komplett Grondrei\n"
     "# Ordre suggéré : 2\n"
     "# Description : asdf a jklé - all aacht Fanger\n"
     "\n"
     "asdf jklé asdf jklé\n"
     "aa ss dd ff gg hh jj kk ll éé àà\n"
     "asdfg hjklé élkjh gfdsa\n"
     "all als dag kal\n"
     "glas gas hals saal\n"
     "lass dag a saal\n"
     "fall hals glas\n"},
    {"lb_03_iewescht_rei.txt",
     "# Leçon 3 - Iewescht Rei\n"
     "# Ordre suggéré : 3\n"
     "# Description : qwertz an uiopè, mat der Grondrei\n"
     "\n"
     "qwertz uiopè qwertz uiopè\n"
     "dat ass gutt\n"
     "et war sou\n"
     "hei a do\n"
     "wou ass dat haus\n"
     "déi stad ass grouss\n"
     "si ass haut hei\n"},
    {"lb_04_ennescht_rei.txt",
     "# Leçon 4 - Ënnescht Rei\n"
     "# Ordre suggéré : 4\n"
     "# Description : yxcv an bnm,.- mat alle Reien\n"
     "\n"
     "yxcv bnm,.- yxcv bnm,.-\n"
     "yy xx cc vv bb nn mm\n"
     "ech sinn midd, mee frou.\n"
     "Muer kommen ech mat.\n"
     "Eng schéin Woch, Max.\n"
     "Mir bleiwen net méi laang.\n"},
    {"lb_05_heefeg_wierder.txt",
     "# Leçon 5 - Heefeg Wierder\n"
     "# Ordre suggéré : 5\n"
     "# Description : Déi heefegst Wierder vum Lëtzebuergeschen\n"
     "\n"
     "an de vun den dat ass en eng\n"
     "mat fir net op och sech hien si\n"
     "mir dir ech du hatt eis mäi\n"
     "gëtt ginn hunn sinn kënnen wëllen\n"
     "awer oder wann well also elo\n"
     "haut muer gëschter ëmmer nach\n"
     "Zäit Joer Dag Haus Land Mënsch\n"
     "gutt grouss kleng nei al schéin\n"},
    {"lb_06_einfach_saetz.txt",
     "# Leçon 6 - Einfach Sätz\n"
     "# Ordre suggéré : 6\n"
     "# Description : Éischt komplett Sätz\n"
     "\n"
     "D'Kaz schléift op dem Teppech.\n"
     "D'Haus ass grouss a hell.\n"
     "Haut ass schéint Wieder.\n"
     "Mir ginn de Moien op de Maart.\n"
     "D'Kanner spillen am Gaart.\n"
     "Mäi Frënd wunnt an dëser Strooss.\n"
     "D'Buch läit op dem Dësch.\n"},
    {"lb_07_zifferen_satzzeechen.txt",
     "# Leçon 7 - Zifferen a Satzzeechen\n"
     "# Ordre suggéré : 7\n"
     "# Description : D'Zifferen an déi üblech Satzzeechen\n"
     "\n"
     "123 456 789 0\n"
     "1234567890\n"
     "Et ass 14:30 Auer.\n"
     "De Präis ass 12,50 €.\n"
     "Rufft mech un: 621 123 456.\n"
     "Moien! Wéi geet et?\n"
     "Jo, natierlech: dat geet.\n"},
    {"lb_08_lafenden_text.txt",
     "# Leçon 8 - Lafenden Text\n"
     "# Ordre suggéré : 8\n"
     "# Description : E richtegen Text an normalem Tempo\n"
     "\n"
     "Blannschreiwen ass d'Konscht, séier a genee ze tippen, ouni op d'Tastatur ze kucken. Fréier war dat "
     "eng Saach fir Sekretärinnen, haut ass et fir jiddereen onverzichtbar, deen all Dag um Computer "
     "schafft. Wien regelméisseg trainéiert, erreecht eng erstaunlech Vitess an tippt trotzdem ouni "
     "Feeler.\n"},
    {"lb_09_mei_vitess.txt",
     "# Leçon 9 - Méi Vitess\n"
     "# Ordre suggéré : 9\n"
     "# Description : Dichten Text fir méi séier ze ginn\n"
     "\n"
     "Softwareentwécklung verlaangt e séchere Gebrauch vun der Tastatur. Wien zügeg tippt, gewënnt all Dag "
     "wäertvoll Zäit. Déi deeglech Praxis verbessert d'Vitess a reduzéiert d'Feeler. Konzentréiert Iech "
     "fir d'éischt op e reegelméissege Rhythmus: e rouegen Takt bréngt méi wéi hastegt Gedrécks.\n"},
    {"lb_10_programmeieren.txt",
     "# Leçon 10 - Programméiersymboler\n"
     "# Ordre suggéré : 10\n"
     "# Description : Spezialzeechen am Code\n"
     "\n"
     "int main() {\n"
     "printf(\"Moien, Welt!\\n\");\n"
     "return 0;\n"
     "}\n"
     "\n"
     "def duerchschnett(wäerter):\n"
     "return sum(wäerter) / len(wäerter)\n"
     "\n"
     "SELECT numm FROM clienten WHERE alter >= 18;\n"
     "git commit -m \"fix: eidel Lëscht ofsécheren (#42)\"\n"
     "praisser[i] = {\"netto\": 10, \"tva\": 0.17} | {\"total\": 12};\n"},
}};

}  // namespace clavora
