/*
 * Loads a shared library and looks up one symbol in it, returning its address or an error text.
 * The handle is not closed, so the library stays loaded and the address stays valid.
 */
#include "base/module_entry.h"

#include <QFile>

#include <dlfcn.h>

namespace keyquill {

Result<void*> moduleEntry(const QString& path, const char* entry) {
    const QString noEntryPoint = path + QStringLiteral(": no entry point");
    void* handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* error = dlerror();
        return Result<void*>::failure(error ? QString::fromLocal8Bit(error) : noEntryPoint);
    }
    void* function = dlsym(handle, entry);
    if (!function)
        return Result<void*>::failure(noEntryPoint);
    return function;
}

} // namespace keyquill
