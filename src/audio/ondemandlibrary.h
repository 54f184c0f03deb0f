#pragma once

#include <QString>

#include <vector>

// A system library opened when it is first needed rather than when the
// program starts. Each library the executable links is loaded, with every
// library it links in turn, before main() runs; the output's libraries bring
// some thirty (X11, Wayland, ALSA, libsndfile and its codecs) that the window
// does not need to come up.
namespace ondemandlibrary {

struct Function
{
    const char *name;
    void **slot; // where its address goes
};

// Opens `file` (it stays open for the life of the process) and looks up
// every function. False, with the reason in *problem, when the library or
// any one of them is missing; the slots are then left alone.
[[nodiscard]] bool open(const char *file, const std::vector<Function> &functions, QString *problem);

// A table of a library's functions, filled once by its constructor.
// slotsOf(table) lists the table's slots by function name.
template <typename Table> class Loaded
{
public:
    template <typename SlotList> Loaded(const char *file, SlotList slotsOf)
    {
        m_ok = open(file, slotsOf(m_table), &m_problem);
    }

    // nullptr, with the reason in *problem, when the library could not be opened.
    [[nodiscard]] const Table *table(QString *problem) const
    {
        if (!m_ok && problem)
            *problem = m_problem;
        return m_ok ? &m_table : nullptr;
    }

private:
    Table m_table;
    bool m_ok = false;
    QString m_problem;
};

} // namespace ondemandlibrary

// Declares a table of a library's functions from a list macro: each entry is
// a pointer named and typed after the function as the library's header
// declares it.
#define VORNELLE_FUNCTION_POINTER(name) decltype(&::name) name = nullptr;
// One entry of the lookup list of such a table, named `table`.
#define VORNELLE_FUNCTION_SLOT(name) {#name, reinterpret_cast<void **>(&table.name)},
