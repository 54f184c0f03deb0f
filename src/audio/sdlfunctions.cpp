/*
 * Expands the SDL name list into the slots of one static table, shared by callers on any thread.
 */
#include "sdlfunctions.h"

const SdlFunctions *sdlFunctions(QString *problem)
{
    static const ondemandlibrary::Loaded<SdlFunctions> loaded(
        "libSDL2-2.0.so.0", [](SdlFunctions &table) {
            return std::vector<ondemandlibrary::Function>{
                VORNELLE_SDL_FUNCTIONS(VORNELLE_FUNCTION_SLOT)};
        });
    return loaded.table(problem);
}
