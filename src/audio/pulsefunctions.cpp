/*
 * Keeps the libpulse table in a function-local static, so threads calling together wait for one
 * construction.
 */
#include "pulsefunctions.h"

const PulseFunctions *pulseFunctions(QString *problem)
{
    static const ondemandlibrary::Loaded<PulseFunctions> loaded(
        "libpulse.so.0", [](PulseFunctions &table) {
            return std::vector<ondemandlibrary::Function>{
                VORNELLE_PULSE_FUNCTIONS(VORNELLE_FUNCTION_SLOT)};
        });
    return loaded.table(problem);
}
