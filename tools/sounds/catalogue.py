"""The list of built-in sounds, filled by the @sound decorator in categories/."""

import dataclasses
import importlib
import typing

# The sixteen sound categories; a sound's category is its 1-based position here.
CATEGORY_NAMES = (
    "笑声音效", "掌声音效", "搞笑音效", "微信音效", "蜡笔小新", "片头音效", "游戏音效", "转场音效",
    "武打音效", "钟声音效", "动物音效", "警报音效", "恐怖音效", "卡通音效", "枪声音效", "倒计时音效",
)


@dataclasses.dataclass(frozen=True)
class Sound:
    category: int           # 1..16, the tb_music type
    file: str               # file name inside resources/Sound/
    title: str              # tile caption
    favorite: bool          # starts in the favourites
    make: typing.Callable   # make(rng) -> list of float samples at dsp.RATE


CATALOGUE = []


def sound(category, file, title, favorite=False):
    """Registers the decorated function as the recipe for one built-in sound."""
    if not 1 <= category <= len(CATEGORY_NAMES):
        raise ValueError(f"{file}: no category {category}")

    def register(make):
        CATALOGUE.append(Sound(category, file, title, favorite, make))
        return make

    return register


def load():
    """Imports every category module and returns the sounds in library order."""
    importlib.import_module("categories")  # importing the modules registers their sounds
    return sorted(CATALOGUE, key=lambda s: s.category)  # stable: keeps file order within a category
