#pragma once

#include "ondemandlibrary.h"

#include <pipewire/pipewire.h>

// The libpipewire functions the native PipeWire output uses, from the library
// opened when the output first opens on a PipeWire desktop (the spa helpers
// that build the stream's format are inline in their headers).
#define VORNELLE_PIPEWIRE_FUNCTIONS(X)                                                             \
    X(pw_init)                                                                                     \
    X(pw_properties_new)                                                                           \
    X(pw_thread_loop_new)                                                                          \
    X(pw_thread_loop_destroy)                                                                      \
    X(pw_thread_loop_start)                                                                        \
    X(pw_thread_loop_stop)                                                                         \
    X(pw_thread_loop_lock)                                                                         \
    X(pw_thread_loop_unlock)                                                                       \
    X(pw_thread_loop_get_loop)                                                                     \
    X(pw_stream_new_simple)                                                                        \
    X(pw_stream_connect)                                                                           \
    X(pw_stream_destroy)                                                                           \
    X(pw_stream_get_state)                                                                         \
    X(pw_stream_dequeue_buffer)                                                                    \
    X(pw_stream_queue_buffer)                                                                      \
    X(pw_stream_set_active)

struct PipeWireFunctions
{
    VORNELLE_PIPEWIRE_FUNCTIONS(VORNELLE_FUNCTION_POINTER)
};

// The functions, the library opened by the first call (from any thread);
// nullptr, with the reason in *problem, when it cannot be opened.
[[nodiscard]] const PipeWireFunctions *pipeWireFunctions(QString *problem = nullptr);
