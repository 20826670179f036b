/*
 * Loads the ODBC driver manager at run time and fills one function pointer for each entry of
 * OdbcFunctions.inc, the list from which the class also declares its members. Construction either
 * resolves them all or throws.
 */
#include "data/odbc/OdbcDriverManager.h"

#include "data/client/Exception.h"

namespace {

// Points the function to the library's symbol; false where the library lacks it.
template <class Function>
bool resolve(QLibrary &library, const char *symbol, Function &function)
{
    function = reinterpret_cast<Function>(library.resolve(symbol));
    return function != nullptr;
}

} // namespace

QString OdbcDriverManager::defaultLibrary()
{
#if defined(_WIN32)
    return QStringLiteral("odbc32");
#elif defined(__APPLE__)
    return QStringLiteral("libodbc.2.dylib");
#else
    return QStringLiteral("libodbc.so.2");
#endif
}

OdbcDriverManager::OdbcDriverManager(const QString &library) : library_(library)
{
    bool complete = library_.load();
// The name serves twice, as the symbol to look up and as the member to fill. After the first
// failure && skips the remaining lookups.
#define ZELM_ODBC_FUNCTION(name) complete = complete && resolve(library_, #name, name);
#include "data/odbc/OdbcFunctions.inc"
#undef ZELM_ODBC_FUNCTION
    if (!complete)
        throw Exception(QStringLiteral(
            "Fehler bei der Objekterzeugung. Stellen Sie sicher, daß die Microsoft Data "
            "Access Components 2.1 (oder höher) richtig installiert sind"));
}
