"""转场音效: transitions — whooshes, a riser, a glitch and a reversed swell."""

from catalogue import sound
from dsp import (Curve, bandpass, concat, crush, fade, highpass, lowpass, noise, reverb, shape,
                 silence, tone)
from instruments import cymbal, kick

CATEGORY = 8


def whoosh(rng, seconds, low, high, peak_at=0.5, q=1.5):
    """Air rushing past: noise whose band climbs to `high` as it passes, then drops."""
    centre = Curve((0.0, low), (seconds * peak_at, high), (seconds, low * 1.3), exponential=True)
    air = bandpass(noise(seconds, rng), centre, q=q)
    swell = Curve((0.0, 0.0), (seconds * peak_at, 1.0), (seconds, 0.0))
    return shape(air, swell)


@sound(CATEGORY, "trans_whoosh.ogg", "嗖的一声", favorite=True)
def whoosh_by(rng):
    return reverb(whoosh(rng, 1.0, 250.0, 2400.0), tail=0.3, room=0.5, wet=0.2)


@sound(CATEGORY, "trans_swoosh.ogg", "快速划过")
def swoosh(rng):
    fast = whoosh(rng, 0.45, 900.0, 6000.0, peak_at=0.4, q=1.2)
    return reverb(fast, tail=0.25, room=0.5, wet=0.2)


@sound(CATEGORY, "trans_riser.ogg", "上升音效")
def riser(rng):
    seconds = 3.2
    climb = Curve((0.0, 180.0), (seconds, 1500.0), exponential=True)
    synth = tone(climb, seconds, "saw", vibrato=(Curve((0.0, 4.0), (seconds, 14.0)), 0.01))
    synth = lowpass(synth, Curve((0.0, 600.0), (seconds, 6000.0), exponential=True))
    air = bandpass(noise(seconds, rng), Curve((0.0, 400.0), (seconds, 9000.0), exponential=True),
                   q=1.0)
    swell = Curve((0.0, 0.0), (seconds * 0.9, 0.8), (seconds - 0.02, 1.0), (seconds, 0.0))
    return shape([0.5 * s + a for s, a in zip(synth, air)], swell)


@sound(CATEGORY, "trans_glitch.ogg", "故障转场")
def glitch(rng):
    # Short slices of buzz and static, some stuttered, all through a broken line.
    pieces = []
    for _ in range(14):
        length = rng.choice((0.02, 0.03, 0.05, 0.08))
        kind = rng.random()
        if kind < 0.4:
            piece = tone(rng.uniform(200.0, 2000.0), length, "square")
        elif kind < 0.75:
            piece = highpass(noise(length, rng), rng.uniform(500.0, 5000.0))
        else:
            piece = silence(length)
        repeats = rng.choice((1, 1, 2, 3, 4))
        pieces.extend([piece] * repeats)
    signal = concat(*pieces)
    return fade(crush(signal, bits=5, hold=rng.choice((3, 5))), fade_out=0.02)


@sound(CATEGORY, "trans_reverse.ogg", "倒放吸入")
def reverse_swell(rng):
    hit = reverb(cymbal(rng, 1.8), tail=0.4, room=0.8, wet=0.4)
    # Played backwards the crash swells up out of nothing; a soft thump lands it.
    swell = list(reversed(hit))
    return concat(swell, [0.5 * k for k in kick(rng, 0.5)])
