"""Reading the board as a screen reader does, through AT-SPI, for the tests
that run inside a session bus of their own (which brings its own
accessibility bus). The board is started with ACCESSIBLE in its environment."""
import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

from harness import check, wait_until  # noqa: E402

ACCESSIBLE = {"QT_ACCESSIBILITY": "1", "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1"}


def application(app, timeout=20):
    """The AT-SPI application of the board that app started."""
    def found():
        # The library learns of new applications through events: let it
        # read them, and ask afresh.
        context = GLib.MainContext.default()
        while context.iteration(False):
            pass
        desktop = Atspi.get_desktop(0)
        desktop.clear_cache()
        for i in range(desktop.get_child_count()):
            child = desktop.get_child_at_index(i)
            try:
                if child is not None and child.get_process_id() == app.proc.pid \
                        and child.get_child_count() > 0:
                    return child
            except GLib.Error:
                continue
        return None
    answer = wait_until(found, timeout)
    check(answer is not None, "the board never showed up on the accessibility bus")
    return answer
