"""动物音效: animals, voiced with the same throat-and-mouth model as the laughs.

A small animal is a small throat: its formants sit higher (the scale argument)
and its pitch contour carries the call — a meow rises and falls, a moo swells.
"""

from catalogue import sound
from dsp import (Curve, Track, bandpass, highpass, reverb, saturate, shape, tone, vowel_track,
                 voice)

CATEGORY = 11


def meow(rng, seconds=0.9, pitch=550.0):
    contour = Curve((0.0, pitch * 0.8), (seconds * 0.35, pitch * 1.45), (seconds, pitch * 0.75),
                    exponential=True)
    mouth = vowel_track((0.0, "m"), (0.08, "i"), (seconds * 0.4, "ae"), (seconds * 0.75, "a"),
                        (seconds, "u"), scale=1.7)
    loud = Curve((0.0, 0.0), (0.06, 0.5), (seconds * 0.3, 1.0), (seconds * 0.8, 0.7),
                 (seconds, 0.0))
    return voice(seconds, contour, mouth, loud, loud.scaled(0.08), rng, jitter=0.015, width=1.3)


def bark(rng, pitch=420.0):
    seconds = 0.22
    contour = Curve((0.0, pitch), (0.05, pitch * 1.15), (seconds, pitch * 0.6), exponential=True)
    mouth = vowel_track((0.0, "a"), (0.1, "o"), (seconds, "u"), scale=1.15)
    loud = Curve((0.0, 0.0), (0.01, 1.0), (0.12, 0.8), (seconds, 0.0))
    rough = voice(seconds, contour, mouth, loud, Curve((0.0, 0.6), (seconds, 0.3)), rng,
                  jitter=0.06, shimmer=0.25, width=2.0)
    return saturate(rough, 3.0)


def chirp(rng, high, low, seconds):
    sweep = Curve((0.0, high), (seconds, low), exponential=True)
    return shape(tone(sweep, seconds), Curve((0.0, 0.0), (seconds * 0.2, 1.0), (seconds, 0.0)))


@sound(CATEGORY, "animal_cat.ogg", "小猫喵喵", favorite=True)
def cat(rng):
    track = Track(2.0)
    track.add(meow(rng, 0.85, 560.0)).add(meow(rng, 0.7, 640.0), at=1.05, level=0.8)
    return reverb(track.signal, tail=0.2, room=0.4, wet=0.1)


@sound(CATEGORY, "animal_dog.ogg", "小狗汪汪", favorite=True)
def dog(rng):
    track = Track(1.4)
    for at, pitch in ((0.0, 430.0), (0.3, 400.0), (0.85, 450.0)):
        track.add(bark(rng, pitch * rng.uniform(0.95, 1.05)), at=at)
    return reverb(highpass(track.signal, 150.0), tail=0.3, room=0.6, wet=0.2)


@sound(CATEGORY, "animal_bird.ogg", "小鸟啾啾")
def bird(rng):
    track = Track(2.6)
    t = 0.0
    for phrase in range(3):
        for _ in range(rng.randint(3, 5)):
            high = rng.uniform(4200.0, 5600.0)
            track.add(chirp(rng, high, high * rng.uniform(0.45, 0.6), rng.uniform(0.04, 0.07)),
                      at=t)
            t += rng.uniform(0.07, 0.1)
        # A longer whistled note ends each phrase.
        track.add(chirp(rng, 3000.0, 3600.0, 0.16), at=t, level=0.7)
        t += 0.4
    return reverb(track.signal, tail=0.3, room=0.6, wet=0.2)


@sound(CATEGORY, "animal_cow.ogg", "老牛哞哞")
def cow(rng):
    seconds = 2.2
    contour = Curve((0.0, 95.0), (0.4, 125.0), (1.5, 130.0), (seconds, 90.0), exponential=True)
    mouth = vowel_track((0.0, "m"), (0.35, "m"), (0.7, "u"), (1.2, "o"), (seconds, "u"),
                        scale=0.75)
    loud = Curve((0.0, 0.0), (0.2, 0.5), (0.8, 1.0), (1.8, 0.8), (seconds, 0.0))
    low = voice(seconds, contour, mouth, loud, loud.scaled(0.1), rng, jitter=0.02, width=1.5)
    return reverb(saturate(low, 1.5), tail=0.4, room=0.7, wet=0.2)


@sound(CATEGORY, "animal_duck.ogg", "鸭子嘎嘎")
def duck(rng):
    def quack(pitch):
        seconds = 0.2
        contour = Curve((0.0, pitch * 1.1), (seconds, pitch * 0.8))
        loud = Curve((0.0, 0.0), (0.015, 1.0), (0.12, 0.7), (seconds, 0.0))
        # A duck's call is a nasal rasp: a buzz through narrow, high resonances.
        mouth = vowel_track((0.0, "ae"), (seconds, "a"), scale=1.4)
        buzz = voice(seconds, contour, mouth, loud, loud.scaled(0.2), rng, jitter=0.05,
                     shimmer=0.3, width=0.6)
        nasal = bandpass(buzz, 1300.0, q=3.0)
        return saturate([0.5 * b + n for b, n in zip(buzz, nasal)], 3.0)
    track = Track(1.3)
    for at in (0.0, 0.3, 0.6):
        track.add(quack(rng.uniform(220.0, 260.0)), at=at)
    return reverb(track.signal, tail=0.2, room=0.5, wet=0.15)
