"""武打音效: martial arts — punches, kicks, swishes through the air, blocks."""

from catalogue import sound
from dsp import (Curve, Track, bandpass, decay, highpass, lowpass, modes, noise, reverb,
                 saturate, shape, speak, tone, trim_silence)

CATEGORY = 9


def swish(rng, seconds=0.22, high=2800.0):
    """A fist or staff cutting the air: a quick band of noise rising and falling."""
    centre = Curve((0.0, 500.0), (seconds * 0.6, high), (seconds, 900.0), exponential=True)
    air = bandpass(noise(seconds, rng), centre, q=2.5)
    return shape(air, Curve((0.0, 0.0), (seconds * 0.6, 1.0), (seconds, 0.0)))


def hit(rng, weight=1.0):
    """A blow landing: a low thump of the body, a slap of skin, a crack."""
    seconds = 0.35
    thump = shape(tone(Curve((0.0, 140.0 / weight), (0.08, 45.0), exponential=True), seconds),
                  decay(seconds, 0.07 * weight))
    slap = shape(lowpass(noise(seconds, rng), 2500.0), decay(seconds, 0.018))
    crack = shape(highpass(noise(seconds, rng), 3000.0), decay(seconds, 0.003))
    return saturate([1.0 * t + 0.8 * s + 0.5 * c for t, s, c in zip(thump, slap, crack)], 2.5)


def shout(text, pitch=30):
    """A fighter's shout, from espeak-ng, roughened."""
    spoken = speak(text, "cmn-latn-pinyin", pitch=pitch, speed=170,
                   effects=("pitch", "-200", "overdrive", "10"))
    return highpass(trim_silence(spoken), 120.0)


@sound(CATEGORY, "kungfu_punch.ogg", "重拳", favorite=True)
def punch(rng):
    return reverb(hit(rng), tail=0.3, room=0.5, wet=0.15)


@sound(CATEGORY, "kungfu_kick.ogg", "飞踢")
def flying_kick(rng):
    track = Track(0.7)
    track.add(swish(rng, 0.25, 2000.0), level=0.6).add(hit(rng, weight=1.3), at=0.2)
    return reverb(track.signal, tail=0.3, room=0.5, wet=0.15)


@sound(CATEGORY, "kungfu_swish.ogg", "破风声")
def swishes(rng):
    track = Track(0.75)
    track.add(swish(rng, 0.22, 3200.0)).add(swish(rng, 0.26, 2600.0), at=0.32, level=0.8)
    return reverb(track.signal, tail=0.2, room=0.4, wet=0.1)


@sound(CATEGORY, "kungfu_block.ogg", "格挡")
def block(rng):
    def clack():
        strike = shape(noise(0.004, rng), decay(0.004, 0.001, attack=0.0005))
        wood = [(520.0, 0.08, 1.0), (1430.0, 0.05, 0.6), (2690.0, 0.03, 0.4), (3900.0, 0.02, 0.3)]
        return modes(strike, wood, tail=0.3)
    track = Track(0.8)
    track.add(swish(rng, 0.15, 2500.0), level=0.4).add(clack(), at=0.12)
    track.add(clack(), at=0.38, level=0.7)
    return reverb(track.signal, tail=0.3, room=0.6, wet=0.2)


@sound(CATEGORY, "kungfu_combo.ogg", "连环拳")
def combo(rng):
    track = Track(2.2)
    for i, at in enumerate((0.0, 0.28, 0.52, 0.9)):
        track.add(swish(rng, 0.16, 2600.0 + 300.0 * i), at=at, level=0.5)
        track.add(hit(rng, weight=1.0 + 0.15 * (i == 3)), at=at + 0.13, level=0.8)
    track.add(shout("hei1 ha1!"), at=1.25, level=0.7)
    return reverb(track.signal, tail=0.3, room=0.5, wet=0.15)
