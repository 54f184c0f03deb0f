/*
 * Takes a snapshot of the server's devices and our own streams on the server's thread. list()
 * sends four requests, whose callbacks fill the gathering fields and report their end to
 * listDone(). The last end posts copies to onLists() on the main thread, then lets reconcile()
 * look at the new source names.
 */
#include "pulsecontrolimpl.h"

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

// The server's devices and streams, gathered into lists for the main thread.

using namespace pulsedetail;

void PulseControl::Impl::list()
{
    if (!ready)
        return;
    // The running requests still fill these lists, so clearing them now would mix two snapshots.
    // However many changes arrive meanwhile, one flag yields one more round.
    if (pendingLists > 0) {
        listAgain = true;
        return;
    }
    sinks.clear();
    sources.clear();
    ownStreams.clear();
    sinkNames.clear();
    defaultSink.clear();
    pendingLists = 4;
    // Issued in this order, answered in this order: sinks are known by
    // the time the streams refer to them by index.
    for (pa_operation *op :
         {pulse().pa_context_get_server_info(context, &Impl::serverInfo, this),
          pulse().pa_context_get_sink_info_list(context, &Impl::sinkInfo, this),
          pulse().pa_context_get_source_info_list(context, &Impl::sourceInfo, this),
          pulse().pa_context_get_sink_input_info_list(context, &Impl::sinkInputInfo, this)}) {
        // Dropping our reference doesn't cancel the request. One that could not be issued has no
        // callback to count it down.
        if (op)
            pulse().pa_operation_unref(op);
        else
            --pendingLists;
    }
}

void PulseControl::Impl::listDone()
{
    if (--pendingLists > 0)
        return;
    post([o = owner, sinks = sinks, sources = sources, def = defaultSink,
          own = ownStreams] { o->onLists(sinks, sources, def, own); });
    // Copied before a repeat list() empties sources.
    sourceNames.clear();
    for (const Device &source : std::as_const(sources))
        sourceNames.append(source.name);
    if (listAgain) {
        listAgain = false;
        list();
    }
    reconcile(); // a microphone may have come or gone
}

void PulseControl::Impl::serverInfo(pa_context *, const pa_server_info *info, void *self)
{
    auto *d = static_cast<Impl *>(self);
    if (info)
        d->defaultSink = text(info->default_sink_name);
    d->listDone();
}

void PulseControl::Impl::sinkInfo(pa_context *, const pa_sink_info *info, int eol, void *self)
{
    auto *d = static_cast<Impl *>(self);
    // Nonzero covers the end of the list and an error (negative); info must not be read in either
    // case.
    if (eol != 0) {
        d->listDone();
        return;
    }
    const QString name = text(info->name);
    // Recorded before the filter, so a stream playing on one of our own sinks still gets its name.
    d->sinkNames.append({info->index, name});
    if (!name.startsWith(QLatin1String(modulePrefix)))
        d->sinks.append({name, text(info->description)});
}

void PulseControl::Impl::sourceInfo(pa_context *, const pa_source_info *info, int eol, void *self)
{
    auto *d = static_cast<Impl *>(self);
    if (eol != 0) {
        d->listDone();
        return;
    }
    const QString name = text(info->name);
    if (info->monitor_of_sink == PA_INVALID_INDEX &&
        !name.startsWith(QLatin1String(modulePrefix)))
        d->sources.append({name, text(info->description)});
}

void PulseControl::Impl::sinkInputInfo(pa_context *, const pa_sink_input_info *info, int eol, void *self)
{
    auto *d = static_cast<Impl *>(self);
    if (eol != 0) {
        d->listDone();
        return;
    }
    const char *pid = pulse().pa_proplist_gets(info->proplist, PA_PROP_APPLICATION_PROCESS_ID);
    const char *name = pulse().pa_proplist_gets(info->proplist, PA_PROP_MEDIA_NAME);
    if (!pid || QByteArray(pid) != QByteArray::number(d->pid) ||
        text(name) != PulseControl::outputStreamName())
        return;
    // Stays empty when the index is not among the gathered sinks; with (1, "a") and (3, "b"), a
    // stream on 3 gets "b".
    QString sink;
    for (const auto &[index, sinkName] : std::as_const(d->sinkNames)) {
        if (index == info->sink)
            sink = sinkName;
    }
    d->ownStreams.append({info->index, sink});
}
