#pragma once
// The words of a Cascade game, taken from a lesson text.

#include <QString>
#include <QStringList>

namespace clavora {

class CascadeRng;

// The words offered when a text gives none.
QStringList fallback_words();

// The runs of letters of `text` (ASCII letters, the Latin-1 letters without ×
// and ÷, the ASCII apostrophe and the hyphen-minus), in text order.
QStringList letter_runs(const QString& text);

// The words of `text` before shuffling: each run stripped of apostrophes and
// hyphens at both ends and lower-cased, kept from 2 characters on, first
// occurrence only; with fewer than 5 such words, every run of 2 stripped
// characters or more, lower-cased but unstripped, duplicates included; with
// none at all, the fallback words.
QStringList pool_words(const QString& text);

// Words split by length (short up to 4, medium 5 to 7, long from 8), each
// group in the order given, then taken one of each in turn: short[0],
// medium[0], long[0], short[1]...
QStringList interleave_by_length(const QStringList& shorts, const QStringList& mediums, const QStringList& longs);

// The pool of one game: pool_words, each length group shuffled, interleaved.
QStringList build_pool(const QString& text, CascadeRng& rng);

}  // namespace clavora
