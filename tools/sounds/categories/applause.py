"""掌声音效: applause, from many hand claps, each a short burst of filtered noise."""

from catalogue import sound
from dsp import (Curve, Track, bandpass, decay, fade, highpass, noise, reverb, shape,
                 tone, vowel_track, voice)

CATEGORY = 2


def clap(rng):
    """One clap: a crack of noise that dies within a few milliseconds."""
    return shape(noise(0.03, rng), decay(0.03, rng.uniform(0.003, 0.006), attack=0.0008))


def clappers(rng, people, seconds, rate=(3.5, 6.0), swell=None, groups=6):
    """A crowd clapping freely: everyone at their own pace, hands of different sizes.

    Hands are pooled into a few groups that share a cupped-hand resonance, which
    keeps filtering cheap without making everyone sound alike.
    """
    pools = [Track(seconds) for _ in range(groups)]
    for _ in range(people):
        pool = rng.choice(pools)
        period = 1.0 / rng.uniform(*rate)
        t = rng.uniform(0.0, period)
        strength = rng.uniform(0.4, 1.0)
        while t < seconds - 0.05:
            level = strength * (swell(t) if swell else 1.0) * rng.uniform(0.7, 1.0)
            pool.add(clap(rng), at=t, level=level)
            t += period * rng.uniform(0.9, 1.1)
    mixed = Track(seconds)
    for pool in pools:
        mixed.add(bandpass(pool.signal, rng.uniform(900.0, 2200.0), q=rng.uniform(0.8, 1.6)))
    return highpass(mixed.signal, 300.0)


def cheer(rng, seconds, pitch):
    """A "woo!" from the crowd: a rising then falling open vowel."""
    rise = seconds * rng.uniform(0.25, 0.4)
    glide = Curve((0.0, pitch * 0.8), (rise, pitch * 1.25), (seconds, pitch * 0.9),
                  exponential=True)
    loud = Curve((0.0, 0.0), (0.08, 1.0), (seconds * 0.7, 0.8), (seconds, 0.0))
    return voice(seconds, glide, vowel_track((0.0, "u"), (rise, "o"), (seconds, "o"), scale=1.1),
                 loud, loud.scaled(0.3), rng, jitter=0.03)


def whistle(rng, seconds):
    """A two-finger whistle: a pure high tone that swoops up and falls away."""
    pitch = Curve((0.0, 1800.0), (0.15, 2900.0), (seconds * 0.7, 2800.0), (seconds, 2100.0),
                  exponential=True)
    body = tone(pitch, seconds, vibrato=(6.0, 0.01))
    air = bandpass(noise(seconds, rng), 2800.0, q=3.0)
    envelope = Curve((0.0, 0.0), (0.06, 1.0), (seconds * 0.8, 0.9), (seconds, 0.0))
    return shape([b + 0.3 * a for b, a in zip(body, air)], envelope)


@sound(CATEGORY, "applause_warm.ogg", "热烈掌声", favorite=True)
def warm_applause(rng):
    swell = Curve((0.0, 0.3), (0.5, 1.0), (3.5, 1.0), (4.8, 0.0))
    crowd = clappers(rng, 60, 4.8, swell=swell)
    return reverb(crowd, tail=0.4, room=0.7, wet=0.25)


@sound(CATEGORY, "applause_polite.ogg", "礼貌掌声")
def polite_applause(rng):
    swell = Curve((0.0, 1.0), (1.2, 0.9), (2.4, 0.0))
    crowd = clappers(rng, 9, 2.5, rate=(3.0, 4.5), swell=swell, groups=3)
    return reverb(crowd, tail=0.4, room=0.6, wet=0.2)


@sound(CATEGORY, "applause_slow.ogg", "一人鼓掌")
def slow_clap(rng):
    track = Track(3.6)
    for beat in range(6):
        track.add(bandpass(clap(rng), 1300.0, q=1.2), at=beat * 0.6)
    return reverb(highpass(track.signal, 300.0), tail=0.6, room=0.85, wet=0.45)


@sound(CATEGORY, "applause_cheer.ogg", "欢呼喝彩")
def cheering(rng):
    track = Track(5.0)
    swell = Curve((0.0, 0.4), (0.4, 1.0), (4.0, 1.0), (5.0, 0.0))
    track.add(clappers(rng, 50, 5.0, swell=swell))
    for _ in range(7):
        length = rng.uniform(0.6, 1.2)
        pitch = rng.uniform(250.0, 420.0)
        track.add(cheer(rng, length, pitch), at=rng.uniform(0.1, 3.4),
                  level=rng.uniform(0.12, 0.25))
    for at in (0.5, 2.2):
        track.add(whistle(rng, 0.9), at=at + rng.uniform(0.0, 0.4), level=0.15)
    return reverb(fade(track.signal, fade_out=0.3), tail=0.3, room=0.7, wet=0.25)


@sound(CATEGORY, "applause_rhythm.ogg", "节奏掌声")
def rhythmic_clapping(rng):
    # Everyone claps on the beat, each a few milliseconds early or late.
    seconds = 4.2
    track = Track(seconds)
    beats = [0.0, 0.5, 1.0, 1.5, 2.0, 2.45, 2.9, 3.3, 3.7]
    for person in range(24):
        centre = rng.uniform(900.0, 2000.0)
        for at in beats:
            track.add(bandpass(clap(rng), centre, q=1.2), at=at + 0.05 + rng.gauss(0.0, 0.012),
                      level=rng.uniform(0.5, 1.0))
    return reverb(highpass(track.signal, 300.0), tail=0.5, room=0.75, wet=0.3)
