"""One module per sound category; importing them fills the catalogue.

Within a module, sounds appear on their page in the order they are defined,
and the first ones get hotkeys first.
"""

from categories import (
    laughter, applause, comedy, chat, kid, intro, game, transition,
    martial, bells, animals, alarms, horror, cartoon, guns, countdown,
)

__all__ = ["laughter", "applause", "comedy", "chat", "kid", "intro", "game", "transition",
           "martial", "bells", "animals", "alarms", "horror", "cartoon", "guns", "countdown"]
