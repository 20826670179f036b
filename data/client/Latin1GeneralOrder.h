#pragma once

#include <QtGlobal>

// The order of a case-insensitive, accent-sensitive SQL Server collation as
// German users know it: letters compare without regard to case, a letter with
// an accent or umlaut stands right beside its base letter (Muller < Müller <
// Mummert), ß counts as ss, æ as ae, œ as oe. Two texts that differ only in
// accents are ordered by the first accent that differs; texts that differ
// only in case are equal. Folding covers Latin-1 and Latin Extended-A; other
// characters compare by code point, after all letters.
inline constexpr const char *Latin1GeneralCollationName = "Latin1_General_CI_AS";

// <0, 0, >0 as a sorts before, equal to or after b; both UTF-8 (invalid
// sequences are ordered, not rejected).
int latin1GeneralCompare(const char *a, qsizetype aSize, const char *b, qsizetype bSize);
