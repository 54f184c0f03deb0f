"""搞笑音效: the comic's toolbox — boing, slide whistle, rimshot, sad trombone, kazoo."""

from catalogue import sound
from dsp import (Curve, Track, bandpass, decay, highpass, noise, note, reverb, saturate,
                 shape, tone, vowel_track, voice, wobble)
from instruments import cymbal, kick, snare, tom

CATEGORY = 3


@sound(CATEGORY, "comedy_boing.ogg", "弹簧嘣", favorite=True)
def boing(rng):
    # A mouth harp: a low buzz whose resonance wobbles up and down, ever slower.
    seconds = 1.6
    buzz = tone(Curve((0.0, 92.0), (0.1, 98.0)), seconds, "saw")
    centre = wobble(Curve((0.0, 900.0), (seconds, 1380.0)), seconds,
                    rate=Curve((0.0, 11.0), (seconds, 4.6)),
                    depth=Curve((0.0, 0.5), (seconds * 0.5, 0.12), (seconds, 0.0)))
    body = bandpass(buzz, centre, q=6.0)
    return shape(body, decay(seconds, 0.45, attack=0.005))


@sound(CATEGORY, "comedy_slide_whistle.ogg", "滑哨")
def slide_whistle(rng):
    seconds = 1.7
    pitch = Curve((0.0, 500.0), (0.6, 2000.0), (0.75, 2000.0), (1.6, 380.0), exponential=True)
    body = tone(pitch, seconds, vibrato=(5.0, 0.01))
    air = bandpass(noise(seconds, rng), pitch, q=4.0)
    envelope = Curve((0.0, 0.0), (0.05, 1.0), (1.4, 0.9), (seconds, 0.0))
    return shape([b + 0.25 * a for b, a in zip(body, air)], envelope)


@sound(CATEGORY, "comedy_rimshot.ogg", "冷笑话鼓点", favorite=True)
def rimshot(rng):
    track = Track(2.6)
    track.add(snare(rng), at=0.0, level=0.8)
    track.add(tom(rng, 130.0), at=0.2, level=0.8)
    track.add(kick(rng), at=0.42, level=0.9)
    track.add(cymbal(rng), at=0.42, level=0.5)
    return reverb(track.signal, tail=0.2, room=0.6, wet=0.15)


def brass(rng, melody, vowel_per_note=("u", "a"), vibrato_on_last=True):
    """A muted trombone: a brassy buzz whose mute opens on every note ("wah")."""
    pitch, vowels, loud = [], [], [(0.0, 0.0)]
    t = 0.0
    for i, (name, length) in enumerate(melody):
        f = note(name)
        pitch += [(t, f * 0.97), (t + 0.04, f), (t + length - 0.03, f)]
        vowels += [(t, vowel_per_note[0]), (t + min(0.25, length * 0.6), vowel_per_note[1])]
        loud += [(t + 0.03, 1.0), (t + length - 0.06, 0.8), (t + length - 0.01, 0.15)]
        t += length
    loud.append((t + 0.08, 0.0))
    seconds = t + 0.1
    last_start = t - melody[-1][1]
    depth = Curve((0.0, 0.0), (last_start + 0.3, 0.0), (last_start + 0.6, 0.03)) \
        if vibrato_on_last else 0.0
    pitches = wobble(Curve(*pitch), seconds, 5.5, depth)
    blow = Curve(*loud)
    horn = voice(seconds, pitches, vowel_track(*vowels), blow, blow.scaled(0.02), rng,
                 jitter=0.002, shimmer=0.01, width=0.8)
    return saturate(highpass(horn, 120.0), 1.5)


@sound(CATEGORY, "comedy_sad_trombone.ogg", "悲伤长号")
def sad_trombone(rng):
    melody = [("G3", 0.45), ("F#3", 0.45), ("F3", 0.45), ("E3", 1.6)]
    return reverb(brass(rng, melody), tail=0.4, room=0.6, wet=0.2)


@sound(CATEGORY, "comedy_kazoo.ogg", "卡祖笛")
def kazoo(rng):
    # A little tune of our own, hummed through a buzzing membrane.
    melody = [("C4", 0.18), ("E4", 0.18), ("G4", 0.18), ("E4", 0.18), ("F4", 0.36),
              ("D4", 0.36), ("B3", 0.18), ("G3", 0.18), ("C4", 0.7)]
    pitch, loud = [], [(0.0, 0.0)]
    t = 0.0
    for name, length in melody:
        f = note(name)
        pitch += [(t, f * 0.95), (t + 0.03, f), (t + length - 0.02, f)]
        loud += [(t + 0.02, 1.0), (t + length - 0.04, 0.85), (t + length - 0.005, 0.3)]
        t += length
    loud.append((t + 0.1, 0.0))
    seconds = t + 0.15
    breath = Curve(*loud)
    hum = voice(seconds, Curve(*pitch), vowel_track((0.0, "u")), breath, breath.scaled(0.05), rng,
                jitter=0.01)
    buzz = saturate(hum, 6.0)
    nasal = bandpass(buzz, 1400.0, q=1.5)
    return highpass([0.5 * b + n for b, n in zip(buzz, nasal)], 200.0)
