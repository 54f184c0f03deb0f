/*
 * Looks a library's functions up in two passes: every address is gathered in a local list first,
 * and the callers' slots are written only after the last lookup succeeded.
 */
#include "ondemandlibrary.h"

#include <dlfcn.h>

#include <vector>

namespace ondemandlibrary {

bool open(const char *file, const std::vector<Function> &functions, QString *problem)
{
    // Never closed: the functions are used until the process ends.
    void *handle = dlopen(file, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        if (problem)
            *problem = QString::fromUtf8(dlerror());
        return false;
    }
    std::vector<void *> found;
    found.reserve(functions.size());
    for (const Function &function : functions) {
        void *address = dlsym(handle, function.name);
        if (!address) {
            if (problem)
                *problem = QStringLiteral("%1: %2 is missing")
                               .arg(QString::fromUtf8(file), QString::fromUtf8(function.name));
            return false;
        }
        found.push_back(address);
    }
    // Both loops walk functions in the same order, so the third address found belongs to the third
    // slot.
    auto address = found.begin();
    for (const Function &function : functions)
        *function.slot = *address++;
    return true;
}

} // namespace ondemandlibrary
