#pragma once

#include <QStringView>
#include <QtGlobal>
#include <string>
#include <string_view>

// Text keys compared without regard to letter case: every code point is
// replaced by its Unicode case folding, so "MÜLLER", "Müller" and "müller"
// are one key, "Straße" and "STRASSE" too (ß folds to ss, as the lists'
// collation counts it), while "Müller" and "Muller" stay two; the folded
// texts then compare code point by code point. The folded texts are handled as UTF-8, whose byte order is that code
// point order. Texts come as UTF-8, as the row store holds them; a byte that
// starts no well-formed sequence counts as U+FFFD.

// The folded form of a text, as UTF-8.
std::string FoldedUtf8(QStringView text);
std::string FoldedUtf8(std::string_view utf8);
// Appends the folded form of a UTF-8 text to out.
void AppendFolded(std::string &out, std::string_view utf8);

// <0, 0 or >0 as the text, folded, orders before, equal to or after an
// already folded text.
int CompareFolded(std::string_view utf8, std::string_view folded);
// The same for two texts that are both still to be folded.
int CompareFoldedTexts(std::string_view a, std::string_view b);
// Whether the text, folded, begins with the already folded prefix.
bool BeginsWithFolded(std::string_view utf8, std::string_view foldedPrefix);

// The first eight bytes of the folded text, the first byte highest, padded
// with zero bytes: where two heads differ they order as the texts do.
quint64 FoldedHead(std::string_view utf8);
// The head of an already folded text.
quint64 HeadOfFolded(std::string_view folded);
