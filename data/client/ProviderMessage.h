#pragma once

#include <QString>

// A client's own error text as the user reads it: blanks, control characters
// and full stops at its end removed.
QString providerMessage(const QString &raw);
