"""笑声音效: laughter, built from breathy "ha"-like syllables through vowel formants."""

from catalogue import sound
from dsp import Curve, Track, reverb, vowel_track, voice

CATEGORY = 1


def laugh(rng, syllables, pitch_from, pitch_to, period, vowel="a", scale=1.0,
          breath=0.35, start=0.0, level=1.0):
    """A run of laughing syllables: an "h" of breath, then a short voiced vowel.

    Pitch glides from pitch_from to pitch_to over the run; every syllable
    falls a little inside itself, as real laughs do.
    Returns (signal, seconds the run lasts).
    """
    pitch, loud, air = [(0.0, pitch_from)], [(0.0, 0.0)], [(0.0, 0.0)]
    t = start
    for i in range(syllables):
        share = i / max(1, syllables - 1)
        p = pitch_from * (pitch_to / pitch_from) ** share * rng.uniform(0.95, 1.05)
        a = level * (1.0 - 0.45 * share) * rng.uniform(0.85, 1.0)
        length = period * rng.uniform(0.9, 1.1)
        h, v = 0.3 * length, 0.55 * length
        air += [(t, 0.0), (t + 0.01, breath * a), (t + h, breath * a * 0.6),
                (t + h + v, breath * a * 0.3), (t + length, 0.0)]
        loud += [(t + h * 0.6, 0.0), (t + h + 0.015, a), (t + h + v * 0.6, a * 0.75),
                 (t + h + v, 0.0)]
        pitch += [(t + h, p * 1.06), (t + h + v, p * 0.88)]
        t += length
    seconds = t + 0.2
    vowels = vowel_track((0.0, vowel), scale=scale)
    signal = voice(seconds, Curve(*pitch), vowels, Curve(*loud), Curve(*air), rng,
                   jitter=0.02, shimmer=0.1)
    return signal, seconds


def inhale(rng, seconds, level=0.25, scale=1.0):
    """The breath drawn between two bursts of laughter."""
    air = Curve((0.0, 0.0), (seconds * 0.3, level), (seconds, 0.0))
    quiet = Curve((0.0, 0.0))
    return voice(seconds, 200.0, vowel_track((0.0, "i"), scale=scale), quiet, air, rng)


@sound(CATEGORY, "laugh_big.ogg", "哈哈大笑", favorite=True)
def big_laugh(rng):
    first, first_len = laugh(rng, 9, 230.0, 160.0, 0.19)
    breath = inhale(rng, 0.35)
    second, second_len = laugh(rng, 6, 210.0, 140.0, 0.21, level=0.8)
    track = Track(first_len + 0.35 + second_len)
    track.add(first).add(breath, at=first_len - 0.15).add(second, at=first_len + 0.2)
    return reverb(track.signal, tail=0.4, room=0.6, wet=0.15)


@sound(CATEGORY, "laugh_giggle.ogg", "嘻嘻偷笑")
def giggle(rng):
    run, length = laugh(rng, 11, 480.0, 380.0, 0.115, vowel="i", scale=1.3, breath=0.6)
    tail, tail_length = laugh(rng, 4, 420.0, 360.0, 0.13, vowel="i", scale=1.3, breath=0.7,
                              level=0.6)
    track = Track(length + 0.25 + tail_length)
    track.add(run).add(tail, at=length + 0.2)
    return track.signal


@sound(CATEGORY, "laugh_sly.ogg", "嘿嘿坏笑")
def sly_laugh(rng):
    run, _ = laugh(rng, 5, 135.0, 105.0, 0.3, vowel="e", breath=0.25)
    return reverb(run, tail=0.8, room=0.8, wet=0.35)


@sound(CATEGORY, "laugh_hoho.ogg", "呵呵呵")
def ho_ho(rng):
    run, _ = laugh(rng, 3, 120.0, 100.0, 0.4, vowel="o", breath=0.2)
    return reverb(run, tail=0.5, room=0.7, wet=0.2)


@sound(CATEGORY, "laugh_crowd.ogg", "观众哄笑", favorite=True)
def crowd(rng):
    track = Track(4.2)
    for _ in range(9):
        female = rng.random() < 0.5
        base = rng.uniform(300.0, 420.0) if female else rng.uniform(140.0, 220.0)
        vowel = rng.choice(("a", "a", "e", "o"))
        run, _ = laugh(rng, rng.randint(8, 14), base, base * 0.75, rng.uniform(0.17, 0.24),
                       vowel=vowel, scale=1.2 if female else 1.0, breath=0.4)
        track.add(run, at=rng.uniform(0.0, 0.6), level=rng.uniform(0.5, 1.0))
    return reverb(track.signal, tail=0.5, room=0.75, wet=0.3)
