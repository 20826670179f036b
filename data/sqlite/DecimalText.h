#pragma once

#include <QByteArray>

// A number stored in a decimal or currency column as the text such a column
// is read as elsewhere: "." before the fraction, at least `scale` fraction
// digits ("12.50" in a column of scale 2), and every digit the stored value
// has beyond them (nothing is rounded away).
QByteArray decimalText(qint64 value, int scale);
QByteArray decimalText(double value, int scale);
