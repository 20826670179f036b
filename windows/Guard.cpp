/*
 * Keeps one process-wide exception handler; until one is set, exceptions are logged as critical
 * messages.
 */
#include "windows/Guard.h"

#include <QtGlobal>

namespace {
TExceptionHandler &Handler()
{
    // Built on first use, whatever the static initialisation order.
    static TExceptionHandler handler;
    return handler;
}
} // namespace

void SetDefaultExceptionHandler(TExceptionHandler handler)
{
    Handler() = std::move(handler);
}

void HandToDefaultHandler(const std::exception &exception) noexcept
{
    if (Handler())
        Handler()(exception);
    else
        qCritical("%s", exception.what());
}
