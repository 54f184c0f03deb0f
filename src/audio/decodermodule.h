#pragma once

#include <QString>

class DecoderBackend;

// Finds and loads the decoding module, once per process.
//
// The window comes first: the application calls preload() once its first
// frame is on screen, which loads the module on a thread of its own while
// the user looks at the board. Loading before that would hold the dynamic
// loader's lock while Qt loads its own plugins. Whoever needs a decoder
// earlier (a key pressed at once, a test, a benchmark) loads it then, or
// waits for the load already under way.
//
// Where it looks: $VORNELLE_PLUGIN_DIR when set (and nowhere else), otherwise
// next to the executable as in the install tree, then in the build tree.
namespace decodermodule {

// Starts loading on a background thread; returns at once. Later calls, and
// calls after a load on first use, do nothing.
void preload();

// The loaded backend, loading it here if nobody has yet and waiting for a
// load under way; nullptr when the module cannot be loaded, with the reason
// in *problem.
const DecoderBackend *backend(QString *problem);

} // namespace decodermodule
