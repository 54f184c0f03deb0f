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

// Starts the thread that loads the module, parked until a load is wanted,
// at the calling thread's priority. Call it from a thread of ordinary
// priority before lowering that thread to idle priority: a thread started
// later from an idle one would be idle too, and a starved load holds the
// dynamic loader's lock, which every library load and every thread start of
// the process waits for, the window's included. Later calls do nothing.
void startLoader();

// Starts loading on the loader thread (started here if it is not yet);
// returns at once. Later calls, and calls after a load on first use, do
// nothing.
void preload();

// The loaded backend, loading it if nobody has yet (on the loader thread
// when there is one, here otherwise) and waiting for a load under way;
// nullptr when the module cannot be loaded, with the reason in *problem.
const DecoderBackend *backend(QString *problem);

} // namespace decodermodule
