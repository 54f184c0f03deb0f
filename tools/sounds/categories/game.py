"""游戏音效: 8-bit game sounds from raw pulse and triangle waves, as old consoles made them."""

from catalogue import sound
from dsp import Curve, Track, chip, concat, decay, lowpass, note, noise, shape, tone

CATEGORY = 7


def blip(name_or_freq, seconds, duty=0.5, fall=None):
    """One pulse-wave note; fall (seconds) makes it die away instead of stopping dead."""
    f = note(name_or_freq) if isinstance(name_or_freq, str) else name_or_freq
    wave = chip(f, seconds, duty)
    envelope = decay(seconds, fall, attack=0.001) if fall else Curve((0.0, 1.0))
    return shape(wave, envelope)


def console(signal):
    """The soft edge of a console's output stage."""
    return lowpass(signal, 9000.0)


@sound(CATEGORY, "game_coin.ogg", "金币", favorite=True)
def coin(rng):
    return console(concat(blip("B5", 0.07), blip("E6", 0.45, fall=0.12)))


@sound(CATEGORY, "game_jump.ogg", "跳跃")
def jump(rng):
    seconds = 0.28
    pitch = Curve((0.0, 260.0), (seconds, 950.0), exponential=True)
    return console(shape(chip(pitch, seconds, 0.25), Curve((0.0, 1.0), (0.2, 0.8), (seconds, 0.0))))


@sound(CATEGORY, "game_powerup.ogg", "能量提升")
def power_up(rng):
    notes = []
    for root in ("C5", "D5", "E5", "F#5"):
        f = note(root)
        for ratio in (1.0, 1.26, 1.5, 2.0):
            notes.append(blip(f * ratio, 0.035, duty=0.25))
    last = blip(note("F#5") * 2.0, 0.3, duty=0.25, fall=0.1)
    return console(concat(*notes, last))


@sound(CATEGORY, "game_over.ogg", "游戏结束")
def game_over(rng):
    melody = [("C5", 0.22), ("B4", 0.22), ("Bb4", 0.22), ("A4", 0.55), ("F4", 0.16),
              ("E4", 0.16), ("D4", 0.16), ("C4", 0.9)]
    track = Track(sum(length for _, length in melody) + 0.1)
    t = 0.0
    for name, length in melody:
        track.add(blip(name, length * 0.92, duty=0.5, fall=length), at=t, level=0.5)
        bass = tone(note(name) / 2, length * 0.92, "triangle")
        track.add(bass, at=t, level=0.5)
        t += length
    return console(track.signal)


@sound(CATEGORY, "game_laser.ogg", "像素激光")
def pixel_laser(rng):
    def shot():
        seconds = 0.22
        pitch = Curve((0.0, 1700.0), (seconds, 140.0), exponential=True)
        return shape(chip(pitch, seconds, 0.5), decay(seconds, 0.09))
    crackle = shape(noise(0.05, rng), decay(0.05, 0.01))
    track = Track(0.6)
    track.add(shot()).add(crackle, level=0.3).add(shot(), at=0.3, level=0.8)
    return console(track.signal)
