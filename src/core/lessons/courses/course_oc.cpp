#include "core/lessons/builtin_courses.h"

namespace clavora {

// The Occitan course, written for the AZERTY keyboard.
const std::array<BuiltinLesson, 10> COURSE_OC{{
    {"oc_01_rengada_basa_indexes.txt",
     "# Leçon 1 - Rengada de basa : indèxes\n"
     "# Ordre suggéré : 1\n"
     "# Description : Las tòcas f g h j amb los indèxes\n"
     "\n"
     "fj fj fj fj fj\n"
     "fg hj fg hj fg hj\n"
     "jh gf jh gf jh gf\n"
     "fgf jhj fgf jhj\n"
     "ff gg hh jj gg ff\n"
     "fjg hgj jfh gfj\n"
     "gh fj gh fj gh fj\n"},
    {"oc_02_rengada_basa_completa.txt",
     "# Leçon 2 - Rengada de basa completa\n"
     "# Ordre suggéré : 2\n"
     "# Description : qsdf e jklm - los uèch dets\n"
     "\n"
     "qsdf jklm qsdf jklm\n"
     "qq ss dd ff gg hh jj kk ll mm\n"
     "qsdfg hjklm mlkjh gfdsq\n"
     "ùù mù lù kù jù\n"
     "fg hj ds kl qm\n"
     "sdf lkj qsd mlk\n"
     "fjd ksl qmg hùj\n"},
    {"oc_03_rengada_nauta.txt",
     "# Leçon 3 - Rengada nauta\n"
     "# Ordre suggéré : 3\n"
     "# Description : azert e yuiop, amb la rengada de basa\n"
     "\n"
     "azert yuiop azert yuiop\n"
     "la sopa es a taula\n"
     "ara es l'ora de dormir\n"
     "lo mes de mai\n"
     "aquel ostal es pro polit\n"
     "que fas aquesta sera\n"},
    {"oc_04_rengada_bassa.txt",
     "# Leçon 4 - Rengada bassa\n"
     "# Ordre suggéré : 4\n"
     "# Description : wxcv e bn,;:! amb totas las rengadas\n"
     "\n"
     "wxcv bn,;:! wxcv bn,;:!\n"
     "ww xx cc vv bb nn\n"
     "Lo vent bufa cada matin.\n"
     "Vòli un veire d'aiga, se vos plai.\n"
     "La nuèch es bèla e calma.\n"
     "Lo can jòga amb la bala.\n"},
    {"oc_05_mots_corrents.txt",
     "# Leçon 5 - Mots corrents\n"
     "# Ordre suggéré : 5\n"
     "# Description : Los mots mai frequents de l'occitan\n"
     "\n"
     "lo la los las un una de e que es\n"
     "en a per amb sus dins pas mai\n"
     "ieu tu el ela nosautres vosautres\n"
     "aquò aquel aquela quand ont coma\n"
     "èsser aver far anar venir veire\n"
     "saber poder voler dire prene donar\n"
     "ostal jorn an temps vida mond òme\n"
     "bon bèl grand pichon nòu vièlh\n"},
    {"oc_06_frasas_simplas.txt",
     "# Leçon 6 - Frasas simplas\n"
     "# Ordre suggéré : 6\n"
     "# Description : Primièras frasas completas\n"
     "\n"
     "Lo cat dorm sus la cadièra.\n"
     "L'ostal es grand e clar.\n"
     "Uèi fa bèl temps.\n"
     "Anam al mercat aqueste matin.\n"
     "Los enfants jògan dins lo jardin.\n"
     "Mon amic demòra dins aquesta carrièra.\n"
     "Lo libre es sus la taula.\n"},
    {"oc_07_chifras_ponctuacion.txt",
     "# Leçon 7 - Chifras e ponctuacion\n"
     "# Ordre suggéré : 7\n"
     "# Description : Las chifras e la ponctuacion correnta\n"
     "\n"
     "123 456 789 0\n"
     "1234567890\n"
     "Son 14 h 30.\n"
     "Lo prètz es de 12,50 èuros.\n"
     "Sonatz al 05 61 23 45 67.\n"
     "Bonjorn ! Va plan ?\n"
     "Plan segur, òc : es possible.\n"},
    {"oc_08_texte_seguit.txt",
     "# Leçon 8 - Tèxte seguit\n"
     "# Ordre suggéré : 8\n"
     "# Description : Un tèxte vertadièr a velocitat normala\n"
     "\n"
     "La dactilografia es l'art de picar lèu e plan sul clavièr sens agachar las tòcas. Un còp èra "
     "reservada a las secretàrias ; uèi es indispensabla per totes los que se servisson d'un ordenador. "
     "Amb un trabalh regular, se pòt arribar a de velocitats espantosas en gardant una bona precision.\n"},
    {"oc_09_velocitat_avancada.txt",
     "# Leçon 9 - Velocitat avançada\n"
     "# Ordre suggéré : 9\n"
     "# Description : Tèxte dens per anar mai lèu\n"
     "\n"
     "Lo desvolopament informatic demanda una mestresa solida del clavièr. Los programaires que picon lèu "
     "ganhan fòrça temps cada jorn. La practica de cada jorn melhora la velocitat e redutz las errors. "
     "Cercatz la regularitat abans la velocitat : un ritme constant val mai que de rafalas desordenadas.\n"},
    {"oc_10_programacion.txt",
     "# Leçon 10 - Simbòls de programacion\n"
     "# Ordre suggéré : 10\n"
     "# Description : Caractèrs especials utilizats dins lo còdi\n"
     "\n"
     "int main() {\n"
     "printf(\"Adieu, lo mond !\\n\");\n"
     "return 0;\n"
     "}\n"
     "\n"
     "def mejana(valors):\n"
     "return sum(valors) / len(valors)\n"
     "\n"
     "SELECT nom FROM clients WHERE edat >= 18;\n"
     "git commit -m \"fix: lista voida (#42)\"\n"
     "prètz[i] = {\"net\": 10, \"tva\": 0.2} | {\"total\": 12};\n"},
}};

}  // namespace clavora
