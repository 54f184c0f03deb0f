"""Instruments several categories share: drums, tuned bars, brass, bells."""

from dsp import (Curve, biquad, decay, highpass, lowpass, modes, noise, note, samples, shape,
                 tone)


def mallet(rng, seconds=0.004):
    """A soft strike: a few milliseconds of rounded noise to excite resonators."""
    return shape(noise(seconds, rng), decay(seconds, seconds / 3, attack=0.001))


def marimba(rng, name, seconds=0.6, brightness=1.0):
    """A tuned wooden bar: its overtones sit near 4 and 10 times the note."""
    f = note(name)
    partials = [(f, 0.35, 1.0), (f * 3.93, 0.08, 0.25 * brightness),
                (f * 9.2, 0.03, 0.1 * brightness)]
    return modes(mallet(rng), partials, tail=seconds)


def glass(rng, name, seconds=1.0):
    """A small glass or metal chime: a pure tone with quick-fading bell overtones."""
    f = note(name) if isinstance(name, str) else name
    partials = [(f, 0.5, 1.0), (f * 2.0, 0.2, 0.3), (f * 2.76, 0.12, 0.2), (f * 5.4, 0.05, 0.1)]
    return modes(mallet(rng, 0.002), partials, tail=seconds)


def snare(rng, seconds=0.35, level=1.0):
    rattle = highpass(shape(noise(seconds, rng), decay(seconds, 0.06)), 1500.0)
    skin = shape(tone(Curve((0.0, 240.0), (0.05, 190.0)), seconds), decay(seconds, 0.05))
    return [level * (0.7 * r + 0.8 * s) for r, s in zip(rattle, skin)]


def tom(rng, pitch, seconds=0.5):
    skin = shape(tone(Curve((0.0, pitch * 1.4), (0.04, pitch)), seconds), decay(seconds, 0.12))
    stick = shape(lowpass(noise(seconds, rng), 3000.0), decay(seconds, 0.008))
    return [s + 0.4 * n for s, n in zip(skin, stick)]


def kick(rng, seconds=0.4, low=50.0):
    return shape(tone(Curve((0.0, 150.0), (0.06, low), exponential=True), seconds),
                 decay(seconds, 0.12))


def timpani(rng, name, seconds=1.5):
    f = note(name)
    partials = [(f, 0.6, 1.0), (f * 1.5, 0.4, 0.5), (f * 1.98, 0.3, 0.35), (f * 2.44, 0.2, 0.2)]
    thump = shape(lowpass(noise(0.03, rng), 800.0), decay(0.03, 0.008))
    return modes(thump, partials, tail=seconds - 0.03)


def cymbal(rng, seconds=2.2):
    hiss = highpass(shape(noise(seconds, rng), decay(seconds, 0.5, attack=0.001)), 5000.0)
    partials = [(rng.uniform(3000.0, 9000.0), rng.uniform(0.3, 0.9), 0.05) for _ in range(20)]
    ring = modes(shape(noise(0.01, rng), decay(0.01, 0.002)), partials, tail=seconds - 0.01)
    return [h + r for h, r in zip(hiss, ring)]


def brass(name, seconds, brightness=1.0, attack=0.04, voices=3):
    """A brass note: detuned saws whose filter opens as the player blows."""
    f = note(name) if isinstance(name, str) else name
    body = [0.0] * samples(seconds)
    for k in range(voices):
        detune = 1.0 + 0.003 * (k - (voices - 1) / 2)
        for i, v in enumerate(tone(f * detune, seconds, "saw", phase=k / voices)):
            body[i] += v / voices
    top = f * (2.0 + 6.0 * brightness)
    cutoff = Curve((0.0, f), (attack, top), (attack + 0.15, top * 0.7),
                   (seconds, top * 0.5), exponential=True)
    envelope = Curve((0.0, 0.0), (attack, 1.0), (attack + 0.1, 0.85),
                     (max(attack + 0.1, seconds - 0.08), 0.8), (seconds, 0.0))
    return shape(biquad(body, "low", cutoff, q=0.9), envelope)
