/*
 * Asks the system's loader which module holds an address and subtracts the module's start, so the
 * result can be compared between runs although modules load at varying places.
 */
#include "app/RaiseSite.h"

#include <QCoreApplication>
#include <QFileInfo>

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

RaiseSite RaiseSiteOf(const void *address)
{
    RaiseSite site;
    QString path;
#if defined(_WIN32)
    HMODULE module = nullptr;
    // With UNCHANGED_REFCOUNT the handle is only borrowed, so no FreeLibrary is due.
    if (address
        && GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                              static_cast<LPCWSTR>(address), &module)) {
        wchar_t name[MAX_PATH];
        path = QString::fromWCharArray(name, int(GetModuleFileNameW(module, name, MAX_PATH)));
        // A module handle is its load address: 0x7001234 in a module at 0x7000000 gives 0x1234.
        site.offset = quintptr(address) - quintptr(module);
    }
#else
    Dl_info info;
    if (address && dladdr(address, &info) && info.dli_fbase) {
        path = QFile::decodeName(info.dli_fname);
        site.offset = quintptr(address) - quintptr(info.dli_fbase);
    }
#endif
    // The program itself may come without a name of its own.
    site.module = QFileInfo(path.isEmpty() ? QCoreApplication::applicationFilePath() : path).fileName();
    return site;
}
