#include "core/lessons/builtin_courses.h"

namespace clavora {

// The Italian course, written for the QWERTY-IT keyboard.
const std::array<BuiltinLesson, 10> COURSE_IT{{
    {"it_01_riga_base_indici.txt",
     "# Leçon 1 - Riga base: indici\n"
     "# Ordre suggéré : 1\n"
     "# Description : I tasti f g h j con gli indici\n"
     "\n"
     "fj fj fj fj fj\n"
     "fg hj fg hj fg hj\n"
     "jh gf jh gf jh gf\n"
     "fgf jhj fgf jhj\n"
     "ff gg hh jj gg ff\n"
     "fjg hgj jfh gfj\n"
     "gh fj gh fj gh fj\n"},
    {"it_02_riga_base_completa.txt",
     "# Leçon 2 - Riga base completa\n"
     "# Ordre suggéré : 2\n"
     "# Description : asdf e jklò - tutte e otto le dita\n"
     "\n"
     "asdf jklò asdf jklò\n"
     "aa ss dd ff gg hh jj kk ll òò àà ùù\n"
     "asdfg hjklò òlkjh gfdsa\n"
     "la sala là\n"
     "dà la salsa alla sala\n"
     "ha la falda\n"
     "fa la salsa\n"},
    {"it_03_riga_superiore.txt",
     "# Leçon 3 - Riga superiore\n"
     "# Ordre suggéré : 3\n"
     "# Description : qwert e yuiop, con la riga base\n"
     "\n"
     "qwert yuiop qwert yuiop\n"
     "io tu lei\n"
     "la porta è aperta\n"
     "questo è il tuo posto\n"
     "io ho sete\n"
     "però è già tardi\n"
     "quattro ore per te\n"},
    {"it_04_riga_inferiore.txt",
     "# Leçon 4 - Riga inferiore\n"
     "# Ordre suggéré : 4\n"
     "# Description : zxcv e bnm,.- con tutte le righe\n"
     "\n"
     "zxcv bnm,.- zxcv bnm,.-\n"
     "zz xx cc vv bb nn mm\n"
     "una bella mattina, calma.\n"
     "Bevo un caffè con zucchero.\n"
     "Non c'è niente da mangiare.\n"
     "Il vento muove le nuvole.\n"},
    {"it_05_parole_frequenti.txt",
     "# Leçon 5 - Parole frequenti\n"
     "# Ordre suggéré : 5\n"
     "# Description : Le parole più frequenti dell'italiano\n"
     "\n"
     "il di che è e la a per un in\n"
     "non sono mi si ho lo ma ha le con\n"
     "ti cosa da io se no del tu gli qui\n"
     "questo bene come più sei sì anche\n"
     "perché tutto fare essere avere dire\n"
     "quando dove chi quale niente sempre\n"
     "casa tempo giorno anno vita mondo\n"
     "lavoro città parte modo volta poi\n"},
    {"it_06_frasi_semplici.txt",
     "# Leçon 6 - Frasi semplici\n"
     "# Ordre suggéré : 6\n"
     "# Description : Prime frasi complete\n"
     "\n"
     "Il gatto dorme sul tappeto.\n"
     "La casa è grande e luminosa.\n"
     "Oggi fa bel tempo.\n"
     "Andiamo al mercato stamattina.\n"
     "I bambini giocano in giardino.\n"
     "Il mio amico abita in questa via.\n"
     "Il libro è sul tavolo.\n"},
    {"it_07_numeri_punteggiatura.txt",
     "# Leçon 7 - Numeri e punteggiatura\n"
     "# Ordre suggéré : 7\n"
     "# Description : Le cifre e la punteggiatura comune\n"
     "\n"
     "123 456 789 0\n"
     "1234567890\n"
     "Sono le 14:30.\n"
     "Il prezzo è di 12,50 €.\n"
     "Chiamami allo 06 1234 5678.\n"
     "Ciao! Come stai?\n"
     "Sì, certo: è possibile.\n"},
    {"it_08_testo_continuo.txt",
     "# Leçon 8 - Testo continuo\n"
     "# Ordre suggéré : 8\n"
     "# Description : Un testo vero a velocità normale\n"
     "\n"
     "La dattilografia è l'arte di scrivere in fretta e con precisione senza guardare la tastiera. Un "
     "tempo era riservata alle segretarie; oggi è indispensabile per chiunque usi un computer. Con un "
     "esercizio regolare si raggiungono velocità sorprendenti, mantenendo un'ottima precisione.\n"},
    {"it_09_velocita_avanzata.txt",
     "# Leçon 9 - Velocità avanzata\n"
     "# Ordre suggéré : 9\n"
     "# Description : Testo denso per diventare più veloci\n"
     "\n"
     "Lo sviluppo del software richiede una solida padronanza della tastiera. Chi scrive velocemente "
     "guadagna ogni giorno tempo prezioso. La pratica quotidiana migliora la velocità e riduce gli errori. "
     "Punta prima su un ritmo costante: un passo regolare rende più delle raffiche irregolari, perché la "
     "precisione viene prima della fretta.\n"},
    {"it_10_programmazione.txt",
     "# Leçon 10 - Simboli di programmazione\n"
     "# Ordre suggéré : 10\n"
     "# Description : Caratteri speciali usati nel codice\n"
     "\n"
     "int main() {\n"
     "printf(\"Ciao, mondo!\\n\");\n"
     "return 0;\n"
     "}\n"
     "\n"
     "def media(valori):\n"
     "return sum(valori) / len(valori)\n"
     "\n"
     "SELECT nome FROM clienti WHERE eta >= 18;\n"
     "git commit -m \"fix: lista vuota (#42)\"\n"
     "prezzi[i] = {\"netto\": 10, \"iva\": 0.22} | {\"totale\": 12};\n"},
}};

}  // namespace clavora
