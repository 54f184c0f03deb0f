/*
 * Turns one list of libpulse function names into a struct of function pointers, so the program
 * calls libpulse through a table filled at run time. pulseFunctions() hands out that table, and
 * callers write the usual name behind it, as in pulse().pa_operation_unref(op). The server control
 * works with the threaded loop, whose lock guards its state, while the probe turns a plain
 * pa_mainloop by itself in askServer(); both share the context calls. The libpulse header still
 * supplies the types, constants and inline helpers, so PA_CONTEXT_IS_GOOD and PA_INVALID_INDEX
 * need no entry in the list.
 */
#pragma once

#include "ondemandlibrary.h"

#include <pulse/pulseaudio.h>

// The libpulse functions the server control and the output's probe use, from the library opened
// when the control starts (after the window's first frame) instead of at
// start.
#define VORNELLE_PULSE_FUNCTIONS(X)                                                                \
    X(pa_context_connect)                                                                          \
    X(pa_context_disconnect)                                                                       \
    X(pa_context_errno)                                                                            \
    X(pa_context_get_module_info_list)                                                             \
    X(pa_context_get_server_info)                                                                  \
    X(pa_context_get_sink_info_list)                                                               \
    X(pa_context_get_sink_input_info_list)                                                         \
    X(pa_context_get_source_info_list)                                                             \
    X(pa_context_get_state)                                                                        \
    X(pa_context_load_module)                                                                      \
    X(pa_context_move_sink_input_by_name)                                                          \
    X(pa_context_new_with_proplist)                                                                \
    X(pa_context_set_state_callback)                                                               \
    X(pa_context_set_subscribe_callback)                                                           \
    X(pa_context_subscribe)                                                                        \
    X(pa_context_unload_module)                                                                    \
    X(pa_context_unref)                                                                            \
    X(pa_frame_size)                                                                               \
    X(pa_mainloop_dispatch)                                                                        \
    X(pa_mainloop_free)                                                                            \
    X(pa_mainloop_get_api)                                                                         \
    X(pa_mainloop_new)                                                                             \
    X(pa_mainloop_poll)                                                                            \
    X(pa_mainloop_prepare)                                                                         \
    X(pa_operation_cancel)                                                                         \
    X(pa_operation_unref)                                                                          \
    X(pa_proplist_free)                                                                            \
    X(pa_proplist_gets)                                                                            \
    X(pa_proplist_new)                                                                             \
    X(pa_proplist_sets)                                                                            \
    X(pa_stream_begin_write)                                                                       \
    X(pa_stream_cancel_write)                                                                      \
    X(pa_stream_connect_playback)                                                                  \
    X(pa_stream_cork)                                                                              \
    X(pa_stream_disconnect)                                                                        \
    X(pa_stream_flush)                                                                             \
    X(pa_stream_get_buffer_attr)                                                                   \
    X(pa_stream_get_state)                                                                         \
    X(pa_stream_new)                                                                               \
    X(pa_stream_set_state_callback)                                                                \
    X(pa_stream_set_write_callback)                                                                \
    X(pa_stream_unref)                                                                             \
    X(pa_stream_writable_size)                                                                     \
    X(pa_stream_write)                                                                             \
    X(pa_strerror)                                                                                 \
    X(pa_threaded_mainloop_free)                                                                   \
    X(pa_threaded_mainloop_get_api)                                                                \
    X(pa_threaded_mainloop_lock)                                                                   \
    X(pa_threaded_mainloop_new)                                                                    \
    X(pa_threaded_mainloop_set_name)                                                               \
    X(pa_threaded_mainloop_start)                                                                  \
    X(pa_threaded_mainloop_stop)                                                                   \
    X(pa_threaded_mainloop_unlock)

// The table has to exist before a call goes through it, and the two users meet that differently.
// pulsedetail::pulse() dereferences the result of pulseFunctions() without a check, so code using
// it, the Lock constructor included, may run only after the library has been opened successfully.
// askServer() tests the pointer itself and, on nullptr, returns a ServerAnswer whose answered is
// still false; missingPlaybackDevice() then reports nothing missing, and playsOnPipeWire() goes on
// to look for PipeWire's socket if the environment settings allow it.
struct PulseFunctions
{
    // The list macro applies the macro passed as X to one name after another, so the members
    // follow the list and there is no second place to keep in step. A new libpulse call therefore
    // starts with an X(...) entry above; without it, pulse().pa_something(...) does not compile,
    // as the struct has no such member. Each entry but the last needs its trailing backslash,
    // since the macro ends at the first line without one. The names must be spelled exactly as
    // libpulse declares them.
    VORNELLE_PULSE_FUNCTIONS(VORNELLE_FUNCTION_POINTER)
};

// The functions, the library opened by the first call (from any thread);
// nullptr, with the reason in *problem, when it cannot be opened.
[[nodiscard]] const PulseFunctions *pulseFunctions(QString *problem = nullptr);
