/*
 * Opens the library on the first call and runs pw_init once if that worked; both results sit in
 * function-local statics, so later calls return the same table or nullptr.
 */
#include "pipewirefunctions.h"

const PipeWireFunctions *pipeWireFunctions(QString *problem)
{
    static const ondemandlibrary::Loaded<PipeWireFunctions> loaded(
        "libpipewire-0.3.so.0", [](PipeWireFunctions &table) {
            return std::vector<ondemandlibrary::Function>{
                VORNELLE_PIPEWIRE_FUNCTIONS(VORNELLE_FUNCTION_SLOT)};
        });
    const PipeWireFunctions *functions = loaded.table(problem);
    static const bool initialized = [functions] {
        if (functions)
            functions->pw_init(nullptr, nullptr);
        return true;
    }();
    (void)initialized;
    return functions;
}
